// What the player earned outside battles, made into battle effects on the
// player's base and the towers at setup: talents, equipped items, the deck's
// skill levels, the control bonuses, and the level's effect-based mutations.
// Every effect is made for the unit that wears it and put on with cast id 0.

#include <iterator>
#include <memory>
#include <string>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleUtils.h"
#include "battle/model/LevelMutations.h"
#include "config/Configuration.h"
#include "config/EquipmentHelpers.h"
#include "config/Item.h"
#include "config/RootSettings.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/SkillCard.h"
#include "config/battle/Talent.h"
#include "config/levels/LevelMutation.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

using BattleCore::BattleEffect;
using BattleCore::BattleMonster;

namespace
{

using Towers = std::vector<BattleMonster*>;

// True, after the report, when a conditional row names a condition its list
// lacks: such a row is skipped for every target.
bool Unguarded(const Data::Effect& row, const std::vector<Data::Effect>& conditions, const std::string& source)
{
    // An unconditional row, or a conditional one whose condition is found, leaves here before
    // anything is logged, so callers can run this on every row.
    if (!Data::EffectTypeHelper::IsConditional(row.type) || Data::FindConditionEffect(row, conditions)) return false;
    // A conditional row may name no condition at all; the empty string then stands in for the id
    // in the report.
    Engine::Log::Error(Engine::Format(LevelPlayController::MissingConditionText, source, row.ID(),
                                      row.conditionEffectID.value_or(std::string())));
    return true;
}

// Links the condition child of a conditional row, made for the same unit.
void LinkCondition(BattleEffect& effect, const Data::Effect& row, const std::vector<Data::Effect>& conditions,
                   BattleMonster& target)
{
    // The child is built from a fresh copy of the config row, so the shared condition list is not
    // handed to the effect. When no condition is found the effect stays as it was; the callers run
    // Unguarded first, so a conditional row that gets this far has its child.
    if (const Data::Effect* child = Data::FindConditionEffect(row, conditions))
        effect.SetConditionalEffect(
            BattleCore::BattleUtils::BattleEffectGenerationForSkill(nullptr, std::make_shared<Data::Effect>(*child), &target));
}

// Takes the effect by value and ends by moving it into the list, which then shares in keeping it
// alive. A null effect is accepted, so callers may pass a factory's result straight in.
void PutOn(std::shared_ptr<BattleEffect> effect, BattleMonster& target, LevelPlayController::Effects& out)
{
    if (!effect) return; // the factory logged why
    // Putting on comes before the move, because the local pointer is empty afterwards.
    effect->PutOn(target, 0);
    out.push_back(std::move(effect));
}

// The player (when wanted and given), then every tower (when wanted).
Towers Targets(BattleMonster* playerMonster, bool toPlayer, const Towers& towers, bool toTowers)
{
    // Null units are dropped here, so callers can dereference each target unchecked. With no
    // player and towers {A, null, B}, asking for both kinds gives {A, B}.
    Towers targets;
    if (toPlayer && playerMonster) targets.push_back(playerMonster);
    if (toTowers)
        for (BattleMonster* tower : towers)
            if (tower) targets.push_back(tower);
    return targets;
}

} // namespace

