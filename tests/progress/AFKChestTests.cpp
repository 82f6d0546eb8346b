/*
 * Checks a chest that gathers gold and drop rounds as time passes, and the stored rewards that
 * follow it. Most tests install a chest whose fill began at `start`, move the synchronized clock
 * with At, and then read the values, refresh the storage or claim. Both helpers work from `start`,
 * so a test that needs a fresh fill midway moves `start` before it calls Chest again. With the
 * fixture's settings a fill lasts 7200 seconds, which is 1200 gold on level 1, and a round is
 * reached every 900 seconds.
 */
#include "progress/SampleProgressFixture.h"

#include "config/AFKChestSettings.h"
#include "config/services/ProgressServices.h"
#include "foundation/json/JSON.h"
#include "progress/storage/AFKChestRewardsStorage.h"

namespace
{

using AFK = Ravik::Progress::AFKRewards;
using Ravik::AFKChestRewardsStorage;

struct AFKChestTest : ProgressTest::SampleProgressFixture
{
    Engine::DateTime start;

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        AFKChestRewardsStorage::ClearStorage();
        start = Kelvo::NetworkDateTime::UtcNow();
        auto& settings = Settings();
        settings.fillDuration = 7200;
        settings.dropRounds = 8;
        settings.openCooldown = 10;
        // Levels count from 1 and this list from 0, so levels[0] holds the settings of level 1.
        settings.levels[0].goldPerMinute = 10;
        settings.levels[0].totalDropRoundsForLevelUp = 10;
        settings.levels[1].totalDropRoundsForLevelUp = 20;
        settings.levels[2].totalDropRoundsForLevelUp = 30;
    }
    void TearDown() override
    {
        AFKChestRewardsStorage::ClearStorage();
        SampleProgressFixture::TearDown();
    }
    static Ravik::AFKChestSettings& Settings() { return *Config()->general.afkChestSettings; }
    // One second is 10,000,000 ticks, and negative seconds give a time before the fill start.
    void At(double seconds) { Kelvo::NetworkDateTime::SetSynchronizedUtc(start.AddTicks(int64_t(seconds * 1e7))); }
    // Installs the current document with the chest's stored state (fill started at `start`).
    void Chest(int level, double levelRounds)
    {
        // Starting from the whole current document keeps the rest of the progress as it was; just
        // the chest's entry is replaced.
        auto document = P().ToJSON();
        auto chest = std::make_shared<Kelvo::JSON::JSONClass>();
        chest->Set("level", std::make_shared<Kelvo::JSON::JSONData>(int32_t(level)));
        chest->Set("levelRounds", std::make_shared<Kelvo::JSON::JSONData>(levelRounds));
        chest->Set("openStartTime", std::make_shared<Kelvo::JSON::JSONData>(int64_t(start.Ticks())));
        document->Set("afkChestRewards", chest);
        Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    }
    const Ravik::Analytics::Event* Event(const std::string& name) const
    {
        for (const auto& event : analytics->events)
            if (event.name == name) return &event;
        return nullptr;
    }
    static int GoldIn(const std::vector<ItemPtr>& items)
    {
        int gold = 0;
        for (const auto& item : items)
            if (Ravik::Progress::Items::Source(*item)->type == Data::ItemType::Gold) gold += item->Count();
        return gold;
    }
};

// A clock that reads earlier than the fill start has filled nothing: no value
// and no stored gold goes below zero.
TEST_F(AFKChestTest, AClockBeforeTheFillStartCountsNothing)
{
    Chest(1, 0);
    At(-3600);
    EXPECT_EQ(AFK::GoldAccumulated(), 0);
    EXPECT_EQ(AFK::Time(), 0);
    EXPECT_EQ(AFK::TimeLeftToFull(), 7200);
    EXPECT_EQ(AFK::FillProgress(), 0.0f);
    EXPECT_EQ(AFK::RoundsReached(), 0);
    EXPECT_FALSE(AFK::CanBeOpened());
    AFKChestRewardsStorage::RefreshAndSave(true);
    // The gold entry stays in the list with nothing gathered, holding a count of 0.
    ASSERT_EQ(AFKChestRewardsStorage::RewardsCount(), 1);
    EXPECT_EQ(AFKChestRewardsStorage::GetReward(0)->Count(), 0);
}

