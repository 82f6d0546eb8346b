/*
 * Reads and changes the finished flags of tutorial steps. The static functions act on the current
 * record and save a single-step change only when the instance call reports one; clearing
 * everything saves even when nothing was stored.
 */
#include "progress/records/Tutorial.h"

#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

bool Tutorial::isFinished(TutorialStep step) const
{
    const auto found = finishedItems.find(step);
    return found != finishedItems.end() && found->second;
}

bool Tutorial::setFinished(TutorialStep step, bool value)
{
    // Clearing a step that has no entry adds a false one, which counts as a change.
    auto [entry, added] = finishedItems.try_emplace(step, value);
    if (added) return true;
    if (entry->second == value) return false;
    entry->second = value;
    return true;
}

Tutorial& Tutorial::Current()
{
    return Progress::instance().tutorial();
}

bool Tutorial::IsFinished(TutorialStep step)
{
    return Current().isFinished(step);
}

void Tutorial::SetFinished(TutorialStep step)
{
    if (Current().setFinished(step, true)) Progress::instance().Save();
}

void Tutorial::Clear(TutorialStep step)
{
    if (Current().setFinished(step, false)) Progress::instance().Save();
}

void Tutorial::Clear()
{
    Current().clear();
    Progress::instance().Save();
}

} // namespace Ravik::ProgressRecords
