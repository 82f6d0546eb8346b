/*
 * Turns the state of the running battle into injected presses, moves, releases and taps. Frame
 * first gives way to the tutorial lessons, then stops at a completed battle, answers a pause with
 * a tap, and otherwise carries on the current gesture or starts a new one. The gesture is kept in
 * step: -1 is idle, 1 to Moves are the drag's moves, and the value after that is the release.
 * PickCard fixes both ends of a drag when it presses, using AimPoint, which picks a spot in the
 * world and projects it to the screen.
 */
#include "battle/flow/autoplay/ScriptedPlayer.h"

#include <algorithm>
#include <vector>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/results/CanvasPlaySkipTimeToNextWave.h"
#include "battle/flow/tutorial/BattleTutorialController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "foundation/services/SettingsManager.h"
#include "platform/PlatformInfo.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

namespace
{

// The lane with the most monsters on it (the first of equals); none while all are empty.
const BattleCore::LaneController* BusiestLane(const BattleCore::LevelController& level)
{
    // The strict comparison keeps the earlier lane on a tie: counts of 2, 4 and 4 choose the
    // second lane. Unlike ForEachMonster, this takes the lane's count without testing who is
    // alive.
    const BattleCore::LaneController* busiest = nullptr;
    for (const BattleCore::LaneController* lane : level.lanes)
        if (lane && lane->MonstersCount() > 0 && (!busiest || lane->MonstersCount() > busiest->MonstersCount()))
            busiest = lane;
    return busiest;
}

// The ground positions of the living monsters on the lanes.
template <typename Visit> void ForEachMonster(const BattleCore::LevelController& level, Visit visit)
{
    // The lane is tested in the inner loop's condition, so a null lane is passed over with no turn
    // of the loop.
    for (const BattleCore::LaneController* lane : level.lanes)
        for (int32_t i = 0; lane && i < lane->MonstersCount(); ++i)
            if (const BattleCore::BattleMonster* monster = lane->GetMonster(i); monster && monster->IsAlive())
                if (const Engine::Object* body = monster->transform())
                {
                    // Works on a copy, so the monster does not move. With the height flattened,
                    // distances between monsters are measured along the ground.
                    Engine::Vector3 at = body->Position();
                    at.y = 0;
                    visit(*lane, at);
                }
}

// The monster with the most others within the crowd radius (the first of equals).
std::optional<Engine::Vector3> DensestPoint(const BattleCore::LevelController& level)
{
    std::vector<Engine::Vector3> points;
    ForEachMonster(level, [&](const BattleCore::LaneController&, Engine::Vector3 at) { points.push_back(at); });
    std::optional<Engine::Vector3> densest;
    // Starts below any possible crowd, so with at least one monster a point is found. Each monster
    // also counts itself.
    int32_t most = -1;
    // Squared distances are compared, which saves the root: offsets of 2 and 2 give 8, within 9,
    // while 3 and 1 give 10 and fall outside.
    const float radius2 = ScriptedPlayer::CrowdRadius * ScriptedPlayer::CrowdRadius;
    for (const Engine::Vector3& point : points)
    {
        int32_t crowd = 0;
        for (const Engine::Vector3& other : points)
            crowd += (other - point).SqrMagnitude() <= radius2;
        if (crowd > most)
        {
            most = crowd;
            densest = point;
        }
    }
    return densest;
}

// A point of the lane's ground at the mean depth of its monsters.
Engine::Vector3 LaneCrowdPoint(const BattleCore::LevelController& level, const BattleCore::LaneController& lane)
{
    float depth = 0;
    int32_t count = 0;
    ForEachMonster(level,
                   [&](const BattleCore::LaneController& on, Engine::Vector3 at)
                   {
                       // Lanes are told apart by address, so the lane passed in must be one of the
                       // level's own.
                       if (&on != &lane) return;
                       depth += at.z;
                       ++count;
                   });
    const Engine::Bounds box = lane.Bounds();
    // Monsters at depths 4 and 10 give 7. With no living monster on the lane its centre is used,
    // which also avoids dividing by zero.
    const float z = count > 0 ? depth / static_cast<float>(count) : box.center.z;
    // The mean can lie beyond the lane when monsters stand outside its box: a mean of 22 on a lane
    // from 0 to 20 becomes 20.
    return Engine::Vector3(box.center.x, 0, std::clamp(z, box.Min().z, box.Max().z));
}

std::optional<Engine::Vector2> OnScreen(Engine::Vector3 world)
{
    const Engine::Camera* camera = BattleCamera3D::Camera();
    if (!camera) return std::nullopt;
    // The projected depth is dropped, as pointer events need only x and y.
    const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return Engine::Vector2(screen.x, screen.y);
}

} // namespace

