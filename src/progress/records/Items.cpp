/*
 * Keeps the player's owned items and equipment slots, and applies grants, spending, equipping,
 * upgrades and token exchanges to them. The static calls fetch the current document through
 * Progress, run instance operations that change only memory, and save once the whole change is in
 * place. Entries sit in one dictionary keyed by GUID; an index from content id to keys, and the
 * held types derived from it, have to follow each entry that comes or goes, which is why entries
 * are added through addItem and deleted through removeItem. What an item is gets decided from its
 * content record, which Source loads on demand and caches on the item.
 */
#include "progress/records/Items.h"

#include <algorithm>
#include <cmath>

#include "config/Balance.h"
#include "config/BalanceStarLadder.h"
#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/EquipmentHelpers.h"
#include "config/Item.h"
#include "config/ItemTypeHelper.h"
#include "config/OwnedItemRules.h"
#include "config/RootSettings.h"
#include "config/battle/Skill.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/records/AFKRewards.h"

namespace Ravik::ProgressRecords
{

using Data::ItemType;

namespace
{

std::shared_ptr<Data::Configuration> Config()
{
    return RootSettings::Configuration();
}

const Data::Balance* BalanceOf(const std::shared_ptr<Data::Configuration>& configuration)
{
    return configuration ? configuration->Balance().get() : nullptr;
}

// An empty id means no content and answers null without asking the resource manager.
std::shared_ptr<Data::Item> LoadSource(const std::string& itemID)
{
    if (itemID.empty()) return nullptr;
    return Kelvo::ResourceManager::Load<Data::Item>(itemID, Kelvo::ResourceType::Item);
}

// A new record of the first used item the predicate accepts (no content id
// when none does).
template <class Accept> Items::ItemPtr Generate(int32_t count, Accept accept)
{
    auto item = std::make_shared<Items::Item>();
    item->SetId(Engine::Guid::NewText());
    if (auto configuration = Config())
        for (const auto& ref : configuration->items.usedItemRefs)
            if (const auto& source = ref.item.Get(); source && accept(*source))
            {
                // The search stops at the first match, so the order of usedItemRefs decides which
                // item stands for a kind. References that resolve to null are skipped.
                item->SetItemID(source->id);
                item->SetCachedSource(source);
                break;
            }
    // The count is set even without a match, so callers get a non-null record either way and
    // cannot use null to detect a kind missing from the configuration.
    item->SetCount(count);
    return item;
}

} // namespace

// ---- Instance operations -------------------------------------------------------

void Items::Index(const std::string& itemID, const std::string& id)
{
    // Duplicates are not looked for, so a key must be indexed once only. Deserialized clears the
    // index before refilling it for that reason.
    byItemID[itemID].push_back(id);
    heldTypesKnown = false;
}

void Items::Unindex(const std::string& itemID, const std::string& id)
{
    auto found = byItemID.find(itemID);
    if (found == byItemID.end()) return;
    heldTypesKnown = false;
    auto& ids = found->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    // An emptied list is dropped, so the index names just the content ids still held and
    // holdsItemOfType does not count a kind that is gone.
    if (ids.empty()) byItemID.erase(found);
}

// Entries sharing a content id share one content record and therefore one type, so looking at the
// first key of each id is enough. Three entries of one equipment id and one entry of a gold token
// id give a count of 1 for each of the two types.
bool Items::holdsItemOfType(ItemType type) const
{
    if (!heldTypesKnown)
    {
        heldTypes.clear();
        for (const auto& [itemID, ids] : byItemID)
        {
            if (ids.empty()) continue;
            const auto found = items.find(ids.front());
            const auto source = found != items.end() && found->second ? Source(*found->second) : nullptr;
            // An id whose content record does not load is left out, and stays out until the next
            // Index or Unindex call forces a rebuild.
            if (source) ++heldTypes[static_cast<int32_t>(source->type)];
        }
        heldTypesKnown = true;
    }
    return heldTypes.count(static_cast<int32_t>(type)) > 0;
}

void Items::Deserialized()
{
    byItemID.clear();
    heldTypesKnown = false;
    for (auto& [id, item] : items)
    {
        // The walks over the entries dereference each item unchecked, so a null value read from
        // the document becomes a blank record here.
        if (!item) item = std::make_shared<Item>();
        item->SetId(id);
        Index(item->ItemID(), id);
    }
}

// Checks the content record first, then either raises the count of a held stackable entry or
// builds a new one. Only gold and gems are refused by type; routing the other kinds that do not
// belong in the inventory is up to the caller.
std::string Items::addItem(const std::string& itemID, int32_t count, int32_t level, Data::ItemRarity rarity,
                           int32_t stars)
{
    const auto source = LoadSource(itemID);
    if (!source)
    {
        Engine::Log::Error(Engine::Format(AddUnknownItemText, itemID));
        return {};
    }
    if (source->type == ItemType::Gold || source->type == ItemType::Gems)
    {
        Engine::Log::Error(Engine::Format(WrongItemTypeText, source->type));
        return {};
    }
    if (Data::ItemTypeHelper::Stackable(source->type))
        if (ItemPtr held = findItemByItemID(source->id))
        {
            // Only the count changes: the requested level, rarity and stars are ignored and the
            // new flag stays as it was. Holding 3 and adding 2 leaves 5 under the existing id,
            // which is returned.
            held->SetCount(held->Count() + count);
            OnItemReceived().Raise(*source);
            return held->Id();
        }
    auto item = std::make_shared<Item>();
    std::string id = Engine::Guid::NewText();
    item->SetId(id);
    item->SetItemID(source->id);
    item->SetCachedSource(source);
    item->SetCount(count);
    item->SetLevel(level);
    item->SetRarity(rarity);
    item->SetStars(stars);
    // Only equipment starts out flagged; HasNew reports this flag, and MarkItemViewed and
    // ClearNewFlags take it off.
    item->SetIsNew(source->type == ItemType::Equipment);
    items.try_emplace(id, item);
    Index(source->id, id);
    // Raised after the entry and the index are both in place, so a subscriber that looks the item
    // up finds it. Nothing has been saved at this point.
    OnItemReceived().Raise(*source);
    return id;
}

bool Items::removeItem(const std::string& id, int32_t count)
{
    auto found = items.find(id);
    if (found == items.end())
    {
        Engine::Log::Error(Engine::Format(RemoveNotOwnedText, id, count));
        return false;
    }
    Item& item = *found->second;
    // A count below 1 would add to the entry instead of taking from it.
    if (count < 1 || item.Count() < count)
    {
        Engine::Log::Error(Engine::Format(RemoveTooFewText, id, count, item.Count()));
        return false;
    }
    item.SetCount(item.Count() - count);
    if (item.Count() <= 0)
    {
        // The content id is copied before the erase, because erasing may release the last
        // reference to the record and leave `item` dangling, while Unindex still needs the id.
        const std::string itemID = item.ItemID();
        items.erase(id);
        Unindex(itemID, id);
    }
    return true;
}

// Takes no payment: UpgradeItemLevel charges gold and material before calling this. A missing
// item, a missing balance and a level at the cap all answer false without a log entry.
bool Items::upgradeItemLevel(const std::string& id)
{
    ItemPtr item = findItemByID(id);
    const Data::Balance* balance = BalanceOf(Config());
    if (!item || !balance || Data::OwnedItemRules::IsMaxLevel(*item, *balance)) return false;
    item->SetLevel(item->Level() + 1);
    return true;
}

void Items::upgradeItemRarity(const std::string& id, int32_t experience)
{
    ItemPtr item = findItemByID(id);
    const Data::Balance* balance = BalanceOf(Config());
    if (experience <= 0 || !item || !balance)
    {
        Engine::Log::Error(Engine::Format(RarityBadExperienceText, id, experience));
        return;
    }
    Data::BalanceStarLadder ladder(*balance);
    Data::ItemRarity rarity{};
    float stars = 0;
    int32_t starExp = 0;
    // The new rarity, stars and star experience come back together through the last three
    // arguments and have to be stored together, since they describe one position on the ladder.
    item->CalculateRarityAndStarsForExperienceAddition(experience, ladder, rarity, stars, starExp);
    item->SetRarity(rarity);
    // The cast drops any fraction of a star, so 2.7 is stored as 2; the star experience is kept in
    // its own field.
    item->SetStars(static_cast<int32_t>(stars));
    item->SetStarExp(starExp);
    Analytics::ItemRarityUp(item->ItemID());
}

// The out flag is written only on success, true for an equip and false for an unequip, so it may
// be read only after a true return.
bool Items::setItemIDInSlot(Data::EquipmentSlot slot, const std::string& id, bool& equipOrUnequip)
{
    if (id.empty())
    {
        if (!slots.contains(slot))
        {
            Engine::Log::Error(Engine::Format(UnequipEmptyText, id, slot));
            return false;
        }
        slots.erase(slot);
        equipOrUnequip = false;
        return true;
    }
    ItemPtr item = findItemByID(id);
    if (!item)
    {
        Engine::Log::Error(Engine::Format(EquipNotFoundText, id));
        return false;
    }
    // Writing the slot is the whole swap. Equipped items stay among the entries, so the item that
    // was in the slot needs no move back.
    slots[slot] = id;
    equipOrUnequip = true;
    Analytics::ItemEquiped(item->ItemID());
    return true;
}

std::string Items::getItemIDInSlot(Data::EquipmentSlot slot) const
{
    auto found = slots.find(slot);
    return found == slots.end() ? std::string() : found->second;
}

bool Items::isItemEquiped(const std::string& id) const
{
    for (const auto& [slot, held] : slots)
        if (held == id) return true;
    return false;
}

Items::ItemPtr Items::findItemByID(const std::string& id) const
{
    if (id.empty()) return nullptr;
    auto found = items.find(id);
    return found == items.end() ? nullptr : found->second;
}

Items::ItemPtr Items::findItemByItemID(const std::string& itemId) const
{
    auto found = byItemID.find(itemId);
    if (found == byItemID.end() || found->second.empty()) return nullptr;
    // With a single key the order does not matter, so the index answers without a walk.
    if (found->second.size() == 1) return findItemByID(found->second.front());
    // Several entries of one content id (equipment): the first one stored.
    for (const auto& [id, item] : items)
        if (item->ItemID() == itemId) return item;
    return nullptr;
}

// Only the first match in stored order answers, so a count read from it does not include further
// entries of the same kind.
Items::ItemPtr Items::findEquipmentUpgradeMaterialItem(Data::EquipmentType equipmentType) const
{
    for (const auto& [id, item] : items)
        if (auto source = Source(*item);
            source && source->type == ItemType::EquipmentMaterial && source->equipmentType == equipmentType)
            return item;
    return nullptr;
}

// Skills are compared by address: the caller has to pass the same loaded instance the item's
// reference resolves to, as an equal copy would not match.
Items::ItemPtr Items::findSkillMaterilItem(const Data::Skill* skill) const
{
    for (const auto& [id, item] : items)
        if (auto source = Source(*item);
            source && source->type == ItemType::SkillMaterial && source->skill.Get().get() == skill)
            return item;
    return nullptr;
}

Items::ItemPtr Items::findTowerUpgradeMaterialItem() const
{
    for (const auto& [id, item] : items)
        if (auto source = Source(*item); source && source->type == ItemType::TowerMaterial) return item;
    return nullptr;
}

int32_t Items::getTowerUpgradeMaterialCount() const
{
    ItemPtr item = findTowerUpgradeMaterialItem();
    return item ? item->Count() : 0;
}

// Tests identity, not equality. A copy carrying the same id, or a record made by the Generate
// functions, does not count as owned.
bool Items::owned(const Item* item) const
{
    if (!item) return false;
    ItemPtr held = findItemByID(item->Id());
    return held.get() == item;
}

// ---- Static facade -------------------------------------------------------------

Items& Items::Current()
{
    // Fetched anew on each call because the document can be replaced; a reference kept across such
    // a change would point at the old inventory.
    return Progress::instance().items();
}

bool Items::AddItems(std::vector<ItemPtr>* createdItems, const std::vector<ItemPtr>& list)
{
    Progress& progress = Progress::instance();
    if (!progress.AddItems(createdItems, list)) return false;
    progress.Save();
    return true;
}

Items::ItemPtr Items::GenerateGoldItem(int32_t count)
{
    return Generate(count, [](const Data::Item& item) { return item.type == ItemType::Gold; });
}

Items::ItemPtr Items::GenerateGemItem(int32_t count)
{
    return Generate(count, [](const Data::Item& item) { return item.type == ItemType::Gems; });
}

Items::ItemPtr Items::GenerateStaminaItem(int32_t count)
{
    return Generate(count, [](const Data::Item& item) { return item.type == ItemType::Stamina; });
}

Items::ItemPtr Items::GenerateEquipmentMaterialItem(Data::EquipmentType equipmentType, int32_t count)
{
    return Generate(
        count, [equipmentType](const Data::Item& item)
        { return item.type == ItemType::EquipmentMaterial && item.equipmentType == equipmentType; });
}

// Only works out an amount: the token is not taken and no gold is credited.
Items::ItemPtr Items::ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier)
{
    if (!item)
    {
        Engine::Log::Error(ConvertNullText);
        return nullptr;
    }
    const auto source = Source(*item);
    // A missing content record becomes Any, which fails the type test below, so `source` is not
    // null where its value is read.
    const ItemType type = source ? source->type : ItemType::Any;
    if (type != ItemType::GoldToken && type != ItemType::GoldTokenHidden)
    {
        Engine::Log::Error(Engine::Format(ConvertWrongTypeText, type));
        return nullptr;
    }
    // With 3 tokens, 40 gold for the token's time and an amplifier of 1.5 this gives 180. A
    // product of 0.4 floors to 0 and is raised to 1, and the upper bound keeps the cast to 32 bits
    // within range.
    const double gold = std::floor(double(item->Count()) *
                                   AFKRewards::CalculateGoldForTime(source->valueInt) * countAmplifier);
    return GenerateGoldItem(static_cast<int32_t>(std::clamp(gold, 1.0, double(INT32_MAX))));
}

