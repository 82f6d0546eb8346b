#pragma once
// Classification of stats: the category a PropertyType's number falls in, its
// localised name and icon, and the sign test of stat contributions.

#include <string>
#include <string_view>
#include <vector>

#include "config/battle/PropertyEnums.h"

namespace Data
{

class PropertyTypeHelper
{
  public:
    static constexpr const char* UnimplementedText = "Unimplemented!";

    // By number ranges, bounds inclusive: 0..49 FixedValues, 50..119
    // PercentValues, 120..149 Immunities, 150..199 Special, 200..249 Equipment,
    // 250..299 UltraSpecial, Unknown elsewhere.
    static PropertyCategory Category(PropertyType pt);
    // The localised name of the stats that have one; "Unimplemented!" (not
    // localised) for the others.
    static std::string Localized(PropertyType pt);
    // The localisation key behind Localized; empty for stats without one.
    static std::string_view LocalizationKey(PropertyType pt);
    // Name of the stat's icon sprite among the misc textures; empty when it has none.
    static std::string_view IconName(PropertyType pt);
    // Every PropertyType value, ascending.
    static const std::vector<PropertyType>& values();
};

class PropertyValueTypeHelper
{
  public:
    // All: true; Positive: value > 0; Negative: value < 0; other: false.
    // Zero is neither positive nor negative.
    static bool IsOfType(PropertyValueType pvt, float value);
};

} // namespace Data
