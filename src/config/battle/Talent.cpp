/*
 * Builds battle effects from a talent's rows once, then overwrites fields of those cached objects
 * with curve values for whichever level is asked about. The const methods therefore share mutable
 * state: effect texts and differences are read only after a refresh, and the cache keeps the level
 * last injected. Targets of the value kinds bypass the cache and read one curve directly.
 */
#include "config/battle/Talent.h"

#include <exception>

#include "config/battle/EffectHelpers.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Data
{

using Battle = BattleServices;

std::string Talent::Title() const
{
    return Kelvo::TextLookup::Get(title.value_or(std::string()));
}
std::string Talent::Description() const
{
    return Kelvo::TextLookup::Get(description.value_or(std::string()));
}

// A stored number outside the enumeration fails both this test and IsValueKind, which sends
// callers to their error branch.
bool Talent::IsEffectKind(TalentTarget t)
{
    return t == TalentTarget::PlayerEffects || t == TalentTarget::TowerEffects ||
           t == TalentTarget::PlayerTowerEffects;
}

bool Talent::IsValueKind(TalentTarget t)
{
    return t == TalentTarget::ChanceInstantCardDropOnCast || t == TalentTarget::StartingCards ||
           t == TalentTarget::Economy;
}

float Talent::Curve(const Kelvo::RoundedCurve& curve, int32_t level) const
{
    // A failed curve reads as 0, so callers cannot tell it from a real 0; only the log shows the
    // difference.
    try
    {
        return curve.Evaluate(level);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(Engine::Format(CurveFailedText, id, level, e.what()));
        return 0;
    }
}

const std::vector<std::shared_ptr<Battle::BattleEffect>>& Talent::battleEffects() const
{
    if (_battleEffects) return *_battleEffects;
    Battle& battle = Battle::Instance();
    // Children are built first and keep the index of their row, nulls included, so
    // conditionEffects[c] and _battleEffectsConditional[c] stay paired.
    _battleEffectsConditional.clear();
    for (const Effect& row : conditionEffects)
        _battleEffectsConditional.push_back(
            battle.BattleEffectGenerationForSkill(nullptr, std::make_shared<Effect>(row), nullptr));
    _battleEffects.emplace();
    for (const Effect& row : effects)
    {
        auto built = battle.BattleEffectGenerationForSkill(nullptr, std::make_shared<Effect>(row), nullptr);
        if (built && EffectTypeHelper::IsConditional(row.type))
        {
            // The first row with the matching ID decides: if its child was not built, the effect
            // stays unlinked and later rows are not tried.
            for (size_t c = 0; c < conditionEffects.size(); ++c)
            {
                if (conditionEffects[c].ID() == row.conditionEffectID.value_or(std::string()))
                {
                    if (_battleEffectsConditional[c])
                        battle.SetConditionalEffect(*built, _battleEffectsConditional[c]);
                    break;
                }
            }
        }
        // Null results are kept too, because effectIndex counts positions in `effects`.
        _battleEffects->push_back(std::move(built));
    }
    return *_battleEffects;
}

void Talent::RefreshBattleEffects(int32_t level) const
{
    // Both ends are allowed: with levelCount 5, level 5 passes and 6 is rejected.
    if (level < 0 || level > levelCount)
    {
        Engine::Log::Error(Engine::Format(OutOfBoundsText, level, levelCount));
        return;
    }
    const auto& built = battleEffects();
    for (size_t i = 0; i < effectValues.size(); ++i)
    {
        const EffectLevelValues& entry = effectValues[i];
        // The sign is tested before the cast, since a negative index would become a huge size_t. A
        // bad entry is skipped and the rest still apply.
        if (entry.effectIndex < 0 || static_cast<size_t>(entry.effectIndex) >= built.size() ||
            !built[static_cast<size_t>(entry.effectIndex)])
        {
            Engine::Log::Error(Engine::Format(BadEffectIndexText, id, i, entry.effectIndex));
            continue;
        }
        Battle::Instance().Inject(*built[static_cast<size_t>(entry.effectIndex)], entry.effectField,
                                  EffectFieldMode::Set, Curve(entry.values, level));
    }
}

std::string Talent::GetDescription(int32_t level) const
{
    if (IsEffectKind(target))
    {
        RefreshBattleEffects(level);
        std::string text;
        for (const auto& effect : battleEffects())
        {
            // An effect that was not built still yields an empty line.
            if (effect) text += Battle::Instance().Description(*effect, nullptr);
            text += '\n';
        }
        return text;
    }
    if (IsValueKind(target))
    {
        // With curve values 10 at this level and 12 at the next, the text receives 10 and 2.
        const float a = Curve(valuesPerLevel, level);
        const float b = Curve(valuesPerLevel, level + 1);
        return Engine::Format(Kelvo::TextLookup::Get(valuesDescription.value_or(std::string())), a, b - a);
    }
    Engine::Log::Error(Engine::Format(UnimplementedTargetText, target));
    return {};
}

float Talent::GetValueDiff(int32_t levelNow, int32_t levelFuture) const
{
    if (IsEffectKind(target))
    {
        const auto& built = battleEffects();
        if (built.empty() || !built[0])
        {
            Engine::Log::Error(Engine::Format(NoEffectsText, id));
            return 0;
        }
        Battle& battle = Battle::Instance();
        // Both readings come from the same object, so p must be taken before the second refresh:
        // 20 now and 25 later give 5.
        RefreshBattleEffects(levelNow);
        const float p = battle.GetFirstDisplayableParam(*built[0]);
        RefreshBattleEffects(levelFuture);
        const float q = battle.GetFirstDisplayableParam(*built[0]);
        RefreshBattleEffects(levelNow);
        return q - p;
    }
    if (IsValueKind(target)) return Curve(valuesPerLevel, levelFuture) - Curve(valuesPerLevel, levelNow);
    Engine::Log::Error(Engine::Format(UnimplementedTargetText, target));
    return 0;
}

float Talent::GetValue(int32_t level) const
{
    switch (target)
    {
    case TalentTarget::StartingCards:
        return Curve(valuesPerLevel, level);
    case TalentTarget::ChanceInstantCardDropOnCast:
        // A curve value of 15 becomes 0.15.
        return static_cast<float>(Engine::Numbers::RoundHalfEven(Curve(valuesPerLevel, level) * 0.01f, 3));
    default:
        Engine::Log::Error(Engine::Format(UnimplementedTargetText, target));
        return -1;
    }
}

} // namespace Data
