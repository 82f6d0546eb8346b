/*
 * Keeps the player's campaign progress and answers which levels are started, completed or
 * unlocked. Callers pass level ids; Locate turns each into a place in the configuration and a
 * questId, and the progress records are stored under that questId. The index behind Locate is
 * rebuilt when the configuration changes, so a Location pointer must not be kept across calls that
 * may locate again. The instance methods change the record in memory and report success or change,
 * and the static methods at the end apply them to the current document and save it when needed.
 */
#include "progress/records/Quests.h"

#include <algorithm>
#include <optional>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/enums/UnlockTargetType.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/BattleCardProvider.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{

// The difficulties that refresh seeds into an empty pointer map.
constexpr ProgressDifficulty AllDifficulties[] = {ProgressDifficulty::Normal, ProgressDifficulty::Nightmare,
                                                  ProgressDifficulty::Hell};

// Returns a shared_ptr so that a caller holding it keeps alive the levels and questlines it points
// into.
std::shared_ptr<Data::Configuration> Config()
{
    return RootSettings::Configuration();
}

// The questline at a place of the campaign, or null when the campaign has none there.
const Data::Chapter::Questline* QuestlineAt(const Data::Configuration& configuration, int32_t chapter,
                                            int32_t questline)
{
    const auto& chapters = configuration.quests.questline;
    // The sign is tested before the cast, because a negative index would become a huge size_t.
    if (chapter < 0 || size_t(chapter) >= chapters.size()) return nullptr;
    const auto& record = chapters[size_t(chapter)].Get();
    if (!record || questline < 0 || size_t(questline) >= record->questlines.size()) return nullptr;
    // Points into the configuration, so it is valid only while the caller holds that
    // configuration.
    return &record->questlines[size_t(questline)];
}

// Sums `count` over the configured levels of one difficulty's questlines, or
// of every questline when no difficulty is given.
template <class Count>
int32_t SumOverLevels(std::optional<ProgressDifficulty> difficulty, Count count)
{
    const auto configuration = Config();
    if (!configuration) return 0;
    int32_t sum = 0;
    // The count callback may locate levels and so rebuild the index. This walk runs over the
    // configuration instead, so a rebuild does not disturb it.
    auto addLine = [&](const Data::Chapter::Questline& line) {
        for (const auto& level : line.quests) sum += count(level);
    };
    for (const auto& chapter : configuration->quests.questline)
        if (const auto& record = chapter.Get())
        {
            // A chapter without a questline of the requested difficulty adds nothing to the sum.
            if (!difficulty)
                for (const auto& line : record->questlines) addLine(line);
            else if (const auto* line = record->GetQuestlineByDifficutly(*difficulty))
                addLine(*line);
        }
    return sum;
}

} // namespace

// ---- Level index -------------------------------------------------------------

void Quests::RebuildIndex(const std::shared_ptr<Data::Configuration>& configuration)
{
    // Clearing the map invalidates each Location pointer handed out earlier.
    lidToID.clear();
    // Remembers which configuration the places belong to, so that Locate can notice a replacement.
    indexedConfiguration = configuration;
    const auto& chapters = configuration->quests.questline;
    for (size_t c = 0; c < chapters.size(); ++c)
    {
        const auto& chapter = chapters[c].Get();
        if (!chapter) continue;
        for (size_t q = 0; q < chapter->questlines.size(); ++q)
        {
            const auto& line = chapter->questlines[q];
            // try_emplace keeps the first place when a level id occurs twice. The questId is built
            // from chapter, difficulty and level position, not from the questline's position or
            // the level id, so progress belongs to the place rather than to the level that fills
            // it.
            for (size_t l = 0; l < line.quests.size(); ++l)
                lidToID.try_emplace(line.quests[l].id,
                                    Location{int32_t(c), int32_t(q), int32_t(l), line.difficulty,
                                             Data::Chapter::ChapterQuestID(
                                                 int32_t(c), int32_t(line.difficulty), int32_t(l))});
        }
    }
}