std::optional<Engine::Vector2> ScriptedPlayer::AimPoint(::SkillTargetingRavik kind)
{
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    const BattleCore::LaneController* lane = level ? BusiestLane(*level) : nullptr;
    // Applies to every kind, even cards cast on the player, so no card is spent on an empty field.
    // It also guarantees that level is set in the cases below.
    if (!lane) return std::nullopt;
    switch (kind)
    {
    case ::SkillTargetingRavik::Self:
    {
        Engine::Vector3 centre = level->Bounds().center;
        centre.y = 0;
        return OnScreen(centre);
    }
    case ::SkillTargetingRavik::Tower:
    {
        const BattleCore::TowerController* tower = lane->tower.Get();
        // With the lane's tower gone there is no aim, and PickCard goes on to the next card.
        if (!tower) return std::nullopt;
        Engine::Vector3 at = tower->GetObject()->Position();
        at.y = 0;
        return OnScreen(at);
    }
    case ::SkillTargetingRavik::Lane: return OnScreen(LaneCrowdPoint(*level, *lane));
    case ::SkillTargetingRavik::GroundPoint:
    {
        const auto densest = DensestPoint(*level);
        // The offset is a fraction of the screen height: with 0.1 on a screen 1000 high, a monster
        // at y 600 puts the finger at 500.
        auto screen = densest ? OnScreen(*densest) : std::nullopt;
        // The card aims a ground point above the finger: the finger goes below it.
        if (screen)
            screen->y -= SettingsManager::SkillTargetOffsetY() * static_cast<float>(Engine::PlatformInfo::ScreenHeight());
        return screen;
    }
    case ::SkillTargetingRavik::Battlefield:
    {
        // The same point as for ground cards, but with the finger right on it, without the offset.
        const auto densest = DensestPoint(*level);
        return densest ? OnScreen(*densest) : std::nullopt;
    }
    default:
        // A release of this kind casts nothing.
        return std::nullopt;
    }
}

// Returns true when this frame's input was a tap, and Frame then leaves the cards alone.
bool ScriptedPlayer::TapSkip()
{
    const LevelPlayController* battle = LevelPlayController::Current();
    const LevelWaveController* waves = battle ? battle->Waves() : nullptr;
    if (!waves || !waves->SkipTimeReady() || waves->Skipping())
    {
        // Cleared once the window closes or the skip begins, which lets the next window be tapped
        // again.
        skipTapped = false;
        return false;
    }
    const CanvasPlaySkipTimeToNextWave* control = skipControl.Get();
    // After the tap the answer is false for the rest of the window, so cards can be played
    // meanwhile.
    if (skipTapped || !control) return false;
    for (size_t i = 0; i < CanvasPlaySkipTimeToNextWave::ButtonCount; ++i)
    {
        const Engine::Animator* shown = control->animatorButtons[i].Get();
        const Engine::RectTransform* centre = control->buttonsCenter[i].Get();
        // Buttons not shown are passed over. If none is visible yet, skipTapped stays false and
        // the next frame tries again.
        if (!shown || !centre || !shown->GetBool(CanvasPlaySkipTimeToNextWave::animVisible)) continue;
        Engine::PointerInput::Tap(BattleTutorialController::ScreenCentre(*centre));
        skipTapped = true;
        ++skips;
        return true;
    }
    return false;
}

