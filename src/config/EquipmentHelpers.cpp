/*
 * Maps equipment slots to equipment types, finds the icons of both, and matches weapon classes
 * with their lower-case names. A slot's icon takes two steps: EquipType gives the slot's type,
 * then the type's icon is looked up in the static configuration the caller passes in. The slots
 * without None are filtered once and kept for later calls.
 */
#include "config/EquipmentHelpers.h"

#include "config/levels/StaticConfiguration.h"

#include <cctype>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

const std::vector<EquipmentType>& EquipmentTypeHelper::Values() { return Ravik::EnumValues<EquipmentType>(); }

const std::vector<EquipmentSlot>& EquipmentSlotHelper::Values()
{
    // Built on the first call and kept, so the returned reference stays valid; C++ guarantees that
    // a local static is initialised once even with several threads.
    static const std::vector<EquipmentSlot> slots = [] {
        std::vector<EquipmentSlot> all;
        for (EquipmentSlot slot : Ravik::EnumValues<EquipmentSlot>())
            if (slot != EquipmentSlot::None)
                all.push_back(slot);
        return all;
    }();
    return slots;
}

EquipmentType EquipmentSlotHelper::EquipType(EquipmentSlot slot)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // slot added later.
    switch (slot)
    {
    case EquipmentSlot::None: return EquipmentType::Any;
    case EquipmentSlot::Weapon1: return EquipmentType::Weapon1;
    case EquipmentSlot::Weapon2: return EquipmentType::Weapon2;
    case EquipmentSlot::Armor: return EquipmentType::Armor;
    case EquipmentSlot::Gear1:
    case EquipmentSlot::Gear2: return EquipmentType::Gear;
    case EquipmentSlot::Trinket: return EquipmentType::Trinket;
    }
    Engine::Log::Error(Engine::Format(EquipTypeNotImplementedText, slot));
    return EquipmentType::Any;
}

const std::vector<WeaponClass>& WeaponClassHelper::values() { return Ravik::EnumValues<WeaponClass>(); }

std::string WeaponClassHelper::lower(WeaponClass value)
{
    std::string name(Ravik::EnumValueName(value));
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast to unsigned char first.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

WeaponClass WeaponClassHelper::WeaponClassFromLower(std::string_view text)
{
    // Lowers the names one by one until one matches, so each call builds new strings; the text
    // itself is not lowered.
    for (WeaponClass value : values())
        if (lower(value) == text)
            return value;
    return WeaponClass::None;
}

std::shared_ptr<Kelvo::AssetSystem::Sprite> EquipmentTypeHelper::IconSmall(EquipmentType type,
                                                                          const Ravik::StaticConfiguration& settings)
{
    auto ref = settings.GetEquipmentSlotIconSmall(type);
    return ref ? ref->Asset() : nullptr;
}

std::shared_ptr<Kelvo::AssetSystem::Sprite> EquipmentTypeHelper::IconBig(EquipmentType type,
                                                                        const Ravik::StaticConfiguration& settings)
{
    auto ref = settings.GetEquipmentSlotIconBig(type);
    return ref ? ref->Asset() : nullptr;
}

std::shared_ptr<Kelvo::AssetSystem::Sprite> EquipmentSlotHelper::IconSmall(EquipmentSlot slot,
                                                                          const Ravik::StaticConfiguration& settings)
{
    return EquipmentTypeHelper::IconSmall(EquipType(slot), settings);
}

std::shared_ptr<Kelvo::AssetSystem::Sprite> EquipmentSlotHelper::IconBig(EquipmentSlot slot,
                                                                        const Ravik::StaticConfiguration& settings)
{
    return EquipmentTypeHelper::IconBig(EquipType(slot), settings);
}

} // namespace Data
