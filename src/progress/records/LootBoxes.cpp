/*
 * Keeps the row of timed chests and moves a chest from the inventory through a slot, a countdown
 * and a claim. The static calls act on the current progress document: they look up the slot by
 * index, resolve its chest to settings through BoxOf, and derive state, price and readiness from
 * TimeLeft, so no state is stored beyond the start time and the seconds taken off. A chest has to
 * be in the inventory before it can get a slot, since the slot holds just its key. Methods that
 * change a slot through the static calls save the progress themselves, while refresh and
 * AddToFirstFreeSlot leave saving to the caller.
 */
#include "progress/records/LootBoxes.h"

#include <algorithm>
#include <cmath>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/ItemTypeHelper.h"
#include "config/RootSettings.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"

namespace Ravik::ProgressRecords
{

namespace
{
Engine::DateTime Now()
{
    return Kelvo::NetworkDateTime::UtcNow();
}

// The minimum date is the marker for a timer that has not started, so it has to be tested before
// any subtraction from the current time.
bool NotStarted(const LootBoxes::Slot& slot)
{
    return slot.unlockStartTime.Ticks() == Engine::DateTime::MinValue().Ticks();
}

const LootboxConfiguration* Configuration()
{
    auto configuration = RootSettings::Configuration();
    return configuration ? configuration->general.lootboxConfiguration.get() : nullptr;
}

bool IsLootBox(Data::ItemType type)
{
    return type == Data::ItemType::LootBoxA || type == Data::ItemType::LootBoxB || type == Data::ItemType::LootBoxC;
}

// The inventory entry `id` when it is a loot-box chest.
LootBoxes::ItemPtr ChestItem(const std::string& id)
{
    auto item = Progress::instance().items().findItemByID(id);
    if (!item) return nullptr;
    // An item without a content record has no type to check and is treated as no chest. A non-null
    // result therefore guarantees that Source is non-null too.
    auto source = Progress::Items::Source(*item);
    return source && IsLootBox(source->type) ? item : nullptr;
}
} // namespace

LootBoxes& LootBoxes::Current()
{
    return Progress::instance().lootBoxes();
}

// Without a configuration the row has zero slots, so index checks fail and nothing can be placed.
int32_t LootBoxes::SlotCount()
{
    const auto* configuration = Configuration();
    return configuration ? configuration->lootBoxSlotCount : 0;
}

const LootBoxes::Slot* LootBoxes::Find(int32_t index) const
{
    auto found = slots.find(index);
    return found == slots.end() ? nullptr : &found->second;
}

LootBoxes::Slot* LootBoxes::Find(int32_t index)
{
    auto found = slots.find(index);
    return found == slots.end() ? nullptr : &found->second;
}

const LootBoxes::BoxInfo* LootBoxes::BoxOf(int32_t index, const Slot& slot, LootBoxType* type)
{
    // A missing id and an empty one are handled alike, and neither reaches the inventory lookup.
    const std::string id = slot.chestItemID.value_or("");
    auto item = id.empty() ? nullptr : ChestItem(id);
    if (!item)
    {
        Engine::Log::Error(Engine::Format(ChestGoneText, index, id));
        return nullptr;
    }
    // Source needs no null check here because ChestItem has already made it.
    const LootBoxType kind = Data::ItemTypeHelper::ToTimedChestType(Progress::Items::Source(*item)->type);
    // The kind is handed out before the settings are looked up, so the caller gets it even when
    // the result is null.
    if (type) *type = kind;
    const auto* configuration = Configuration();
    const BoxInfo* box = configuration ? configuration->GetLootBoxInfo(kind) : nullptr;
    if (!box) Engine::Log::Error(Engine::Format(NoSettingsText, index, kind));
    return box;
}

// Returns -1 for a timer not started, and otherwise the remaining seconds, never below 0, so the
// two cases cannot be confused. With an unlockDuration of 3600, a reducedTime of 600 and 1000
// seconds elapsed, 2000 are left; after 3500 seconds the sum is -500, which becomes 0, meaning
// ready.
int32_t LootBoxes::TimeLeft(const Slot& slot, const BoxInfo& box)
{
    if (NotStarted(slot)) return -1;
    // A clock that reads earlier than the start has counted nothing yet.
    const int64_t elapsed =
        std::max<int64_t>(0, (Now() - slot.unlockStartTime).Ticks()) / Engine::TimeSpan::TicksPerSecond;
    // The sum is done in 64 bits so that a long absence or a large reduction cannot overflow
    // before the clamp.
    const int64_t left = int64_t(box.unlockDuration) - slot.reducedTime - elapsed;
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Counts stored entries whatever their index, so the result can be negative: 3 configured slots
// with 4 entries give -1. Callers should test for <= 0, not for == 0.
int32_t LootBoxes::FreeSlotsCount()
{
    return SlotCount() - static_cast<int32_t>(Current().slots.size());
}

LootBoxSlotState LootBoxes::GetState(int32_t index)
{
    if (index < 0 || index >= SlotCount())
    {
        Engine::Log::Error(Engine::Format(BadIndexText, index));
        // An index outside the row reports Occupied rather than Empty, so a caller looking for
        // room does not take it for a usable slot.
        return LootBoxSlotState::Occupied;
    }
    const Slot* slot = Current().Find(index);
    if (!slot) return LootBoxSlotState::Empty;
    const BoxInfo* box = BoxOf(index, *slot);
    if (!box) return LootBoxSlotState::Empty;
    const int32_t left = TimeLeft(*slot, *box);
    // Maps the three outcomes of TimeLeft: -1 is a chest waiting for its start, a positive value
    // is a running timer, and 0 is ready to claim.
    return left < 0 ? LootBoxSlotState::Occupied : left > 0 ? LootBoxSlotState::Opening : LootBoxSlotState::Opened;
}

int32_t LootBoxes::GetTimeLeft(int32_t index)
{
    const Slot* slot = Current().Find(index);
    if (!slot)
    {
        Engine::Log::Error(Engine::Format(SlotNotFoundText, index));
        return -1;
    }
    const BoxInfo* box = BoxOf(index, *slot);
    return box ? TimeLeft(*slot, *box) : -1;
}

bool LootBoxes::GetAnimatedIn(int32_t index)
{
    const Slot* slot = Current().Find(index);
    if (!slot)
    {
        Engine::Log::Error(Engine::Format(SlotNotFoundText, index));
        return false;
    }
    return slot->animatedIn;
}

// Returns true just for the call that flips the flag; repeated calls return false and cause no
// save.
bool LootBoxes::SetAnimatedIn(int32_t index)
{
    Slot* slot = Current().Find(index);
    if (!slot)
    {
        Engine::Log::Error(Engine::Format(SlotNotFoundText, index));
        return false;
    }
    if (slot->animatedIn) return false;
    slot->animatedIn = true;
    Progress::instance().Save();
    return true;
}

// Unlike the other lookups, this one logs nothing for a free slot and does not check that the item
// is still a loot box.
LootBoxes::ItemPtr LootBoxes::GetItem(int32_t index)
{
    const Slot* slot = Current().Find(index);
    if (!slot || slot->chestItemID.value_or("").empty()) return nullptr;
    return Progress::instance().items().findItemByID(*slot->chestItemID);
}

bool LootBoxes::AddToFirstFreeSlot(const std::string& id)
{
    // Checked before the search, so a slot is never filled here with a key that BoxOf would reject
    // at once.
    if (!ChestItem(id))
    {
        Engine::Log::Error(Engine::Format(NotAChestText, id));
        return false;
    }
    const int32_t count = SlotCount();
    for (int32_t index = 0; index < count; ++index)
        if (!Find(index))
        {
            Slot slot;
            slot.chestItemID = id;
            slot.unlockStartTime = Now();
            slots.emplace(index, std::move(slot));
            return true;
        }
    Engine::Log::Error(Engine::Format(NoFreeSlotText, id));
    return false;
}

bool LootBoxes::SetInFirstFreeSlot(const std::string& id)
{
    if (!Current().AddToFirstFreeSlot(id)) return false;
    Progress::instance().Save();
    return true;
}

bool LootBoxes::StartChestOpen(int32_t index)
{
    Slot* slot = Current().Find(index);
    // A running timer is refused, so calling this twice cannot restart the countdown.
    if (!slot || !NotStarted(*slot)) return false;
    slot->unlockStartTime = Now();
    if (auto item = GetItem(index)) Analytics::LootBoxOpenStart(item->ItemID());
    Progress::instance().Save();
    return true;
}

int32_t LootBoxes::OpenNowPrice(int32_t index)
{
    const Slot* slot = Current().Find(index);
    if (!slot)
    {
        Engine::Log::Error(Engine::Format(SlotNotFoundText, index));
        return -1;
    }
    const BoxInfo* box = BoxOf(index, *slot);
    if (!box) return -1;
    const int32_t left = TimeLeft(*slot, *box);
    // A timer not started has no time share to discount, so the full price applies.
    if (left < 0) return box->costGemsFullUnlock;
    if (left == 0 || box->unlockDuration <= 0) return 0;
    // The price follows the share of time left and is rounded up, so it stays at least 1 gem while
    // time remains and the full price is positive. With 900 of 3600 seconds left and a full price
    // of 50, the share is 0.25 and 12.5 becomes 13.
    const float share = std::clamp(float(left) / float(box->unlockDuration), 0.0f, 1.0f);
    return static_cast<int32_t>(std::ceil(share * float(box->costGemsFullUnlock)));
}

std::shared_ptr<std::vector<LootBoxes::ItemPtr>> LootBoxes::ClaimChestRewards(int32_t index, bool spendGems)
{
    Progress& progress = Progress::instance();
    LootBoxes& self = progress.lootBoxes();
    const Slot* slot = self.Find(index);
    if (!slot)
    {
        Engine::Log::Error(Engine::Format(SlotNotFoundText, index));
        return nullptr;
    }
    const BoxInfo* box = BoxOf(index, *slot);
    if (!box) return nullptr;
    int32_t price = 0;
    if (spendGems)
    {
        price = OpenNowPrice(index);
        // A negative price means that none could be worked out. A ready chest costs 0 here, so
        // claiming it with spendGems set takes no gems.
        if (price < 0 || progress.general()._Gems() < price) return nullptr;
    }
    // The test is != 0 rather than > 0 because a timer not started gives -1 and must be refused as
    // well.
    if (TimeLeft(*slot, *box) != 0 && !spendGems)
    {
        Engine::Log::Error(Engine::Format(NotReadyText, index));
        return nullptr;
    }
    auto configuration = RootSettings::Configuration();
    auto rewards = std::make_shared<std::vector<ItemPtr>>();
    for (const auto& table : box->dropEntities)
        if (const auto& entity = table.Get(); entity && configuration)
            if (auto item = entity->Evaluate(*configuration, 0, 0, 1)) rewards->push_back(item);
    // An empty roll is refused while nothing has changed yet, so the chest stays claimable.
    if (rewards->empty())
    {
        Engine::Log::Error(Engine::Format(NothingGeneratedText, index));
        return nullptr;
    }
    ProgressUtils::Stack(*rewards);
    // The id is copied because erasing the slot below destroys the string it comes from, and
    // removeItem still needs it.
    const std::string chestId = slot->chestItemID.value_or("");
    // The grant comes first: when it is refused the slot, the chest and the gems stay.
    if (!progress.AddItems(nullptr, *rewards))
    {
        Engine::Log::Error(AddFailedText);
        return nullptr;
    }
    if (self.slots.erase(index) == 0) Engine::Log::Error(ConsumeFailedText);
    progress.items().removeItem(chestId, 1);
    if (price != 0) progress.general()._AddGems(-price);
    Progress::AddTaskProgress(PlayerTaskType::OpenLootBox, 1, false);
    progress.Save();
    return rewards;
}

// A negative value for seconds selects the kind's adDurationReduction; other values are taken as
// they are. With 600 already taken off and an adDurationReduction of 1800, reducedTime becomes
// 2400.
bool LootBoxes::Reduce(int32_t index, int32_t seconds, bool report)
{
    Slot* slot = Find(index);
    if (!slot)
    {
        Engine::Log::Error(Engine::Format(SlotNotFoundText, index));
        return false;
    }
    LootBoxType type = LootBoxType::TypeA;
    const BoxInfo* box = BoxOf(index, *slot, &type);
    if (!box) return false;
    // Without a start time TimeLeft would keep returning -1 and the reduction would have no
    // visible effect.
    if (NotStarted(*slot)) slot->unlockStartTime = Now();
    const int64_t reduced = int64_t(slot->reducedTime) + (seconds < 0 ? box->adDurationReduction : seconds);
    slot->reducedTime = static_cast<int32_t>(std::clamp<int64_t>(reduced, INT32_MIN, INT32_MAX));
    if (report) Analytics::AdsLootBoxBoost(ToText(type));
    Progress::instance().Save();
    return true;
}

bool LootBoxes::ReduceTimeWithAd(int32_t index)
{
    return Current().Reduce(index, -1, true);
}

bool LootBoxes::ReduceTimeInDebug(int32_t index, int32_t seconds)
{
    if (!Engine::PlatformInfo::IsDebugBuild()) return false;
    // Negative input is raised to 0 because Reduce would otherwise read it as a request for the
    // rewarded-video amount.
    return Current().Reduce(index, std::max(0, seconds), false);
}

bool LootBoxes::TryGenerateTimedChest(const Data::DropEntity* overrideDropEntity, float chanceAmplifier)
{
    if (FreeSlotsCount() <= 0)
    {
        Analytics::LootBoxSlotsFull();
        return false;
    }
    auto configuration = RootSettings::Configuration();
    if (!configuration) return false;
    const Data::DropEntity* table = overrideDropEntity;
    if (!table) table = configuration->general.timedChestDropEntity.Get().get();
    if (!table) return false;
    auto rolled = table->Evaluate(*configuration, 0, 0, chanceAmplifier);
    if (!rolled) return false;
    Progress& progress = Progress::instance();
    std::vector<ItemPtr> created;
    // The item goes into the inventory before the slot is filled, because the slot refers to it by
    // the inventory key of the created entry, not by the rolled item.
    if (!progress.AddItems(&created, {rolled}) || created.empty() || !created.front()) return false;
    if (!progress.lootBoxes().AddToFirstFreeSlot(created.front()->Id()))
    {
        // Not a chest, or no slot after all: the rolled item stays in the inventory.
        progress.Save();
        return false;
    }
    Analytics::LootBoxReceived(rolled->ItemID());
    progress.Save();
    return true;
}

// Returns whether anything changed, so the caller can decide to save. Dead slots are removed
// first, so the second pass starts timers just for chests that still exist.
bool LootBoxes::refresh()
{
    bool changed = false;
    // A slot whose chest is no loot box the inventory and the content know
    // (the item was used up, or its record left the content) would read Empty
    // and still hold its place for good: it is freed.
    std::vector<int32_t> gone;
    // Indexes are collected here and erased afterwards, since erasing from the dictionary inside
    // this loop could invalidate its iteration.
    for (const auto& [index, slot] : slots)
    {
        const std::string id = slot.chestItemID.value_or("");
        if (!id.empty() && ChestItem(id)) continue;
        const auto held = id.empty() ? nullptr : Progress::instance().items().findItemByID(id);
        Engine::Log::Warning(Engine::Format(ChestFreedText, index, id, held ? held->ItemID() : std::string()));
        gone.push_back(index);
    }
    for (int32_t index : gone) slots.erase(index);
    changed = !gone.empty();
    const int32_t count = SlotCount();
    for (int32_t index = 0; index < count; ++index)
        if (Slot* slot = Find(index); slot && NotStarted(*slot))
        {
            slot->unlockStartTime = Now();
            changed = true;
        }
    return changed;
}

} // namespace Ravik::ProgressRecords
