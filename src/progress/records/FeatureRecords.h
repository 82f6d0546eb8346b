#pragma once
// The feature records of the save document whose features are not built yet.
// Each is an empty record (stored as {}); its refresh reports no change. Each
// feature fills its own record in place, under the same name and key.

#include "foundation/json/Record.h"
#include "progress/items/Item.h"
#include "progress/records/AFKRewards.h"
#include "progress/records/Achievements.h"
#include "progress/records/DailyRewards.h"
#include "progress/records/DailyTasks.h"
#include "progress/records/Items.h"
#include "progress/records/LootBoxes.h"
#include "progress/records/Monsters.h"
#include "progress/records/RarityUpgradeTransaction.h"
#include "progress/records/TreasureChests.h"

namespace Ravik::ProgressRecords
{

#define RAVIK_EMPTY_FEATURE_RECORD(Name)                                                                               \
    class Name                                                                                                         \
    {                                                                                                                  \
      public:                                                                                                          \
        bool refresh() { return false; }                                                                               \
        KELVO_RECORD(Name)                                                                                             \
    };

RAVIK_EMPTY_FEATURE_RECORD(BattlePass)
RAVIK_EMPTY_FEATURE_RECORD(ProgressRewards)
RAVIK_EMPTY_FEATURE_RECORD(MonthlyCards)
RAVIK_EMPTY_FEATURE_RECORD(FreePacks)

#undef RAVIK_EMPTY_FEATURE_RECORD

} // namespace Ravik::ProgressRecords