// Every refusal comes before the first change, so a refused claim leaves tokens and gold untouched
// and `result` empty.
bool Items::ClaimItem(const ItemPtr& item, int32_t count, std::vector<ItemPtr>& result)
{
    result.clear();
    // Read ahead of the null check so that each refusal, including the one for a null item, can
    // log an id.
    const std::string id = item ? item->Id() : std::string();
    auto refuse = [&](const char* why)
    {
        Engine::Log::Error(Engine::Format(ClaimRefusedText, id, count, why));
        return false;
    };
    if (!item) return refuse("no item");
    if (count <= 0) return refuse("count is not above 0");
    if (item->Count() < count) return refuse("fewer held");
    // Ownership is by identity, so passing this check also means the count tested just above was
    // the inventory's own and not that of a copy.
    if (!Owned(item.get())) return refuse("not in the inventory");
    const auto source = Source(*item);
    const ItemType type = source ? source->type : ItemType::Any;
    if (type != ItemType::GoldToken)
    {
        Engine::Log::Error(Engine::Format(ClaimWrongTypeText, type));
        return false;
    }
    // The token's seconds become minutes, times the current gold per minute, times the count,
    // rounded up. Two tokens of 90 seconds at 10 gold a minute give 1.5 x 10 x 2 = 30; one token
    // of 100 seconds at 1 gold a minute gives 1.67, paid as 2.
    const double value = std::ceil(double(source->valueInt) / 60.0 *
                                   double(AFKRewards::CurrentGoldPerMinute()) * double(count));
    // A claim worth nothing would keep the token and report success.
    if (value < 1) return refuse("worth no gold");
    const auto gold = static_cast<int32_t>(std::min(value, double(INT32_MAX)));
    Progress& progress = Progress::instance();
    // The tokens go before the gold is credited, so a failed removal pays nothing.
    if (!progress.items().removeItem(id, count)) return false;
    progress.general()._AddGold(gold);
    // This record only reports the payout. The gold is already in the balance, and granting the
    // record as well would pay it twice.
    result.push_back(GenerateGoldItem(gold));
    progress.Save();
    return true;
}

