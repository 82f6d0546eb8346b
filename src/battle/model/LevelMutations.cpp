/*
 * Turns the effect rows of a level's mutations into battle effects and puts them on units. The
 * public functions choose the rows and the receiving units, ForEachUsed picks out the mutations of
 * one kind, and PutRow builds, links and puts on a single row. Effects are returned in the order
 * they were put on; a row that could not be built leaves no entry.
 */
#include "battle/model/LevelMutations.h"

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleUtils.h"
#include "config/battle/EffectHelpers.h"

namespace BattleCore
{

namespace
{

// Builds the row for the unit, links its conditional child and puts it on. A
// conditional row whose child is missing from the list is skipped: put on
// unguarded it would act on every trigger (the battle setup reports it).
void PutRow(const Data::Effect& row, const std::vector<Data::Effect>& conditional, BattleMonster& unit,
            LevelMutations::Effects& out)
{
    const Data::Effect* child = Data::FindConditionEffect(row, conditional);
    if (Data::EffectTypeHelper::IsConditional(row.type) && !child) return;
    // The effect gets its own copy of the row, so it does not point into the level's data.
    auto effect = BattleUtils::BattleEffectGenerationForSkill(nullptr, std::make_shared<Data::Effect>(row), &unit);
    if (!effect) return; // the factory logged it
    // Linked before PutOn, so the condition is in place when the effect reaches the unit.
    if (child)
        effect->SetConditionalEffect(
            BattleUtils::BattleEffectGenerationForSkill(nullptr, std::make_shared<Data::Effect>(*child), &unit));
    effect->PutOn(unit, 0);
    out.push_back(std::move(effect));
}

template <class Kind, class F>
void ForEachUsed(const Data::Level& level, F&& f)
{
    for (const auto& entry : level.mutations)
    {
        if (!entry.used) continue;
        // The cast gives null for another kind of mutation and for an empty entry alike, so both
        // are passed over.
        if (const auto* kind = dynamic_cast<const Kind*>(entry.mutation.Get().get())) f(*kind);
    }
}

} // namespace

LevelMutations::Effects LevelMutations::ApplyEffectBased(const Data::Level& level, BattleMonster* player,
                                                         const std::vector<BattleMonster*>& towers)
{
    using Target = Ravik::LevelMutationEffectBased::EffectTarget;
    Effects out;
    ForEachUsed<Ravik::LevelMutationEffectBased>(level, [&](const Ravik::LevelMutationEffectBased& mutation) {
        for (const auto& item : mutation.items)
        {
            // A Player item without a player fails the Tower test as well and adds nothing. A
            // Tower item is built anew for each tower, so three towers get three separate effects.
            if (item.target == Target::Player && player)
                PutRow(item.effect, item.effectsConditional, *player, out);
            else if (item.target == Target::Tower)
                for (BattleMonster* tower : towers)
                    if (tower) PutRow(item.effect, item.effectsConditional, *tower, out);
        }
    });
    return out;
}

LevelMutations::Effects LevelMutations::ApplyStats(const Data::Level& level, BattleMonster& monster)
{
    Effects out;
    ForEachUsed<Ravik::LevelMutationStats>(level, [&](const Ravik::LevelMutationStats& mutation) {
        Effects rows = ApplyRows(mutation.effects, mutation.effectsConditional, monster);
        out.insert(out.end(), rows.begin(), rows.end());
    });
    return out;
}

LevelMutations::Effects LevelMutations::ApplyRows(const std::vector<Data::Effect>& rows,
                                                  const std::vector<Data::Effect>& conditional, BattleMonster& monster)
{
    Effects out;
    for (const Data::Effect& row : rows)
        if (row.used) PutRow(row, conditional, monster, out);
    return out;
}

} // namespace BattleCore
