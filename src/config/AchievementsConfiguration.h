#pragma once
// Achievements: levels of progress per counted task, each with points and a
// reward, and the chests that achievement points open.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/RecordRef.h"
#include "config/enums/PlayerTaskType.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Data
{
class Configuration;
class DropEntity;
} // namespace Data

namespace Ravik
{

class AchievementChestInfo
{
  public:
    // Achievement points at which the chest opens.
    int32_t count = 0;
    Data::RecordRef<Data::DropEntity> dropEntity;

    KELVO_RECORD(AchievementChestInfo, KELVO_FIELD(count), KELVO_FIELD(dropEntity))
};

class AchievementInfo
{
  public:
    class Level
    {
      public:
        // Progress needed.
        int32_t experience = 0;
        // Achievement points granted.
        int32_t rewardPoints = 0;
        Data::RecordRef<Data::DropEntity> dropEntity;
        // The displayed progress runs from min to max.
        int32_t min = 0;
        int32_t max = 1;

        // The level's reward: dropEntity rolled once without modifiers and
        // kept; while a roll yields nothing, the next access rolls again.
        std::shared_ptr<ProgressItems::Item> DropItem(const Data::Configuration& configuration) const;
        // The same against RootSettings.Configuration (none without one).
        std::shared_ptr<ProgressItems::Item> DropItem() const;

        KELVO_RECORD(Level, KELVO_FIELD(experience), KELVO_FIELD(rewardPoints), KELVO_FIELD(dropEntity),
                     KELVO_FIELD(min), KELVO_FIELD(max))

      private:
        mutable std::shared_ptr<ProgressItems::Item> dropItem;
    };

    std::string id;
    // The counted task.
    PlayerTaskType taskType{};
    bool displayable = true;
    // Key of a format with "{0}" = the current level's max.
    std::string title;
    int32_t minMaxAddition = 0;
    std::vector<Level> levels;

    KELVO_RECORD(AchievementInfo, KELVO_FIELD(id), KELVO_FIELD(taskType), KELVO_FIELD(displayable),
                 KELVO_FIELD(title), KELVO_FIELD(minMaxAddition), KELVO_FIELD(levels))
};

class AchievementsConfiguration
{
  public:
    std::vector<AchievementChestInfo> chestLevels;
    std::vector<AchievementInfo> achievements;

    KELVO_RECORD(AchievementsConfiguration, KELVO_FIELD(chestLevels), KELVO_FIELD(achievements))
};

} // namespace Ravik
