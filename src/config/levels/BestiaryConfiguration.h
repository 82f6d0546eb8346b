#pragma once
// The monster book: per chapter its boss and monsters, the gems a newly seen
// monster or boss gives, and monsters that never get an information entry.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/RecordRef.h"
#include "foundation/json/Record.h"

namespace Data
{
class Monster;
}

namespace Ravik
{

class BestiaryConfiguration
{
  public:
    static constexpr const char* RewardNotFoundText =
        "BestiaryConfiguration.GetBestiaryMonsterRewardGemsCount({0}) NOT found!";
    using MonsterRef = Data::RecordRef<Data::Monster>;
    // Loads a monster definition by id (per-id content of the monster type).
    using MonsterLoader = std::function<std::shared_ptr<Data::Monster>(std::string_view id)>;

    class Chapter
    {
      public:
        // Localisation key.
        std::string title;
        Kelvo::AssetSystem::SpriteRef chapterIcon;
        MonsterRef boss;
        std::vector<MonsterRef> monsters;

        std::string Title() const;

        KELVO_RECORD(Chapter, KELVO_FIELD(title), KELVO_FIELD(chapterIcon), KELVO_FIELD(boss),
                     KELVO_FIELD(monsters))
    };

    // Gems for a newly seen monster or boss.
    int32_t rewardForMonster = 20;
    int32_t rewardForBoss = 50;
    std::vector<Chapter> chapters;
    // Monsters that never get an information entry.
    std::vector<MonsterRef> ignoreMonstersInfo;

    bool IsMonsterInfoIgnored(std::string_view monsterId) const;
    // Some chapter has it as its boss or among its monsters.
    bool HasMonster(std::string_view monsterId) const;
    // rewardForBoss for a boss, else rewardForMonster; -1, after an error,
    // when no monster of that id loads.
    int32_t GetBestiaryMonsterRewardGemsCount(std::string_view monsterId, const MonsterLoader& load) const;

    KELVO_RECORD(BestiaryConfiguration, KELVO_FIELD(rewardForMonster), KELVO_FIELD(rewardForBoss),
                 KELVO_FIELD(chapters), KELVO_FIELD(ignoreMonstersInfo))
};

} // namespace Ravik
