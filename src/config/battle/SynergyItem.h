#pragma once
// One typed change that an effect of property Synergy makes to a field of a
// skill, of one of the skill's effect rows, or of one of its projectile
// parameters, while the effect sits on a unit. Rows are authored content; only
// copies have their value set (cards, control items), and an injected value
// lives in memory only.

#include <cstdint>
#include <optional>
#include <string>

#include "config/battle/SynergyEnums.h"
#include "config/services/BattleServices.h"
#include "foundation/json/JSONValue.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"

namespace Data
{

class SynergyItem : public Kelvo::JSON::IFeedback
{
  public:
    using JSONValue = Kelvo::JSON::JSONValue;
    using BoxedValue = Kelvo::JSON::JSONValueGeneric;

    static constexpr const char* SkillNotFoundText = "SynergyItem.GetFinalValue({0}) skill[{1}] NOT found!";
    static constexpr const char* EffectNotFoundText =
        "SynergyItem.GetFinalValue({0}) effect[{1}] for skill[{2}] NOT found!";
    static constexpr const char* ModeUnimplementedText =
        "SynergyItem.GetFinalValue({0}) mode[{1}] unimplemented!";

    SynergyItem() = default;
    SynergyItem(SynergyMode mode, std::string skillID, std::string effectID, SynergyChangeMode changeMode,
                JSONValue value, int32_t sortOrder = 0);

    SynergyType Type() const;
    SynergyMode Mode() const { return mode; }
    SynergyChangeMode ChangeMode() const { return changeMode; }
    const std::string& SkillID() const { return skillID; }
    const std::string& EffectID() const { return effectID; }
    const std::string& RocketParameter() const { return rocketParameter; }
    void SetRocketParameter(std::string name) { rocketParameter = std::move(name); }
    const JSONValue& Value() const { return value; }
    const std::optional<JSONValue>& ValueInjected() const { return valueInjected; }
    // The injected value when one is set, else the authored one.
    const JSONValue& ValueFinal() const { return valueInjected ? *valueInjected : value; }
    bool IsInjected() const { return valueInjected.has_value(); }
    bool ValueIsPercent() const { return valueIsPercent; }
    int32_t SortOrder() const { return sortOrder; }

    // ValueFinal() read as a float, parsed once and kept until the value
    // changes (the battle reads it on every synergised value); 0 for a value
    // that is not a Float.
    float ValueFinalFloat() const
    {
        if (!cache.valid) RefreshCache();
        return cache.value;
    }
    // Whether ValueFinal() is a Float, from the same cache.
    bool IsFinalFloat() const
    {
        if (!cache.valid) RefreshCache();
        return cache.isFloat;
    }

    // Counts every change of a row's value anywhere (SetValue, Inject), so
    // remembered query results know when to recompute.
    static uint64_t ValuesRevision() { return valuesRevision; }
    // Called after every such change, so a holder of remembered results that
    // cannot afford to look at the revision on each read renews them at once.
    // One listener; a second call replaces the first.
    static void SetValuesChangedListener(void (*listener)()) { valuesChanged = listener; }

    // Stores v into the value (v must be of the value's type: a cast error
    // otherwise), then drops any injection.
    void SetValue(const BoxedValue& v);
    // With a value: a new injected value of the value's type holding v; with
    // none: no injection.
    void Inject(const std::optional<BoxedValue>& v);

    // The current, fully synergised value of the row's field on the unit:
    // a float for every mode but SkillParameter (the parameter's own type);
    // none, after an error line, when the skill or effect is missing or the
    // mode reads no field. With `row`, an EffectValue row gives the effect
    // row's authored value instead of the value computed with the caster's power.
    std::optional<BoxedValue> GetRuntimeValue(BattleServices::BattleMonster& unit, bool row) const;

    void Deserialized() override { ValueChanged(); }

  private:
    SynergyMode mode = SynergyMode::SkillCastRange;
    std::string skillID;
    std::string effectID;
    std::string rocketParameter;
    SynergyChangeMode changeMode = SynergyChangeMode::Add;
    JSONValue value{Kelvo::JSON::JSONValueType::Float};
    int32_t sortOrder = 0;
    bool valueIsPercent = false;
    std::optional<JSONValue> valueInjected;

    struct FloatCache
    {
        bool valid = false;
        bool isFloat = false;
        float value = 0;
    };
    mutable FloatCache cache;
    static inline uint64_t valuesRevision = 0;
    static inline void (*valuesChanged)() = nullptr;

    void RefreshCache() const;
    void ValueChanged()
    {
        cache.valid = false;
        ++valuesRevision;
        if (valuesChanged) valuesChanged();
    }

    KELVO_RECORD(SynergyItem, KELVO_FIELD(mode, Private, KeyName()), KELVO_FIELD(skillID, Private, KeyName()),
                 KELVO_FIELD(effectID, Private, KeyName()), KELVO_FIELD(rocketParameter, Private, KeyName()),
                 KELVO_FIELD(changeMode, Private, KeyName()), KELVO_FIELD(value, Private, KeyName()),
                 KELVO_FIELD(sortOrder, Private, KeyName()), KELVO_FIELD(valueIsPercent, Private, KeyName()),
                 KELVO_FIELD(valueInjected, Private))
};

} // namespace Data
