#pragma once
// Plays the battle tutorial's lessons as a player does: while a lesson holds
// time for its card, it presses the card, drags it in a few frames onto the
// point the tutorial's hand shows and lets go there; a release that did not
// cast is tried again. Driven after each frame; does nothing while no
// tutorial script runs.

#include <cstdint>

#include "platform/math/Vector2.h"

namespace Ravik::Battle
{

class BattleTutorialController;

class TutorialLessonPlayer
{
  public:
    // After each frame: the next step of the gesture of the lesson waiting.
    void Frame();
    // The same, with the battle scene's script already found.
    void Frame(const BattleTutorialController& script);
    int32_t LessonsPlayed() const { return played; }
    // The script ran in this battle (the step was not finished at the entry).
    bool Ran() const { return ran; }

  private:
    static constexpr int32_t Moves = 6;
    // Frames a release is given to cast before the gesture is tried again.
    static constexpr int32_t CastFrames = 30;

    int32_t step = -1;
    int32_t waited = 0;
    int32_t played = 0;
    bool ran = false;
    Engine::Vector2 from, to;
};

} // namespace Ravik::Battle