TEST_F(AFKChestTest, ValuesFollowTheFillStartAndTheClock)
{
    Chest(1, 0);
    // The first 34 characters end inside the openStartTime key, which keeps the time itself out of
    // the comparison.
    EXPECT_EQ(P().ToJSON()->GetIfPresent("afkChestRewards")->ToString().substr(0, 34),
              R"({"level":1,"levelRounds":0,"openSt)");
    At(59.9 * 60);
    // A minute that has begun does not count: 59 whole minutes at 10 gold.
    EXPECT_EQ(AFK::GoldAccumulated(), 590);
    At(3 * 3600);
    EXPECT_EQ(AFK::GoldAccumulated(), 1200);
    EXPECT_EQ(AFK::Time(), 7200);
    EXPECT_EQ(AFK::TimeLeftToFull(), 0);
    Settings().fillDuration = 90;
    EXPECT_EQ(AFK::GoldAccumulated(), 10);
    Settings().fillDuration = 7200;
    At(3600);
    EXPECT_EQ(AFK::RoundsReached(), 4);
    EXPECT_FLOAT_EQ(AFK::FillProgress(), 0.5f);
    // The cooldown of 10 seconds has to be exceeded, not just reached.
    At(10);
    EXPECT_FALSE(AFK::CanBeOpened());
    At(10.001);
    EXPECT_TRUE(AFK::CanBeOpened());
}

TEST_F(AFKChestTest, BeforeTheUnlockTheChestReadsFullAndTheStartMovesToTheCompletion)
{
    EXPECT_EQ(P().afkRewards().OpenStartTimeUTC().Ticks(), 0);
    EXPECT_EQ(AFK::Time(), 7200);
    EXPECT_EQ(AFK::TimeLeftToFull(), 0);
    EXPECT_FLOAT_EQ(AFK::FillProgress(), 1.0f);
    EXPECT_EQ(AFK::GoldAccumulated(), 1200);
    // The seconds since tick zero do not fit in 32 bits, yet the time above reads 7200, so the cap
    // has to come before any narrowing to 32 bits.
    EXPECT_EQ(P().afkRewards().WholeSeconds() > INT32_MAX, true);

    // The sample's chest opens with chapter 1's second Normal level.
    Ravik::Progress::Quests::MarkLevelCompleted("c01_normal_01");
    EXPECT_EQ(AFK::TimeLeftToFull(), 0) << "another level leaves the chest full";
    At(-600);
    Ravik::Progress::Quests::MarkLevelCompleted("c01_normal_02");
    At(0);
    // Completing the second level set the fill start to 600 seconds before `start`.
    EXPECT_EQ(AFK::Time(), 600);
    P().afkRewards().RefreshOpenDate(start);
    EXPECT_EQ(AFK::Time(), 600) << "only a fill start never set moves";
}

TEST_F(AFKChestTest, TheStorageFollowsTheGoldAtWholeMinutesAndRollsRoundsInAdvance)
{
    Chest(1, 0);
    At(6000);
    // The first access loads the storage, which refreshes it already.
    AFKChestRewardsStorage::RefreshAndSave(true);
    EXPECT_EQ(GoldIn(AFKChestRewardsStorage::LoadRewardsFromStorage()), 1000);
    // 6000 / 900 is 6.67, and just the completed rounds count.
    EXPECT_EQ(AFKChestRewardsStorage::LastRound(), 6);
    const size_t rolled = AFKChestRewardsStorage::LoadRewardsFromStorage().size();
    EXPECT_GT(rolled, 1u);
    ProgressTest::StorageWritten();
    EXPECT_TRUE(Engine::AppStorage::Data().FileExists(AFKChestRewardsStorage::FileName));

    // 7139 seconds hold 118 whole minutes, worth 1180 gold, but the stored gold stays at 1000
    // because an unforced refresh leaves it alone between whole minutes. One second later exactly
    // 119 minutes have passed and it moves to 1190.
    At(7200 - 61);
    AFKChestRewardsStorage::RefreshAndSave(false);
    EXPECT_EQ(GoldIn(AFKChestRewardsStorage::LoadRewardsFromStorage()), 1000);
    At(7200 - 60);
    EXPECT_TRUE(AFKChestRewardsStorage::RefreshAndSave(false));
    EXPECT_EQ(GoldIn(AFKChestRewardsStorage::LoadRewardsFromStorage()), 1190);

    // Rounds reached going down only lower lastRound.
    const size_t held = AFKChestRewardsStorage::LoadRewardsFromStorage().size();
    // A fill that starts now has reached no round. The items rolled for the earlier rounds stay in
    // the storage, so the count of items must not change.
    start = Kelvo::NetworkDateTime::UtcNow();
    Chest(1, 0);
    EXPECT_TRUE(AFKChestRewardsStorage::RefreshAndSave(false));
    EXPECT_EQ(AFKChestRewardsStorage::LastRound(), 0);
    EXPECT_EQ(AFKChestRewardsStorage::LoadRewardsFromStorage().size(), held);
}

