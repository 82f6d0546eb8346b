/*
 * Turns one configured row of the stats panel into its display text. The row's type selects a
 * stat, which is read from the battle services for either the player or the tower unit, scaled by
 * 100 when it is a fraction, then rounded and given its optional percent sign. Scaling follows the
 * stat type while the sign follows isPercent, so a row's configuration has to keep the two in
 * agreement.
 */
#include "config/levels/StatsInfoConfiguration.h"

#include <optional>

#include "config/battle/PropertyEnums.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Ravik
{

std::string StatsInfoConfiguration::Item::GetValue(const Data::BattleServices::BattleMonster& player,
                                                   const Data::BattleServices::BattleMonster& tower) const
{
    using Data::PropertyType;
    Data::BattleServices& battle = Data::BattleServices::Instance();
    auto percent = [&battle](const Data::BattleServices::BattleMonster& unit, PropertyType property)
    {
        // In single reals, as the stats are: 0.155 x 100 is 15.5 exactly, a tie.
        const float shown = battle.ValActual(unit, property, Data::PropertyValueType::All) * 100.0f;
        return double(shown);
    };

    // Stays empty for an unhandled type, which keeps "no value" apart from a real 0.
    std::optional<double> value;
    switch (stype)
    {
    case StatType::HP:
        value = battle.HPMax(player);
        break;
    case StatType::SkillPower:
        value = battle.PowerSkill(player);
        break;
    case StatType::TowerPower:
        // Tower power and attack speed are read from the tower unit; the other stats come from the
        // player unit.
        value = battle.PowerTower(tower);
        break;
    case StatType::AttackSpeed:
        value = percent(tower, PropertyType::AttackSpeed_);
        break;
    case StatType::SkillRechargeRate:
        value = percent(player, PropertyType::CooldownReduction_);
        break;
    case StatType::CritChance:
        value = percent(player, PropertyType::CriticalHitChance_);
        break;
    case StatType::CritDamage:
        value = percent(player, PropertyType::CriticalHitDamage_);
        break;
    case StatType::ControllEffects:
        value = percent(player, PropertyType::Control_);
        break;
    case StatType::GoldDropInBattle:
        value = percent(player, PropertyType::GoldDrop_);
        break;
    case StatType::EquipDropInBattle:
        value = percent(player, PropertyType::MagicFind_);
        break;
    case StatType::ManaRegen:
        value = percent(player, PropertyType::ManaRegen_);
        break;
    case StatType::Mana:
        value = battle.ManaMax(player);
        break;
    default:
        Engine::Log::Error(Engine::Format(UnimplementedText, stype));
        break;
    }
    // Halves go to the even neighbour: 15.5 shows as 16, and 12.5 as 12.
    std::string text = value ? std::to_string(Engine::Numbers::RoundToInt(*value)) : std::string();
    // Added even when no value was found, so such a row shows a bare "%".
    if (isPercent) text += PercentSign;
    return text;
}

} // namespace Ravik
