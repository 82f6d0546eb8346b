#pragma once
// The progress-reward tracks of the save document (key "progressRewards"):
// per difficulty the running index up to which the free and the paid rewards
// were received (a missing difficulty: none, -1). The k-th level of a
// difficulty, counted over all chapters, carries the k-th configured entry
// (general.staticConfiguration.progressRewards). A claim takes every entry
// after the received index up to the claimed one: only entries that are
// configured and whose levels are completed, and the index moves only once the
// items were granted. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "config/ProgressRewardsConfiguration.h"
#include "config/enums/ProgressDifficulty.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

class ProgressRewards
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    using Track = Kelvo::JSON::Dictionary<ProgressDifficulty, int32_t>;

    static constexpr const char* AlreadyConsumedText = "ProgressRewards.ConsumeReward({0}, {1}, {2}) alread consumed!";
    static constexpr const char* AddFailedText =
        "ProgressRewards.ConsumeReward({0}, {1}, {2}) could not add item to inventory!";
    static constexpr const char* NotReachedText = "ProgressRewards.ConsumeReward({0}, {1}, {2}) NOT reached!";

    // --- Static facade on the current document ---
    static bool HasRewardsAny();
    // Free: received index < completed levels - 1; paid: received index <
    // min(configured entries, completed levels) - 1.
    static bool HasRewardsForDifficulty(ProgressDifficulty difficulty);
    // The level at that running index is completed (either track).
    static bool IsUnlockedAtIndex(ProgressDifficulty difficulty, int32_t index, bool free);
    static bool IsReceivedAtIndex(ProgressDifficulty difficulty, int32_t index, bool free);
    // The free track's received index (-1 when none).
    static int32_t GetLastLevelUnlockedByDifficulty(ProgressDifficulty difficulty);
    static int32_t GetDifficultyLevelsCount(ProgressDifficulty difficulty);
    // Claims the track's entries after its received index up to `index`:
    // copies with new ids, merged, granted, saved. False with no items and
    // nothing changed after the error of an entry already received, one beyond
    // the completed levels or the configured entries, or a refused grant.
    static bool ConsumeReward(ProgressDifficulty difficulty, int32_t index, bool free, std::vector<ItemPtr>& items);
    // The item the device-only file cache holds for (difficulty, index); none.
    static ItemPtr GetProgressReward(ProgressDifficulty difficulty, int32_t index);
    // The configuration's last reached list of the difficulty, judged by the
    // player's completed levels; none, after its error.
    static const ProgressRewardsConfiguration::ProgressRewardsList* GetLastReachedList(ProgressDifficulty difficulty);
    // The configured tracks; none when the configuration has none.
    static const ProgressRewardsConfiguration* Configuration();

    // --- Instance operations ---
    int32_t ReceivedIndex(ProgressDifficulty difficulty, bool free) const;
    bool refresh() { return false; }

  private:
    static ProgressRewards& Current();
    Track& TrackOf(bool free) { return free ? progressFree : progressPaid; }

    Track progressFree;
    Track progressPaid;

    KELVO_RECORD(ProgressRewards, KELVO_FIELD(progressFree, Private, KeyName()),
                 KELVO_FIELD(progressPaid, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
