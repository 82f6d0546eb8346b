#pragma once
// The field vocabulary of synergies (which modes change skill fields, which
// effect fields, which are percentages) and the change modes' arithmetic.

#include "config/battle/SynergyEnums.h"
#include "foundation/json/JSONValue.h"

namespace Data
{

class Effect;

class SynergyFieldHelper
{
  public:
    // SkillEffect for modes of 50 and above, else Skill.
    static SynergyType Type(SynergyMode mode);
    static bool IsTypeValid(SynergyMode mode, SynergyType type);
    // EffectValue: the effect's ValueIsPercent (false without one); the two
    // chances: true; other modes: false.
    static bool IsPercent(SynergyMode mode, const Effect* effect);
    // SkillParameter: the parameter's own type; every other mode reads a Float.
    static Kelvo::JSON::JSONValueType ValueType(SynergyMode mode, Kelvo::JSON::JSONValueType defaultType);
};

class SynergyChangeModeHelper
{
  public:
    static constexpr const char* TypesNotEqualText =
        "SynergyChangeMode.Apply({0}, {1}, {2}) value types NOT equal!";
    static constexpr const char* UnimplementedForTypeText =
        "SynergyChangeMode.Apply({0}, {1}, {2}) unimplemented for this type!";
    static constexpr const char* UnimplementedModeText = "Unimplemented change mode: {0}";

    // Set: change; Add: value + change; Multiply: value x change; other modes
    // leave the value.
    static void Apply(SynergyChangeMode mode, float& value, float change);
    // Changes `value` in place: Set copies the change (any type); Add appends
    // texts and sums numbers; Multiply multiplies numbers. Values of different
    // types, the combinations without a meaning (Add on booleans, Multiply on
    // texts and booleans) and unknown modes log their error and leave the value.
    static void Apply(SynergyChangeMode mode, Kelvo::JSON::JSONValue& value,
                      const Kelvo::JSON::JSONValue& change);
};

} // namespace Data