bool Items::IdentifyItem(const std::string& id, ItemPtr& result)
{
    result = nullptr;
    Progress& progress = Progress::instance();
    Items& inventory = progress.items();
    ItemPtr token = inventory.findItemByID(id);
    if (!token)
    {
        Engine::Log::Error(Engine::Format(IdentifyNotFoundText, id));
        return false;
    }
    const auto source = Source(*token);
    const ItemType type = source ? source->type : ItemType::Any;
    if (type != ItemType::EquipmentToken)
    {
        Engine::Log::Error(Engine::Format(IdentifyWrongTypeText, id, type));
        return false;
    }
    auto configuration = Config();
    ItemPtr rolled;
    // The roll happens while the token is still held, so a token without a table, or a roll that
    // yields nothing, costs the player nothing.
    if (configuration && source->dropEntity) rolled = source->dropEntity->Evaluate(*configuration, 0, 0, 1);
    if (!rolled)
    {
        Engine::Log::Error(Engine::Format(IdentifyNothingText, id, token->ItemID()));
        return false;
    }
    // The token goes first, so a failed removal never leaves both.
    if (!inventory.removeItem(id, 1))
    {
        Engine::Log::Error(Engine::Format(IdentifyDeleteFailedText, id));
        return false;
    }
    // Goes through the document's dispatcher and not straight to addItem, because addItem refuses
    // gold and gems while the dispatcher can credit them.
    progress.AddItems(nullptr, {rolled});
    // The caller receives the rolled record itself, which is not looked up in the inventory; use
    // Owned before treating it as a stored entry.
    result = rolled;
    progress.Save();
    return true;
}