// The result points into lidToID and holds only until the next rebuild; callers that go on to
// other lookups copy it first. Null means there is no configuration or it has no such level.
const Quests::Location* Quests::Locate(std::string_view levelId)
{
    const auto configuration = Config();
    if (!configuration) return nullptr;
    // If the indexed configuration is gone, lock() gives null, which differs from the current one
    // and forces a rebuild.
    if (indexedConfiguration.lock() != configuration) RebuildIndex(configuration);
    // A hit still names that level at that place: content replaced in place moves levels.
    auto stillThere = [&](const Location& at)
    {
        const auto* line = QuestlineAt(*configuration, at.chapter, at.questline);
        return line && line->difficulty == at.difficulty && size_t(at.level) < line->quests.size() &&
               line->quests[size_t(at.level)].id == levelId;
    };
    if (auto found = lidToID.find(levelId); found != lidToID.end())
    {
        // A stale hit falls through to the rebuild below. If a level moved from position 3 to 4
        // within the same configuration object, the id check at position 3 fails and the new index
        // finds it at 4.
        if (stillThere(found->second)) return &found->second;
    }
    else
    {
        // Not indexed: the configuration's own search says whether it exists (and logs when not).
        int32_t chapterIndex = -1;
        ProgressDifficulty difficulty = ProgressDifficulty::Normal;
        // Asking first spares a full rebuild for an id that does not exist. The two outputs are
        // not used, since the rebuilt index supplies the place.
        if (!configuration->quests.FindLevelByID(levelId, chapterIndex, difficulty)) return nullptr;
    }
    RebuildIndex(configuration);
    auto found = lidToID.find(levelId);
    return found != lidToID.end() ? &found->second : nullptr;
}

// ---- Instance operations -------------------------------------------------------

std::optional<std::string> Quests::getIDByLevelID(std::string_view levelId)
{
    const Location* at = Locate(levelId);
    if (!at) return std::nullopt;
    // Returns a copy of the text, so the result survives a later rebuild of the index.
    return at->questId;
}

// Looking a level up also creates its record when it has none, so even the plain queries below can
// add a default record. Null is returned only when the level cannot be located.
Quests::LevelProgress* Quests::findOrCreateLevelProgresByLevelID(std::string_view levelId)
{
    const Location* at = Locate(levelId);
    if (!at) return nullptr;
    return &_levelsProgress.try_emplace(at->questId).first->second;
}

bool Quests::isLevelStarted(std::string_view levelId)
{
    const LevelProgress* record = findOrCreateLevelProgresByLevelID(levelId);
    return record && record->started;
}

bool Quests::isLevelCompleted(std::string_view levelId)
{
    const LevelProgress* record = findOrCreateLevelProgresByLevelID(levelId);
    return record && record->finished;
}

// Takes the stored key itself, not a level id. It skips the index, creates no record, and can
// therefore answer for a place the configuration no longer has.
bool Quests::isRawLevelCompleted(std::string_view questId) const
{
    const auto found = _levelsProgress.find(std::string(questId));
    return found != _levelsProgress.end() && found->second.finished;
}

Engine::DateTime Quests::getLevelUnlockDateTime(std::string_view levelId)
{
    const LevelProgress* record = findOrCreateLevelProgresByLevelID(levelId);
    // levelMarkCompleted writes this date on the level's first completion; until then, or for an
    // unknown level, the caller gets the default date.
    return record ? record->date : LevelProgress().date;
}

// Asks the unlock rules first and falls back to campaign order only when they have no entry for
// the level. In that order a level needs the one before it, and the first level of a chapter needs
// the last one of the previous chapter.
bool Quests::isLevelUnlocked(std::string_view levelId)
{
    const Location* found = Locate(levelId);
    const auto configuration = Config();
    if (!found || !configuration)
    {
        Engine::Log::Error(Engine::Format(LevelNotUnlockableText, levelId));
        return false;
    }
    // Copied: the answers below may rebuild the index.
    const Location at = *found;
    // An explicit answer wins over campaign order both ways: Locked holds even if the preceding
    // level is completed, and Unlocked opens the level even if it is not.
    switch (link.Document().unlocks().isUnlocked(Data::UnlockTargetType::ChapterQuest, at.questId))
    {
    case Data::UnlockResult::Unlocked:
        return true;
    case Data::UnlockResult::Locked:
        return false;
    case Data::UnlockResult::NotFound:
        break;
    }
    if (at.level > 0)
    {
        const auto* line = QuestlineAt(*configuration, at.chapter, at.questline);
        // The level at position 3 opens once the one at position 2 is completed.
        return isLevelCompleted(line->quests[size_t(at.level) - 1].id);
    }
    // The opening level of the first chapter has no predecessor, so it is open in each questline
    // unless the unlock rules said Locked above.
    if (at.chapter == 0) return true;
    // The first level of a later chapter follows the questline at the same
    // position in the previous chapter; a campaign without one there keeps it locked.
    const auto* previous = QuestlineAt(*configuration, at.chapter - 1, at.questline);
    if (!previous || previous->quests.empty())
    {
        Engine::Log::Error(Engine::Format(LevelNotUnlockableText, levelId));
        return false;
    }
    // For chapter 2, questline 1, this is the last level of chapter 1, questline 1.
    return isLevelCompleted(previous->quests.back().id);
}

