/*
 * Counts progress per task and weekday in a list held in memory, and marks records as claimed once
 * they reach the configured target. Readers and writers share the one storage that `instance()`
 * loads, and look records up through `Find`. Changes take effect in memory at once, while the file
 * follows through `Save`. The configuration is consulted only when claiming, so progress is also
 * counted for ids it does not contain.
 */
#include "progress/storage/DailyTasksStorage.h"

#include <algorithm>
#include <cstdint>

#include "config/Configuration.h"
#include "config/DailyTasksConfiguration.h"
#include "config/RootSettings.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/storage/RewardStorageFile.h"

namespace Ravik
{

std::shared_ptr<DailyTasksStorage>& DailyTasksStorage::Held()
{
    static std::shared_ptr<DailyTasksStorage> held;
    return held;
}

DailyTasksStorage& DailyTasksStorage::instance()
{
    auto& held = Held();
    if (!held) held = Load();
    return *held;
}

std::string DailyTasksStorage::FilePath()
{
    return RewardStorageFile::FullPath(FileName);
}

std::shared_ptr<DailyTasksStorage> DailyTasksStorage::Load()
{
    return RewardStorageFile::Load<DailyTasksStorage>(FileName);
}

void DailyTasksStorage::Save() const
{
    RewardStorageFile::SaveLater(FileName, Held());
}

void DailyTasksStorage::ClearStorage()
{
    Held().reset();
    RewardStorageFile::Delete(FileName);
}

// The pointer returned points into the vector, so it is good only until a record is added or the
// storage is cleared.
DailyTaskProgress* DailyTasksStorage::Find(const std::string& tid, int32_t day)
{
    for (auto& record : tasksProgress)
        if (record.id == tid && record.day == day) return &record;
    return nullptr;
}

bool DailyTasksStorage::GetTaskClaimed(const std::string& tid, int32_t day)
{
    const auto* record = instance().Find(tid, day);
    return record && record->claimed;
}

int32_t DailyTasksStorage::GetProgressForTask(const std::string& tid, int32_t day)
{
    const auto* record = instance().Find(tid, day);
    return record ? record->count : 0;
}

void DailyTasksStorage::AddProgressToTask(const std::string& tid, int32_t day, int32_t count)
{
    if (tid.empty())
    {
        Engine::Log::Error(Engine::Format(AddEmptyIdText, tid, day, count));
        return;
    }
    DailyTasksStorage& storage = instance();
    DailyTaskProgress* record = storage.Find(tid, day);
    if (!record)
    {
        storage.tasksProgress.push_back({tid, day, 0, false});
        // Taken after the insertion because growing the vector may move its records.
        record = &storage.tasksProgress.back();
    }
    // Counts stop at the 32-bit bounds instead of wrapping (a large gold grant
    // counted as gold gained would otherwise turn a count negative).
    record->count = static_cast<int32_t>(std::clamp<int64_t>(int64_t(record->count) + count, INT32_MIN, INT32_MAX));
    storage.Save();
}

bool DailyTasksStorage::SetTaskClaimed(const std::string& tid, int32_t day)
{
    DailyTasksStorage& storage = instance();
    DailyTaskProgress* record = storage.Find(tid, day);
    const DailyTask* task = nullptr;
    // Without a configuration `task` stays null, and the claim is refused below just like one for
    // an unknown id.
    if (auto configuration = RootSettings::Configuration(); configuration && configuration->general.dailyTasksConfiguration)
        for (const auto& candidate : configuration->general.dailyTasksConfiguration->tasks)
            if (candidate.id == tid)
            {
                task = &candidate;
                break;
            }
    if (!record || !task)
    {
        Engine::Log::Error(Engine::Format(ClaimNotFoundText, tid, day));
        return false;
    }
    // Reaching the target is enough: with a target of 5, a count of 4 is refused and 5 passes.
    if (record->count < task->count)
    {
        Engine::Log::Error(Engine::Format(ClaimNotCompletedText, tid, day, record->count, task->count));
        return false;
    }
    // Set only after both checks, so a refused claim changes nothing and asks for no write.
    record->claimed = true;
    storage.Save();
    return true;
}

} // namespace Ravik