std::shared_ptr<Data::Item> Items::Source(const Item& item)
{
    // The cache can be filled through a const item. A failed load leaves it null, so the next call
    // tries again.
    if (!item.CachedSource()) item.SetCachedSource(LoadSource(item.ItemID()));
    return item.CachedSource();
}

bool Items::HasResourcesToLevelUp(const Item& item)
{
    const auto source = Source(item);
    // BalanceOf hands out a raw pointer, so the configuration is held in a local for as long as
    // the balance is used.
    auto configuration = Config();
    const Data::Balance* balance = BalanceOf(configuration);
    if (!source || !balance) return false;
    int32_t goldCost = 0;
    int32_t materialCost = 0;
    balance->GetEquipmentLevelUpgradeCost(source->equipmentType, item.Level(), goldCost, materialCost);
    // A type without a cost row answers negative costs: it cannot be levelled.
    if (goldCost < 0 || materialCost < 0) return false;
    Progress& progress = Progress::instance();
    if (progress.general()._Gold() < goldCost) return false;
    ItemPtr material = progress.items().findEquipmentUpgradeMaterialItem(source->equipmentType);
    // A material entry has to exist even when the material cost is 0. UpgradeItemLevel relies on a
    // true answer here when it dereferences the material lookup.
    return material && material->Count() >= materialCost;
}

