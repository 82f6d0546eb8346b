/*
 * Turns a card's authored effect and its level curves into an effect for battle or into popup
 * text. Both paths clone synergyEffect and let RefreshBattleEffect write the level's values into
 * the clone. Battle gets a new clone per call, while the popup reuses one cached clone and one
 * battle effect for all levels and monsters. The popup path therefore sets caster and level again
 * before each value it reads.
 */
#include "config/battle/SkillCard.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/helpers/Utils.h"
#include "foundation/json/Utils.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Data
{

using Engine::Numbers::RoundHalfEven;
using Kelvo::JSON::JSONValueType;

std::string SkillCard::VisualEffect::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

const std::shared_ptr<Data::Effect>& SkillCard::Effect() const
{
    // The clone is made once, so later changes to synergyEffect do not reach the cache.
    if (!_effect && synergyEffect) _effect = Kelvo::JSON::Utils::Clone(synergyEffect);
    return _effect;
}

const std::shared_ptr<BattleServices::BattleEffect>& SkillCard::BattleEffect() const
{
    if (!_battleEffect && Effect())
        _battleEffect = BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, Effect(), nullptr);
    return _battleEffect;
}

std::shared_ptr<BattleServices::BattleEffect>
SkillCard::GenerateEffectForBattle(int32_t level, BattleServices::BattleMonster* caster) const
{
    if (!synergyEffect) return nullptr;
    std::shared_ptr<Data::Effect> copy = Kelvo::JSON::Utils::Clone(synergyEffect);
    auto battleEffect = BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, copy, caster);
    // The level's values go into the same copy that was handed to the generator, after the battle
    // effect is built.
    RefreshBattleEffect(*copy, level);
    return battleEffect;
}

void SkillCard::RefreshBattleEffect(Data::Effect& effect, int32_t level) const
{
    for (size_t i = 0; i < effect.synergies.size(); ++i)
    {
        SynergyItem& synergy = effect.synergies[i];
        // Curves and synergies are paired by position. A synergy beyond the last curve keeps its
        // authored value, and the loop goes on to log the others.
        if (i >= values.size())
        {
            Engine::Log::Error(Engine::Format(NoCurveText, id, i));
            continue;
        }
        float x = 0;
        try
        {
            x = values[i].Evaluate(level);
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(Engine::Format(CurveFailedText, id, i, e.what()));
            // One curve that throws costs only its own synergy the update; the rest are still set.
            continue;
        }
        // The type already held decides how the result is stored: a curve value of 2.9 becomes 2
        // in an Int synergy and stays 2.9 in a Float one.
        switch (synergy.Value().Type())
        {
        case JSONValueType::Int:
            synergy.SetValue(Engine::Numbers::TruncateToInt(x));
            break;
        case JSONValueType::Float:
            synergy.SetValue(x);
            break;
        default:
            Engine::Log::Error(
                Engine::Format(ValueTypeNotSupportedText, Kelvo::JSON::ToText(synergy.Value().Type())));
            break;
        }
    }
}

std::optional<float> SkillCard::RuntimeValue(const VisualEffect& row, size_t synergy, int32_t level,
                                             BattleServices::BattleMonster& monster) const
{
    BattleServices& battle = BattleServices::Instance();
    const auto& battleEffect = BattleEffect();
    if (!battleEffect) return std::nullopt;
    // The battle effect is shared between calls, so it may still carry the monster of the previous
    // call.
    battle.SetCaster(*battleEffect, &monster);
    RefreshBattleEffect(*Effect(), level);
    battle.PutOn(*battleEffect, monster, 0);
    // The position is not checked here; GetEffectValue has compared it with the number of
    // synergies beforehand.
    const auto value = Effect()->synergies[synergy].GetRuntimeValue(monster, row.useRowValue);
    // The effect is on the monster only while the value is read. Taking it off comes before the
    // test of the value, because an early return would otherwise leave the preview effect on the
    // monster.
    battle.PutOff(*battleEffect, monster, 0);
    if (!value || !std::holds_alternative<float>(*value)) return std::nullopt;
    return std::get<float>(*value);
}

std::string SkillCard::GetEffectValue(int32_t index, int32_t level, BattleServices::BattleMonster& monster,
                                      bool& modifiesOnLevelUp, int32_t skillsMaxLevel) const
{
    modifiesOnLevelUp = false;
    if (index < 0 || static_cast<size_t>(index) >= effects.size()) return {};
    // At the top level next equals level, so both readings use the same level and no increase is
    // shown.
    const int32_t next = std::min(level + 1, skillsMaxLevel);
    const VisualEffect& row = effects[static_cast<size_t>(index)];
    const std::string text = Kelvo::TextLookup::Get(row.value);
    // The sign is tested before the cast to size_t. Number 1 needs at least one synergy and
    // becomes position 0 below.
    if (row.synergyNumber <= 0 || !synergyEffect ||
        synergyEffect->synergies.size() < static_cast<size_t>(row.synergyNumber) || !Effect())
        return text;
    const size_t synergy = static_cast<size_t>(row.synergyNumber - 1);
    // A row whose synergy has no float value shows its text as it is.
    const auto a = RuntimeValue(row, synergy, level, monster);
    // This second reading leaves the cached effect holding the next level's values, so nothing may
    // rely on its level afterwards.
    const auto b = a ? RuntimeValue(row, synergy, next, monster) : std::nullopt;
    if (!a || !b) return text;

    // Rounding to three decimals drops float noise that would look like an increase. Only sizes
    // are shown: a change from -10 to -12 reads as 10 with an increase of 2.
    const double diff = std::fabs(RoundHalfEven(static_cast<double>(*b - *a), 3));
    std::string current;
    std::string delta;
    double deltaValue = 0;
    if (row.valueIsPercent)
    {
        // Values of 0.125 now and 0.25 next, with no decimals, give 12.5 for both the value and
        // the increase, and half-even rounding makes each 12.
        current = Kelvo::Utils::ShortCount(static_cast<float>(RoundHalfEven(std::fabs(*a) * 100.0, row.roundValue))) + "%";
        deltaValue = RoundHalfEven(diff * 100.0, row.roundValue);
        delta = Kelvo::Utils::ShortCount(static_cast<float>(deltaValue)) + "%";
    }
    else
    {
        current = Kelvo::Utils::ShortCount(static_cast<float>(RoundHalfEven(std::fabs(*a), row.roundValue)));
        deltaValue = RoundHalfEven(diff, row.roundValue);
        delta = Kelvo::Utils::ShortCount(static_cast<float>(deltaValue));
    }
    // The rounded increase decides, so a growth of 0.4 shown without decimals counts as no change
    // and the second slot stays empty.
    modifiesOnLevelUp = deltaValue != 0;
    return Engine::Format(text, current, modifiesOnLevelUp ? "+" + delta : std::string());
}

} // namespace Data
