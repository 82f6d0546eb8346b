#include "progress/records/DailyTasks.h"

#include <algorithm>
#include <cctype>

#include "config/Configuration.h"
#include "config/DailyTasksConfiguration.h"
#include "config/RootSettings.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/storage/DailyTasksStorage.h"

namespace Ravik::ProgressRecords
{

namespace
{
int32_t DaysSinceMonday(const Engine::DateTime& now)
{
    return (static_cast<int32_t>(now.DayOfWeek()) + 6) % 7;
}
} // namespace

int32_t DailyTasks::DayOfWeekNow()
{
    return DaysSinceMonday(Kelvo::NetworkDateTime::Now()) + 1;
}

Engine::DateTime DailyTasks::WeekStartNow()
{
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    return now.Date()
        .AddTicks(-int64_t(DaysSinceMonday(now)) * Engine::TimeSpan::TicksPerDay)
        .AddTicks(Engine::TimeSpan::TicksPerSecond);
}

int32_t DailyTasks::SecondsToEndOfDay()
{
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    return static_cast<int32_t>((Engine::TimeSpan::TicksPerDay - now.TimeOfDay().Ticks()) /
                                Engine::TimeSpan::TicksPerSecond);
}

int32_t DailyTasks::SecondsToEndOfWeek()
{
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    const int64_t daysLeft = 7 - DaysSinceMonday(now);
    const int64_t ticks = daysLeft * Engine::TimeSpan::TicksPerDay - now.TimeOfDay().Ticks();
    return static_cast<int32_t>(ticks / Engine::TimeSpan::TicksPerSecond);
}

DailyTasks& DailyTasks::Current()
{
    return Progress::instance().dailyTasks();
}

const DailyTask* DailyTasks::Task(PlayerTaskType type)
{
    auto configuration = RootSettings::Configuration();
    const auto* tasks = configuration ? configuration->general.dailyTasksConfiguration.get() : nullptr;
    return tasks ? tasks->FindTaskByType(type) : nullptr;
}

int32_t DailyTasks::DayPoints()
{
    return Current().currentDayPoints;
}

int32_t DailyTasks::WeekPoints()
{
    return Current().currentWeekPoints;
}

int32_t DailyTasks::DayChestsOpened()
{
    return Current().dailyChestsOpened;
}

int32_t DailyTasks::WeekChestsOpened()
{
    return Current().weeklyChestsOpened;
}

int32_t DailyTasks::GetTaskProgress(PlayerTaskType type)
{
    if (type == PlayerTaskType::None)
    {
        Engine::Log::Error(Engine::Format(ProgressBadTypeText, type));
        return -1;
    }
    const auto* task = Task(type);
    if (!task)
    {
        Engine::Log::Error(Engine::Format(NoTaskText, type));
        return -1;
    }
    return DailyTasksStorage::GetProgressForTask(task->id, DayOfWeekNow());
}

bool DailyTasks::GetTaskClaimed(PlayerTaskType type)
{
    if (type == PlayerTaskType::None)
    {
        Engine::Log::Error(Engine::Format(ClaimedBadTypeText, type));
        return false;
    }
    const auto* task = Task(type);
    if (!task)
    {
        Engine::Log::Error(Engine::Format(NoTaskText, type));
        return false;
    }
    return DailyTasksStorage::GetTaskClaimed(task->id, DayOfWeekNow());
}

bool DailyTasks::SetTaskClaimed(PlayerTaskType type)
{
    if (type == PlayerTaskType::None)
    {
        Engine::Log::Error(Engine::Format(SetClaimedBadTypeText, type));
        return false;
    }
    const auto* task = Task(type);
    if (!task)
    {
        Engine::Log::Error(Engine::Format(NoTaskText, type));
        return false;
    }
    const int32_t day = DayOfWeekNow();
    // The storage would mark it again and the points would be paid again.
    if (DailyTasksStorage::GetTaskClaimed(task->id, day))
    {
        Engine::Log::Error(Engine::Format(AlreadyClaimedText, type));
        return false;
    }
    if (!DailyTasksStorage::SetTaskClaimed(task->id, day)) return false;
    Progress& progress = Progress::instance();
    DailyTasks& self = progress.dailyTasks();
    self.currentDayPoints += task->rewardPoints;
    self.currentWeekPoints += task->rewardPoints;
    progress.Save();
    std::string name = ToText(type);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Analytics::DailyTaskComplete(name, day);
    return true;
}

void DailyTasks::Initialize()
{
    const Engine::DateTime start = WeekStartNow();
    currentWeekStartDayOfYear = start.DayOfYear();
    currentWeekStartYear = start.Year();
}

bool DailyTasks::refresh()
{
    const Engine::DateTime start = WeekStartNow();
    const int32_t week = start.DayOfYear();
    const int32_t year = start.Year();
    const int32_t day = DayOfWeekNow();
    bool changed = false;
    if (week != currentWeekStartDayOfYear || (currentWeekStartYear != 0 && currentWeekStartYear != year))
    {
        currentDay = 1;
        currentDayPoints = 0;
        currentWeekPoints = 0;
        dailyChestsOpened = 0;
        weeklyChestsOpened = 0;
        currentWeekStartDayOfYear = week;
        currentWeekStartYear = year;
        DailyTasksStorage::ClearStorage();
        changed = true;
    }
    if (currentWeekStartYear != year)
    {
        currentWeekStartYear = year;
        changed = true;
    }
    if (day != currentDay)
    {
        currentDay = day;
        currentDayPoints = 0;
        dailyChestsOpened = 0;
        DailyTasksStorage::ClearStorage();
        changed = true;
    }
    return changed;
}

bool DailyTasks::AddTaskProgress(PlayerTaskType type, int32_t count)
{
    if (type == PlayerTaskType::None)
    {
        Engine::Log::Error(Engine::Format(AddBadTypeText, type, count));
        return false;
    }
    const auto* task = Task(type);
    if (!task) return false;
    DailyTasksStorage::AddProgressToTask(task->id, DayOfWeekNow(), count);
    return true;
}

} // namespace Ravik::ProgressRecords