// Checks the cap and the resources first, then pays, raises the level and saves once, so that
// payment and new level are written together. A missing item or one at the cap returns silently;
// only a lack of resources is logged.
void Items::UpgradeItemLevel(const std::string& id)
{
    Progress& progress = Progress::instance();
    Items& inventory = progress.items();
    ItemPtr item = inventory.findItemByID(id);
    auto configuration = Config();
    const Data::Balance* balance = BalanceOf(configuration);
    if (!item || !balance || Data::OwnedItemRules::IsMaxLevel(*item, *balance)) return;
    if (!HasResourcesToLevelUp(*item))
    {
        Engine::Log::Error(Engine::Format(LevelUpNoResourcesText, id));
        return;
    }
    const auto source = Source(*item);
    int32_t goldCost = 0;
    int32_t materialCost = 0;
    // The price depends on the current level, so it is read before the level goes up; afterwards
    // this would answer the cost of the following step.
    balance->GetEquipmentLevelUpgradeCost(source->equipmentType, item->Level(), goldCost, materialCost);
    if (goldCost > 0) progress.general()._AddGold(-goldCost);
    if (materialCost > 0)
        inventory.removeItem(inventory.findEquipmentUpgradeMaterialItem(source->equipmentType)->Id(),
                             materialCost);
    inventory.upgradeItemLevel(id);
    Progress::AddTaskProgress(PlayerTaskType::LevelUpEquipment, 1, false);
    Analytics::ItemLevelUp(item->ItemID());
    progress.Save();
}

