#pragma once
// The battle-pass seasons: each season is a run of numbered steps between a
// start and an end instant; killing monsters fills the steps, each reached step
// gives one free and one paid item. The master list holds every season in
// configured order, which decides between two seasons active at once. The
// seasons sit inline in the master, which sits inline in the configuration's
// general section (no record files of their own).
//
// Every date test compares the stored tick counts as UTC instants; the stored
// kind plays no part.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/RecordRef.h"
#include "foundation/json/DateTimeSerializable.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class BattlePass
{
  public:
    using SpriteRef = Kelvo::AssetSystem::SpriteRef;
    using DropEntityRef = Data::RecordRef<Data::DropEntity>;

    class StepReward
    {
      public:
        // Kills that complete this step once the previous one is reached.
        int32_t kills = 0;
        // Carried by the content; the claims give the items below.
        DropEntityRef dropFree;
        DropEntityRef dropPaid;
        ProgressItems::ItemU itemFree;
        ProgressItems::ItemU itemPaid;

        KELVO_RECORD(StepReward, KELVO_FIELD(kills), KELVO_FIELD(dropFree), KELVO_FIELD(dropPaid),
                     KELVO_FIELD(itemFree), KELVO_FIELD(itemPaid))
    };

    // Carried by the content; nothing reads it.
    class FinalReward
    {
      public:
        DropEntityRef dropEntity;
        ProgressItems::ItemU item;

        KELVO_RECORD(FinalReward, KELVO_FIELD(dropEntity), KELVO_FIELD(item))
    };

    std::string id;
    // Localisation key.
    std::string title;
    SpriteRef headerGraphic;
    SpriteRef backgroundTitle;
    // The season's first and last instant, both included.
    Kelvo::DateTimeSerializable dateStart;
    Kelvo::DateTimeSerializable dateEnd;
    // In step order: the step index is the position.
    std::vector<StepReward> rewards;
    std::vector<FinalReward> finalRewards;

    std::string Title() const;
    // dateStart <= now <= dateEnd, as UTC ticks.
    bool IsActiveAt(int64_t utcTicks) const { return dateStart.ticks <= utcTicks && utcTicks <= dateEnd.ticks; }
    // now > dateEnd.
    bool HasEndedAt(int64_t utcTicks) const { return utcTicks > dateEnd.ticks; }
    // dateEnd - now on the network clock while now is before dateEnd, else zero.
    Engine::TimeSpan TimeLeftToEnd() const;

    KELVO_RECORD(BattlePass, KELVO_FIELD(id), KELVO_FIELD(title), KELVO_FIELD(headerGraphic),
                 KELVO_FIELD(backgroundTitle), KELVO_FIELD(dateStart), KELVO_FIELD(dateEnd), KELVO_FIELD(rewards),
                 KELVO_FIELD(finalRewards))
};

class BattlePassMaster
{
  public:
    // Positions in battlePasses: for each season i, the later seasons j whose
    // start or end lies strictly inside i's dates.
    using Intersections = std::map<int32_t, std::vector<int32_t>>;

    std::vector<BattlePass> battlePasses;

    // The first season in list order active at that instant; none.
    const BattlePass* ActiveAt(int64_t utcTicks) const;
    // The first season whose id equals (ordinal); none.
    const BattlePass* FindByID(std::string_view id) const;
    // Of the seasons ended at that instant the one that ended last (the
    // first in list order on a tie); none.
    const BattlePass* MostRecentlyEndedAt(int64_t utcTicks) const;
    // A content check nothing calls at run time: the pairs (i < j) where j's
    // start or end lies strictly between i's start and end. A season j that
    // encloses i, or has exactly its bounds, is not reported. False, with no
    // map, when no pair intersects.
    bool CheckDateTimeIntersections(std::optional<Intersections>& dict) const;

    KELVO_RECORD(BattlePassMaster, KELVO_FIELD(battlePasses))
};

} // namespace Ravik
