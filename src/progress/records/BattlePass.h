#pragma once
// The battle-pass record of the save document (key "battlePass"): the season
// the player last started and the position in it. Killing monsters fills the
// step being worked on; each reached step unlocks one free and one paid item.
// The season's dates and rewards are always read from the configured master
// list (general.battlePassMaster), never stored; dates are tested on the
// network UTC clock.
//
// While no season is started, while the started season is no longer in the
// master list, or while the configuration has none, the step queries answer 0
// or false and kills, skips and claims do nothing. The refresh treats a
// started season that left the master list like no season started. A claim
// gives only reached steps and moves its received index only once the items
// were granted. The saves of the kills of one frame fold into one save on the
// next main-thread turn. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/BattlePassMaster.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

class BattlePass
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    using Season = ::Ravik::BattlePass;

    static constexpr const char* NoPreviousSeasonText = "BattlePass.Initialize(): no previous season found!";
    static constexpr const char* AlreadyConsumedText = "BattlePass.ConsumeReward({0}, {1}) alread consumed!";
    static constexpr const char* AddFailedText = "BattlePass.ConsumeReward({0}, {1}) could not add item to inventory!";
    static constexpr const char* NotReachedText = "BattlePass.ConsumeReward({0}, {1}) NOT reached!";

    // --- Static facade on the current document ---
    static bool IsAnySeasonActive();
    static bool IsSeasonStarted();
    static bool IsSeasonEnded();
    static bool IsStartedSeasonActual();
    static bool HasNewRewards();
    // The started season (none while none is started or it left the list).
    static const Season* Pass();
    static int32_t LevelIndex();
    static int32_t LevelIndexReached();
    static int32_t Level();
    static int32_t KillsNow();
    static int32_t KillsMax();
    static float LevelFraction();
    static bool IsUnlockedAtIndex(int32_t index);
    static bool IsReceivedAtIndex(int32_t index, bool free);
    // A new item of the step's free or paid item; none without that step.
    static ItemPtr GetRewardItem(int32_t index, bool free);
    // Claims the track's steps after its received index up to `index` (a
    // reached step): copies with new ids, merged, granted, saved. False, with
    // no items and nothing changed, after the error of a claim already
    // received, of an unreached step or of a refused grant.
    static bool ConsumeReward(int32_t index, bool free, std::vector<ItemPtr>& items);
    // Everything reached on both tracks, the free items first; false with no
    // items when nothing is left.
    static bool ClaimRewardsLeft(std::vector<ItemPtr>& items);
    // Counts kills while the feature BattlePass is unlocked; stops at the first
    // refused kill (a season ended) without saving.
    static void AddKill(int32_t count);
    // One step ahead for balance.battlePassProgressWithGemsCost gems; nothing
    // without the gems or at the last step.
    static void SkipWithGems();
    // Starts the active season when the started one has ended, whatever is
    // left to claim. Does not save.
    static void StartSession();

    // --- Instance operations ---
    // Starts a season when none is started (the active one, else the one that
    // ended last), or the active season once the started one has ended with
    // nothing left to claim. True when it changed the record.
    bool refresh();
    const Season* pass() const;
    bool isSeasonEnded() const;
    bool hasNewRewards() const;
    int32_t levelIndex() const;
    int32_t level() const;
    int32_t killsMax() const;
    float levelFraction() const;
    // False when the kill is refused.
    bool addKillOne();

    const std::optional<std::string>& LastStartedBattlePassID() const { return lastStartedBattlePassID; }
    int32_t ReceivedIndex(bool free) const { return free ? receivedIndexFree : receivedIndexPaid; }
    int32_t KillsCountTotal() const { return killsCountTotal; }

  private:
    static BattlePass& Current();
    static const BattlePassMaster* Master();
    void startSeason(const Season& season);
    bool consumeReward(int32_t index, bool free, std::vector<ItemPtr>& items);
    void saveAfterKills();

    std::optional<std::string> lastStartedBattlePassID;
    int32_t reachedLevelIndex = 0;
    int32_t receivedIndexFree = -1;
    int32_t receivedIndexPaid = -1;
    int32_t killsCount = 0;
    int32_t killsCountTotal = 0;

    // Run-time: a save of the kills waits for the next main-thread turn.
    bool savePosted = false;

    KELVO_RECORD(BattlePass, KELVO_FIELD(lastStartedBattlePassID, Private, KeyName()),
                 KELVO_FIELD(reachedLevelIndex, Private, KeyName(), NonNegative()), KELVO_FIELD(receivedIndexFree, Private, KeyName()),
                 KELVO_FIELD(receivedIndexPaid, Private, KeyName()), KELVO_FIELD(killsCount, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(killsCountTotal, Private, KeyName(), NonNegative()))
};

} // namespace Ravik::ProgressRecords
