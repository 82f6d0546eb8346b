#pragma once
// Settings of the timed loot boxes: slots, the drop strategy per quest level and
// the box kinds.

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/RecordRef.h"
#include "config/enums/EnumText.h"
#include "config/enums/LootBoxType.h"
#include "config/enums/ProgressDifficulty.h"
#include "foundation/json/Record.h"

namespace Data
{
class Configuration;
class DropEntity;
class Level;
} // namespace Data

namespace Ravik
{

class LootboxConfiguration
{
  public:
    // Whether a quest level drops a loot box. Stored in content as its number.
    enum class DropStrategy : int32_t
    {
        NoDrop = 0,
        DropNormal = 1,
        DropForSure = 2,
    };

    class BoxInfo
    {
      public:
        LootBoxType type{};
        Kelvo::AssetSystem::TemplateObjectRef loot3D;
        // Seconds to unlock.
        int32_t unlockDuration = 0;
        // Gems to unlock at once; while unlocking the price falls with the time left.
        int32_t costGemsFullUnlock = 0;
        // Seconds an ad takes off the unlock.
        int32_t adDurationReduction = 0;
        std::vector<Data::RecordRef<Data::DropEntity>> dropEntities;

        KELVO_RECORD(BoxInfo, KELVO_FIELD(type), KELVO_FIELD(loot3D), KELVO_FIELD(unlockDuration),
                     KELVO_FIELD(costGemsFullUnlock), KELVO_FIELD(adDurationReduction),
                     KELVO_FIELD(dropEntities))
    };

    class DropStrategyForLevel
    {
      public:
        ProgressDifficulty difficulty = ProgressDifficulty::Normal;
        // Running index of the quest level within that difficulty.
        int32_t levelIndex = 0;
        DropStrategy strategy = DropStrategy::NoDrop;
        // Used instead of the default table.
        Data::RecordRef<Data::DropEntity> specificDropEntity;

        KELVO_RECORD(DropStrategyForLevel, KELVO_FIELD(difficulty), KELVO_FIELD(levelIndex),
                     KELVO_FIELD(strategy), KELVO_FIELD(specificDropEntity))
    };

    // Slots for boxes waiting to be unlocked.
    int32_t lootBoxSlotCount = 4;
    // Chance amplifier of the loot-box roll on a quest level already completed.
    float dropChangeForCompletedLevels = 0.5f;
    std::vector<DropStrategyForLevel> dropStrategiesPerLevel;
    std::vector<BoxInfo> lootBoxes;

    // The first box kind of that type, or none.
    const BoxInfo* GetLootBoxInfo(LootBoxType type) const;
    // The strategy of the first entry whose quest level (found by difficulty
    // and running index in the configuration) plays that level, with its
    // specific table; DropNormal and no table when none does.
    DropStrategy GetDropStrategyForLevel(const Data::Configuration& configuration, const Data::Level& level,
                                         std::shared_ptr<Data::DropEntity>& specificBox) const;

    KELVO_RECORD(LootboxConfiguration, KELVO_FIELD(lootBoxSlotCount),
                 KELVO_FIELD(dropChangeForCompletedLevels), KELVO_FIELD(dropStrategiesPerLevel),
                 KELVO_FIELD(lootBoxes))
};

constexpr EnumTable<LootboxConfiguration::DropStrategy, 3> EnumNames(LootboxConfiguration::DropStrategy)
{
    using E = LootboxConfiguration::DropStrategy;
    return {false, {{{E::NoDrop, "NoDrop"}, {E::DropNormal, "DropNormal"}, {E::DropForSure, "DropForSure"}}}};
}

inline std::string ToText(LootboxConfiguration::DropStrategy value)
{
    return EnumText(value);
}

} // namespace Ravik
