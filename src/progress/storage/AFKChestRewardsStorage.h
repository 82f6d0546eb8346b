#pragma once
// The rewards accumulated in the current fill of the AFK chest, kept on the
// device only in "afkChestRewards.txt": at most one gold item that follows the
// chest's accrued gold, and the items of every drop round reached so far,
// rolled in advance round by round and stacked, so the chest's popup shows
// them. Items are stored without their `id`. The file is written when a
// refresh changes something and deleted after the chest's claim.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik
{

class AFKChestRewardsStorage
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    static constexpr const char* FileName = "afkChestRewards.txt";

    // The highest drop round of the current fill already rolled into rewards.
    int32_t lastRound = 0;
    std::vector<ItemPtr> rewards;

    // The loaded storage; its load runs an unforced refresh.
    static AFKChestRewardsStorage& instance();
    static std::string FilePath();
    static std::shared_ptr<AFKChestRewardsStorage> Load();
    // Writes the kept storage at the end of the frame (once however often it
    // changed in it).
    void Save() const;
    static void ClearStorage();

    static int32_t RewardsCount();
    static int32_t LastRound();
    // std::out_of_range outside the accumulated items.
    static ItemPtr GetReward(int32_t index);
    // The live list of the loaded storage (not a copy).
    static std::vector<ItemPtr>& LoadRewardsFromStorage();
    // Brings the gold item and the rolled rounds up to the chest's state and
    // writes the file when that changed something; tells whether it did.
    static bool RefreshAndSave(bool force);
    // The refresh on this storage.
    bool Refresh(bool force);

  private:
    static std::shared_ptr<AFKChestRewardsStorage>& Held();

    KELVO_RECORD(AFKChestRewardsStorage, KELVO_FIELD(lastRound, NonNegative()), KELVO_FIELD(rewards))
};

} // namespace Ravik
