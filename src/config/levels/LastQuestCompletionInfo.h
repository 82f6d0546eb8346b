#pragma once
// The last quest the battle flow completed or quit, kept in memory for the
// world screen to react to after returning from a battle. Not stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/enums/EnumText.h"
#include "platform/time/DateTime.h"

namespace Ravik
{

enum class LevelCompletionState : int32_t
{
    Win = 0,
    Lose = 1,
    Quit = 2,
};

constexpr EnumTable<LevelCompletionState, 3> EnumNames(LevelCompletionState)
{
    using E = LevelCompletionState;
    return {false, {{{E::Win, "Win"}, {E::Lose, "Lose"}, {E::Quit, "Quit"}}}};
}
inline std::string ToText(LevelCompletionState value)
{
    return EnumText(value);
}

class LastQuestCompletionInfo
{
  public:
    // None until a quest is completed or quit.
    static const std::optional<std::string>& LevelID();
    static void SetLevelID(std::optional<std::string> id);
    static LevelCompletionState State();
    static void SetState(LevelCompletionState state);
    // UTC; the minimum date-time until set.
    static Engine::DateTime Date();
    static void SetDate(Engine::DateTime date);
    // Set by the world screen once it has reacted to the completion.
    static bool ForcedChapterPackShow();
    static void SetForcedChapterPackShow(bool value);

    // Stores the id and state, the network clock's UtcNow, and clears ForcedChapterPackShow.
    static void Set(std::string_view levelId, LevelCompletionState state);
    // Back to the empty start state (tests).
    static void Reset();
};

} // namespace Ravik
