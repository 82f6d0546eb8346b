/*
 * Paces the lines by the wall time the caller passes in, and words each one by frames or by game
 * seconds.
 */
#include "BattleProgressLine.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Ravik::Host
{

bool BattleProgressLine::Due(double wallSeconds)
{
    if (wallSeconds < QuietSeconds) return false;
    // lastLine starts at -1, so the quiet time alone decides the first line; after one at 3.5 the
    // next waits until 4.5.
    if (lastLine >= 0 && wallSeconds < lastLine + IntervalSeconds) return false;
    lastLine = wallSeconds;
    return true;
}

std::string BattleProgressLine::Line(int64_t battleFrames, double battleSeconds, int32_t alive) const
{
    if (frames >= 0) return Engine::Format(FramesLine, quest, battleFrames, frames, alive);
    return Engine::Format(SecondsLine, quest, Engine::Numbers::Fixed(battleSeconds, 1),
                          Engine::Numbers::Fixed(seconds, 1), alive);
}

} // namespace Ravik::Host
