#pragma once
// The timed chests of the save document (key "lootBoxes"): a row of slots,
// each holding the inventory key of one loot-box chest won in battle. A chest
// unlocks after its kind's unlockDuration (less the seconds taken off by
// rewarded videos); gems open it at once for a price that falls with the time
// left; the claim rolls the kind's drop tables. The chest's kind comes from its
// content record's item type. Times use the network UTC clock.
//
// A slot whose chest is no longer in the inventory, or whose kind has no
// settings, reads as empty (with an error in the log) and cannot be claimed.
// The claim grants the rolled items before it frees the slot, takes the chest
// and the gems, so a refused grant loses nothing. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/LootboxConfiguration.h"
#include "config/enums/LootBoxType.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Data
{
class DropEntity;
}

namespace Ravik::ProgressRecords
{

enum class LootBoxSlotState : int32_t
{
    Empty = 0,
    Occupied = 1,
    Opening = 2,
    Opened = 3,
};

class LootBoxes
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    class Slot
    {
      public:
        // Inventory key of the chest item.
        std::optional<std::string> chestItemID;
        // When the unlock timer started; the minimum value: not started.
        Engine::DateTime unlockStartTime;
        // Seconds taken off the unlock so far.
        int32_t reducedTime = 0;
        bool animatedIn = false;

        KELVO_RECORD(Slot, KELVO_FIELD(chestItemID), KELVO_FIELD(unlockStartTime), KELVO_FIELD(reducedTime, NonNegative()),
                     KELVO_FIELD(animatedIn))
    };

    static constexpr const char* BadIndexText = "Bad Index: {0}";
    static constexpr const char* SlotNotFoundText = "Slot NOT found for index[{0}]!";
    static constexpr const char* NoFreeSlotText = "SetChestInFirstFreeSlot({0}) no free slot found!";
    static constexpr const char* NotReadyText = "TimedChest_ConsumeChestInSlot({0}) NOT ready!";
    static constexpr const char* NothingGeneratedText = "TimedChest_ConsumeChestInSlot({0}) NO items generated!";
    static constexpr const char* ConsumeFailedText = "Error: Could not consume timed chest itemslot!";
    static constexpr const char* AddFailedText = "Error: Could not add items!";
    static constexpr const char* ChestGoneText = "LootBoxes: slot [{0}] holds chest [{1}], which is not a loot box in the inventory";
    static constexpr const char* NoSettingsText = "LootBoxes: slot [{0}] holds a chest of kind [{1}] without settings";
    static constexpr const char* NotAChestText = "SetChestInFirstFreeSlot({0}) is not a loot box in the inventory!";
    static constexpr const char* ChestFreedText =
        "LootBoxes.Refresh(): slot [{0}] held chest [{1}] (item [{2}]), which is no loot box of the inventory and "
        "the content; the slot is free again";

    // --- Static operations on the current document ---
    static int32_t FreeSlotsCount();
    static LootBoxSlotState GetState(int32_t index);
    // Seconds until the chest can be claimed; -1 for a free slot or a timer
    // not started.
    static int32_t GetTimeLeft(int32_t index);
    static bool GetAnimatedIn(int32_t index);
    static bool SetAnimatedIn(int32_t index);
    // The chest item of the slot, or null.
    static ItemPtr GetItem(int32_t index);
    // Puts the chest item (an inventory key) in the lowest free slot with its
    // timer started, and saves.
    static bool SetInFirstFreeSlot(const std::string& id);
    static bool StartChestOpen(int32_t index);
    // Gems to open the chest now; -1 for a free slot.
    static int32_t OpenNowPrice(int32_t index);
    // The stacked rolled items of a ready chest, or of any chest for gems;
    // null when refused.
    static std::shared_ptr<std::vector<ItemPtr>> ClaimChestRewards(int32_t index, bool spendGems);
    static bool ReduceTimeWithAd(int32_t index);
    // Only in a debug build.
    static bool ReduceTimeInDebug(int32_t index, int32_t seconds);
    // Rolls a chest (the given table, or the configuration's timed-chest
    // table) into the inventory and the first free slot.
    static bool TryGenerateTimedChest(const Data::DropEntity* overrideDropEntity, float chanceAmplifier);

    // Starts the timers of the chests whose timer has not started.
    bool refresh();

    const Kelvo::JSON::Dictionary<int32_t, Slot>& Slots() const { return slots; }

  private:
    using BoxInfo = LootboxConfiguration::BoxInfo;
    static LootBoxes& Current();
    static int32_t SlotCount();
    // The slot's entry, or null.
    const Slot* Find(int32_t index) const;
    Slot* Find(int32_t index);
    // The settings of the slot's chest; null (logged) when the chest is gone
    // from the inventory or its kind has none.
    static const BoxInfo* BoxOf(int32_t index, const Slot& slot, LootBoxType* type = nullptr);
    // Algorithm of the time left on an entry with its settings.
    static int32_t TimeLeft(const Slot& slot, const BoxInfo& box);
    bool AddToFirstFreeSlot(const std::string& id);
    bool Reduce(int32_t index, int32_t seconds, bool report);

    Kelvo::JSON::Dictionary<int32_t, Slot> slots;

    KELVO_RECORD(LootBoxes, KELVO_FIELD(slots, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
