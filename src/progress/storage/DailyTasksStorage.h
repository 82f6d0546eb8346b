#pragma once
// The daily tasks' progress of the current day, kept on the device only in
// "dailyTasks.txt" (never in the save document or the cloud): one record per
// task and day of the week, in the order the records were created. The file is
// first written by the first counted progress or claim.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"

namespace Ravik
{

class DailyTaskProgress
{
  public:
    // The daily task's id in the configuration.
    std::string id;
    // Local day of the week, 1 Monday to 7 Sunday.
    int32_t day = 0;
    // Progress counted so far; may exceed the target.
    int32_t count = 0;
    bool claimed = false;

    KELVO_RECORD(DailyTaskProgress, KELVO_FIELD(id), KELVO_FIELD(day), KELVO_FIELD(count, NonNegative()), KELVO_FIELD(claimed))
};

class DailyTasksStorage
{
  public:
    static constexpr const char* FileName = "dailyTasks.txt";
    static constexpr const char* AddEmptyIdText = "DailyTasksStorage.AddProgressToTask({0}, {1}, {2}) id is null or empty!";
    static constexpr const char* ClaimNotFoundText = "DailyTasksStorage.SetTaskClaimed({0}, {1}) NOT found!";
    static constexpr const char* ClaimNotCompletedText =
        "DailyTasksStorage.SetTaskClaimed({0}, {1}) task not completed! Points[{2}/{3}]";

    std::vector<DailyTaskProgress> tasksProgress;

    // The loaded storage (read from the file on first use).
    static DailyTasksStorage& instance();
    static std::string FilePath();
    static std::shared_ptr<DailyTasksStorage> Load();
    // Writes the kept storage at the end of the frame (once however often it
    // changed in it).
    void Save() const;
    // Forgets the loaded storage and deletes the file.
    static void ClearStorage();

    // The record's claimed flag / count; false / 0 without a record.
    static bool GetTaskClaimed(const std::string& tid, int32_t day);
    static int32_t GetProgressForTask(const std::string& tid, int32_t day);
    // Adds to the record of (tid, day), created at 0 when missing, and saves;
    // an empty id is refused with an error.
    static void AddProgressToTask(const std::string& tid, int32_t day, int32_t count);
    // Marks a record whose count reached the configured task's target as
    // claimed and saves; false (logged) for a missing record or task, or a
    // count below the target.
    static bool SetTaskClaimed(const std::string& tid, int32_t day);

  private:
    DailyTaskProgress* Find(const std::string& tid, int32_t day);
    static std::shared_ptr<DailyTasksStorage>& Held();

    KELVO_RECORD(DailyTasksStorage, KELVO_FIELD(tasksProgress))
};

} // namespace Ravik
