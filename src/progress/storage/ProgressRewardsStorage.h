#pragma once
// The device-only file cache of progress-reward items, "progressRewards.txt"
// ({"rewards": {difficulty: {running index: item}}}, stored like the other
// reward files). No feature of the game reads or writes it: the class is kept
// so the stored format stays known and the file can be read or removed.

#include <cstdint>
#include <memory>
#include <string>

#include "config/enums/ProgressDifficulty.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik
{

class ProgressRewardsStorage
{
  public:
    static constexpr const char* FileName = "progressRewards.txt";
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    using Rewards = Kelvo::JSON::Dictionary<ProgressDifficulty, Kelvo::JSON::Dictionary<int32_t, ItemPtr>>;

    Rewards rewards;

    // The loaded cache (read from the file on first use, empty without one).
    static ProgressRewardsStorage& instance();
    static int32_t RewardsCount(ProgressDifficulty difficulty);
    // The item held for (difficulty, index); none.
    static ItemPtr GetReward(ProgressDifficulty difficulty, int32_t index);
    // Only makes sure the cache is loaded.
    static void RefreshAndSave();
    // Forgets the loaded cache and deletes the file.
    static void ClearStorage();
    // Writes the kept storage at the end of the frame (once however often it
    // changed in it).
    void Save() const;

  private:
    static std::shared_ptr<ProgressRewardsStorage>& Held();

    KELVO_RECORD(ProgressRewardsStorage, KELVO_FIELD(rewards))
};

} // namespace Ravik
