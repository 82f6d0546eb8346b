#pragma once
// Conversions between the per-difficulty and per-kind enumerations: a
// difficulty's progress token, task and reward feature, a treasure chest's key
// item and a loot box's item type. A value outside the mapping logs its text
// and answers the first value of the target enumeration (see each operation).

#include <vector>

#include "config/enums/ItemType.h"
#include "config/enums/LootBoxType.h"
#include "config/enums/NonConsumableType.h"
#include "config/enums/PlayerTaskType.h"
#include "config/enums/ProgressDifficulty.h"
#include "config/enums/TreasureChestType.h"
#include "config/enums/UnlockFeature.h"

namespace Ravik
{

class EnumsHelper
{
public:
    static constexpr const char* UnimplementedText = "Unimplemented[{0}]!";
    static constexpr const char* UnimplementedKeyText = "Unimplemented Key({0})";
    static constexpr const char* UnimplementedTimedChestText = "Unimplemented TimedChestType[{0}]";
    static constexpr const char* FeatureNotFoundText = "ProgressDifficulty.ToFeature({0}) NOT found!";

    // Every difficulty, ascending.
    static const std::vector<ProgressDifficulty>& Array();

    // The progress token of the difficulty; otherwise error, ProgressNormalToken.
    static NonConsumableType ToToken(ProgressDifficulty difficulty);
    // The difficulty of a progress token; otherwise error, Normal.
    static ProgressDifficulty ToDifficulty(NonConsumableType token);
    // The key item of a treasure chest (TreasureKeyA + type); otherwise error, TreasureKeyA.
    static Data::ItemType Key(TreasureChestType type);
    // The item type of a loot box (LootBoxA + type); otherwise a notice, LootBoxA.
    static Data::ItemType ToItemType(LootBoxType type);
    // The "play a quest" task of the difficulty; otherwise error, None.
    static PlayerTaskType ToDailyTask(ProgressDifficulty difficulty);
    // The progress-rewards feature of the difficulty; otherwise error, DailyRewards.
    static Data::UnlockFeature ToFeature(ProgressDifficulty difficulty);
};

} // namespace Ravik
