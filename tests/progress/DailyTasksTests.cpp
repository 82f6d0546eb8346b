/*
 * Checks the rules of daily tasks on a chosen local date: when a day and a week roll over, how
 * progress leads to one claim and its points, and how chests open against those points. Most tests
 * set the clock through Day(), which also refreshes the progress document; a test that needs the
 * moment before the refresh calls AtLocal() and Refresh() itself. Tasks reads the current document
 * and the clock, while DailyTasksStorage keeps the task counts in a file of its own. That file
 * outlives a single document, so the fixture clears it around each test.
 */
#include "progress/SampleProgressFixture.h"

#include <filesystem>

#include "config/DailyTasksConfiguration.h"
#include "foundation/json/JSON.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeZone.h"
#include "progress/storage/DailyTasksStorage.h"

namespace
{

using Tasks = Ravik::Progress::DailyTasks;
using Ravik::DailyTasksStorage;
using Ravik::PlayerTaskType;

// The storage is cleared on both sides of a test, so a count left by an earlier run can't raise
// this test's progress and nothing is left for the next one.
struct DailyTasksTest : ProgressTest::LocalTimeProgressFixture<-5>
{
    void SetUp() override
    {
        LocalTimeProgressFixture::SetUp();
        DailyTasksStorage::ClearStorage();
        // Emptied last, so that what the setup itself logs can't satisfy a later check for an
        // error.
        log.Clear();
    }
    void TearDown() override
    {
        DailyTasksStorage::ClearStorage();
        LocalTimeProgressFixture::TearDown();
    }
    // The local day, with the document's refresh run.
    static void Day(int year, int month, int day)
    {
        // Noon keeps the chosen date far from both midnights; tests of the boundary set their own
        // time.
        AtLocal(year, month, day, 12, 0, 0);
        Ravik::Progress::Refresh();
    }
    // Gives the newest event of that name, or null if there is none. The pointer leads into the
    // recorder's own list, so read it before anything else is recorded.
    const Ravik::Analytics::Event* LastEvent(const std::string& name) const
    {
        const Ravik::Analytics::Event* found = nullptr;
        for (const auto& event : analytics->events)
            if (event.name == name) found = &event;
        return found;
    }
};

TEST_F(DailyTasksTest, ANewDocumentOnAWednesdayStartsItsDayAtItsFirstRefresh)
{
    // The fixture's document was made on Wednesday 1 January 2025.
    EXPECT_EQ(P().dailyTasks().CurrentDay(), 3);
    // The week of Wednesday 1 January 2025 began on Monday 30 December 2024, so the stored number
    // is day 365 of leap year 2024 and not a day of 2025.
    EXPECT_EQ(P().dailyTasks().CurrentWeekStartDayOfYear(), Engine::DateTime(2024, 12, 30).DayOfYear());
}

TEST_F(DailyTasksTest, WeeksStartOnLocalMondaysAndAreKnownByTheirMonday)
{
    Day(2025, 12, 28);
    // 28 December 2025 is a Sunday. Thirty stamina is the task's full target and its claim is
    // worth 20 points, which gives the coming Monday something to reset.
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::UseStamina, 30, true));
    ASSERT_TRUE(Tasks::SetTaskClaimed(PlayerTaskType::UseStamina));
    ASSERT_EQ(Tasks::WeekPoints(), 20);

    // In the last second of Sunday both countdowns read 1, and Sunday is day 7 rather than 0.
    AtLocal(2025, 12, 28, 23, 59, 59);
    EXPECT_EQ(Tasks::DayOfWeekNow(), 7);
    EXPECT_EQ(Tasks::SecondsToEndOfWeek(), 1);
    EXPECT_EQ(Tasks::SecondsToEndOfDay(), 1);

    // Midnight already belongs to the new week: the refresh makes it day 1, drops both point
    // totals and leaves no task file. The countdown restarts at a full 604800 seconds instead of
    // reading 0.
    AtLocal(2025, 12, 29, 0, 0, 0);
    Ravik::Progress::Refresh();
    EXPECT_EQ(P().dailyTasks().CurrentDay(), 1);
    EXPECT_EQ(P().dailyTasks().CurrentWeekStartDayOfYear(), 363);
    EXPECT_EQ(Tasks::DayPoints(), 0);
    EXPECT_EQ(Tasks::WeekPoints(), 0);
    EXPECT_FALSE(std::filesystem::exists(DailyTasksStorage::FilePath()));
    EXPECT_EQ(Tasks::SecondsToEndOfWeek(), 7 * 86400);

    Day(2026, 1, 5);
    EXPECT_EQ(P().dailyTasks().CurrentWeekStartDayOfYear(), 5);
}

