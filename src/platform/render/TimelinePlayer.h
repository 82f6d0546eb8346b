#pragma once
// A timeline player: authored animation tracks evaluated at the player's time.
// Its time can be set from outside (a controller driving it by its own clock);
// how the tracks evaluate at a time is authored content, so here the time and
// the number of times it was set are the state that tests read.

#include "platform/engine/Component.h"

namespace Engine
{

class TimelinePlayer : public Component
{
  public:
    TimelinePlayer() = default;
    TimelinePlayer(const TimelinePlayer&) = default;

    // Seconds from the timeline's start.
    double CurrentTime() const { return time; }
    // A non-finite time is refused (logged).
    void SetTime(double seconds);
    // Length of the authored timeline in seconds (0 when unknown).
    double Duration() const { return duration; }
    void SetDuration(double seconds) { duration = seconds; }
    int TimeWrites() const { return timeWrites; }

  private:
    double time = 0.0;
    double duration = 0.0;
    int timeWrites = 0;
};

} // namespace Engine
