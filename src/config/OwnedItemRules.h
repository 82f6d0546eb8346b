#pragma once
// The questions about an owned item that need its definition and the balance:
// the rarity experience it gives when fed into another item, what its levels
// have cost, whether it is at the level cap, and its sort keys in the
// inventory and the merge popup. Player progress answers them for its records
// through these rules, passing the definition the item's itemID names.

#include <cstdint>
#include <memory>
#include <vector>

#include "config/Balance.h"
#include "config/Item.h"
#include "progress/items/Item.h"

namespace Data
{

class OwnedItemRules
{
public:
    using OwnedItem = Ravik::ProgressItems::Item;
    using OwnedItemPtr = std::shared_ptr<OwnedItem>;

    static constexpr const char* RarityExperienceUnimplementedText = "RarityExperience unimplemented for itemType[{0}].";
    static constexpr const char* LevelResourcesUnsupportedText =
        "Progress.Level.GetLevelResourcesContained() for item[{0}] unsupported. Equipment only!";

    // A RarityExperience item gives its valueInt; equipment its share of the
    // experience up its rarity and stars, at least 1; another type 0 after an error.
    static int32_t RarityExperience(const OwnedItem& item, const Item& source, const Balance& balance);
    // The level is at the equipment level cap.
    static bool IsMaxLevel(const OwnedItem& item, const Balance& balance);
    // What the item's levels cost (level 0 to level - 1), scaled by the return
    // rates and rounded up; equipment only (0 and 0 after an error otherwise,
    // 0 and 0 for an equipment type without a cost row).
    static void GetLevelResourcesContained(const OwnedItem& item, const Item& source, const Balance& balance,
                                           int32_t& gold, int32_t& materials);
    // Sort keys; 0 for types without one.
    static int32_t InventoryOrder(const OwnedItem& item, const Item& source);
    static int32_t UpgradeMaterialOrderNumber(const OwnedItem& item, const Item& source, const Balance& balance);
    static int32_t UpgradeMaterialOrderNumberForDisplay(const OwnedItem& item, const Item& source);
    // Appends the source items and merges stackable duplicates (player progress's
    // stacking rule); returns the target list.
    static std::vector<OwnedItemPtr>& Stack(std::vector<OwnedItemPtr>& targetList,
                                            const std::vector<OwnedItemPtr>& sourceItems);
};

} // namespace Data