// Goes through the talent records by index, picks the units from the talent's target, and makes
// one effect per row and unit with the values of the talent's level. Without a configuration, or
// with neither player nor towers, the returned list is empty.
LevelPlayController::Effects LevelPlayController::ApplyTalents(BattleMonster* playerMonster, const Towers& towers)
{
    Effects out;
    auto configuration = RootSettings::Configuration();
    if (!configuration || (!playerMonster && towers.empty())) return out;
    for (int32_t index = 0; index < Progress::Talents::TalentsCount(); ++index)
    {
        const ProgressRecords::Talents::Talent* record = Progress::Talents::GetTalentAtIndex(index);
        // A talent at level 0 or below gives nothing, and its level never reaches the value curve.
        if (!record || record->level <= 0) continue;
        const auto* entry = record->TalentInfo();
        // The conditional expression yields a temporary shared pointer, which the reference keeps
        // alive for the whole loop pass.
        const std::shared_ptr<Data::Talent>& talent = entry ? entry->talent.Get() : nullptr;
        if (!talent) continue;
        Towers targets;
        switch (talent->target)
        {
        case Data::TalentTarget::PlayerEffects: targets = Targets(playerMonster, true, towers, false); break;
        case Data::TalentTarget::TowerEffects: targets = Targets(playerMonster, false, towers, true); break;
        case Data::TalentTarget::PlayerTowerEffects: targets = Targets(playerMonster, true, towers, true); break;
        // These continues act on the loop over the talents, not on the switch, so no effect is
        // made for such a talent.
        case Data::TalentTarget::ChanceInstantCardDropOnCast:
        case Data::TalentTarget::StartingCards:
            continue; // the card provider reads these
        default:
            Engine::Log::Error(Engine::Format(UnimplementedTalentTargetText, static_cast<int32_t>(talent->target)));
            continue;
        }
        const std::string source = Engine::Format(TalentSourceText, record->id);
        // The position matters, not just the row: effectValues refer to rows by index.
        for (size_t k = 0; k < talent->effects.size(); ++k)
        {
            const Data::Effect& row = talent->effects[k];
            // Tested before the loop over the targets, so a missing condition is reported once per
            // row and not once per unit.
            if (Unguarded(row, talent->conditionEffects, source)) continue;
            for (BattleMonster* target : targets)
            {
                // Each unit gets an effect made from its own copy of the row, so injecting values
                // into one effect leaves the configured row as it is.
                auto effect = BattleCore::BattleUtils::BattleEffectGenerationForSkill(
                    nullptr, std::make_shared<Data::Effect>(row), target);
                // PutOn would accept null, but LinkCondition and Inject below need a real effect.
                if (!effect) continue;
                LinkCondition(*effect, row, talent->conditionEffects, *target);
                // Values are injected before PutOn, so the effect is complete when it reaches the
                // unit. For k = 1 just the entries with effectIndex 1 are taken; several may
                // match, each setting its own effectField from its curve at the talent's level.
                for (const auto& values : talent->effectValues)
                    if (values.effectIndex == static_cast<int32_t>(k))
                        effect->Inject(values.effectField, Data::EffectFieldMode::Set,
                                       talent->Curve(values.values, record->level));
                PutOn(std::move(effect), *target, out);
            }
        }
    }
    return out;
}

// Goes through the equipment slots and lets the item's definition generate each effect from the
// worn item's level, rarity and stars. Unlike talents, no values are injected here. The balance is
// required because GenerateEffect takes it by reference.
LevelPlayController::Effects LevelPlayController::ApplyEquipment(BattleMonster* playerMonster, const Towers& towers)
{
    Effects out;
    auto configuration = RootSettings::Configuration();
    const auto balance = configuration ? configuration->Balance() : nullptr;
    if (!balance || (!playerMonster && towers.empty())) return out;
    for (Data::EquipmentSlot slot : Data::EquipmentSlotHelper::Values())
    {
        const ItemPtr item = Progress::Items::GetItemInSlot(slot);
        const auto definition = item ? Progress::Items::Source(*item) : nullptr;
        // Covers both an empty slot and an item whose definition cannot be found.
        if (!definition) continue;
        const std::string source = Engine::Format(ItemSourceText, definition->id);
        for (size_t index = 0; index < definition->effects.size(); ++index)
        {
            const Data::Item::EffectItem& entry = definition->effects[index];
            // An entry starts to work at its own rarity: one with startOnRarity 3 is skipped on an
            // item of rarity 2 and used from 3 upwards.
            if (entry.startOnRarity > item->Rarity() || !entry.effect) continue;
            if (Unguarded(*entry.effect, entry.conditionEffects, source)) continue;
            // A row goes either to the towers or to the player, never to both; any target other
            // than Tower means the player.
            const bool toTowers = entry.target == Data::ItemEffectTarget::Tower;
            for (BattleMonster* target : Targets(playerMonster, !toTowers, towers, toTowers))
            {
                // The index passed is the entry's position in the definition's list, so the
                // generated effect and the condition linked below belong to the same entry.
                auto effect = definition->GenerateEffect(static_cast<int32_t>(index), item->Level(), item->Rarity(),
                                                         item->Stars(), target, *balance);
                if (effect) LinkCondition(*effect, *entry.effect, entry.conditionEffects, *target);
                PutOn(std::move(effect), *target, out);
            }
        }
    }
    return out;
}

