#pragma once
// Equipment kinds and the player's equipment slots, and weapon classes by name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/enums/EquipmentSlot.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/WeaponClass.h"

namespace Kelvo::AssetSystem
{
class Sprite;
}
namespace Ravik
{
class StaticConfiguration;
}

namespace Data
{

class EquipmentTypeHelper
{
public:
    // Every equipment type, ascending, Any first.
    static const std::vector<EquipmentType>& Values();
    // The slot icons of the type from the static configuration's equipment-slot
    // table; none when the type has no row or no sprite.
    static std::shared_ptr<Kelvo::AssetSystem::Sprite> IconSmall(EquipmentType type,
                                                                 const Ravik::StaticConfiguration& settings);
    static std::shared_ptr<Kelvo::AssetSystem::Sprite> IconBig(EquipmentType type,
                                                               const Ravik::StaticConfiguration& settings);
};

class EquipmentSlotHelper
{
public:
    static constexpr const char* EquipTypeNotImplementedText = "EquipType({0}) NOT implemented!";

    // The slots without None: Weapon1, Weapon2, Armor, Gear1, Gear2, Trinket.
    static const std::vector<EquipmentSlot>& Values();
    // The equipment type a slot takes (both gear slots take Gear); None gives
    // Any, a value outside the enumeration Any after an error.
    static EquipmentType EquipType(EquipmentSlot slot);
    // The icons of the slot's equipment type.
    static std::shared_ptr<Kelvo::AssetSystem::Sprite> IconSmall(EquipmentSlot slot,
                                                                 const Ravik::StaticConfiguration& settings);
    static std::shared_ptr<Kelvo::AssetSystem::Sprite> IconBig(EquipmentSlot slot,
                                                               const Ravik::StaticConfiguration& settings);
};

class WeaponClassHelper
{
public:
    static const std::vector<WeaponClass>& values();
    // The value's name in lower case ("sword").
    static std::string lower(WeaponClass value);
    // The value whose lower-case name is exactly the text; None otherwise
    // (so "Axe" gives None).
    static WeaponClass WeaponClassFromLower(std::string_view text);
};

} // namespace Data
