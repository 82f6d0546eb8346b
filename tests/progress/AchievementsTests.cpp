/*
 * Checks achievements that count player actions, are claimed level by level for rewards and
 * points, and open chests once enough points are gathered. Actions enter through AddTaskProgress,
 * which also involves the daily tasks, or straight through the achievements' AddProgress. Claims
 * are then judged by the stored level, the leftover experience, the log and the analytics events.
 * Tests edit the shared sample configuration in place, so the fixture copies it in SetUp and puts
 * it back in TearDown. Refusals matter as much as successes: some log an error and others are
 * silent.
 */
#include "progress/SampleProgressFixture.h"

#include "config/AchievementsConfiguration.h"
#include "config/DropEntity.h"
#include "progress/storage/DailyTasksStorage.h"

namespace
{

using Achievements = Ravik::Progress::Achievements;
using Ravik::PlayerTaskType;

struct AchievementsTest : ProgressTest::LocalTimeProgressFixture<3>
{
    Ravik::AchievementsConfiguration kept;

    void SetUp() override
    {
        LocalTimeProgressFixture::SetUp();
        kept = Settings();
        Ravik::DailyTasksStorage::ClearStorage();
        // The refresh follows the clock change so that the daily state belongs to this day. The
        // log is cleared last, so tests that expect an empty log see just the messages they
        // caused.
        AtLocal(2025, 6, 4, 12, 0, 0);
        Ravik::Progress::Refresh();
        log.Clear();
    }
    void TearDown() override
    {
        Settings() = kept;
        Ravik::DailyTasksStorage::ClearStorage();
        LocalTimeProgressFixture::TearDown();
    }
    static Ravik::AchievementsConfiguration& Settings() { return *Config()->general.achievementsConfiguration; }
    // The reference points into the configured list, so take it again after the list is assigned,
    // grown or shrunk. Throws if no achievement counts defeated monsters.
    static Ravik::AchievementInfo& Defeat()
    {
        for (auto& achievement : Settings().achievements)
            if (achievement.taskType == PlayerTaskType::DefeatMonsters) return achievement;
        throw std::logic_error("the sample has an achievement of monsters defeated");
    }
    // Installs the current document with its achievements' chest points set.
    static void WithChestPoints(int points)
    {
        auto document = P().ToJSON();
        // Just the earned points change. The points already claimed stay in the document, so
        // chests opened earlier remain open.
        document["achievements"]["chestPoints"]->SetAsInt(points);
        Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
        ASSERT_EQ(Achievements::ChestExperience(), points);
    }
    static std::pair<int32_t, int32_t> Level(const std::string& id)
    {
        // Starting at -1 tells a call that leaves the outputs untouched from a real level 0 with
        // no experience.
        int32_t level = -1, exp = -1;
        Achievements::GetAchievementProgress(id, level, exp);
        return {level, exp};
    }
    std::vector<const Ravik::Analytics::Event*> Events(const std::string& name) const
    {
        std::vector<const Ravik::Analytics::Event*> found;
        for (const auto& event : analytics->events)
            if (event.name == name) found.push_back(&event);
        return found;
    }
};

TEST_F(AchievementsTest, LevelsAreClaimedOneByOneKeepingTheSurplus)
{
    // Alone, so that a legendary reward leaves no other achievement to claim.
    Settings().achievements = {Defeat()};
    auto& defeat = Defeat();
    defeat.levels.resize(2);
    defeat.levels[0].experience = 10;
    defeat.levels[1].experience = 20;
    const int32_t points = defeat.levels[0].rewardPoints + defeat.levels[1].rewardPoints;
    std::vector<ItemPtr> rewards;

    EXPECT_FALSE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_TRUE(log.Entries().empty()) << "no progress yet: refused without a message";
    EXPECT_EQ(Level(defeat.id), std::make_pair(0, 0));

    // 35 pays for both levels: the first takes 10 and leaves 25, the second takes 20 and leaves 5.
    // The stored level is the number of levels claimed and so also the index of the next one to
    // claim.
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, 35, true));
    EXPECT_TRUE(Achievements::HasUnclaimedAchievements());
    ASSERT_TRUE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(Level(defeat.id), std::make_pair(1, 25));
    ASSERT_TRUE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_EQ(Level(defeat.id), std::make_pair(2, 5));
    EXPECT_EQ(Achievements::ChestExperience(), points);
    EXPECT_FALSE(Achievements::HasUnclaimedAchievements());

    EXPECT_FALSE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Achievements::NoSuchLevelText, defeat.id, 2, 2)));
    EXPECT_EQ(Level(defeat.id), std::make_pair(2, 5));

    const auto events = Events(Ravik::Analytics::AchievementCompleteEvent);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<std::string>(events[1]->parameters[0].value), defeat.id);
    EXPECT_EQ(std::get<int64_t>(events[1]->parameters[1].value), 2);

    // Stored as {"lvl", "exp"} and read back.
    Settle();
    const auto stored = Kelvo::JSON::JSONNode::Parse(Ravik::Progress::GetRaw());
    EXPECT_EQ(stored["achievements"]["achievements"][defeat.id]->ToString(), R"({"lvl":2,"exp":5})");
    EXPECT_EQ(stored["achievements"]["chestPoints"]->AsInt(), points);
    // Unloading drops the progress held in memory, so the level read next has to come from the
    // stored text.
    Ravik::Progress::Unload();
    EXPECT_EQ(Level(defeat.id), std::make_pair(2, 5));
}