// Joins both lists, talents first. The item pointers are moved, and the emptied list is dropped on
// return.
LevelPlayController::Effects LevelPlayController::ApplyWorn(BattleMonster* playerMonster, const Towers& towers)
{
    Effects out = ApplyTalents(playerMonster, towers);
    Effects items = ApplyEquipment(playerMonster, towers);
    out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return out;
}

// Puts the effects of the unlocked cards in the current deck on the player, and on the towers
// where the card's synergy allows it. The effects go straight into progressionEffects instead of
// being returned. Without a player the towers get nothing either.
void LevelPlayController::ApplySkillsLevels(BattleMonster* playerMonster, const Towers& towers)
{
    auto configuration = RootSettings::Configuration();
    if (!configuration || !playerMonster) return;
    for (const auto& entry : configuration->skills.skills)
    {
        const std::shared_ptr<Data::SkillCard>& card = entry.skillCard.Get();
        if (!card || !Progress::Skills::IsSkillUnlocked(entry.id) ||
            !Progress::Skills::IsSkillInDeck(entry.id, Progress::Skills::DeckIndex()))
            continue;
        const int32_t level = Progress::Skills::GetSkillLevel(entry.id);
        PutOn(card->GenerateEffectForBattle(level, playerMonster), *playerMonster, progressionEffects);
        // Friendly, All and Hostile_Self reach the towers as well.
        if (!card->synergyEffect || (static_cast<int32_t>(card->synergyEffect->target) & 1) == 0) continue;
        // Reached only when the synergy target's value is odd: 3 & 1 is 1 and goes on to the
        // towers, while 2 & 1 is 0 and stops at the player.
        for (BattleMonster* tower : towers)
            if (tower) PutOn(card->GenerateEffectForBattle(level, tower), *tower, progressionEffects);
    }
}

void LevelPlayController::ApplyMutations(BattleMonster* playerMonster, const Towers& towers)
{
    const std::shared_ptr<Data::Level>& playing = level.Get();
    if (!playing) return;
    // The rows the mutations skip for a missing condition, reported once here
    // (the stat rows too, which spawning monsters would skip silently).
    for (const auto& used : playing->mutations)
    {
        // A switched-off entry is treated like a missing one, so its rows are not reported.
        const LevelMutation* mutation = used.used ? used.mutation.Get().get() : nullptr;
        if (!mutation) continue;
        const std::string source = Engine::Format(MutationSourceText, mutation->id);
        // The result of Unguarded is ignored on purpose: this pass only reports and puts nothing
        // on.
        if (const auto* effectBased = dynamic_cast<const LevelMutationEffectBased*>(mutation))
            for (const auto& item : effectBased->items)
                Unguarded(item.effect, item.effectsConditional, source);
        if (const auto* stats = dynamic_cast<const LevelMutationStats*>(mutation))
            for (const Data::Effect& row : stats->effects)
                if (row.used) Unguarded(row, stats->effectsConditional, source);
    }
    // The effects come back already applied, so they are only added to the kept list and do not go
    // through PutOn.
    Effects effects = BattleCore::LevelMutations::ApplyEffectBased(*playing, playerMonster, towers);
    progressionEffects.insert(progressionEffects.end(), effects.begin(), effects.end());
}

void LevelPlayController::ApplyControlLevel(BattleMonster* playerMonster)
{
    auto configuration = RootSettings::Configuration();
    if (!configuration || !playerMonster) return;
    const float control = playerMonster->Control();
    // Written as a negated comparison so that a NaN control value stops here as well as zero and
    // negative ones.
    if (!(control > 0)) return;
    // GenerateAndAttach does the attaching itself; sending its result through PutOn would put the
    // effect on a second time. Null results are left out of the list.
    for (const auto& item : configuration->control.items)
        if (auto effect = item.GenerateAndAttach(*playerMonster, control)) progressionEffects.push_back(std::move(effect));
}

} // namespace Ravik::Battle