TEST_F(DailyTasksTest, TheSameMondayOfALaterYearIsANewWeek)
{
    // 29 December 2025 and 29 December 2031 are both Mondays, day 363 of their year.
    Day(2025, 12, 29);
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::UseStamina, 30, true));
    ASSERT_TRUE(Tasks::SetTaskClaimed(PlayerTaskType::UseStamina));
    Day(2031, 12, 29);
    EXPECT_EQ(P().dailyTasks().CurrentWeekStartDayOfYear(), 363);
    // The week's day number is 363 before and after, so a reset decided by that number alone would
    // keep the old 20 points.
    EXPECT_EQ(Tasks::WeekPoints(), 0);
}

TEST_F(DailyTasksTest, ProgressOfWednesdayReadsZeroOnThursdayBeforeTheRefresh)
{
    Day(2025, 12, 31);
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, 7, true));
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::DefeatMonsters), 7);
    // Only the clock moves here. The zero therefore comes from the read itself noticing that the
    // count belongs to another day, not from a reset of the document.
    AtLocal(2026, 1, 1, 0, 0, 1);
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::DefeatMonsters), 0);
    Ravik::Progress::Refresh();
    EXPECT_EQ(P().dailyTasks().CurrentDay(), 4);
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::DefeatMonsters), 0);
}

TEST_F(DailyTasksTest, ATaskIsClaimedOnceAtItsTargetForItsPoints)
{
    Day(2025, 12, 31);
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::UseStamina, 29, true));
    EXPECT_FALSE(Tasks::SetTaskClaimed(PlayerTaskType::UseStamina));
    // The refusal names the progress of 29 against the target of 30, and leaves the points alone.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(DailyTasksStorage::ClaimNotCompletedText,
                                                                     "task_stamina", 3, 29, 30)));
    EXPECT_EQ(Tasks::DayPoints(), 0);

    EXPECT_FALSE(Tasks::HasUnclaimedTasks());
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::UseStamina, 1, true));
    EXPECT_TRUE(Tasks::HasUnclaimedAny());
    ASSERT_TRUE(Tasks::SetTaskClaimed(PlayerTaskType::UseStamina));
    EXPECT_TRUE(Tasks::GetTaskClaimed(PlayerTaskType::UseStamina));
    EXPECT_FALSE(Tasks::HasUnclaimedTasks());
    EXPECT_EQ(Tasks::DayPoints(), 20);
    EXPECT_EQ(Tasks::WeekPoints(), 20);
    // The asserts on the pointer and on the parameter count come before the indexing, since a
    // missing event would otherwise be dereferenced.
    const auto* event = LastEvent(Ravik::Analytics::DailyTaskCompleteEvent);
    ASSERT_TRUE(event);
    ASSERT_EQ(event->parameters.size(), 2u);
    EXPECT_EQ(std::get<std::string>(event->parameters[0].value), "usestamina");
    EXPECT_EQ(std::get<int64_t>(event->parameters[1].value), 3);

    // The progress still stands at its target, so it is the claimed mark that refuses the second
    // claim; the 20 points aren't added again.
    EXPECT_FALSE(Tasks::SetTaskClaimed(PlayerTaskType::UseStamina));
    EXPECT_EQ(Tasks::DayPoints(), 20);
    EXPECT_EQ(Tasks::WeekPoints(), 20);
    EXPECT_EQ(P().ToJSON()["dailyTasks"]["currentWeekPoints"]->AsInt(), 20);
}