TEST_F(AchievementsTest, AClaimNeedsTheLevelReachedAndADrop)
{
    auto& defeat = Defeat();
    std::vector<ItemPtr> rewards;
    const int32_t required = defeat.levels[0].experience;
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, required - 1, true));
    EXPECT_FALSE(Achievements::HasUnclaimedAny());
    EXPECT_FALSE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Achievements::LevelNotReachedText, defeat.id, 0,
                                                                     required - 1, required)));
    // An id with no progress is refused without this message, unlike the entry at the end of the
    // test, which has progress but no configuration and logs an error.
    EXPECT_FALSE(Achievements::ClaimAchievementLevel("ach_unknown", rewards));
    EXPECT_FALSE(log.Contains(Engine::Format(Achievements::NoProgressText, "ach_unknown")));

    // Exactly the requirement is enough and leaves nothing over; a level that
    // drops nothing is refused with the record unchanged.
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, 1, true));
    const auto table = defeat.levels[0].dropEntity;
    defeat.levels[0].dropEntity = {};
    EXPECT_FALSE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, Engine::Format(Achievements::DroppedNothingText, defeat.id, 0)));
    // A claim that drops nothing must leave no trace: the experience stays at the requirement and
    // no points are added, so the same claim succeeds once the level has its table back.
    EXPECT_EQ(Level(defeat.id), std::make_pair(0, required));
    EXPECT_EQ(Achievements::ChestExperience(), 0);
    defeat.levels[0].dropEntity = table;
    ASSERT_TRUE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_EQ(Level(defeat.id), std::make_pair(1, 0));

    // An entry whose achievement left the configuration.
    const std::string id = defeat.id;
    std::erase_if(Settings().achievements, [&](const auto& achievement) { return achievement.id == id; });
    EXPECT_FALSE(Achievements::ClaimAchievementLevel(id, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Achievements::NotFoundText, id)));
}

TEST_F(AchievementsTest, ChestsOpenInListOrderUpToThePointsEarned)
{
    ASSERT_EQ(Settings().chestLevels.size(), 3u);
    ASSERT_EQ(Settings().chestLevels[2].count, 60);
    // The thresholds are 10, 30 and 60, and they count total points, not points for a single
    // chest.
    EXPECT_EQ(Achievements::NextChestExperience(), 10);
    WithChestPoints(35);
    EXPECT_TRUE(Achievements::HasUnclaimedChests());
    EXPECT_TRUE(Achievements::HasUnclaimedAny());

    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(Achievements::ClaimChest(rewards));
    EXPECT_EQ(rewards.size(), 1u);
    // Opening a chest spends no points; it moves the claimed mark to that chest's threshold. With
    // 35 points the marks 10 and 30 can be reached but 60 cannot, so the third claim is refused,
    // without a message.
    EXPECT_EQ(P().achievements().ChestPointsClaimed(), 10);
    EXPECT_EQ(Achievements::NextChestExperience(), 30);
    ASSERT_TRUE(Achievements::ClaimChest(rewards));
    EXPECT_EQ(P().achievements().ChestPointsClaimed(), 30);
    log.Clear();
    EXPECT_FALSE(Achievements::ClaimChest(rewards));
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(Achievements::HasUnclaimedChests());
    EXPECT_EQ(Achievements::NextChestExperience(), 60);

    WithChestPoints(60);
    ASSERT_TRUE(Achievements::ClaimChest(rewards));
    EXPECT_EQ(Achievements::NextChestExperience(), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Achievements::NoNextChestText));

    // A chest that drops nothing stays closed.
    Ravik::AchievementChestInfo empty;
    empty.count = 90;
    Settings().chestLevels.push_back(empty);
    WithChestPoints(100);
    // 100 points pass the new threshold of 90, so the missing drop alone keeps this chest closed,
    // and the claimed mark stays at 60.
    EXPECT_FALSE(Achievements::ClaimChest(rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Achievements::ChestDroppedNothingText));
    EXPECT_EQ(P().achievements().ChestPointsClaimed(), 60);
}

