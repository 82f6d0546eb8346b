/*
 * Sets a timeline player's time; NaN and infinities are logged and leave both the time and the
 * write count as they were.
 */
#include "platform/render/TimelinePlayer.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Engine
{

namespace
{
constexpr const char* BadTimeText = "TimelinePlayer.SetTime({0}) refused: not a finite time";
}

void TimelinePlayer::SetTime(double seconds)
{
    if (!std::isfinite(seconds))
    {
        Log::Error(Format(BadTimeText, seconds));
        return;
    }
    time = seconds;
    ++timeWrites;
}

} // namespace Engine