bool ScriptedPlayer::PickCard()
{
    const SkillCardsController* hand = this->hand.Get();
    if (!hand) return false;
    for (int32_t i = 0; i < hand->CardsCount(); ++i)
    {
        const SkillCardItem* card = hand->Card(i);
        if (!card || !card->AcceptsTouches() || card->IsReturning() || !card->Root()) continue;
        const BattleCore::BattleSkill* skill = card->BattleSkill();
        // A card whose skill still cools down (another card of it was just cast) waits.
        if (!skill || !skill->IsReady()) continue;
        const auto aim = skill ? AimPoint(skill->targetingRavik()) : std::nullopt;
        // A card without an aim does not end the search; a later card of another kind may have
        // one.
        if (!aim) continue;
        from = BattleTutorialController::ScreenCentre(*card->Root());
        // The aim is settled here and not followed afterwards, so monsters walking on during the
        // drag do not bend its path.
        to = *aim;
        Engine::PointerInput::Press(from);
        // The press takes this whole frame; the first move comes with the next one.
        step = 1;
        return true;
    }
    return false;
}

void ScriptedPlayer::Frame()
{
    const LevelPlayController* battle = LevelPlayController::Current();
    if (!battle || !battle->started) return;
    if (!found)
    {
        // Set before the lookups, so a component that is absent is not searched for again. This is
        // why nothing is looked up until the battle has started.
        found = true;
        const Engine::Runtime* runtime = Engine::Runtime::Current();
        script = runtime->FindComponentOfType<BattleTutorialController>(true);
        hand = runtime->FindComponentOfType<SkillCardsController>(true);
        skipControl = runtime->FindComponentOfType<CanvasPlaySkipTimeToNextWave>(true);
    }
    // Tested before the pause, so a battle paused during the lessons gets no tap at the centre of
    // the screen.
    if (const BattleTutorialController* tutorial = script.Get(); tutorial && tutorial->Enabled())
    {
        lessons.Frame(*tutorial);
        return;
    }
    if (battle->completed) return;
    if (battle->paused)
    {
        // A hint or panel holds the battle until the screen is touched.
        if (step >= 0) Engine::PointerInput::Release(to);
        // The gesture is given up, not resumed after the pause, and is not added to drags.
        step = -1;
        // 29 paused frames pass and the 30th taps. The count then restarts, so a battle still held
        // is tapped again 30 frames later.
        if (++touchWait < TouchFrames) return;
        touchWait = 0;
        const Engine::Vector2 centre(static_cast<float>(Engine::PlatformInfo::ScreenWidth()) / 2,
                                     static_cast<float>(Engine::PlatformInfo::ScreenHeight()) / 2);
        Engine::PointerInput::Tap(centre);
        return;
    }
    // Short pauses do not add up: each one gets its full wait.
    touchWait = 0;
    if (step < 0)
    {
        // Holds back the skip button as well as the cards. After a release ten idle frames pass
        // and the eleventh may act.
        if (settle > 0)
        {
            --settle;
            return;
        }
        if (!TapSkip()) PickCard();
        return;
    }
    if (step <= Moves)
    {
        // Goes in equal parts and ends exactly on the aim: from x 100 to 400, step 1 is at 150,
        // step 3 at 250 and step 6 at 400.
        Engine::PointerInput::Move(from + (to - from) * (static_cast<float>(step) / static_cast<float>(Moves)));
        ++step;
        return;
    }
    // Reached at step Moves + 1, the eighth frame of the gesture. The drag is counted whether or
    // not the card casts.
    Engine::PointerInput::Release(to);
    ++drags;
    step = -1;
    settle = SettleFrames;
}

} // namespace Ravik::Battle