bool Items::SetItemInSlot(Data::EquipmentSlot slot, const std::string& id, bool& equiped)
{
    Progress& progress = Progress::instance();
    if (!progress.items().setItemIDInSlot(slot, id, equiped)) return false;
    // Saved before the events are raised, so subscribers react to a change that has already been
    // handed to the save.
    progress.Save();
    if (equiped)
        OnItemEquipped().Raise(slot, id);
    else
        OnItemUnequipped().Raise(slot, id);
    return true;
}

Items::ItemPtr Items::GetItemInSlot(Data::EquipmentSlot slot)
{
    Items& inventory = Current();
    // Null stands both for an empty slot and for a slot whose id has no entry.
    return inventory.findItemByID(inventory.getItemIDInSlot(slot));
}

// Walks the slots for the item's id, as the item itself does not record where it is worn. None
// means it is not equipped.
Data::EquipmentSlot Items::GetSlotForItem(const Item& item)
{
    for (const auto& [slot, id] : Current().slots)
        if (id == item.Id()) return slot;
    return Data::EquipmentSlot::None;
}

bool Items::IsItemEquiped(const std::string& id)
{
    return Current().isItemEquiped(id);
}

int32_t Items::ItemsCount()
{
    return static_cast<int32_t>(Current().items.size());
}

bool Items::HasNew()
{
    for (const auto& [id, item] : Current().items)
        if (item->IsNew()) return true;
    return false;
}

bool Items::HasTreasureChestKeys()
{
    for (const auto& [id, item] : Current().items)
        if (auto source = Source(*item);
            source && (source->type == ItemType::TreasureKeyA || source->type == ItemType::TreasureKeyB ||
                       source->type == ItemType::TreasureKeyC))
            return true;
    return false;
}

// The index is a position in stored order, valid from 0 to ItemsCount() - 1. It names the same
// item only until entries are added or removed, so keep the id for anything longer lived.
Items::ItemPtr Items::GetItemByIndex(int32_t index)
{
    int32_t at = 0;
    if (index >= 0)
        for (const auto& [id, item] : Current().items)
            if (at++ == index) return item;
    Engine::Log::Error(Engine::Format(ItemByIndexNotFoundText, index));
    return nullptr;
}

Items::ItemPtr Items::FindItemByID(const std::string& id)
{
    return Current().findItemByID(id);
}

std::vector<Items::ItemPtr> Items::FindItemsByIDs(const std::vector<std::string>& ids)
{
    std::vector<ItemPtr> found;
    found.reserve(ids.size());
    // Unknown ids give null and are not skipped, so the result lines up with `ids` position by
    // position and callers have to check each element.
    for (const auto& id : ids)
        found.push_back(FindItemByID(id));
    return found;
}

