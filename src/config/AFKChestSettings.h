#pragma once
// The idle chest: it fills with drop rounds over fillDuration seconds, can be
// opened openCooldown seconds after its last opening, and an ad boost grants
// adsRewardsTimeSeconds of idle rewards at once. Chest level n (from 1) is
// entry n - 1 of levels.

#include <cstdint>
#include <memory>
#include <vector>

#include "config/RecordRef.h"
#include "config/enums/AFKChestDropType.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Data
{
class Configuration;
class DropEntity;
} // namespace Data

namespace Ravik
{

class AFKChestSettings : public Kelvo::JSON::IFeedback
{
  public:
    using OwnedItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* NoFillDurationText =
        "AFKChestSettings: fillDuration must be above 0, found {0}!";
    static constexpr const char* NoLevelText =
        "AFKChestSettings.GenerateExtraRewards() level {0} has no entry!";

    class LevelInfo
    {
      public:
        class DropInfo
        {
          public:
            // Rolls of dropEntity per drop round.
            int32_t rounds = 0;
            Data::RecordRef<Data::DropEntity> dropEntity;

            KELVO_RECORD(DropInfo, KELVO_FIELD(rounds), KELVO_FIELD(dropEntity))
        };

        // The reward kinds shown for the level.
        AFKChestDropType dropType{};
        // Rounds collected to reach the next level.
        int32_t totalDropRoundsForLevelUp = 0;
        int32_t goldPerMinute = 0;
        std::vector<DropInfo> dropEntities;

        KELVO_RECORD(LevelInfo, KELVO_FIELD(dropType), KELVO_FIELD(totalDropRoundsForLevelUp),
                     KELVO_FIELD(goldPerMinute), KELVO_FIELD(dropEntities))
    };

    // Drop rounds in a full chest.
    int32_t dropRounds = 0;
    // Seconds after the last opening before the chest can be opened again.
    int32_t openCooldown = 10;
    // Idle time an ad boost grants.
    int32_t adsRewardsTimeSeconds = 30;
    // Seconds the chest takes to fill; must be above 0.
    int32_t fillDuration = 0;
    std::vector<LevelInfo> levels;

    int32_t MaxLevel() const { return int32_t(levels.size()); }

    // What an ad boost grants: gold for the boosted minutes, then the drop
    // entries of the player's chest level rolled (boosted rounds + 1) times,
    // stacked. Tables roll against the configuration without modifiers and the
    // level entry comes from its idle-chest settings. Empty, after an error,
    // when fillDuration is not above 0 or the player's level has no entry.
    std::vector<OwnedItemPtr> GenerateExtraRewards(const Data::Configuration& configuration) const;
    // The same against RootSettings.Configuration (empty without one).
    std::vector<OwnedItemPtr> GenerateExtraRewards() const;

    // Reports content that the operations cannot use (logged, left as read).
    void Deserialized() override;

    KELVO_RECORD(AFKChestSettings, KELVO_FIELD(dropRounds), KELVO_FIELD(openCooldown),
                 KELVO_FIELD(adsRewardsTimeSeconds), KELVO_FIELD(fillDuration), KELVO_FIELD(levels))
};

} // namespace Ravik
