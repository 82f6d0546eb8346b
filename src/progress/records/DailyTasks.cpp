/*
 * Turns daily task progress into day and week points, and those points into opened chests.
 * Progress arrives by task type, is resolved to a configured task id and counted in
 * DailyTasksStorage under today's weekday number; claiming a task adds its reward points, which
 * the chest claims compare with the configured thresholds. The static methods work on the record
 * of the current Progress document, while Initialize, refresh and AddTaskProgress work on the
 * instance. The getters return stored points without looking at the date, so refresh has to run
 * after midnight before they are read.
 */
#include "progress/records/DailyTasks.h"

#include <algorithm>
#include <cctype>

#include "config/Configuration.h"
#include "config/DailyTasksConfiguration.h"
#include "config/DropEntity.h"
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
    // The weekday value counts from Sunday as 0, so adding 6 modulo 7 makes Monday the start:
    // Sunday 0 gives 6, Monday 1 gives 0, Wednesday 3 gives 2.
    return (static_cast<int32_t>(now.DayOfWeek()) + 6) % 7;
}
} // namespace

int32_t DailyTasks::DayOfWeekNow()
{
    return DaysSinceMonday(Kelvo::NetworkDateTime::Now()) + 1;
}

Engine::DateTime DailyTasks::WeekStartNow()
{
    // One clock reading serves both the date and the weekday; two readings around midnight could
    // combine values of different days.
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    // On a Wednesday two whole days are taken off today's midnight and one second is added, which
    // gives Monday 00:00:01.
    return now.Date()
        .AddTicks(-int64_t(DaysSinceMonday(now)) * Engine::TimeSpan::TicksPerDay)
        .AddTicks(Engine::TimeSpan::TicksPerSecond);
}

int32_t DailyTasks::SecondsToEndOfDay()
{
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    // The division drops the fraction, so 18:00 gives 21600 and the last half second of the day
    // already gives 0.
    return static_cast<int32_t>((Engine::TimeSpan::TicksPerDay - now.TimeOfDay().Ticks()) /
                                Engine::TimeSpan::TicksPerSecond);
}

int32_t DailyTasks::SecondsToEndOfWeek()
{
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    // Today counts as a whole day here and its elapsed part is taken off in the next step.
    // Wednesday 18:00 gives 7 - 2 = 5 days, that is 432000 - 64800 = 367200 seconds. The ticks of
    // several days don't fit 32 bits, hence the 64-bit values.
    const int64_t daysLeft = 7 - DaysSinceMonday(now);
    const int64_t ticks = daysLeft * Engine::TimeSpan::TicksPerDay - now.TimeOfDay().Ticks();
    return static_cast<int32_t>(ticks / Engine::TimeSpan::TicksPerSecond);
}

DailyTasks& DailyTasks::Current()
{
    return Progress::instance().dailyTasks();
}

// Null stands both for a missing configuration and for a type without a configured task, so
// callers can't tell the two apart.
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

// The error value -1 stays distinct from 0, a configured task that has no progress yet.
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
    // The day is read once so that the claimed check, the mark and the analytics event all refer
    // to the same day, even across midnight.
    const int32_t day = DayOfWeekNow();
    // The storage would mark it again and the points would be paid again.
    if (DailyTasksStorage::GetTaskClaimed(task->id, day))
    {
        Engine::Log::Error(Engine::Format(AlreadyClaimedText, type));
        return false;
    }
    // The mark comes before the points: if the storage refuses it, no points are added and the
    // document isn't saved.
    if (!DailyTasksStorage::SetTaskClaimed(task->id, day)) return false;
    Progress& progress = Progress::instance();
    DailyTasks& self = progress.dailyTasks();
    // The same reward feeds both totals. The day total is reset by each day change in refresh, the
    // week total only by a week change.
    self.currentDayPoints += task->rewardPoints;
    self.currentWeekPoints += task->rewardPoints;
    progress.Save();
    std::string name = ToText(type);
    // The lambda takes an unsigned char because std::tolower is undefined for negative char
    // values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Analytics::DailyTaskComplete(name, day);
    return true;
}

bool DailyTasks::HasUnclaimedTasks()
{
    auto configuration = RootSettings::Configuration();
    const auto* tasks = configuration ? configuration->general.dailyTasksConfiguration.get() : nullptr;
    if (!tasks) return false;
    const int32_t day = DayOfWeekNow();
    // A task counts here only if it is displayable, not yet claimed today and has reached its
    // target count; the first match ends the search.
    for (const auto& task : tasks->tasks)
        if (task.displayable && !DailyTasksStorage::GetTaskClaimed(task.id, day) &&
            DailyTasksStorage::GetProgressForTask(task.id, day) >= task.count)
            return true;
    return false;
}