// A chapter is as open as the first level of its first questline; its other questlines play no
// part.
bool Quests::isChapterUnlocked(const Data::Chapter& chapter)
{
    if (chapter.questlines.empty() || chapter.questlines.front().quests.empty()) return false;
    return isLevelUnlocked(chapter.questlines.front().quests.front().id);
}

bool Quests::levelMarkStarted(std::string_view levelId, bool started)
{
    const auto questId = getIDByLevelID(levelId);
    if (!questId)
    {
        Engine::Log::Error(Engine::Format(MarkStartedNotFoundText, levelId, started));
        return false;
    }
    LevelProgress& record = _levelsProgress.try_emplace(*questId).first->second;
    // The campaign event is sent only on the change from not started to started, so the old flag
    // must be read before it is overwritten below. The plain start event goes out on each call,
    // replays included.
    if (!record.started && started) Analytics::LevelCampaignStart(*questId);
    Analytics::LevelStart(*questId);
    record.started = started;
    return true;
}

bool Quests::levelMarkCompleted(std::string_view levelId, bool finished)
{
    const Location* found = Locate(levelId);
    const auto configuration = Config();
    if (!found || !configuration)
    {
        Engine::Log::Error(Engine::Format(MarkCompleteNotFoundText, levelId, finished));
        return false;
    }
    // A copy, because the analytics and card calls below may lead to another lookup that rebuilds
    // the index.
    const Location at = *found;
    // Creates the record if needed, which the later at() calls rely on. The block runs only on the
    // first completion, so a replay changes neither the date nor the difficulty pointer.
    if (!_levelsProgress.try_emplace(at.questId).first->second.finished && finished)
    {
        _levelsProgress.at(at.questId).date = Kelvo::NetworkDateTime::UtcNow();
        const auto* line = QuestlineAt(*configuration, at.chapter, at.questline);
        // Starts at the completed level itself, so finishing the last level of the last chapter
        // leaves the pointer there. In a chapter of 10 levels, finishing {2, 4} moves it to {2,
        // 5}, and finishing {2, 9} moves it to {3, 0} if chapter 3 exists.
        DifficultyProgress next{at.chapter, at.level};
        if (size_t(at.level) + 1 < line->quests.size())
            next.levelIndex = at.level + 1;
        else if (size_t(at.chapter) + 1 < configuration->quests.questline.size())
            next = {at.chapter + 1, 0};
        setDifficultyProgress(at.difficulty, next.chapterIndex, next.levelIndex);
        // Without a card provider the campaign events are left out, but the pointer and the
        // completion are still recorded.
        if (const BattleCardProvider* cards = BattleCardProvider::Current())
        {
            Analytics::LevelCampaignComplete(at.questId, cards->CardsAvailable());
            // This event counts from 1: chapter 0, level 0 is reported as 1 and 1.
            Analytics::LevelCampaignComplete(at.chapter + 1, at.level + 1);
        }
    }
    Analytics::LevelComplete(at.questId);
    // Set last, because the first-completion test above needs the old value.
    _levelsProgress.at(at.questId).finished = finished;
    return true;
}

// Counts over the configured levels rather than the stored records, so progress kept for a removed
// place does not raise the total.
int32_t Quests::getLevelsComplete()
{
    return SumOverLevels(std::nullopt, [&](const auto& level) { return isLevelCompleted(level.id) ? 1 : 0; });
}

