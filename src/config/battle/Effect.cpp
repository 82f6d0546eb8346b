/*
 * Gives effects their identity and decides how their values are described. ValueIsPercent and
 * ValueRoundedDesc test in the same order, the power source first and the property's category
 * second, so a change to one usually needs the other.
 */
#include "config/battle/Effect.h"

#include <cmath>

#include "config/battle/PropertyTypeHelper.h"
#include "platform/Guid.h"
#include "platform/Numbers.h"

namespace Data
{

Effect::Effect() : id(Engine::Guid::NewText()) {}

uint64_t Effect::InstanceSerial::Next()
{
    // Main thread only, as all content and battle code.
    static uint64_t last = 0;
    // Incremented before returning, so the first serial is 1.
    return ++last;
}

const std::vector<std::string>& Effect::descFields()
{
    // The describable fields in declaration order (no synergy field is
    // describable), then the child-effect pseudo-field.
    static const std::vector<std::string> fields = {
        "type",
        "property",
        "target",
        "duration",
        "value",
        "source",
        "stackType",
        "stackCount",
        "chanceToExecute",
        "chanceForGetHit",
        "condition",
        "summonID",
        fieldIsSkillOrEffect,
    };
    return fields;
}

bool Effect::ValueIsPercent() const
{
    // A value scaled from a source is a percentage whatever its property is.
    if (source != EffectPowerSource::None) return true;
    const PropertyCategory category = PropertyTypeHelper::Category(property);
    return category == PropertyCategory::PercentValues || category == PropertyCategory::Equipment;
}

float Effect::ValueRoundedDesc(float val) const
{
    using Engine::Numbers::RoundHalfEven;
    // The sign is dropped here only: -0.25 becomes 0.25, whereas the cases below keep it.
    if (source != EffectPowerSource::None)
        return static_cast<float>(RoundHalfEven(std::fabs(static_cast<double>(val)), 3));
    switch (PropertyTypeHelper::Category(property))
    {
    case PropertyCategory::PercentValues:
        return static_cast<float>(RoundHalfEven(val, 3));
    case PropertyCategory::Equipment:
        // Equipment keeps two decimals, not three: 0.126 becomes 0.13.
        return static_cast<float>(RoundHalfEven(val, 2));
    default:
        // Whole numbers, with halves going to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        return static_cast<float>(RoundHalfEven(val));
    }
}

} // namespace Data
