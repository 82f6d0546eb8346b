#pragma once
// The feature records of the save document, in one include.

#include "foundation/json/Record.h"
#include "progress/items/Item.h"
#include "progress/records/AFKRewards.h"
#include "progress/records/Achievements.h"
#include "progress/records/BattlePass.h"
#include "progress/records/FreePacks.h"
#include "progress/records/MonthlyCards.h"
#include "progress/records/ProgressRewards.h"
#include "progress/records/DailyRewards.h"
#include "progress/records/DailyTasks.h"
#include "progress/records/Items.h"
#include "progress/records/LootBoxes.h"
#include "progress/records/Monsters.h"
#include "progress/records/RarityUpgradeTransaction.h"
#include "progress/records/TreasureChests.h"
