#pragma once
// The bestiary's record of the save document (key "monsters"): per monster
// asked about or met, whether it was met in battle and whether its one-time
// gem reward was taken. Every query creates the entry it asks about (both
// flags false), which the next save stores; entries are never removed and
// each flag goes from false to true once.
//
// The reward is paid for a monster the bestiary lists: the boss reward for a
// monster whose definition is a boss, else the monster reward. Its flag is
// set only once the gems were granted. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Data
{
class Monster;
}

namespace Ravik
{
class BestiaryConfiguration;
}

namespace Ravik::ProgressRecords
{

class Monsters
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* AlreadyClaimedText = "Monster[{0}] reward already claimed!";
    static constexpr const char* NotFoundText = "Monster with id[{0}] NOT found!";
    static constexpr const char* AddFailedText = "Add items failed!";

    class MonsterInfo
    {
      public:
        // Met in battle.
        bool discovered = false;
        // The gem reward was taken.
        bool rewardClaimed = false;

        KELVO_RECORD(MonsterInfo, KELVO_FIELD(discovered), KELVO_FIELD(rewardClaimed))
    };

    // --- Static values and operations on the current document ---
    // The first entry, in the record's order, of a monster the bestiary lists
    // that is discovered and not claimed.
    static bool HasUnclaimedRewards();
    static bool IsMonsterDiscovered(std::string_view mid);
    // Marks the monster met and saves, only when it was not yet.
    static void SetMonsterDiscovered(std::string_view mid);
    static bool IsMonsterRewardClaimed(std::string_view mid);
    // Grants the monster's gems once and saves; false (logged) when claimed
    // already, without a definition or when the grant is refused.
    static bool ClaimRewardForMonster(std::string_view mid, std::vector<ItemPtr>& rewards);
    // Every bestiary chapter in order: its boss, then its monsters, met.
    static void UnlockAllMonsters();
    // A monster definition by id, as the bestiary's reward asks for it.
    static std::shared_ptr<Data::Monster> LoadMonster(std::string_view mid);

    // Clears every reward flag.
    void resetRewardsClaimed();
    // The entry of `mid`, created when missing.
    MonsterInfo& Entry(std::string_view mid);
    const Kelvo::JSON::Dictionary<std::string, MonsterInfo>& Entries() const { return monsters; }

  private:
    static const BestiaryConfiguration* Bestiary();

    Kelvo::JSON::Dictionary<std::string, MonsterInfo> monsters;

    KELVO_RECORD(Monsters, KELVO_FIELD(monsters, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
