/*
 * Plays a chapter frame by frame through a ChapterRun, reports its levels and its end, and judges
 * the run by the errors logged. Frame does nothing until ready, makes the run on its first ready
 * call and stops advancing once it is done. The log sink counts errors for the object's whole
 * life, including those logged before the run starts. Finish reads the totals, so it belongs after
 * the last Frame.
 */
#include "HostChapter.h"
#include <chrono>
#include <cstdio>

#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/engine/Time.h"
#include "platform/Text.h"

namespace Ravik::Host
{

HostChapter::HostChapter(const HostOptions& options, std::function<void(std::string_view)> report)
    : options(options), report(std::move(report))
{
    sink = Engine::Log::AddSink(
        [this](const Engine::LogEntry& entry)
        {
            errors += static_cast<int>(entry.level) >= static_cast<int>(Engine::LogLevel::Error);
        });
}

HostChapter::~HostChapter()
{
    // The sink's lambda holds this, so it must not outlive the object.
    Engine::Log::RemoveSink(sink);
}

void HostChapter::Frame(bool ready)
{
    if (done || !ready) return;
    if (!run)
        run = std::make_unique<Battle::ChapterRun>(
            *options.playChapter, options.seed, static_cast<int32_t>(options.chapterLevels),
            [this](const Battle::ChapterRun::LevelResult& level)
            {
                std::string next = level.next.empty() ? std::string(LastLevelText)
                                   : Engine::Format(level.nextUnlocked ? NextUnlockedText : NextLockedText, level.next);
                if (!level.saved) next += NotSavedText;
                report(Engine::Format(LevelLine, level.questId, Battle::OutcomeText(level.outcome),
                                      Engine::Numbers::Fixed(level.levelTime, 3), level.killed,
                                      Engine::Numbers::Fixed(level.experience, 1), level.rewards, next, level.drags,
                                      level.skips, level.slotsEquipped, level.talentPoints));
            });
    ++frames;
    gameSeconds += Engine::Time::DeltaTime();
    run->Frame();
    if (!run->Done()) return;
    done = true;
    // The order decides: a lock comes first, then a loss, so 2 won of 3 played counts as lost even
    // if a next quest exists.
    const char* why = run->Locked()                ? LockedText
                      : run->Won() < run->Played() ? StoppedLostText
                      : run->NextQuest()           ? StoppedCountText
                                                   : AllCompletedText;
    report(Engine::Format(RunLine, ToText(*options.playChapter), run->Won(), run->Played(), why));
}

bool HostChapter::Finish(bool configurationLoaded)
{
    const std::string difficulty = ToText(*options.playChapter);
    if (!configurationLoaded)
    {
        report(Engine::Format(NoConfigurationLine, difficulty));
        return false;
    }
    report(Engine::Format(FramesLine, difficulty, frames, Engine::Numbers::Fixed(gameSeconds, 3)));
    if (errors > 0) report(Engine::Format(ErrorsLine, difficulty, errors));
    // A lost or locked chapter can still give true; a logged error or a run that was never made
    // gives false.
    return errors == 0 && run;
}

} // namespace Ravik::Host
