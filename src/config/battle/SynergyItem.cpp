/*
 * Holds one synergy row's value and reads the field it targets from a live unit. SetValue and
 * Inject both end in ValueChanged, which drops the float cache, raises the shared revision and
 * calls the listener; the next float read refills the cache through RefreshCache. GetRuntimeValue
 * is separate from that: it finds the skill, then the effect if the mode needs one, and asks
 * BattleServices for the current number.
 */
#include "config/battle/SynergyItem.h"

#include "config/battle/Effect.h"
#include "config/battle/SynergyHelpers.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

using Kelvo::JSON::JSONValueType;

// The rocket parameter is not set here; a SkillParameter row needs SetRocketParameter before
// GetRuntimeValue can name its parameter.
SynergyItem::SynergyItem(SynergyMode mode, std::string skillID, std::string effectID,
                         SynergyChangeMode changeMode, JSONValue value, int32_t sortOrder)
    : mode(mode), skillID(std::move(skillID)), effectID(std::move(effectID)), changeMode(changeMode),
      value(std::move(value)), sortOrder(sortOrder)
{
}

SynergyType SynergyItem::Type() const
{
    return SynergyFieldHelper::Type(mode);
}

void SynergyItem::RefreshCache() const
{
    const JSONValue& final = ValueFinal();
    // An Int value of 3 is cached as isFloat false and value 0, so IsFinalFloat is what tells it
    // from a real 0.
    cache.isFloat = final.Type() == JSONValueType::Float;
    cache.value = cache.isFloat ? final.AsFloat() : 0.0f;
    cache.valid = true;
}

void SynergyItem::SetValue(const BoxedValue& v)
{
    value.SetGenericValue(v);
    // Without this an earlier injection would go on hiding the new value; it also announces the
    // change, so SetValue needs no ValueChanged call of its own.
    Inject(std::nullopt);
}

void SynergyItem::Inject(const std::optional<BoxedValue>& v)
{
    if (v)
    {
        // The type comes from the authored value, not from an earlier injection. The new value is
        // filled before it is moved in, so a store that throws leaves the previous injection in
        // place.
        JSONValue injected(value.Type());
        injected.SetGenericValue(*v);
        valueInjected = std::move(injected);
    }
    else
    {
        valueInjected.reset();
    }
    // Runs even when there was no injection to drop, because SetValue relies on it to invalidate
    // the cache.
    ValueChanged();
}

namespace
{
std::optional<SynergyItem::BoxedValue> Boxed(const BattleServices::RocketParamValue& v)
{
    // An empty parameter value becomes no result, and no error line is written for it here.
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return std::visit([](const auto& x) -> SynergyItem::BoxedValue { return x; }, v);
}
} // namespace

std::optional<SynergyItem::BoxedValue> SynergyItem::GetRuntimeValue(BattleServices::BattleMonster& unit,
                                                                    bool row) const
{
    BattleServices& battle = BattleServices::Instance();
    BattleServices::BattleSkill* skill = battle.SkillByID(unit, skillID);
    if (skill == nullptr)
    {
        Engine::Log::Error(Engine::Format(SkillNotFoundText, battle.UnitName(unit), skillID));
        return std::nullopt;
    }
    BattleServices::BattleEffect* effect = nullptr;
    // For skill modes effectID is ignored and effect stays null; the effect cases below may
    // dereference it only because this block returns when none is found.
    if (Type() == SynergyType::SkillEffect)
    {
        effect = battle.EffectByRowID(*skill, effectID);
        if (effect == nullptr)
        {
            Engine::Log::Error(Engine::Format(EffectNotFoundText, battle.UnitName(unit), effectID, skillID));
            return std::nullopt;
        }
    }
    switch (mode)
    {
    case SynergyMode::SkillCastRange:
        return battle.CastRange(*skill);
    case SynergyMode::SkillRadius:
        return battle.Radius(*skill);
    case SynergyMode::SkillCooldown:
        return battle.Cooldown(*skill);
    case SynergyMode::SkillDuration:
        return battle.RocketLifeSpan(*skill);
    case SynergyMode::SkillMoveSpeed:
        return battle.RocketMoveSpeed(*skill);
    case SynergyMode::SkillPositionAlteration:
        return battle.PositionAlterationDistance(*skill);
    case SynergyMode::SkillParameter:
        return Boxed(battle.GetRocketParamValue(*skill, rocketParameter));
    case SynergyMode::EffectValue:
        // The authored number is taken from the definition, or 0 without one; otherwise the value
        // is computed with the unit passed in both unit arguments.
        if (row)
        {
            const Effect* definition = battle.Definition(*effect);
            return definition ? definition->value : 0.0f;
        }
        return battle.EffectValue(*effect, &unit, &unit, nullptr);
    case SynergyMode::EffectChanceToExecute:
        return battle.ChanceToExecute(*effect);
    case SynergyMode::EffectChanceForGetHit:
        return battle.ChanceForGetHit(*effect);
    case SynergyMode::EffectDuration:
        return battle.Duration(*effect);
    // EffectSynergyValue ends here like an unknown mode, but only after its effect was found; a
    // missing effect is reported first.
    default:
        break;
    }
    Engine::Log::Error(Engine::Format(ModeUnimplementedText, battle.UnitName(unit), ToText(mode)));
    return std::nullopt;
}

} // namespace Data
