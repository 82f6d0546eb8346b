/*
 * Keeps the traits of the item types in one table, from which the simple queries each read one
 * field. RowOf searches it from the top and falls back on a default row, so a query gets an answer
 * for any value. The two chest conversions do not use the table but switches of their own, so a
 * new loot box or key type needs a row here and a case there.
 */
#include "config/ItemTypeHelper.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{
namespace
{

// The table fills these fields by position, so their order matters; two swapped bools would still
// compile.
struct TypeRow
{
    ItemType type;
    bool stackable;
    bool doubleRewardable;
    bool inventoryDisplayable;
    InventoryCategory category;
    int32_t order;
};

using C = InventoryCategory;

// A type left out here still compiles and gets the Unknown answers. In ascending order Gold (0)
// comes before Gems (1), EquipmentMaterial (2), RarityExperience (3), EquipmentToken (4) and
// Equipment (5); the types at -1 come ahead of these and tie with one another.
constexpr TypeRow Rows[] = {
    {ItemType::Any, true, false, false, C::Uncategories, -1},
    {ItemType::Equipment, false, false, true, C::Equipment, 5},
    {ItemType::EquipmentMaterial, true, true, true, C::Materials, 2},
    {ItemType::TowerMaterial, true, false, true, C::Materials, -1},
    {ItemType::SkillMaterial, true, false, false, C::Materials, -1},
    {ItemType::RarityExperience, true, false, true, C::Materials, 3},
    {ItemType::Gold, true, true, false, C::Uncategories, 0},
    {ItemType::Gems, true, true, false, C::Uncategories, 1},
    {ItemType::Stamina, true, false, false, C::Uncategories, -1},
    {ItemType::LootBoxA, false, false, false, C::Uncategories, -1},
    {ItemType::LootBoxB, false, false, false, C::Uncategories, -1},
    {ItemType::LootBoxC, false, false, false, C::Uncategories, -1},
    {ItemType::TreasureKeyA, true, false, true, C::Misc, -1},
    {ItemType::TreasureKeyB, true, false, true, C::Misc, -1},
    {ItemType::TreasureKeyC, true, false, true, C::Misc, -1},
    {ItemType::GoldToken, true, true, true, C::Resources, -1},
    {ItemType::GoldTokenHidden, true, false, false, C::Uncategories, -1},
    {ItemType::ItemToken, true, false, true, C::Uncategories, -1},
    {ItemType::ItemTokenHidden, true, false, false, C::Uncategories, -1},
    {ItemType::EquipmentToken, true, false, true, C::Equipment, 4},
    {ItemType::EquipmentTokenHidden, true, false, false, C::Uncategories, -1},
    {ItemType::TokenTower01, true, false, false, C::Uncategories, -1},
    {ItemType::TokenTower02, true, false, false, C::Uncategories, -1},
    {ItemType::TokenTower03, true, false, false, C::Uncategories, -1},
};

// Not the same as the row for Any, which is stackable; a type without a row is not.
constexpr TypeRow Unknown{ItemType::Any, false, false, false, C::Uncategories, -1};

// The first matching row wins, and the reference stays valid because both the table and the
// fallback are static.
const TypeRow& RowOf(ItemType type)
{
    for (const auto& row : Rows)
        if (row.type == type)
            return row;
    return Unknown;
}

} // namespace

const std::vector<ItemType>& ItemTypeHelper::Values() { return Ravik::EnumValues<ItemType>(); }

bool ItemTypeHelper::Stackable(ItemType type) { return RowOf(type).stackable; }

bool ItemTypeHelper::DoubleRewardable(ItemType type) { return RowOf(type).doubleRewardable; }

bool ItemTypeHelper::InventoryDisplayable(ItemType type) { return RowOf(type).inventoryDisplayable; }

InventoryCategory ItemTypeHelper::Category(ItemType type) { return RowOf(type).category; }

int32_t ItemTypeHelper::Order(ItemType type) { return RowOf(type).order; }

Ravik::LootBoxType ItemTypeHelper::ToTimedChestType(ItemType type)
{
    // The fallback equals the answer for LootBoxA, so the result alone does not reveal a failed
    // conversion.
    switch (type)
    {
    case ItemType::LootBoxA: return Ravik::LootBoxType::TypeA;
    case ItemType::LootBoxB: return Ravik::LootBoxType::TypeB;
    case ItemType::LootBoxC: return Ravik::LootBoxType::TypeC;
    default:
        Engine::Log::Error(Engine::Format(UnimplementedTimedChestText, type));
        return Ravik::LootBoxType::TypeA;
    }
}

Ravik::TreasureChestType ItemTypeHelper::ToTreasureChestType(ItemType type)
{
    switch (type)
    {
    case ItemType::TreasureKeyA: return Ravik::TreasureChestType::TypeA;
    case ItemType::TreasureKeyB: return Ravik::TreasureChestType::TypeB;
    case ItemType::TreasureKeyC: return Ravik::TreasureChestType::TypeC;
    default:
        Engine::Log::Error(Engine::Format(UnimplementedTreasureChestText, type));
        return Ravik::TreasureChestType::TypeA;
    }
}

} // namespace Data
