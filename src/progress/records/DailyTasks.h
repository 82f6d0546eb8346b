#pragma once
// The daily and weekly tasks' record of the save document (key "dailyTasks"):
// the current week (the day of the year of its Monday, and its year), the
// current day of the week (1 Monday to 7 Sunday), the points of the tasks
// claimed today and this week, and the day and week chests opened. The
// per-task counts of the day live in DailyTasksStorage ("dailyTasks.txt").
// Days and weeks follow the network clock's local time; the document's
// refresh rolls them over.
//
// A task is claimed once per day; the chest claims open only configured
// chests whose points were reached. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "config/enums/PlayerTaskType.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Ravik
{
class DailyTask;
}

namespace Ravik::ProgressRecords
{

class DailyTasks
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* ProgressBadTypeText =
        "Progress.DailyTasks.GetTaskProgress({0}) type is bad!";
    static constexpr const char* ClaimedBadTypeText = "Progress.DailyTasks.GetTaskClaimed({0}) type is bad!";
    static constexpr const char* SetClaimedBadTypeText =
        "Progress.DailyTasks.SetTaskClaimed({0}) type is bad!";
    static constexpr const char* AddBadTypeText = "DailyTasks.AddTaskProgress({0}, {1}) type is bad!";
    static constexpr const char* NoTaskText = "Progress.DailyTasks: no task of type {0} is configured!";
    static constexpr const char* DayChestsOpenedText =
        "Progress.DailyTasks.ClaimDailyChestsUpToIndex({0}) Chests Already Opened[{1}]!";
    static constexpr const char* WeekChestsOpenedText =
        "Progress.DailyTasks.ClaimWeeklyChestsUpToIndex({0}) Chests Already Opened[{1}]!";
    static constexpr const char* DayChestsNotReachedText =
        "Progress.DailyTasks.ClaimDailyChestsUpToIndex({0}) chests not reached! Points[{1}] Chests[{2}]";
    static constexpr const char* WeekChestsNotReachedText =
        "Progress.DailyTasks.ClaimWeeklyChestsUpToIndex({0}) chests not reached! Points[{1}] Chests[{2}]";
    static constexpr const char* AlreadyClaimedText =
        "Progress.DailyTasks.SetTaskClaimed({0}) already claimed today!";

    // --- Clock values of the network local now ---
    // 1 Monday .. 7 Sunday.
    static int32_t DayOfWeekNow();
    // 00:00:01 of this week's Monday.
    static Engine::DateTime WeekStartNow();
    static int32_t SecondsToEndOfDay();
    static int32_t SecondsToEndOfWeek();

    // --- Static values and operations on the current document ---
    static int32_t DayPoints();
    static int32_t WeekPoints();
    static int32_t DayChestsOpened();
    static int32_t WeekChestsOpened();
    // Today's count of the task of `type`; -1 (logged) for None or a type
    // without a task.
    static int32_t GetTaskProgress(PlayerTaskType type);
    static bool GetTaskClaimed(PlayerTaskType type);
    // Claims today's task of `type` once its count reached the target, adds
    // its points to the day and the week and saves; false (logged) otherwise.
    static bool SetTaskClaimed(PlayerTaskType type);
    static bool HasUnclaimedTasks();
    static bool HasUnclaimedChests();
    static bool HasUnclaimedAny() { return HasUnclaimedTasks() || HasUnclaimedChests(); }
    // Opens the day (week) chests from the opened count up to `number` - 1,
    // granting what they drop, and saves; false (logged), nothing changed,
    // for a number at or below the opened count, beyond the configured
    // chests or the points reached, or when nothing drops.
    static bool ClaimDailyChestsUpToIndex(int32_t number, std::vector<ItemPtr>& rewards);
    static bool ClaimWeeklyChestsUpToIndex(int32_t number, std::vector<ItemPtr>& rewards);

    // A new document: the current week.
    void Initialize();
    // Rolls the week and the day over; true when anything changed.
    bool refresh();
    // Counts today's task of `type` (the storage writes its file); false for
    // None or a type without a task.
    bool AddTaskProgress(PlayerTaskType type, int32_t count);

    int32_t CurrentDay() const { return currentDay; }
    int32_t CurrentWeekStartDayOfYear() const { return currentWeekStartDayOfYear; }

  private:
    static DailyTasks& Current();
    static const DailyTask* Task(PlayerTaskType type);
    static bool ClaimChests(bool week, int32_t number, std::vector<ItemPtr>& rewards);

    int32_t currentWeekStartDayOfYear = -1;
    int32_t currentDay = 1;
    int32_t currentDayPoints = 0;
    int32_t currentWeekPoints = 0;
    int32_t dailyChestsOpened = 0;
    int32_t weeklyChestsOpened = 0;
    // The year of the week's Monday: the day of the year alone repeats a year
    // later. 0 in documents written before it was kept.
    int32_t currentWeekStartYear = 0;

    KELVO_RECORD(DailyTasks, KELVO_FIELD(currentWeekStartDayOfYear, Private, KeyName()),
                 KELVO_FIELD(currentDay, Private, KeyName()),
                 KELVO_FIELD(currentDayPoints, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(currentWeekPoints, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(dailyChestsOpened, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(weeklyChestsOpened, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(currentWeekStartYear, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