bool DailyTasks::HasUnclaimedChests()
{
    auto configuration = RootSettings::Configuration();
    const auto* tasks = configuration ? configuration->general.dailyTasksConfiguration.get() : nullptr;
    if (!tasks) return false;
    const DailyTasks& self = Current();
    // Chests are opened in order, so an opened count of n covers indexes 0 to n - 1. With
    // thresholds 20, 40 and 60, 50 points and one chest opened, index 0 is passed over and index 1
    // gives true, since 50 >= 40 and 1 < 2.
    for (size_t i = 0; i < tasks->stepDayChests.size(); ++i)
        if (self.currentDayPoints >= tasks->stepDayChests[i].pointsMax &&
            self.dailyChestsOpened < int32_t(i) + 1)
            return true;
    for (size_t j = 0; j < tasks->stepWeekChests.size(); ++j)
        if (self.currentWeekPoints >= tasks->stepWeekChests[j].points &&
            self.weeklyChestsOpened < int32_t(j) + 1)
            return true;
    return false;
}

bool DailyTasks::ClaimDailyChestsUpToIndex(int32_t number, std::vector<ItemPtr>& rewards)
{
    return ClaimChests(false, number, rewards);
}

bool DailyTasks::ClaimWeeklyChestsUpToIndex(int32_t number, std::vector<ItemPtr>& rewards)
{
    return ClaimChests(true, number, rewards);
}

// Shared by the day and week claims; the flag selects the counter, the points and the chest list
// together. The number is a count of chests to have open afterwards, not an index.
bool DailyTasks::ClaimChests(bool week, int32_t number, std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    auto configuration = RootSettings::Configuration();
    const auto* tasks = configuration ? configuration->general.dailyTasksConfiguration.get() : nullptr;
    Progress& progress = Progress::instance();
    DailyTasks& self = progress.dailyTasks();
    // A reference into the record, so the assignment after the grant updates the saved counter
    // itself.
    int32_t& opened = week ? self.weeklyChestsOpened : self.dailyChestsOpened;
    const int32_t points = week ? self.currentWeekPoints : self.currentDayPoints;
    if (number < opened)
    {
        Engine::Log::Error(Engine::Format(week ? WeekChestsOpenedText : DayChestsOpenedText, number, opened));
        return false;
    }
    if (!tasks || number == opened) return false;
    // The size comparison has to stay in front of the indexing below, as its short circuit keeps
    // number - 1 inside the list. Number is above the opened count at this point, so with a count
    // of 0 or more the index isn't negative.
    const int32_t configured =
        static_cast<int32_t>(week ? tasks->stepWeekChests.size() : tasks->stepDayChests.size());
    // Only configured chests whose points were reached open.
    const bool reached =
        number <= configured && points >= (week ? tasks->stepWeekChests[size_t(number - 1)].points
                                                : tasks->stepDayChests[size_t(number - 1)].pointsMax);
    if (!reached)
    {
        Engine::Log::Error(Engine::Format(week ? WeekChestsNotReachedText : DayChestsNotReachedText, number,
                                          points, configured));
        return false;
    }
    std::vector<ItemPtr> granted;
    // With one chest opened and number 3, indexes 1 and 2 are rolled, so a single claim can
    // collect several chests.
    for (int32_t index = opened; index < number; ++index)
    {
        const auto& tables = week ? tasks->stepWeekChests[size_t(index)].dropEntities
                                  : tasks->stepDayChests[size_t(index)].dropEntities;
        for (const auto& ref : tables)
            if (const auto& table = ref.Get())
                if (auto item = table->Evaluate(*configuration, 0, 0, 1)) granted.push_back(item);
    }
    // A refused grant leaves the counter unchanged and rewards empty, so the same chests can be
    // claimed again later.
    if (!progress.AddItems(nullptr, granted)) return false;
    rewards = granted;
    opened = number;
    progress.Save();
    return true;
}

void DailyTasks::Initialize()
{
    // Only the week is set. currentDay keeps its default 1, so on a day other than Monday the
    // first refresh still moves it and reports a change.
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
    // The week is identified by its Monday, so New Year alone doesn't end it: on 1 January 2026
    // the start is still 29 December 2025, day 363 of 2025. A stored year of 0 means unknown and
    // doesn't count as a difference.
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
    // Reached with a difference only when the stored year was 0 and the week matched; the year is
    // filled in and the points are kept.
    if (currentWeekStartYear != year)
    {
        currentWeekStartYear = year;
        changed = true;
    }
    // After a week change currentDay is 1, so a rollover first noticed on a Wednesday also passes
    // through here and stores day 3. Within a week only the daily values are cleared and the
    // week's points and chests stay.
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
    // The count goes to the storage only; points change when the task is claimed.
    DailyTasksStorage::AddProgressToTask(task->id, DayOfWeekNow(), count);
    return true;
}

} // namespace Ravik::ProgressRecords