TEST_F(AFKChestTest, AClaimHandsOutWhatAccruedCarriesRoundsIntoTheNextLevelAndClearsTheStorage)
{
    // The 9 stored rounds and the 4 reached by 3600 seconds make 13. Ten of them pay for level 2,
    // and the other 3 carry over as 3 / 20 of its bar.
    Chest(1, 9);
    At(1800);
    AFKChestRewardsStorage::RefreshAndSave(true);
    At(3600);
    const int gold = Ravik::Progress::General::Gold();
    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(AFK::ClaimRewards(rewards));
    EXPECT_EQ(GoldIn(rewards), 600) << "what accrued since the last refresh is included";
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + 600);
    EXPECT_EQ(AFK::Level(), 2);
    EXPECT_FLOAT_EQ(AFK::LevelProgress(), 3.0f / 20.0f);
    const auto* event = Event(Ravik::Analytics::AFKChestLevelUpdateEvent);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->parameters[0].key, Ravik::Analytics::LevelParam);
    // The event carries the level and its progress in one number: 2 + 3 / 20.
    EXPECT_NEAR(std::get<double>(event->parameters[0].value), 2.15, 1e-6);
    EXPECT_FALSE(Engine::AppStorage::Data().FileExists(AFKChestRewardsStorage::FileName));
    EXPECT_EQ(AFK::Time(), 0);
    EXPECT_FALSE(AFK::ClaimRewards(rewards)) << "nothing reached right after a claim";

    // Reaching the last level fills its bar.
    start = Kelvo::NetworkDateTime::UtcNow();
    Chest(2, 19);
    At(7200);
    ASSERT_TRUE(AFK::ClaimRewards(rewards));
    EXPECT_EQ(AFK::Level(), 3);
    EXPECT_TRUE(AFK::IsMaxLevel());
    // 19 + 8 = 27 rounds pass the 20 needed and leave 7, but on the last level the bar reads full,
    // not 7 / 30.
    EXPECT_FLOAT_EQ(AFK::LevelProgress(), 1.0f);
}

TEST_F(AFKChestTest, ExtraRewardsGrantTheBundleAndAStoredLevelOutOfRangeIsClamped)
{
    Chest(1, 0);
    At(100);
    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(AFK::ExtraRewards(rewards));
    EXPECT_FALSE(rewards.empty());
    EXPECT_TRUE(Event(Ravik::Analytics::AdsAFKRewardsBoostEvent));
    // The extra bundle leaves the fill start alone, so the chest goes on filling from where it
    // was.
    EXPECT_EQ(AFK::Time(), 100);

    Chest(7, 0);
    EXPECT_EQ(AFK::Level(), 3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(AFK::LevelOutOfRangeText, 7, 3, 3)));
    EXPECT_EQ(AFK::CurrentGoldPerMinute(), Settings().levels[2].goldPerMinute);
    EXPECT_EQ(Data::ProgressServices::Instance().AFKRewardsLevel(), 3);
    EXPECT_EQ(Data::ProgressServices::Instance().CurrentGoldPerMinute(), 12);
    // 125 seconds at 12 gold a minute are 25. Two whole minutes would give 24, so this counts the
    // part minute, unlike GoldAccumulated.
    EXPECT_EQ(Data::ProgressServices::Instance().CalculateGoldForTime(125), 25);
}

} // namespace
