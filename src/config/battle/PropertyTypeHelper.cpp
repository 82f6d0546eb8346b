/*
 * Sorts stats into categories by number and finds their text key and icon in one constant table. A
 * fixed stat and its percent form sit in the same row, so both show the same name and icon. A stat
 * without a row yields empty views, and Localized turns an empty key into the placeholder text.
 */
#include "config/battle/PropertyTypeHelper.h"

#include "foundation/services/TextLookup.h"

namespace Data
{

namespace
{
// The views refer to string literals, so what LocalizationKey and IconName return stays valid for
// the whole run.
struct TellingRow
{
    PropertyType fixed;
    PropertyType percent;
    std::string_view key;
    std::string_view icon;
};

// Fills the percent column of a row that stands for a single stat.
constexpr PropertyType NoPartner = PropertyType::None;

constexpr TellingRow TellingRows[] = {
    {PropertyType::HP, PropertyType::HP_, "eff_pt_hp", "Heart-icon"},
    {PropertyType::Power, PropertyType::Power_, "eff_pt_pwr", "sword"},
    {PropertyType::AttackSpeed, PropertyType::AttackSpeed_, "eff_pt_att_spd", "attack_speed"},
    {PropertyType::MoveSpeed, PropertyType::MoveSpeed_, "eff_pt_move_spd", "move_speed"},
    {PropertyType::HPRegen, PropertyType::HPRegen_, "eff_pt_hp_reg", ""},
    {PropertyType::CriticalHitChance_, NoPartner, "eff_pt_crit_chnc", ""},
    {PropertyType::CriticalHitDamage_, NoPartner, "eff_pt_crit_dmg", ""},
    {PropertyType::CooldownReduction_, NoPartner, "eff_pt_cooldown_red", ""},
    {PropertyType::DamageReduction_, NoPartner, "eff_pt_dmg_red", ""},
    {PropertyType::Stun, NoPartner, "eff_pt_stun", ""},
};

const TellingRow* FindRow(PropertyType pt)
{
    // Without this test None would equal the NoPartner of the CriticalHitChance_ row and come back
    // with that row's key.
    if (pt == PropertyType::None) return nullptr;
    for (const TellingRow& row : TellingRows)
        if (row.fixed == pt || row.percent == pt) return &row;
    return nullptr;
}
} // namespace

PropertyCategory PropertyTypeHelper::Category(PropertyType pt)
{
    // The ranges meet without overlapping: 49 is FixedValues and 50 is PercentValues. Negative
    // numbers and those from 300 up pass every test and end as Unknown.
    const int32_t n = static_cast<int32_t>(pt);
    if (n >= 0 && n <= 49) return PropertyCategory::FixedValues;
    if (n >= 50 && n <= 119) return PropertyCategory::PercentValues;
    if (n >= 120 && n <= 149) return PropertyCategory::Immunities;
    if (n >= 150 && n <= 199) return PropertyCategory::Special;
    if (n >= 200 && n <= 249) return PropertyCategory::Equipment;
    if (n >= 250 && n <= 299) return PropertyCategory::UltraSpecial;
    return PropertyCategory::Unknown;
}

std::string_view PropertyTypeHelper::LocalizationKey(PropertyType pt)
{
    const TellingRow* row = FindRow(pt);
    return row ? row->key : std::string_view();
}

std::string PropertyTypeHelper::Localized(PropertyType pt)
{
    const std::string_view key = LocalizationKey(pt);
    return key.empty() ? std::string(UnimplementedText) : Kelvo::TextLookup::Get(key);
}

std::string_view PropertyTypeHelper::IconName(PropertyType pt)
{
    const TellingRow* row = FindRow(pt);
    // An empty result has two causes: the stat has no row, or its row has an empty icon, as
    // HPRegen has.
    return row ? row->icon : std::string_view();
}

const std::vector<PropertyType>& PropertyTypeHelper::values()
{
    return Ravik::EnumValues<PropertyType>();
}

bool PropertyValueTypeHelper::IsOfType(PropertyValueType pvt, float value)
{
    switch (pvt)
    {
    case PropertyValueType::All:
        return true;
    case PropertyValueType::Positive:
        return value > 0;
    case PropertyValueType::Negative:
        return value < 0;
    }
    // Reached only when pvt holds a number that is none of the enumerators.
    return false;
}

} // namespace Data
