#pragma once
// A player for the running battle, driven after each frame, who plays only
// through injected pointer events, as a finger does. While the wave
// director's skip window is open it taps the skip button of a lane the next
// wave uses, once a window. Otherwise, with no gesture under way and monsters
// on the lanes, it takes the first ready card of the hand and drags it in a
// few frames to the aim its kind asks for: the lane with the most monsters
// (at their mean depth on it), that lane's tower for tower cards, the
// densest point of the monsters for point and battlefield cards, the field's
// centre for cards cast on the player; then lets go there. A battle held by a
// hint or panel gets a touch at the screen's centre. During the battle
// tutorial it plays the lessons instead. Deterministic: it reads only the
// battle's state. Main thread only.

#include <cstdint>
#include <optional>

#include "battle/flow/autoplay/TutorialLessonPlayer.h"
#include "config/battle/SkillTargetingRavik.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Ravik::Battle
{

class BattleTutorialController;
class CanvasPlaySkipTimeToNextWave;
class SkillCardsController;

class ScriptedPlayer
{
  public:
    // Frames of a drag from the card to its aim.
    static constexpr int32_t Moves = 6;
    // Frames after a release before the next card is picked up: the hand
    // takes the card back or fills its slot meanwhile.
    static constexpr int32_t SettleFrames = 10;
    // Frames a hint or panel holding the battle is looked at before the screen is touched.
    static constexpr int32_t TouchFrames = 30;
    // World units around a monster counted as its crowd, for point cards.
    static constexpr float CrowdRadius = 3;

    // After each frame of the battle scene; one player serves one battle.
    void Frame();
    // Drags let go over an aim, skip buttons tapped.
    int32_t Drags() const { return drags; }
    int32_t Skips() const { return skips; }

    // Where a card of that kind is aimed now, on the screen; none while no
    // monster is on a lane, or for a kind a release cannot cast.
    static std::optional<Engine::Vector2> AimPoint(::SkillTargetingRavik kind);

  private:
    bool TapSkip();
    bool PickCard();

    // The battle scene's tutorial script, hand and skip control, found once
    // the battle has started.
    bool found = false;
    Engine::Handle<BattleTutorialController> script;
    Engine::Handle<SkillCardsController> hand;
    Engine::Handle<CanvasPlaySkipTimeToNextWave> skipControl;

    TutorialLessonPlayer lessons;
    int32_t step = -1;
    int32_t settle = 0;
    int32_t touchWait = 0;
    bool skipTapped = false;
    int32_t drags = 0;
    int32_t skips = 0;
    Engine::Vector2 from, to;
};

} // namespace Ravik::Battle
