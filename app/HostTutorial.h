#pragma once
// --tutorial: the host plays the battle tutorial's lessons as a player does.
// While a lesson holds time for its card, it presses the card, drags it in a
// few frames onto the point the tutorial's hand shows and lets go there; a
// release that did not cast is tried again. It tells the lessons played and
// whether the step was marked.

#include "battle/flow/autoplay/TutorialLessonPlayer.h"

namespace Ravik::Host
{

inline constexpr const char* TutorialQuestId = "C01D01L01";
// Game seconds a --tutorial run plays without --frames or --seconds: the
// first level and its lessons are over well before.
inline constexpr double TutorialDefaultSeconds = 240;
// {0} lessons played, {1} how many there are, {2} the step's state.
inline constexpr const char* TutorialLine = "ravik: battle tutorial: {0} of {1} lessons played, step BattleTutorial {2}\n";
inline constexpr const char* TutorialMarkedText = "marked finished and saved";
inline constexpr const char* TutorialMarkedUnsavedText = "marked finished, not saved";
inline constexpr const char* TutorialNotMarkedText = "not marked (the next entry of the first level repeats the lessons)";
inline constexpr const char* TutorialFinishedAlreadyText =
    "finished already: the first level played as any other, without lessons";

} // namespace Ravik::Host
