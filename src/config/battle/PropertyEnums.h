/*
 * Names the stats that effects change, the categories that decide how a stat is treated, and the
 * sign filter for a stat's contributions. A stat's number is data in two ways: it identifies the
 * stat in content and it determines the category, so a new stat must take a free number in the run
 * of its own category, not simply the next one. Each enum has an EnumNames table, selected by the
 * parameter's type, and a ToText overload that passes the value to Ravik::EnumText.
 */
#pragma once
// Enumerations of stats.
// The numbers are stored in content: never renumber them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

// The stat vocabulary: the number decides the category (PropertyTypeHelper::Category);
// a trailing underscore marks a fraction (0.1 = 10 %).
enum class PropertyType : int32_t
{
    // Negative, so a stat's number must be checked before it is used as an array index.
    None = -1,
    // Default property of a new effect row, and a flat amount; HP_ (59) is the fraction
    // counterpart with a number of its own, so the two are separate stats.
    HP = 0,
    Power = 1,
    Range = 2,
    AttackSpeed = 3,
    MoveSpeed = 4,
    HPRegen = 5,
    Mana = 6,
    ManaDamage = 7,
    ManaRegen = 8,
    // The fractions start here: 0.25 means 25 %, whereas 25 would mean 2500 %.
    CriticalHitChance_ = 50,
    CriticalHitDamage_ = 51,
    AttackSpeed_ = 52,
    MoveSpeed_ = 53,
    // The numbers 54 to 56 before this one name no stat, so code that walks a numeric range must
    // expect holes.
    CooldownReduction_ = 57,
    HPRegen_ = 58,
    HP_ = 59,
    Power_ = 60,
    DamageOverTime_ = 61,
    Mana_ = 62,
    DamageReduction_ = 63,
    MagicFind_ = 64,
    ResistGetHit_ = 65,
    ResistSilence_ = 66,
    ResistPushPull_ = 67,
    HPRegenMax_ = 68,
    PowerTower_ = 80,
    PowerSkill_ = 81,
    ArmorTower_ = 82,
    ArmorSkill_ = 83,
    ManaDamage_ = 84,
    Control_ = 85,
    GoldDrop_ = 86,
    Slow_ = 87,
    ResistSlow_ = 88,
    // A third HP stat beside HP and HP_. The Super stats are likewise distinct from their plain
    // counterparts, so a change to one leaves the other's number untouched.
    HPSuper_ = 89,
    PowerTowerSuper_ = 90,
    PowerSkillSuper_ = 91,
    MoveSpeedSuper_ = 92,
    AttackSpeedSuper_ = 93,
    ResistStun_ = 94,
    ManaRegen_ = 95,
    ManaRegenSuper_ = 96,
    Evade_ = 97,
    // No underscore, so this is not a fraction; ResistStun_ (94) is.
    Stun = 150,
    Silence = 151,
    // Used together with the row's cds_slot, which says whose cooldowns are meant.
    CooldownSubstract = 250,
    Synergy = 251,
    Socket = 252,
};