int32_t Quests::getLevelsCountPerDifficulty(ProgressDifficulty difficulty) const
{
    return SumOverLevels(difficulty, [](const auto&) { return 1; });
}

// ProgressRewards uses this count as a limit on the entries that can be claimed.
int32_t Quests::getLevelsCompletePerDifficulty(ProgressDifficulty difficulty)
{
    return SumOverLevels(difficulty, [&](const auto& level) { return isLevelCompleted(level.id) ? 1 : 0; });
}

// Reads a stored pointer and fits it to the current configuration without changing the map. A
// difficulty without an entry reads as {0, 0}.
void Quests::ReadPointer(const DifficultyMap& map, ProgressDifficulty difficulty, int32_t& chapterIndex,
                         int32_t& levelIndex)
{
    const auto found = map.find(difficulty);
    chapterIndex = found != map.end() ? found->second.chapterIndex : 0;
    levelIndex = found != map.end() ? found->second.levelIndex : 0;
    // Clamped to what the configuration holds now (it may have lost chapters or levels).
    const auto configuration = Config();
    // With nothing to clamp against, the stored values are returned as they are.
    if (!configuration) return;
    const auto& chapters = configuration->quests.questline;
    // With no chapters the inner minimum is -1 and the outer maximum brings it back to 0.
    chapterIndex = std::max(0, std::min(chapterIndex, int32_t(chapters.size()) - 1));
    int32_t length = 0;
    if (size_t(chapterIndex) < chapters.size())
        if (const auto& chapter = chapters[size_t(chapterIndex)].Get())
            if (const auto* line = chapter->GetQuestlineByDifficutly(difficulty))
                length = int32_t(line->quests.size());
    // The chapter is clamped first because its questline sets the level limit. A stored {7, 12}
    // with 5 chapters and 10 levels in the last one becomes {4, 9}.
    levelIndex = std::max(0, std::min(levelIndex, length - 1));
}

// Returns whether the map changed, which the static setters use to decide on saving. A first entry
// counts as a change even when it is {0, 0}.
bool Quests::WritePointer(DifficultyMap& map, ProgressDifficulty difficulty, int32_t chapterIndex,
                          int32_t levelIndex)
{
    const DifficultyProgress value{chapterIndex, levelIndex};
    auto [entry, added] = map.try_emplace(difficulty, value);
    if (added) return true;
    if (entry->second == value) return false;
    entry->second = value;
    return true;
}

void Quests::getDifficultyProgress(ProgressDifficulty difficulty, int32_t& chapterIndex,
                                   int32_t& levelIndex) const
{
    ReadPointer(difficultyProgress, difficulty, chapterIndex, levelIndex);
}

bool Quests::setDifficultyProgress(ProgressDifficulty difficulty, int32_t chapterIndex, int32_t levelIndex)
{
    return WritePointer(difficultyProgress, difficulty, chapterIndex, levelIndex);
}

void Quests::getDifficultyProgressLast(ProgressDifficulty difficulty, int32_t& chapterIndex,
                                       int32_t& levelIndex) const
{
    ReadPointer(difficultyProgressLast, difficulty, chapterIndex, levelIndex);
}

bool Quests::setDifficultyProgressLast(ProgressDifficulty difficulty, int32_t chapterIndex,
                                       int32_t levelIndex)
{
    return WritePointer(difficultyProgressLast, difficulty, chapterIndex, levelIndex);
}

bool Quests::setLastDifficulty(ProgressDifficulty value)
{
    if (lastDifficultySelected == value) return false;
    lastDifficultySelected = value;
    return true;
}

// Fills a pointer map only when it is entirely empty; a map holding some difficulties is left
// alone, and ReadPointer covers the missing ones. The result tells whether anything was added.
bool Quests::refresh()
{
    bool changed = false;
    for (DifficultyMap* map : {&difficultyProgress, &difficultyProgressLast})
        if (map->empty())
        {
            for (ProgressDifficulty difficulty : AllDifficulties)
                map->try_emplace(difficulty);
            changed = true;
        }
    return changed;
}

// ---- Static facade ------------------------------------------------------------------

Quests& Quests::Current()
{
    return Progress::instance().quests();
}

ProgressDifficulty Quests::LastSelectedDifficutly()
{
    return Current().lastDifficultySelected;
}

