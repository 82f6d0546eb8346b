/*
 * Gives each item kind a fixed number and pairs it with a name, which ToText looks up through the
 * shared EnumText helper. The numbers are also used in arithmetic: EnumsHelper adds a loot box or
 * treasure chest kind to the first item of the matching block.
 */
#pragma once
// What an item definition is; selects its per-type properties, stacking and drop rules.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class ItemType : int32_t
{
    Any = 0,
    Equipment = 1,
    EquipmentMaterial = 2,
    TowerMaterial = 3,
    SkillMaterial = 4,
    RarityExperience = 10,
    Gold = 20,
    Gems = 21,
    Stamina = 30,
    // EnumsHelper::ToItemType adds LootBoxType (0 to 2) to this number, so the three loot boxes
    // must stay at 40, 41 and 42.
    LootBoxA = 40,
    LootBoxB = 41,
    LootBoxC = 42,
    // EnumsHelper::Key does the same with TreasureChestType, which ties the keys to 60, 61 and 62.
    TreasureKeyA = 60,
    TreasureKeyB = 61,
    TreasureKeyC = 62,
    // A Hidden token is numbered one above its plain counterpart: 70 and 71, 80 and 81, 84 and 85.
    GoldToken = 70,
    GoldTokenHidden = 71,
    ItemToken = 80,
    ItemTokenHidden = 81,
    EquipmentToken = 84,
    EquipmentTokenHidden = 85,
    TokenTower01 = 201,
    TokenTower02 = 202,
    TokenTower03 = 203,
};

// The parameter is unnamed because only its type matters, to pick this overload. A new item type
// needs its own row here and a higher count than 24.
constexpr Ravik::EnumTable<ItemType, 24> EnumNames(ItemType)
{
    return {false, {{
        {ItemType::Any, "Any"},
        {ItemType::Equipment, "Equipment"},
        {ItemType::EquipmentMaterial, "EquipmentMaterial"},
        {ItemType::TowerMaterial, "TowerMaterial"},
        {ItemType::SkillMaterial, "SkillMaterial"},
        {ItemType::RarityExperience, "RarityExperience"},
        {ItemType::Gold, "Gold"},
        {ItemType::Gems, "Gems"},
        {ItemType::Stamina, "Stamina"},
        {ItemType::LootBoxA, "LootBoxA"},
        {ItemType::LootBoxB, "LootBoxB"},
        {ItemType::LootBoxC, "LootBoxC"},
        {ItemType::TreasureKeyA, "TreasureKeyA"},
        {ItemType::TreasureKeyB, "TreasureKeyB"},
        {ItemType::TreasureKeyC, "TreasureKeyC"},
        {ItemType::GoldToken, "GoldToken"},
        {ItemType::GoldTokenHidden, "GoldTokenHidden"},
        {ItemType::ItemToken, "ItemToken"},
        {ItemType::ItemTokenHidden, "ItemTokenHidden"},
        {ItemType::EquipmentToken, "EquipmentToken"},
        {ItemType::EquipmentTokenHidden, "EquipmentTokenHidden"},
        {ItemType::TokenTower01, "TokenTower01"},
        {ItemType::TokenTower02, "TokenTower02"},
        {ItemType::TokenTower03, "TokenTower03"},
    }}};
}

inline std::string ToText(ItemType value) { return Ravik::EnumText(value); }

} // namespace Data
