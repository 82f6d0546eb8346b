#pragma once
// What each item type is: whether owned items of it stack, whether an ad
// doubles it as a battle reward, whether and where the inventory lists it,
// its place in sorted reward lists, and the chest kinds of loot boxes and keys.

#include <cstdint>
#include <vector>

#include "config/enums/InventoryCategory.h"
#include "config/enums/ItemType.h"
#include "config/enums/LootBoxType.h"
#include "config/enums/TreasureChestType.h"

namespace Data
{

class ItemTypeHelper
{
public:
    static constexpr const char* UnimplementedTimedChestText = "Unimplemented ToTimedChestType[{0}]";
    static constexpr const char* UnimplementedTreasureChestText = "Unimplemented ToTreasureChestType({0})";

    // Every item type, ascending, Any first.
    static const std::vector<ItemType>& Values();
    // Values outside the enumeration answer no / Uncategories / -1.
    static bool Stackable(ItemType type);
    static bool DoubleRewardable(ItemType type);
    static bool InventoryDisplayable(ItemType type);
    static InventoryCategory Category(ItemType type);
    // Sort key of reward lists, ascending; -1 for types without an order.
    static int32_t Order(ItemType type);
    // LootBoxA..C to TypeA..C; any other type TypeA after an error.
    static Ravik::LootBoxType ToTimedChestType(ItemType type);
    // TreasureKeyA..C to TypeA..C; any other type TypeA after an error.
    static Ravik::TreasureChestType ToTreasureChestType(ItemType type);
};

} // namespace Data