Items::ItemPtr Items::FindItemByItemType(ItemType type)
{
    for (const auto& [id, item] : Current().items)
        if (auto source = Source(*item); source && source->type == type) return item;
    return nullptr;
}

// Appends to `list` without clearing it, so a caller that reuses a list has to empty it first.
void Items::GetInventoryNonEquipedItems(std::vector<ItemPtr>& list)
{
    Items& inventory = Current();
    for (const auto& [id, item] : inventory.items)
    {
        if (inventory.isItemEquiped(id)) continue;
        if (auto source = Source(*item); source && Data::ItemTypeHelper::InventoryDisplayable(source->type))
            list.push_back(item);
    }
}

void Items::GetRarityUpgradeItemsExcluding(const Item& excluded, std::vector<ItemPtr>& list)
{
    list.clear();
    Items& inventory = Current();
    for (const auto& [id, item] : inventory.items)
    {
        // Neither the excluded item nor anything worn in a slot is offered as merge material.
        if (id == excluded.Id() || inventory.isItemEquiped(id)) continue;
        if (auto source = Source(*item);
            source && (source->type == ItemType::Equipment || source->type == ItemType::RarityExperience))
            list.push_back(item);
    }
}

// Adds up count times experience per selected entry: 3 pieces worth 200 and 1 worth 50 give 650.
// Ids that are not held, or whose content does not load, add nothing, and the counts are used as
// given without comparing them with what is held.
int32_t Items::GetRarityExperienceForItems(const std::map<std::string, int32_t>& selection)
{
    auto configuration = Config();
    const Data::Balance* balance = BalanceOf(configuration);
    if (!balance) return 0;
    int64_t total = 0;
    for (const auto& [id, count] : selection)
    {
        ItemPtr item = FindItemByID(id);
        auto source = item ? Source(*item) : nullptr;
        if (source)
            total += int64_t(count) * Data::OwnedItemRules::RarityExperience(*item, *source, *balance);
    }
    // The sum is kept in 64 bits and limited only here, so a large selection ends at the 32-bit
    // bound and does not wrap to a wrong sign.
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t Items::GetEquipmentUpgradeMaterialCount(Data::EquipmentType equipmentType)
{
    ItemPtr item = Current().findEquipmentUpgradeMaterialItem(equipmentType);
    return item ? item->Count() : 0;
}

int32_t Items::GetSkillMaterialCount(const Data::Skill* skill)
{
    ItemPtr item = Current().findSkillMaterilItem(skill);
    return item ? item->Count() : 0;
}

bool Items::Owned(const Item* item)
{
    return Current().owned(item);
}

void Items::MarkItemViewed(Item& item)
{
    // An item already viewed returns early, which spares a save each time it is opened again.
    if (!item.IsNew()) return;
    item.SetIsNew(false);
    Progress::instance().Save();
}

// Clears the flag on equipment only; a flagged entry of another type, or one whose content does
// not load, keeps it. The changes are gathered so that one save covers them all, and none happens
// when nothing changed.
void Items::ClearNewFlags()
{
    bool changed = false;
    for (const auto& [id, item] : Current().items)
        if (item->IsNew())
            if (auto source = Source(*item); source && source->type == ItemType::Equipment)
            {
                item->SetIsNew(false);
                changed = true;
            }
    if (changed) Progress::instance().Save();
}

Engine::Event<Data::EquipmentSlot, std::string>& Items::OnItemEquipped()
{
    static Engine::Event<Data::EquipmentSlot, std::string> event;
    return event;
}

Engine::Event<Data::EquipmentSlot, std::string>& Items::OnItemUnequipped()
{
    static Engine::Event<Data::EquipmentSlot, std::string> event;
    return event;
}

// Subscribers get the content record, not the entry, so they learn which item arrived but neither
// its count nor its id. The reference is meant for use during the call.
Engine::Event<const Data::Item&>& Items::OnItemReceived()
{
    static Engine::Event<const Data::Item&> event;
    return event;
}

} // namespace Ravik::ProgressRecords
