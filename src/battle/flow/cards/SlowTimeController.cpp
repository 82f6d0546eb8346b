/*
 * Picks and releases only set a flag; OnFrame derives the wanted scale from it and the battle
 * clock, then eases the shared time scale toward that.
 */
#include "battle/flow/cards/SlowTimeController.h"

#include "battle/clock/TimeManager.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace Ravik::Battle
{

using BattleCore::TimeManager;

void SlowTimeController::Transition(bool slowDown)
{
    if (Enabled()) slow = slowDown;
}

float SlowTimeController::TargetTimeScale() const
{
    // Returning the current scale makes OnFrame leave early, so easing does not disturb a pause.
    if (TimeManager::IsPaused()) return TimeManager::TimeScale();
    if (slow && settings) return settings->slowMinValue;
    return TimeManager::TimeScaleMax();
}

void SlowTimeController::OnFrame()
{
    const float current = TimeManager::TimeScale();
    const float target = TargetTimeScale();
    if (current == target) return;
    const float share = static_cast<float>(Engine::Time::UnscaledDeltaTime()) * EasePerSecond;
    TimeManager::SetTimeScale(Engine::Math::Lerp(current, target, share));
}

} // namespace Ravik::Battle
