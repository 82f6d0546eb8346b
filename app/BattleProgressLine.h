#pragma once
// The progress line of a long --battle run, for standard error: a battle that
// has run longer than QuietSeconds of wall time tells, at most once per wall
// second, how far it has come (game seconds or frames done of the total asked
// for) and how many monsters are alive, so a long run is never silent.

#include <cstdint>
#include <string>
#include <utility>

namespace Ravik::Host
{

class BattleProgressLine
{
  public:
    static constexpr const char* SecondsLine = "ravik: battle {0}: {1} of {2} game seconds, {3} monsters alive\n";
    static constexpr const char* FramesLine = "ravik: battle {0}: {1} of {2} frames, {3} monsters alive\n";
    // Wall seconds a battle runs before its first line, and between two lines.
    static constexpr double QuietSeconds = 3;
    static constexpr double IntervalSeconds = 1;

    // quest: the quest id; frames: the frames asked for (-1: seconds decide).
    BattleProgressLine(std::string quest, int64_t frames, double seconds)
        : quest(std::move(quest)), frames(frames), seconds(seconds)
    {
    }

    // Whether a line is due at wallSeconds (counted from the battle's start);
    // true counts as the line printed.
    bool Due(double wallSeconds);
    // The line for the battle's frames and game seconds so far.
    std::string Line(int64_t battleFrames, double battleSeconds, int32_t alive) const;

  private:
    std::string quest;
    int64_t frames;
    double seconds;
    double lastLine = -1;
};

} // namespace Ravik::Host