void Quests::SetLastSelectedDifficutly(ProgressDifficulty value)
{
    // Selecting the same difficulty again causes no save.
    if (Current().setLastDifficulty(value)) Progress::instance().Save();
}

// Computes the completed share of the campaign; no data of other players enters it. With 30 of 120
// levels completed the result is 0.25.
float Quests::AheadOfOtherPlayers()
{
    const auto configuration = Config();
    const int32_t total = configuration ? configuration->quests.QuestCount() : 0;
    // Avoids dividing by zero when the configuration is missing or has no levels.
    if (total <= 0) return 0;
    return std::clamp(float(Current().getLevelsComplete()) / float(total), 0.0f, 1.0f);
}

int32_t Quests::GetLevelsComplete()
{
    return Current().getLevelsComplete();
}

// Asks the unlock rules about the first level of the first chapter in that difficulty, using the
// same id form as the index. Unlike isLevelUnlocked, it has no fallback to campaign order.
bool Quests::IsDifficultyUnlocked(ProgressDifficulty difficulty)
{
    return Progress::Unlocks::IsUnlocked(Data::UnlockTargetType::ChapterQuest,
                                         Data::Chapter::ChapterQuestID(0, int32_t(difficulty), 0));
}

Engine::DateTime Quests::GetLevelUnlockDateTime(std::string_view levelId)
{
    return Current().getLevelUnlockDateTime(levelId);
}

bool Quests::IsRawLevelCompleted(std::string_view questId)
{
    return Current().isRawLevelCompleted(questId);
}

bool Quests::IsLevelStarted(std::string_view levelId)
{
    return Current().isLevelStarted(levelId);
}

bool Quests::IsLevelCompleted(std::string_view levelId)
{
    return Current().isLevelCompleted(levelId);
}

bool Quests::IsChapterUnlocked(const Data::Chapter& chapter)
{
    return Current().isChapterUnlocked(chapter);
}

bool Quests::IsLevelUnlocked(std::string_view levelId)
{
    return Current().isLevelUnlocked(levelId);
}

void Quests::MarkLevelStarted(std::string_view levelId)
{
    // Saves for each level that can be located, even if it was already marked as started.
    if (Current().levelMarkStarted(levelId, true)) Progress::instance().Save();
}

void Quests::MarkLevelCompleted(std::string_view levelId)
{
    Progress& document = Progress::instance();
    // An unknown level ends here, so neither the AFK rewards nor the save file is touched.
    if (!document.quests().levelMarkCompleted(levelId, true)) return;
    // Runs after the completion is recorded and before the save, so one save covers both steps.
    document.afkRewards().TryRefreshOpenDate();
    document.Save();
}

int32_t Quests::GetLevelsCountPerDifficulty(ProgressDifficulty difficulty)
{
    return Current().getLevelsCountPerDifficulty(difficulty);
}

int32_t Quests::GetLevelsCompletePerDifficulty(ProgressDifficulty difficulty)
{
    return Current().getLevelsCompletePerDifficulty(difficulty);
}

void Quests::GetDifficultyProgress(ProgressDifficulty difficulty, int32_t& chapterIndex, int32_t& levelIndex)
{
    Current().getDifficultyProgress(difficulty, chapterIndex, levelIndex);
}

void Quests::SetDifficultyProgress(ProgressDifficulty difficulty, int32_t chapterIndex, int32_t levelIndex)
{
    // An unchanged pointer is not saved again.
    if (Current().setDifficultyProgress(difficulty, chapterIndex, levelIndex)) Progress::instance().Save();
}

void Quests::GetDifficultyProgressLast(ProgressDifficulty difficulty, int32_t& chapterIndex,
                                       int32_t& levelIndex)
{
    Current().getDifficultyProgressLast(difficulty, chapterIndex, levelIndex);
}

void Quests::SetDifficultyProgressLast(ProgressDifficulty difficulty, int32_t chapterIndex,
                                       int32_t levelIndex)
{
    if (Current().setDifficultyProgressLast(difficulty, chapterIndex, levelIndex))
        Progress::instance().Save();
}

std::optional<std::string> Quests::GetIDByLevelID(std::string_view levelId)
{
    return Current().getIDByLevelID(levelId);
}

} // namespace Ravik::ProgressRecords
