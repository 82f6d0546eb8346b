#pragma once
// The inventory record of the save document (key "items"): every owned item
// under its own GUID key, and the six equipment slots (key "equipedItems",
// member names "1" to "6"). It decides how rewards land (stackable kinds add to
// the first entry of the same content id, everything else gets an entry of its
// own, new equipment flagged new), spends items, turns tokens into what they
// stand for, makes the display-only currency records of reward lists and
// answers the equipment, merge, skill and shop menus.
//
// Currencies never live here: Progress::AddItems adds gold, gems and stamina
// to the economy, rolls hidden tokens and hands every other item to addItem.
// The instance operations (lower-camel names) never save; the static facades
// work on the current document and save where they change it. The three events
// belong to the class, so their subscribers survive a replaced document.
//
// Lookups that answer "the first entry" walk the entries in their stored
// order; the stackable lookup by content id uses an index, so a grant does not
// scan the inventory. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/enums/EquipmentSlot.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemRarity.h"
#include "config/enums/ItemType.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "progress/items/Item.h"

namespace Data
{
class Item;
class Skill;
} // namespace Data

namespace Ravik::ProgressRecords
{

class RarityUpgradeTransaction;

class Items : public Kelvo::JSON::IFeedback
{
  public:
    using Item = ProgressItems::Item;
    using ItemPtr = std::shared_ptr<Item>;
    using Entries = Kelvo::JSON::Dictionary<std::string, ItemPtr>;
    using Slots = Kelvo::JSON::Dictionary<Data::EquipmentSlot, std::string>;
    // One merge of the rarity upgrade (records/RarityUpgradeTransaction.h).
    using RarityUpgradeTransaction = ProgressRecords::RarityUpgradeTransaction;

    static constexpr const char* WrongItemTypeText = "Trying to add an wrong item type[{0}] to inventory!";
    static constexpr const char* AddUnknownItemText = "Progress.Items.addItem({0}) item NOT found!";
    static constexpr const char* RemoveNotOwnedText = "RemoveItem({0}, {1}) item NOT owned!";
    static constexpr const char* RemoveTooFewText =
        "RemoveItem({0}, {1}) item count[{2}] is less then requested one!";
    static constexpr const char* ConvertNullText =
        "Progress.Items.ConvertGoldTokenToGoldItem() item is null!";
    static constexpr const char* ConvertWrongTypeText =
        "Progress.Items.ConvertGoldTokenToGoldItem() item is NOT of right type[{0}]!";
    static constexpr const char* ClaimWrongTypeText = "Item of type[{0}] can NOT be claimed!";
    static constexpr const char* ClaimRefusedText = "Progress.Items.ClaimItem({0}, {1}) refused: {2}";
    static constexpr const char* IdentifyNotFoundText = "Progress.Items.IdentifyItem({0}) NOT found";
    static constexpr const char* IdentifyWrongTypeText =
        "Progress.Items.IdentifyItem({0}) NOT of right type[{1}]";
    static constexpr const char* IdentifyNothingText =
        "Progress.Items.IdentifyItem({0}) NO item generated for item[{1}]";
    static constexpr const char* IdentifyDeleteFailedText =
        "Progress.Items.IdentifyItem({0}) could NOT delete token item!";
    static constexpr const char* IdentifyAddFailedText =
        "Progress.Items.IdentifyItem({0}) rolled item could NOT be added!";
    static constexpr const char* LevelUpNoResourcesText =
        "PlayerProgress.UpgradeItemLevel({0}) not enough resources!";
    static constexpr const char* RarityBadExperienceText =
        "Progress.Items.upgradeItemRarity({0}, {1}) experience ammount is bad!";
    static constexpr const char* UnequipEmptyText =
        "Warning: Trying to unequip id[{0}] from slot[{1}] which isn't populated anyways!";
    static constexpr const char* EquipNotFoundText = "Warning: Item[{0}] to equip not found!";
    static constexpr const char* ItemByIndexNotFoundText = "GetItemByIndex({0}) NOT found!";

