/*
 * Builds chapter and quest ids from zero-based indexes, reads the indexes back out of a quest id,
 * and resolves titles and questlines. Ids carry one-based numbers, so building adds 1 and reading
 * subtracts 1.
 */
#include "config/levels/Chapter.h"

#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Data
{

namespace
{

// Puts Chapter::zero before numbers from 0 to zeroUpTo: with a limit of 9, 7 gets the prefix and
// 12 does not.
std::string Number(int64_t n, int64_t zeroUpTo)
{
    const std::string digits = std::to_string(n);
    return n <= zeroUpTo && n >= 0 ? Chapter::zero + digits : digits;
}

// Two characters at a position read as a number (white space around allowed,
// as the stored ids were always read).
bool ReadIndex(std::string_view id, size_t position, int32_t& index)
{
    // Checked first because substr throws when the position lies past the end.
    if (position + 2 > id.size()) return false;
    const auto value = Engine::Numbers::ParseInt32(id.substr(position, 2));
    if (!value) return false;
    index = *value - 1;
    return true;
}

} // namespace

std::string Chapter::Questline::QuestLevel::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

std::string Chapter::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

std::string Chapter::ChapterID(int32_t index)
{
    return Engine::Format(formatChapter, Number(int64_t(index) + 1, 8));
}

std::string Chapter::ChapterQuestID(int32_t chapterIndex, int32_t difficultyIndex, int32_t levelIndex)
{
    // Widening to 64 bits before adding 1 keeps the largest int32_t index from overflowing.
    return Engine::Format(formatQuest, Number(int64_t(chapterIndex) + 1, 9),
                          Number(int64_t(difficultyIndex) + 1, 9), Number(int64_t(levelIndex) + 1, 9));
}

bool Chapter::GetIndexesFromQuestID(std::string_view id, int32_t& chapterIndex, int32_t& difficulty,
                                    int32_t& levelIndex)
{
    chapterIndex = -1;
    difficulty = -1;
    levelIndex = -1;
    // Reads stop at the first failure, so after false the earlier outputs may already be set and
    // the rest stay -1.
    return ReadIndex(id, 1, chapterIndex) && ReadIndex(id, 4, difficulty) && ReadIndex(id, 7, levelIndex);
}

const Chapter::Questline* Chapter::GetQuestlineByDifficutly(Ravik::ProgressDifficulty difficulty) const
{
    // The first match wins; the pointer refers into questlines and the caller does not own it.
    for (const auto& questline : questlines)
        if (questline.difficulty == difficulty) return &questline;
    Engine::Log::Error(Engine::Format(QuestlineNotFoundText, difficulty));
    return nullptr;
}

} // namespace Data