TEST_F(DailyTasksTest, CountsReachTheirTasksAndLoginsStopAtTheTarget)
{
    Day(2025, 12, 31);
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::Login, 1, true));
    EXPECT_FALSE(P().AddTaskProgress(PlayerTaskType::Login, 1, true));
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::Login), 1);
    EXPECT_FALSE(Counted(PlayerTaskType::Login) > 1);

    // Asked of the daily tasks directly. A type of None is an error, and its progress reads -1,
    // which sets it apart from a task that merely stands at 0.
    EXPECT_FALSE(P().dailyTasks().AddTaskProgress(PlayerTaskType::None, 2));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(Tasks::AddBadTypeText, PlayerTaskType::None, 2)));
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::None), -1);
    // No task of that type: nothing counted, nothing written.
    EXPECT_FALSE(P().dailyTasks().AddTaskProgress(PlayerTaskType::ResetAllTalents, 1));

    // A gold gain counts its task into the file.
    std::filesystem::remove(DailyTasksStorage::FilePath());
    // The file was removed just before, so its return shows that the gold gain wrote it. It holds
    // two entries, the login counted above and the gold.
    ASSERT_TRUE(P().general()._AddGold(150));
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::AquireGold), 150);
    ProgressTest::StorageWritten();
    ASSERT_TRUE(std::filesystem::exists(DailyTasksStorage::FilePath()));
    EXPECT_EQ(DailyTasksStorage::Load()->tasksProgress.size(), 2u);

    // Large grants stop the count at its bound rather than wrapping it negative.
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::AquireGold, INT32_MAX, true));
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::AquireGold, INT32_MAX, true));
    // 150 plus INT32_MAX doesn't fit an int32, so the first grant already reaches the bound. The
    // second still succeeds and changes nothing.
    EXPECT_EQ(Tasks::GetTaskProgress(PlayerTaskType::AquireGold), INT32_MAX);
}

TEST_F(DailyTasksTest, DayChestsOpenUpToTheNumberGivenWithinTheReachedPoints)
{
    Day(2025, 12, 31);
    const auto& chests = Config()->general.dailyTasksConfiguration->stepDayChests;
    ASSERT_EQ(chests.size(), 3u);
    ASSERT_EQ(chests[2].pointsMax, 150);
    // Points and opened chests are set by editing the document's JSON and loading it back. With
    // 150 points and one chest open, the second and third chests are left to claim.
    auto document = P().ToJSON();
    document["dailyTasks"]["currentDayPoints"]->SetAsInt(150);
    document["dailyTasks"]["dailyChestsOpened"]->SetAsInt(1);
    Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    ASSERT_EQ(Tasks::DayPoints(), 150);
    EXPECT_TRUE(Tasks::HasUnclaimedChests());

    std::vector<ItemPtr> rewards;
    // The argument is a number of chests counted from 1, not an array index: 1 and 0 don't go
    // beyond the one already open, and 4 is more than the three configured.
    EXPECT_FALSE(Tasks::ClaimDailyChestsUpToIndex(1, rewards));
    EXPECT_FALSE(Tasks::ClaimDailyChestsUpToIndex(0, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Tasks::DayChestsOpenedText, 0, 1)));
    EXPECT_FALSE(Tasks::ClaimDailyChestsUpToIndex(4, rewards));
    EXPECT_EQ(Tasks::DayChestsOpened(), 1);

    ASSERT_TRUE(Tasks::ClaimDailyChestsUpToIndex(3, rewards));
    // Only the newly opened chests pay, the second and the third, with one reward for each of
    // their drop tables.
    EXPECT_EQ(rewards.size(), chests[1].dropEntities.size() + chests[2].dropEntities.size());
    EXPECT_EQ(Tasks::DayChestsOpened(), 3);
    EXPECT_FALSE(Tasks::HasUnclaimedChests());
    EXPECT_FALSE(Tasks::ClaimDailyChestsUpToIndex(3, rewards));
    EXPECT_EQ(Tasks::DayChestsOpened(), 3);

    // The week chest waits for its points.
    EXPECT_FALSE(Tasks::ClaimWeeklyChestsUpToIndex(1, rewards));
    EXPECT_EQ(Tasks::WeekChestsOpened(), 0);
}

} // namespace
