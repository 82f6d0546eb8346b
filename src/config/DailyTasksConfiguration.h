#pragma once
// Daily tasks with their point chests per day and per week. The per-task
// progress belongs to player progress.

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/RecordRef.h"
#include "config/enums/PlayerTaskType.h"
#include "foundation/json/Record.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class DailyStepChest
{
  public:
    // The range of day points over which the chest's bar fills; reached at pointsMax.
    int32_t pointsMin = 0;
    int32_t pointsMax = 0;
    Kelvo::AssetSystem::SpriteRef icon;
    std::vector<Data::RecordRef<Data::DropEntity>> dropEntities;

    KELVO_RECORD(DailyStepChest, KELVO_FIELD(pointsMin), KELVO_FIELD(pointsMax), KELVO_FIELD(icon),
                 KELVO_FIELD(dropEntities))
};

class WeeklyStepChest
{
  public:
    // Week points needed.
    int32_t points = 0;
    Kelvo::AssetSystem::SpriteRef icon;
    std::vector<Data::RecordRef<Data::DropEntity>> dropEntities;

    KELVO_RECORD(WeeklyStepChest, KELVO_FIELD(points), KELVO_FIELD(icon), KELVO_FIELD(dropEntities))
};

class DailyTask
{
  public:
    std::string id;
    PlayerTaskType type{};
    bool displayable = true;
    // The target count.
    int32_t count = 0;
    // Points the completed task grants.
    int32_t rewardPoints = 0;
    // Key of a format with "{0}" = count.
    std::string title;
    // The quest id after whose completion the task is offered.
    std::string unlocksWithQuestCompletion;

    // The localised format filled with count.
    std::string Title() const;

    KELVO_RECORD(DailyTask, KELVO_FIELD(id), KELVO_FIELD(type), KELVO_FIELD(displayable), KELVO_FIELD(count),
                 KELVO_FIELD(rewardPoints), KELVO_FIELD(title), KELVO_FIELD(unlocksWithQuestCompletion))
};

class DailyTasksConfiguration
{
  public:
    std::vector<DailyStepChest> stepDayChests;
    std::vector<WeeklyStepChest> stepWeekChests;
    std::vector<DailyTask> tasks;

    // The first task of that type, or none.
    const DailyTask* FindTaskByType(PlayerTaskType type) const;

    KELVO_RECORD(DailyTasksConfiguration, KELVO_FIELD(stepDayChests), KELVO_FIELD(stepWeekChests),
                 KELVO_FIELD(tasks))
};

} // namespace Ravik
