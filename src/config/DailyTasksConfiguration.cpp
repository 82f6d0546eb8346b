/*
 * Finds tasks by a linear scan and builds their titles afresh on each call from the text lookup
 * and the count.
 */
#include "config/DailyTasksConfiguration.h"

#include "foundation/services/TextLookup.h"
#include "platform/Text.h"

namespace Ravik
{

std::string DailyTask::Title() const
{
    return Engine::Format(Kelvo::TextLookup::Get(title), count);
}

const DailyTask* DailyTasksConfiguration::FindTaskByType(PlayerTaskType type) const
{
    for (const auto& task : tasks)
        if (task.type == type) return &task;
    return nullptr;
}

} // namespace Ravik