    // --- Instance operations (none saves) ---
    // Adds to the first entry of the content id (stackable kinds) or makes a new
    // entry; the id of the entry, or "" (after an error) for gold, gems or an
    // unknown content id.
    std::string addItem(const std::string& itemID, int32_t count, int32_t level, Data::ItemRarity rarity,
                        int32_t stars);
    // Takes `count` off the entry and deletes it at 0; refused (false, logged)
    // for an unknown id or fewer held.
    bool removeItem(const std::string& id, int32_t count);
    // Raises the level unless at the balance's equipment level cap.
    bool upgradeItemLevel(const std::string& id);
    // Applies a merge's experience: rarity, whole stars and star experience.
    void upgradeItemRarity(const std::string& id, int32_t experience);
    // Empty id: unequip; a held id: equip (replacing what the slot held); an
    // unknown id is refused.
    bool setItemIDInSlot(Data::EquipmentSlot slot, const std::string& id, bool& equipOrUnequip);
    // The id in the slot, or "" when it holds nothing.
    std::string getItemIDInSlot(Data::EquipmentSlot slot) const;
    bool isItemEquiped(const std::string& id) const;
    ItemPtr findItemByID(const std::string& id) const;
    // The first entry (stored order) with that content id.
    ItemPtr findItemByItemID(const std::string& itemId) const;
    ItemPtr findEquipmentUpgradeMaterialItem(Data::EquipmentType equipmentType) const;
    ItemPtr findSkillMaterilItem(const Data::Skill* skill) const;
    ItemPtr findTowerUpgradeMaterialItem() const;
    int32_t getTowerUpgradeMaterialCount() const;
    bool owned(const Item* item) const;
    // Some entry's content record is of that type. Answered from the held
    // types, gathered once per distinct content id after the inventory changed.
    bool holdsItemOfType(Data::ItemType type) const;
    const Entries& entries() const { return items; }
    const Slots& equipedItems() const { return slots; }

    // --- Static facade on the current document ---
    // Runs the document's dispatcher and saves when it reports success.
    static bool AddItems(std::vector<ItemPtr>* createdItems, const std::vector<ItemPtr>& items);
    // New records added nowhere: a fresh GUID, the first used item of that
    // kind, the count.
    static ItemPtr GenerateGoldItem(int32_t count);
    static ItemPtr GenerateGemItem(int32_t count);
    static ItemPtr GenerateStaminaItem(int32_t count);
    static ItemPtr GenerateEquipmentMaterialItem(Data::EquipmentType equipmentType, int32_t count);
    // max(1, floor(count x the idle chest's gold for valueInt seconds x amplifier)) gold.
    static ItemPtr ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier);
    // Gold tokens for gold: refused for a count not above 0, more than held,
    // an item not in the inventory, or a claim worth no gold.
    static bool ClaimItem(const ItemPtr& item, int32_t count, std::vector<ItemPtr>& result);
    // Rolls an equipment token's table; the token is taken first.
    static bool IdentifyItem(const std::string& id, ItemPtr& result);
    static void UpgradeItemLevel(const std::string& id);
    static bool SetItemInSlot(Data::EquipmentSlot slot, const std::string& id, bool& equiped);
    static ItemPtr GetItemInSlot(Data::EquipmentSlot slot);
    static Data::EquipmentSlot GetSlotForItem(const Item& item);
    static bool IsItemEquiped(const std::string& id);
    static int32_t ItemsCount();
    static bool HasNew();
    static bool HasTreasureChestKeys();
    static ItemPtr GetItemByIndex(int32_t index);
    static ItemPtr FindItemByID(const std::string& id);
    static std::vector<ItemPtr> FindItemsByIDs(const std::vector<std::string>& ids);
    static ItemPtr FindItemByItemType(Data::ItemType type);
    static void GetInventoryNonEquipedItems(std::vector<ItemPtr>& list);
    static void GetRarityUpgradeItemsExcluding(const Item& item, std::vector<ItemPtr>& list);
    static int32_t GetRarityExperienceForItems(const std::map<std::string, int32_t>& items);
    static int32_t GetEquipmentUpgradeMaterialCount(Data::EquipmentType equipmentType);
    static int32_t GetSkillMaterialCount(const Data::Skill* skill);
    static bool Owned(const Item* item);
    static void MarkItemViewed(Item& item);
    static void ClearNewFlags();

    // The content record the item's itemID names: the cached one, or loaded
    // (and kept) when the cache is empty; null when there is none.
    static std::shared_ptr<Data::Item> Source(const Item& item);
    // Gold and the equipment material of the item's type cover the level-up
    // cost at its current level.
    static bool HasResourcesToLevelUp(const Item& item);

    static Engine::Event<Data::EquipmentSlot, std::string>& OnItemEquipped();
    static Engine::Event<Data::EquipmentSlot, std::string>& OnItemUnequipped();
    static Engine::Event<const Data::Item&>& OnItemReceived();

    bool refresh() { return false; }
    // Sets every entry's id from its key and rebuilds the content-id index.
    void Deserialized() override;

  private:
    static Items& Current();
    void Index(const std::string& itemID, const std::string& id);
    void Unindex(const std::string& itemID, const std::string& id);

    Slots slots;
    Entries items;
    // Content id -> the keys holding it (in no particular order).
    std::unordered_map<std::string, std::vector<std::string>> byItemID;
    // Content types held, with the number of distinct content ids of each;
    // rebuilt on demand after the index changed.
    mutable std::unordered_map<int32_t, int32_t> heldTypes;
    mutable bool heldTypesKnown = false;

    KELVO_RECORD(Items, Field("equipedItems", &Items::slots, Private, KeyName()),
                 Field("items", &Items::items, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
