// The host playing the first chapter with --play-chapter: every level of the
// questline entered in order from a new player's progress (the questlines
// its unlock rules require first), one line per level, the same output for
// the same seed, and the progress carried through the save from one host
// run to the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostChapter.h"
#include "HostMain.h"
#include "HostOptions.h"
#include "config/levels/Chapter.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

namespace
{

struct ChapterRun
{
    int exit = 0;
    std::string out;
    std::string err;
    // The per-level lines, without their ends of line.
    std::vector<std::string> levels;
};

ChapterRun Play(const std::vector<std::string>& extra, const std::string& dataDir)
{
    std::vector<std::string> args = {"--data-dir", dataDir};
    args.insert(args.end(), extra.begin(), extra.end());
    ChapterRun run;
    Ravik::Host::HostConsole console{[&](std::string_view t) { run.out += t; },
                                     [&](std::string_view t) { run.err += t; }, false};
    run.exit = Ravik::Host::RunHost(args, console);
    Engine::StoredSettings::Discard();
    Engine::AppStorage::Reset();
    const std::string start = "ravik: chapter C";
    for (size_t at = run.out.find(start); at != std::string::npos; at = run.out.find(start, at + 1))
        run.levels.push_back(run.out.substr(at, run.out.find('\n', at) - at));
    return run;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(HostChapter, ANewPlayerWinsEveryNormalLevelInOrderAndTheSameSeedPrintsTheSameOutput)
{
    RavikTest::TempDir first, second;
    const ChapterRun run = Play({"--play-chapter", "Normal", "--seed", "1"}, (first.Path() / "data").string());
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_GE(run.levels.size(), 2u) << run.out;
    for (size_t i = 0; i < run.levels.size(); ++i)
    {
        const std::string& line = run.levels[i];
        EXPECT_TRUE(Has(line, "chapter " + Data::Chapter::ChapterQuestID(0, 0, int32_t(i)) + ": won")) << line;
        EXPECT_TRUE(Has(line, i + 1 < run.levels.size() ? "unlocked" : "last level of its questline")) << line;
        EXPECT_FALSE(Has(line, "not saved")) << line;
        // The lessons play the tutorial level; the scripted player drags the cards of the others.
        if (i > 0)
        {
            EXPECT_FALSE(Has(line, "cards dragged 0,")) << line;
        }
    }
    EXPECT_TRUE(Has(run.out, "levels won in this run, every level of the questline completed")) << run.out;

    const ChapterRun again = Play({"--play-chapter", "0", "--seed", "1"}, (second.Path() / "data").string());
    EXPECT_EQ(again.out, run.out);
}

TEST(HostChapter, ARunResumedAfterARestartCarriesTheSavedProgressAndPlaysWhatAnUnbrokenRunPlays)
{
    RavikTest::TempDir unbrokenDir, restartedDir;
    const std::vector<std::string> args = {"--play-chapter", "Normal", "--seed", "3"};
    const ChapterRun unbroken = Play(args, (unbrokenDir.Path() / "data").string());
    ASSERT_EQ(unbroken.exit, 0) << unbroken.out << unbroken.err;
    ASSERT_GE(unbroken.levels.size(), 2u) << unbroken.out;

    std::vector<std::string> firstOnly = args;
    firstOnly.insert(firstOnly.end(), {"--levels", "1"});
    const std::string data = (restartedDir.Path() / "data").string();
    const ChapterRun before = Play(firstOnly, data);
    ASSERT_EQ(before.exit, 0) << before.out << before.err;
    ASSERT_EQ(before.levels.size(), 1u) << before.out;
    EXPECT_TRUE(Has(before.out, Ravik::Host::HostChapter::StoppedCountText)) << before.out;

    // The second host starts from what the first saved: the progress line
    // counts the level, and the battles after it are the unbroken run's.
    const ChapterRun after = Play(args, data);
    ASSERT_EQ(after.exit, 0) << after.out << after.err;
    EXPECT_TRUE(Has(after.out, "ravik: campaign: levels completed: 1,")) << after.out;
    std::vector<std::string> resumed = before.levels;
    resumed.insert(resumed.end(), after.levels.begin(), after.levels.end());
    EXPECT_EQ(resumed, unbroken.levels);
}

TEST(HostChapter, ADifficultyTheChapterHasNotIsAnOptionError)
{
    for (const char* bad : {"7", "-1", "hell", "Normal,Hell", ""})
    {
        RavikTest::TempDir dir;
        const ChapterRun run = Play({"--play-chapter", bad}, (dir.Path() / "data").string());
        EXPECT_EQ(run.exit, 2) << bad;
        EXPECT_TRUE(Has(run.err, "--play-chapter takes Normal, Nightmare or Hell")) << bad << run.err;
    }
    std::string error;
    EXPECT_FALSE(Ravik::Host::ParseHostOptions({"--levels", "2"}, error));
    EXPECT_FALSE(Ravik::Host::ParseHostOptions({"--play-chapter", "Hell", "--battle", "C01D03L01"}, error));
    for (const char* count : {"--frames", "--seconds"})
    {
        error.clear();
        EXPECT_FALSE(Ravik::Host::ParseHostOptions({"--play-chapter", "Hell", count, "30"}, error)) << count;
        EXPECT_TRUE(Has(error, "takes no --frames or --seconds")) << error;
    }
    const auto o = Ravik::Host::ParseHostOptions({"--play-chapter", "2", "--levels", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->playChapter, Ravik::ProgressDifficulty::Hell);
    EXPECT_EQ(o->chapterLevels, 3);
    EXPECT_TRUE(Has(Ravik::Host::HostUsage(), "--play-chapter D"));
}
