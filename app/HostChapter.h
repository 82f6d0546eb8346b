#pragma once
// --play-chapter: the host's chapter run. Once the configuration has loaded
// and the progress started, a ChapterRun plays the chapter's levels through
// the main scene's level entry; the host prints one line per level and one
// for the run, and counts the errors logged meanwhile (any makes the run fail).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "HostOptions.h"
#include "battle/flow/autoplay/ChapterRun.h"

namespace Ravik::Host
{

class HostChapter
{
  public:
    // {0} quest id, {1} outcome, {2} level time, {3} kills, {4} experience,
    // {5} rewards handed over, {6} the next level and whether it is unlocked,
    // {7} cards dragged, {8} skip windows taken, {9} equipment slots filled
    // and {10} talent points spent at the entry.
    static constexpr const char* LevelLine = "ravik: chapter {0}: {1}, level time {2} s, killed {3}, experience {4}, "
                                             "rewards [{5}], {6}, cards dragged {7}, skips {8}, slots equipped {9}, "
                                             "talent points {10}\n";
    static constexpr const char* NextUnlockedText = "next level {0} unlocked";
    static constexpr const char* NextLockedText = "next level {0} locked";
    static constexpr const char* LastLevelText = "last level of its questline";
    static constexpr const char* NotSavedText = "; the progress was not saved after it";
    // {0} difficulty, {1} levels won, {2} levels entered, {3} why it ended.
    static constexpr const char* RunLine = "ravik: chapter {0}: {1} of {2} levels won in this run, {3}\n";
    static constexpr const char* AllCompletedText = "every level of the questline completed";
    static constexpr const char* StoppedLostText = "stopped at a level not won";
    static constexpr const char* StoppedCountText = "stopped after the levels asked for";
    static constexpr const char* LockedText = "the questline stays locked after the questlines before it";
    static constexpr const char* NoConfigurationLine = "ravik: chapter {0}: no configuration loaded to play it from\n";
    // The run's length, counted from the configuration's load: the frames
    // before it depend on how fast the content is checked, not on the seed.
    static constexpr const char* FramesLine = "ravik: chapter {0}: {1} frames, {2} s of game time\n";
    static constexpr const char* ErrorsLine = "ravik: chapter {0}: {1} error(s) logged during the run\n";

    HostChapter(const HostOptions& options, std::function<void(std::string_view)> report);
    ~HostChapter();
    HostChapter(const HostChapter&) = delete;
    HostChapter& operator=(const HostChapter&) = delete;

    // After each frame; `ready` once the configuration loaded and the progress started.
    void Frame(bool ready);
    // The run is over (its line printed), or cannot start.
    bool Done() const { return done; }
    // Tells the end of the run; false when it failed (an error logged, no configuration).
    bool Finish(bool configurationLoaded);

  private:
    const HostOptions& options;
    std::function<void(std::string_view)> report;
    std::unique_ptr<Battle::ChapterRun> run;
    bool done = false;
    int32_t errors = 0;
    int64_t frames = 0;
    double gameSeconds = 0;
    int sink = 0;
};

} // namespace Ravik::Host
