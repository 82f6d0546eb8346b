// The quest lookups of the configuration: every walk goes chapters in order,
// questlines in their order inside the chapter, levels in order.

#include "config/Configuration.h"
#include "config/levels/Level.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

using Ravik::ProgressDifficulty;
using QuestLevel = Configuration::Quests::QuestLevel;

// The result points into the configuration's own lists, so it holds only while those lists stay
// unchanged.
const QuestLevel* Configuration::FindQuestByID(std::string_view id) const
{
    for (const auto& chapter : quests.questline)
    {
        if (!chapter) continue;
        for (const auto& questline : chapter->questlines)
            for (const auto& quest : questline.quests)
                if (quest.id == id) return &quest;
    }
    Engine::Log::Error(Engine::Format(FindQuestByIDNotFoundText, id));
    return nullptr;
}

int32_t Configuration::Quests::QuestCount() const
{
    int32_t count = 0;
    for (const auto& chapter : questline)
        if (chapter)
            for (const auto& line : chapter->questlines)
                count += int32_t(line.quests.size());
    return count;
}

// Builds the id from positions instead of returning a stored one. Both positions count from zero
// and an unset chapter still takes one: a match on the third level of a line in the second chapter
// passes 1, the line's difficulty as a number, and 2.
std::optional<std::string> Configuration::Quests::GetIDByLevelID(std::string_view lid) const
{
    for (size_t c = 0; c < questline.size(); ++c)
    {
        const auto& chapter = questline[c].Get();
        if (!chapter) continue;
        for (const auto& line : chapter->questlines)
            for (size_t l = 0; l < line.quests.size(); ++l)
                if (line.quests[l].id == lid)
                    return Chapter::ChapterQuestID(int32_t(c), int32_t(line.difficulty), int32_t(l));
    }
    Engine::Log::Error(Engine::Format(GetIDByLevelIDNotFoundText, lid));
    return std::nullopt;
}

// The two outputs are written during the walk, not just on a match. After a miss they hold the
// last position visited, or -1 and Normal when there are no chapters, so test the pointer before
// using them.
const QuestLevel* Configuration::Quests::FindLevelByID(std::string_view lid, int32_t& chapterIndex,
                                                       ProgressDifficulty& difficulty) const
{
    chapterIndex = -1;
    difficulty = ProgressDifficulty::Normal;
    for (size_t c = 0; c < questline.size(); ++c)
    {
        chapterIndex = int32_t(c);
        const auto& chapter = questline[c].Get();
        if (!chapter)
        {
            // The log counts chapters from 1, whereas chapterIndex counts from 0.
            Engine::Log::Message(Engine::Format(ChapterNotSetText, int64_t(c) + 1));
            continue;
        }
        for (const auto& line : chapter->questlines)
        {
            difficulty = line.difficulty;
            for (const auto& quest : line.quests)
                if (quest.id == lid) return &quest;
        }
    }
    Engine::Log::Error(Engine::Format(FindLevelByIDNotFoundText, lid));
    return nullptr;
}

// Gives the limit for difficulty indexes: GetDifficultyQuestAtIndex finds a level for 0 up to this
// count minus 1.
int32_t Configuration::Quests::GetDifficultyQuestCount(ProgressDifficulty difficulty) const
{
    int32_t count = 0;
    for (const auto& chapter : questline)
        if (chapter)
            for (const auto& line : chapter->questlines)
                if (line.difficulty == difficulty) count += int32_t(line.quests.size());
    return count;
}

// Treats the questlines of one difficulty as a single list running across chapters. With three
// such levels in chapter 0 and four in chapter 1, index 4 passes 0 to 2, meets 3 at level 0 and
// stops at chapter 1, level 1. A negative or too large index matches nothing and is not logged
// here.
const QuestLevel* Configuration::Quests::GetDifficultyQuestAtIndex(ProgressDifficulty difficulty,
                                                                   int32_t index, int32_t& chapterIndex,
                                                                   int32_t& levelIndex) const
{
    int32_t running = 0;
    for (size_t c = 0; c < questline.size(); ++c)
    {
        const auto& chapter = questline[c].Get();
        if (!chapter) continue;
        for (const auto& line : chapter->questlines)
        {
            if (line.difficulty != difficulty) continue;
            for (size_t l = 0; l < line.quests.size(); ++l, ++running)
                if (running == index)
                {
                    chapterIndex = int32_t(c);
                    levelIndex = int32_t(l);
                    return &line.quests[l];
                }
        }
    }
    chapterIndex = -1;
    levelIndex = -1;
    return nullptr;
}