// The count covers None and the 48 stats. It is far below the highest number, 252, so a pair's
// position in the table is not the stat's number.
constexpr Ravik::EnumTable<PropertyType, 49> EnumNames(PropertyType)
{
    using E = PropertyType;
    return {false,
            {{
                {E::None, "None"},
                {E::HP, "HP"},
                {E::Power, "Power"},
                {E::Range, "Range"},
                {E::AttackSpeed, "AttackSpeed"},
                {E::MoveSpeed, "MoveSpeed"},
                {E::HPRegen, "HPRegen"},
                {E::Mana, "Mana"},
                {E::ManaDamage, "ManaDamage"},
                {E::ManaRegen, "ManaRegen"},
                {E::CriticalHitChance_, "CriticalHitChance_"},
                {E::CriticalHitDamage_, "CriticalHitDamage_"},
                {E::AttackSpeed_, "AttackSpeed_"},
                {E::MoveSpeed_, "MoveSpeed_"},
                {E::CooldownReduction_, "CooldownReduction_"},
                {E::HPRegen_, "HPRegen_"},
                {E::HP_, "HP_"},
                {E::Power_, "Power_"},
                {E::DamageOverTime_, "DamageOverTime_"},
                {E::Mana_, "Mana_"},
                {E::DamageReduction_, "DamageReduction_"},
                {E::MagicFind_, "MagicFind_"},
                {E::ResistGetHit_, "ResistGetHit_"},
                {E::ResistSilence_, "ResistSilence_"},
                {E::ResistPushPull_, "ResistPushPull_"},
                {E::HPRegenMax_, "HPRegenMax_"},
                {E::PowerTower_, "PowerTower_"},
                {E::PowerSkill_, "PowerSkill_"},
                {E::ArmorTower_, "ArmorTower_"},
                {E::ArmorSkill_, "ArmorSkill_"},
                {E::ManaDamage_, "ManaDamage_"},
                {E::Control_, "Control_"},
                {E::GoldDrop_, "GoldDrop_"},
                {E::Slow_, "Slow_"},
                {E::ResistSlow_, "ResistSlow_"},
                {E::HPSuper_, "HPSuper_"},
                {E::PowerTowerSuper_, "PowerTowerSuper_"},
                {E::PowerSkillSuper_, "PowerSkillSuper_"},
                {E::MoveSpeedSuper_, "MoveSpeedSuper_"},
                {E::AttackSpeedSuper_, "AttackSpeedSuper_"},
                {E::ResistStun_, "ResistStun_"},
                {E::ManaRegen_, "ManaRegen_"},
                {E::ManaRegenSuper_, "ManaRegenSuper_"},
                {E::Evade_, "Evade_"},
                {E::Stun, "Stun"},
                {E::Silence, "Silence"},
                {E::CooldownSubstract, "CooldownSubstract"},
                {E::Synergy, "Synergy"},
                {E::Socket, "Socket"},
            }}};
}

inline std::string ToText(PropertyType value)
{
    return Ravik::EnumText(value);
}

// The category a stat's number falls in.
enum class PropertyCategory : int32_t
{
    Unknown = 0,
    FixedValues = 1,
    // Without a power source, descriptions show such a value as a percent and round it to 3
    // decimals: 0.1256 becomes 0.126.
    PercentValues = 2,
    Immunities = 3,
    Special = 4,
    // Also shown as a percent without a power source, but rounded to 2 decimals: 0.1256 becomes
    // 0.13. The other categories round to whole numbers. As 3 and 4 lie between the two percent
    // categories, test for each by name and not by range.
    Equipment = 5,
    UltraSpecial = 6,
};

constexpr Ravik::EnumTable<PropertyCategory, 7> EnumNames(PropertyCategory)
{
    using E = PropertyCategory;
    return {false,
            {{
                {E::Unknown, "Unknown"},
                {E::FixedValues, "FixedValues"},
                {E::PercentValues, "PercentValues"},
                {E::Immunities, "Immunities"},
                {E::Special, "Special"},
                {E::Equipment, "Equipment"},
                {E::UltraSpecial, "UltraSpecial"},
            }}};
}

inline std::string ToText(PropertyCategory value)
{
    return Ravik::EnumText(value);
}

// Which signs of a stat's contributions are asked for.
enum class PropertyValueType : int32_t
{
    // The values are alternatives and not bit flags: All is 0, and Positive combined with Negative
    // gives 3, which names nothing.
    All = 0,
    Positive = 1,
    Negative = 2,
};

constexpr Ravik::EnumTable<PropertyValueType, 3> EnumNames(PropertyValueType)
{
    using E = PropertyValueType;
    return {false,
            {{
                {E::All, "All"},
                {E::Positive, "Positive"},
                {E::Negative, "Negative"},
            }}};
}

inline std::string ToText(PropertyValueType value)
{
    return Ravik::EnumText(value);
}

} // namespace Data
