#pragma once
// The rows of the player stats panel: which stat each shows, how, and whether
// the panel shows it at all.

#include <cstdint>
#include <string>
#include <vector>

#include "config/enums/EnumText.h"
#include "config/services/BattleServices.h"
#include "foundation/json/Record.h"

namespace Ravik
{

enum class StatType : int32_t
{
    HP = 0,
    SkillPower = 1,
    TowerPower = 2,
    AttackSpeed = 3,
    SkillRechargeRate = 4,
    CritChance = 5,
    CritDamage = 6,
    ControllEffects = 7,
    GoldDropInBattle = 8,
    EquipDropInBattle = 9,
    ManaRegen = 10,
    Mana = 11,
};

constexpr EnumTable<StatType, 12> EnumNames(StatType)
{
    using E = StatType;
    return {false,
            {{{E::HP, "HP"},
              {E::SkillPower, "SkillPower"},
              {E::TowerPower, "TowerPower"},
              {E::AttackSpeed, "AttackSpeed"},
              {E::SkillRechargeRate, "SkillRechargeRate"},
              {E::CritChance, "CritChance"},
              {E::CritDamage, "CritDamage"},
              {E::ControllEffects, "ControllEffects"},
              {E::GoldDropInBattle, "GoldDropInBattle"},
              {E::EquipDropInBattle, "EquipDropInBattle"},
              {E::ManaRegen, "ManaRegen"},
              {E::Mana, "Mana"}}}};
}
inline std::string ToText(StatType value)
{
    return EnumText(value);
}

class StatsInfoConfiguration
{
  public:
    class Item
    {
      public:
        static constexpr const char* UnimplementedText =
            "StatsInfoConfiguration.Item.GetValue() unimplemented for type[{0}].";
        static constexpr const char* PercentSign = "%";

        std::string id;
        StatType stype = StatType::HP;
        // Localisation keys.
        std::string title;
        std::string description;
        // The shown value ends with "%".
        bool isPercent = false;
        // Whether the panel shows the row.
        bool display = true;

        // The row's stat of the player unit or the tower unit as an integer
        // text (rounded, halves to even), with "%" when isPercent; an unknown
        // type logs an error and shows an empty number.
        std::string GetValue(const Data::BattleServices::BattleMonster& player,
                             const Data::BattleServices::BattleMonster& tower) const;

        KELVO_RECORD(Item, KELVO_FIELD(id), KELVO_FIELD(stype), KELVO_FIELD(title), KELVO_FIELD(description),
                     KELVO_FIELD(isPercent), KELVO_FIELD(display))
    };

    std::vector<Item> items;

    KELVO_RECORD(StatsInfoConfiguration, KELVO_FIELD(items))
};

} // namespace Ravik
