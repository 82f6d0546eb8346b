/*
 * Keeps one process-wide record of the latest quest result behind static accessors. Set replaces
 * the whole record at once, while the single setters change one field and leave the rest,
 * including the date, as they were.
 */
#include "config/levels/LastQuestCompletionInfo.h"

#include "foundation/services/NetworkDateTime.h"

namespace Ravik
{

namespace
{
struct Info
{
    std::optional<std::string> levelID;
    LevelCompletionState state = LevelCompletionState::Win;
    Engine::DateTime date = Engine::DateTime::MinValue();
    bool forcedChapterPackShow = false;
};

// Created with its defaults on the first call, so no static initialisation order matters.
Info& Current()
{
    static Info info;
    return info;
}
} // namespace

// The reference is to the live record: a later Set, SetLevelID or Reset changes what it shows.
const std::optional<std::string>& LastQuestCompletionInfo::LevelID()
{
    return Current().levelID;
}
void LastQuestCompletionInfo::SetLevelID(std::optional<std::string> id)
{
    Current().levelID = std::move(id);
}
LevelCompletionState LastQuestCompletionInfo::State()
{
    return Current().state;
}
void LastQuestCompletionInfo::SetState(LevelCompletionState state)
{
    Current().state = state;
}
Engine::DateTime LastQuestCompletionInfo::Date()
{
    return Current().date;
}
void LastQuestCompletionInfo::SetDate(Engine::DateTime date)
{
    Current().date = date;
}
bool LastQuestCompletionInfo::ForcedChapterPackShow()
{
    return Current().forcedChapterPackShow;
}
void LastQuestCompletionInfo::SetForcedChapterPackShow(bool value)
{
    Current().forcedChapterPackShow = value;
}

void LastQuestCompletionInfo::Set(std::string_view levelId, LevelCompletionState state)
{
    Info& info = Current();
    // The text is copied, so the caller's view need not outlive the call.
    info.levelID = std::string(levelId);
    info.state = state;
    info.date = Kelvo::NetworkDateTime::UtcNow();
    info.forcedChapterPackShow = false;
}

void LastQuestCompletionInfo::Reset()
{
    Current() = Info{};
}

} // namespace Ravik