// The inverse of GetDifficultyQuestAtIndex: both must skip and count the same lines, or an index
// taken here would lead to another level there. If an id occurs twice in the difficulty, its first
// position counts.
int32_t Configuration::Quests::GetDifficultyIndexForQuest(ProgressDifficulty difficulty,
                                                          std::string_view lid) const
{
    int32_t running = 0;
    for (const auto& chapter : questline)
    {
        if (!chapter) continue;
        for (const auto& line : chapter->questlines)
        {
            if (line.difficulty != difficulty) continue;
            for (const auto& quest : line.quests)
            {
                if (quest.id == lid) return running;
                ++running;
            }
        }
    }
    Engine::Log::Error(Engine::Format(DifficultyIndexNotFoundText, difficulty, lid));
    return -1;
}

// Hands out the chapter itself instead of its index and logs a miss. The level is stored inside
// that chapter, so holding the shared pointer also keeps the level in memory.
const QuestLevel* Configuration::Quests::GetQuestByDifficultyIndex(ProgressDifficulty difficulty,
                                                                   int32_t difficultyIndex,
                                                                   std::shared_ptr<Chapter>& chapter) const
{
    int32_t chapterIndex = -1;
    int32_t levelIndex = -1;
    if (const QuestLevel* quest =
            GetDifficultyQuestAtIndex(difficulty, difficultyIndex, chapterIndex, levelIndex))
    {
        chapter = questline[size_t(chapterIndex)].Get();
        return quest;
    }
    chapter = nullptr;
    Engine::Log::Error(Engine::Format(QuestByDifficultyIndexNotFoundText, difficulty, difficultyIndex));
    return nullptr;
}

// Matches by address, not by id: pass a reference obtained from these lists, since a copy of the
// level is not found. Normal is also the answer after a miss, told apart only by the log.
ProgressDifficulty Configuration::Quests::GetProgressDifficultyForQuest(const QuestLevel& level) const
{
    for (const auto& chapter : questline)
    {
        if (!chapter) continue;
        for (const auto& line : chapter->questlines)
            for (const auto& quest : line.quests)
                if (&quest == &level) return line.difficulty;
    }
    Engine::Log::Error(Engine::Format(DifficultyForQuestNotFoundText, level.id));
    return ProgressDifficulty::Normal;
}

// Walks twice, because the index can be counted only once the difficulty is settled. A level at
// Normal index 5 that is also the first level of another difficulty, listed later, yields that
// difficulty and index 0.
bool Configuration::Quests::TryGetProgressDifficultyForQuest(const Level& level, ProgressDifficulty& diff,
                                                             int32_t& indexInDifficulty) const
{
    diff = ProgressDifficulty::Normal;
    indexInDifficulty = 0;
    bool found = false;
    // Every questline holding the level sets the difficulty: the last one wins.
    for (const auto& chapter : questline)
    {
        if (!chapter) continue;
        for (const auto& line : chapter->questlines)
            for (const auto& quest : line.quests)
                if (quest.level.Get().get() == &level)
                {
                    diff = line.difficulty;
                    found = true;
                }
    }
    if (found)
    {
        int32_t running = 0;
        for (const auto& chapter : questline)
        {
            if (!chapter) continue;
            for (const auto& line : chapter->questlines)
            {
                if (line.difficulty != diff) continue;
                for (const auto& quest : line.quests)
                {
                    // If the level occurs more than once in the chosen difficulty, its first place
                    // there gives the index.
                    if (quest.level.Get().get() == &level)
                    {
                        indexInDifficulty = running;
                        return true;
                    }
                    ++running;
                }
            }
        }
    }
    diff = ProgressDifficulty::Normal;
    indexInDifficulty = 0;
    Engine::Log::Error(Engine::Format(DifficultyForQuestNotFoundText, level.id));
    return false;
}

} // namespace Data