TEST_F(AchievementsTest, OnlyTheFirstAchievementOfATypeCounts)
{
    // The twin differs from the original in its id alone and stands after it in the list, so both
    // additions, 7 and 5, go to the original.
    auto twin = Defeat();
    twin.id = "ach_defeat_twin";
    Settings().achievements.push_back(twin);
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, 7, true));
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, 5, true));
    EXPECT_EQ(Level(Defeat().id), std::make_pair(0, 12));
    int32_t level = -1, exp = -1;
    // For an achievement without an entry the call returns false and still sets both outputs to 0,
    // replacing the -1 they came in with.
    EXPECT_FALSE(Achievements::GetAchievementProgress(twin.id, level, exp));
    EXPECT_EQ(std::make_pair(level, exp), std::make_pair(0, 0));

    EXPECT_FALSE(P().achievements().AddProgress(PlayerTaskType::DefeatMonsters, 0));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(Achievements::AddNegativeText, PlayerTaskType::DefeatMonsters, 0)));
    EXPECT_FALSE(P().achievements().AddProgress(PlayerTaskType::None, 3));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, Engine::Format(Achievements::AddBadTypeText, PlayerTaskType::None, 3)));
    // A type no achievement counts: nothing, silently.
    log.Clear();
    EXPECT_FALSE(P().achievements().AddProgress(PlayerTaskType::ResetAllTalents, 1));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Level(Defeat().id), std::make_pair(0, 12));
    // The refused and uncounted additions above created no entries of their own.
    EXPECT_EQ(P().achievements().Entries().size(), 1u);
}

TEST_F(AchievementsTest, LoginsPastTheDaysTargetCountNowhere)
{
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::Login, 1, true));
    EXPECT_EQ(Level("ach_login"), std::make_pair(0, 1));
    // One login already meets the day's target, so the second is refused as a whole and the
    // achievement does not move either.
    EXPECT_FALSE(P().AddTaskProgress(PlayerTaskType::Login, 1, true));
    EXPECT_EQ(Level("ach_login"), std::make_pair(0, 1));
    EXPECT_EQ(Ravik::Progress::DailyTasks::GetTaskProgress(PlayerTaskType::Login), 1);

    // The next day counts again.
    AtLocal(2025, 6, 5, 8, 0, 0);
    Ravik::Progress::Refresh();
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::Login, 1, true));
    EXPECT_EQ(Level("ach_login"), std::make_pair(0, 2));

    // A type without a daily task still reaches its achievement.
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::GainLegendaryItem, 1, false));
    EXPECT_EQ(Level("ach_legendary"), std::make_pair(0, 1));
}

TEST_F(AchievementsTest, ARewardThatCountsAnActionKeepsTheClaim)
{
    // The level's equipment comes out legendary: its grant counts a legendary
    // item found, a new entry of the same record, while the claim is running.
    auto& defeat = Defeat();
    auto table = defeat.levels[0].dropEntity.Get();
    ASSERT_TRUE(table);
    const auto rows = table->items;
    for (auto& row : table->items) row.itemRarity = Data::ItemRarity::Legendary;
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, defeat.levels[0].experience + 3, true));
    std::vector<ItemPtr> rewards;
    const bool claimed = Achievements::ClaimAchievementLevel(defeat.id, rewards);
    // The rows go back before the next ASSERT, because a failing ASSERT leaves the test at once
    // and the table would keep its legendary rows.
    table->items = rows;
    ASSERT_TRUE(claimed);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]->Rarity(), Data::ItemRarity::Legendary);
    EXPECT_EQ(Level(defeat.id), std::make_pair(1, 3));
    EXPECT_EQ(Level("ach_legendary"), std::make_pair(0, 1));
    EXPECT_EQ(Achievements::ChestExperience(), defeat.levels[0].rewardPoints);
}

TEST_F(AchievementsTest, StoredLevelsOutOfTheLadderAndHugeCountsStaySafe)
{
    auto& defeat = Defeat();
    ASSERT_TRUE(P().AddTaskProgress(PlayerTaskType::DefeatMonsters, 1000, true));
    auto document = P().ToJSON();
    // With 1000 experience a claim could seem due, but -1 is no index into the ladder, so nothing
    // counts as claimable and the claim is refused with an error.
    document["achievements"]["achievements"][defeat.id]["lvl"]->SetAsInt(-1);
    Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    std::vector<ItemPtr> rewards;
    EXPECT_FALSE(Achievements::HasUnclaimedAchievements());
    EXPECT_FALSE(Achievements::ClaimAchievementLevel(defeat.id, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Achievements::NoSuchLevelText, defeat.id, -1,
                                                                     defeat.levels.size())));

    // Experience stops at the largest count instead of wrapping round.
    const int32_t most = std::numeric_limits<int32_t>::max();
    // 1000 is already stored, so a plain sum would overflow 32 bits here. The second addition
    // finds the count at its maximum and still returns true.
    ASSERT_TRUE(P().achievements().AddProgress(PlayerTaskType::DefeatMonsters, most));
    ASSERT_TRUE(P().achievements().AddProgress(PlayerTaskType::DefeatMonsters, most));
    EXPECT_EQ(Level(defeat.id), std::make_pair(-1, most));
}

} // namespace
