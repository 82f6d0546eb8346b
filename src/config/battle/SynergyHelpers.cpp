/*
 * Classifies synergy modes and applies a change to a current value. The classification rests on
 * the numeric split at 50 between skill and effect fields. Apply comes in two forms: one for plain
 * floats, and one for typed JSON values that first requires equal types and logs what it can't
 * combine. Both change the value in place and keep no state.
 */
#include "config/battle/SynergyHelpers.h"

#include "config/battle/Effect.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;

SynergyType SynergyFieldHelper::Type(SynergyMode mode)
{
    // SkillPositionAlteration (6) gives Skill and EffectValue (50) gives SkillEffect. A new mode
    // must be numbered on its proper side of 50, here and in IsTypeValid.
    return static_cast<int32_t>(mode) >= 50 ? SynergyType::SkillEffect : SynergyType::Skill;
}

bool SynergyFieldHelper::IsTypeValid(SynergyMode mode, SynergyType type)
{
    switch (type)
    {
    case SynergyType::Skill:
        return static_cast<int32_t>(mode) < 50;
    case SynergyType::SkillEffect:
        return static_cast<int32_t>(mode) >= 50;
    }
    // Reached only by a type outside the enumeration, which is valid for no mode.
    return false;
}

bool SynergyFieldHelper::IsPercent(SynergyMode mode, const Effect* effect)
{
    switch (mode)
    {
    case SynergyMode::EffectValue:
        // The effect is consulted for this mode alone, so null is fine for the others.
        return effect != nullptr && effect->ValueIsPercent();
    case SynergyMode::EffectChanceToExecute:
    case SynergyMode::EffectChanceForGetHit:
        return true;
    default:
        return false;
    }
}

JSONValueType SynergyFieldHelper::ValueType(SynergyMode mode, JSONValueType defaultType)
{
    return mode == SynergyMode::SkillParameter ? defaultType : JSONValueType::Float;
}

void SynergyChangeModeHelper::Apply(SynergyChangeMode mode, float& value, float change)
{
    // With value 2 and change 0.5, Set gives 0.5, Add 2.5 and Multiply 1. An unknown mode leaves
    // the value without logging, unlike the JSON form.
    switch (mode)
    {
    case SynergyChangeMode::Set:
        value = change;
        break;
    case SynergyChangeMode::Add:
        value = value + change;
        break;
    case SynergyChangeMode::Multiply:
        value = value * change;
        break;
    }
}

namespace
{
// Content numbers wrap like the stored 32-bit integers they are, instead of overflowing.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrappingMultiply(int32_t a, int32_t b)
{
    // Only the low 32 bits remain: 65536 x 65536 gives 0.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
} // namespace

void SynergyChangeModeHelper::Apply(SynergyChangeMode mode, JSONValue& value, const JSONValue& change)
{
    const JSONValueType type = value.Type();
    // This guards Set as well, so no change can alter the type of a value. Int and Float are not
    // converted to each other: adding Int 1 to a Float is refused.
    if (type != change.Type())
    {
        Engine::Log::Error(Engine::Format(TypesNotEqualText, ToText(mode), Kelvo::JSON::ToText(type),
                                          Kelvo::JSON::ToText(change.Type())));
        return;
    }
    // The types are known to be equal by now, so the same type name fills both places of the
    // message.
    const auto unimplemented = [&]
    {
        Engine::Log::Error(Engine::Format(UnimplementedForTypeText, ToText(mode), Kelvo::JSON::ToText(type),
                                          Kelvo::JSON::ToText(type)));
    };
    switch (mode)
    {
    case SynergyChangeMode::Set:
        // The stored text itself, so a read gives exactly the change's number.
        value = change;
        return;
    case SynergyChangeMode::Add:
        switch (type)
        {
        case JSONValueType::String:
            // The change goes after the current text: "ab" with change "c" gives "abc", so the
            // order in which changes are applied matters.
            value.SetAsString(value.AsString() + change.AsString());
            return;
        case JSONValueType::Int:
            value.SetAsInt(WrappingAdd(value.AsInt(), change.AsInt()));
            return;
        case JSONValueType::Float:
            value.SetAsFloat(value.AsFloat() + change.AsFloat());
            return;
        default:
            unimplemented();
            return;
        }
    case SynergyChangeMode::Multiply:
        switch (type)
        {
        case JSONValueType::Int:
            value.SetAsInt(WrappingMultiply(value.AsInt(), change.AsInt()));
            return;
        case JSONValueType::Float:
            value.SetAsFloat(value.AsFloat() * change.AsFloat());
            return;
        default:
            unimplemented();
            return;
        }
    }
    // Each known mode returns inside the switch, so only an unknown one gets here.
    Engine::Log::Error(Engine::Format(UnimplementedModeText, ToText(mode)));
}

} // namespace Data
