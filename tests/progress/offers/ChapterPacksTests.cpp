/*
 * Checks the chapter pack offer: which packs the completed levels unlock, which one is current at
 * a given moment and when the popup opens by itself. The tests steer it through the synchronized
 * network clock, which dates the unlocks and drives both delays, and read the result from a
 * recording popup, the stored show time and the log. An unlock therefore needs the clock set
 * first, and a check after it usually moves the clock again. The last tests cover the reward roll,
 * the background sprite and the behaviour with no popup installed.
 */
#include "progress/SampleProgressFixture.h"

#include "config/DropEntity.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/SettingsStore.h"
#include "progress/offers/ChapterPacks.h"
#include "progress/offers/PopupChapterPacks.h"

using namespace ProgressTest;
using Ravik::ChapterPack;
using Ravik::ChapterPacks;
using Engine::DateTime;
using Engine::StoredSettings;
using Engine::TimeSpan;

namespace
{

// The offer popup as the menus would show it, recorded.
struct FakePopup : Ravik::PopupChapterPacks
{
    // Set by a test to act out a popup that is already open; Show does not change it, so repeated
    // automatic shows stay possible.
    bool visible = false;
    // The indices passed to Show, in call order. They are places among the unlocked packs, not
    // indices into the configuration.
    std::vector<int32_t> shown;
    bool Visible() const override { return visible; }
    void Show(int32_t index) override { shown.push_back(index); }
};

// Installs the recording popup and a release build for each test, so the long delays apply unless
// a test switches them.
struct ChapterPacksTest : SampleProgressFixture
{
    std::shared_ptr<FakePopup> popup = std::make_shared<FakePopup>();
    const DateTime start{2025, 1, 10, 8, 0, 0, Engine::DateTimeKind::Utc};

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        // The build kind selects the delays: 15 seconds in a development build, 3600 by default
        // otherwise. Fixing it here keeps the hour-based cases valid.
        Engine::PlatformInfo::SetDevelopmentBuild(false);
        Ravik::PopupChapterPacks::SetInstance(popup);
    }
    void TearDown() override
    {
        // The popup and the build kind are process-wide, so both are put back before the base
        // fixture ends; otherwise the next test would inherit them.
        Ravik::PopupChapterPacks::SetInstance(nullptr);
        Engine::PlatformInfo::Reset();
        SampleProgressFixture::TearDown();
    }

    static void At(DateTime utc) { Kelvo::NetworkDateTime::SetSynchronizedUtc(utc); }
    // Completes the levels whose quests unlock packs 0, 1 and 2, on the network clock.
    static void UnlockPack(int index, DateTime when)
    {
        // The array has three entries, so index must be 0, 1 or 2.
        static const char* levels[] = {"c01_normal_02", "c01_normal_03", "c02_normal_01"};
        // The clock has to be set before the level is completed, because the unlock date is taken
        // from it. It also stays at this instant after the call.
        At(when);
        Ravik::Progress::Quests::MarkLevelCompleted(levels[index]);
    }
    static Ravik::ChapterPacksConfiguration& Packs() { return *ChapterPacks::Current(); }
    // The show time is stored as the decimal text of its UTC ticks, which is why the tests compare
    // it with std::to_string.
    static std::string StoredShow() { return StoredSettings::GetString(ChapterPacks::LastShowTimeKey); }
};

} // namespace

TEST_F(ChapterPacksTest, PacksUnlockByTheirNamedRulesAndWithoutAnyTheOfferIsHidden)
{
    // Pack indices start at 0 while the numbers in the names start at 1.
    EXPECT_EQ(ChapterPack::PackName(0), "chapter_pack_1");
    EXPECT_EQ(ChapterPack::PackName(2), "chapter_pack_3");
    EXPECT_EQ(ChapterPacks::GetAllPacks().size(), 3u);
    EXPECT_EQ(ChapterPacks::AvailablePacksCount(), 0);
    EXPECT_FALSE(ChapterPacks::HasPacks());
    EXPECT_EQ(ChapterPacks::CurrentChapterPackIndex(), -1);
    EXPECT_FALSE(ChapterPacks::TryAutoShowPack());
    // An attempt without any unlocked pack must not take the show time, or the first real unlock
    // would find a time already stored.
    EXPECT_FALSE(StoredSettings::HasKey(ChapterPacks::LastShowTimeKey));

    // Pack 1 is left locked on purpose: the gap makes a configuration index differ from a place in
    // the list of valid packs.
    UnlockPack(0, start);
    UnlockPack(2, start);
    EXPECT_EQ(ChapterPacks::AvailablePacksCount(), 2);
    EXPECT_TRUE(ChapterPacks::CanResetToPack(0));
    EXPECT_FALSE(ChapterPacks::CanResetToPack(1));
    // Index 3 lies past the three configured packs and is answered with false.
    EXPECT_FALSE(ChapterPacks::CanResetToPack(3));
    const auto valid = ChapterPacks::GetValidPacks();
    ASSERT_EQ(valid.size(), 2u);
    // The valid packs keep their configuration order without gaps, so pack index 2 sits at place
    // 1.
    EXPECT_EQ(valid[1]->id, "chapter_pack_3");
    // Packs 0 and 2 share one unlock date here, and the higher index is the expected newest.
    EXPECT_EQ(ChapterPacks::LastChapterUnlockedIndex(), 2);
}

TEST_F(ChapterPacksTest, TheCurrentPackStartsAtTheNewestAndMovesOnEverySwitchDelay)
{
    UnlockPack(0, start);
    UnlockPack(1, start);
    const DateTime newest = start + TimeSpan::FromHours(5);
    UnlockPack(2, newest);
    ASSERT_EQ(Packs().PackSwitchDelay(), 3600);
    EXPECT_EQ(ChapterPacks::LastChapterUnlockedDate()->Ticks(), newest.Ticks());
    // With three unlocked packs the expected index is (2 + whole delays passed) % 3. At 2.5 hours
    // two delays of 3600 seconds have passed, so (2 + 2) % 3 = 1; at 4.5 hours it is (2 + 4) % 3 =
    // 0. At 0.99 hours no delay is complete yet. The case of -3 puts the clock before the newest
    // unlock and still expects that pack.
    struct Case
    {
        double hoursAfter;
        int32_t current;
    } cases[] = {{0, 2}, {0.99, 2}, {1, 0}, {2.5, 1}, {3, 2}, {4.5, 0}, {-3, 2}};
    for (const Case& c : cases)
    {
        At(newest + TimeSpan::FromHours(c.hoursAfter));
        EXPECT_EQ(ChapterPacks::CurrentChapterPackIndex(), c.current) << c.hoursAfter;
    }
    At(newest + TimeSpan::FromHours(2.5));
    EXPECT_EQ(ChapterPacks::GetCurrentPack()->id, "chapter_pack_2");
}

TEST_F(ChapterPacksTest, TheAutomaticShowFollowsNewUnlocksAndTheQuietDelay)
{
    UnlockPack(0, start);
    const DateTime first = start + TimeSpan::FromSeconds(10);
    At(first);
    EXPECT_TRUE(ChapterPacks::TryAutoShowPack());
    EXPECT_EQ(popup->shown, std::vector<int32_t>{0});
    // The stored time is that of the show, ten seconds after the unlock, so the delay is counted
    // from the show.
    EXPECT_EQ(StoredShow(), std::to_string(first.Ticks()));
    // The show time must be flushed by the call itself; if it were lost on exit, the next run
    // could show the popup again too early.
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());

    const int32_t delay = Packs().PackShowDelay();
    // The comparison is strict: exactly the delay after the last show is still quiet, one second
    // more is not. With a delay of 3600, second 3600 is refused and second 3601 shows.
    At(first + TimeSpan::FromSeconds(delay));
    EXPECT_FALSE(ChapterPacks::TryAutoShowPack());
    // A refused attempt leaves the stored time alone. If it moved the time, frequent attempts
    // would postpone the popup forever.
    EXPECT_EQ(StoredShow(), std::to_string(first.Ticks()));
    const DateTime later = first + TimeSpan::FromSeconds(delay + 1);
    At(later);
    EXPECT_TRUE(ChapterPacks::TryAutoShowPack());
    // Only pack 0 is unlocked, so both shows open at place 0.
    EXPECT_EQ(popup->shown, (std::vector<int32_t>{0, 0}));

    // A new unlock shows at once, at the newest pack; a visible popup is not
    // opened again but the show time is taken.
    UnlockPack(1, later + TimeSpan::FromSeconds(5));
    popup->visible = true;
    const DateTime now = later + TimeSpan::FromSeconds(6);
    At(now);
    EXPECT_FALSE(ChapterPacks::TryAutoShowPack());
    EXPECT_EQ(StoredShow(), std::to_string(now.Ticks()));
    popup->visible = false;
    // This unlock is one second later than the stored show time, which makes it new. The attempt
    // one second after it succeeds although the quiet delay has hardly begun.
    UnlockPack(2, now + TimeSpan::FromSeconds(1));
    At(now + TimeSpan::FromSeconds(2));
    EXPECT_TRUE(ChapterPacks::TryAutoShowPack());
    // All three packs are unlocked now, so the place of the newest equals its configuration index.
    EXPECT_EQ(popup->shown.back(), 2);

    // Progress::Clear forgets the show time.
    Ravik::Progress::Clear(Ravik::ClearPurpose::Full);
    EXPECT_FALSE(StoredSettings::HasKey(ChapterPacks::LastShowTimeKey));
    // With no stored value the last show time reads as tick 0.
    EXPECT_EQ(ChapterPacks::LastShowTime().Ticks(), 0);
}

TEST_F(ChapterPacksTest, ThePopupOpensAtThePacksPlaceAmongTheUnlockedPacks)
{
    // Pack 2 is the newest but only second among the unlocked packs 0 and 2, so the popup must
    // receive 1. Passing the configuration index would give 2, which is past the end of that list.
    UnlockPack(0, start);
    UnlockPack(2, start + TimeSpan::FromSeconds(1));
    At(start + TimeSpan::FromSeconds(2));
    EXPECT_TRUE(ChapterPacks::TryAutoShowPack());
    EXPECT_EQ(popup->shown, std::vector<int32_t>{1});
}

TEST_F(ChapterPacksTest, ADevelopmentBuildUsesTheDebugDelays)
{
    // A configuration built on its own shows the default delays, independent of the sample data.
    // The same object answers 3600 and then 15, so the build kind is looked up at each call.
    Ravik::ChapterPacksConfiguration defaults;
    EXPECT_EQ(defaults.PackSwitchDelay(), 3600);
    EXPECT_EQ(defaults.PackShowDelay(), 3600);
    Engine::PlatformInfo::SetDevelopmentBuild(true);
    EXPECT_EQ(defaults.PackSwitchDelay(), 15);
    EXPECT_EQ(defaults.PackShowDelay(), 15);
    EXPECT_EQ(Packs().PackShowDelay(), 15);

    UnlockPack(0, start);
    UnlockPack(1, start);
    // Pack 1 is the newest of two. After 16 seconds one delay of 15 has passed, so the current
    // index is (1 + 1) % 2 = 0.
    At(start + TimeSpan::FromSeconds(16));
    EXPECT_EQ(ChapterPacks::CurrentChapterPackIndex(), 0);
    EXPECT_TRUE(ChapterPacks::TryAutoShowPack());
    // This is 16 seconds after the previous show, just over the debug delay of 15, and no new
    // unlock is involved.
    At(start + TimeSpan::FromSeconds(32));
    EXPECT_TRUE(ChapterPacks::TryAutoShowPack());
}

TEST_F(ChapterPacksTest, UnlockDataThatDisagreesWithTheContentHidesTheOfferInsteadOfThrowing)
{
    // The rule of pack 1 names no quest: the pack reads as unlocked, but no
    // unlock date can be found for it.
    for (auto& rule : Config()->unlocks.list)
        if (rule.targetValue == "chapter_pack_1") rule.sourceValue = "C09";
    ASSERT_EQ(ChapterPacks::AvailablePacksCount(), 1);
    // Emptied so that the error looked for below can only come from the date lookup.
    log.Clear();
    EXPECT_EQ(ChapterPacks::LastChapterUnlockedDate(), std::nullopt);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ChapterPacks.LastChapterUnlockedDate NOT found!"));
    // The missing date is passed on as index -1, then as a null pack, and the automatic show ends
    // without touching the popup or the stored time.
    EXPECT_EQ(ChapterPacks::CurrentChapterPackIndex(), -1);
    EXPECT_EQ(ChapterPacks::GetCurrentPack(), nullptr);
    EXPECT_FALSE(ChapterPacks::TryAutoShowPack());
    EXPECT_TRUE(popup->shown.empty());
    EXPECT_FALSE(StoredSettings::HasKey(ChapterPacks::LastShowTimeKey));

    // Nothing unlocked: the newest index is -1 after the error.
    for (auto& rule : Config()->unlocks.list)
        if (rule.targetValue == "chapter_pack_1") rule.sourceValue = "C01D01L02";
    // With a quest named again the pack is locked, since this test completes no level. The log is
    // emptied to separate this error from the previous one.
    log.Clear();
    EXPECT_EQ(ChapterPacks::LastChapterUnlockedIndex(), -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ChapterPacks.LastChapterUnlockedIndex NOT found!"));
}

TEST_F(ChapterPacksTest, GeneratedRewardsAreRolledOnceAndSkipTablesThatDropNothing)
{
    ChapterPack& pack = Packs().packs[0];
    // An empty drop table goes in front, so a roll that kept its missing result would put a null
    // item first.
    pack.rewards.insert(pack.rewards.begin(), Data::RecordRef<Data::DropEntity>(std::make_shared<Data::DropEntity>()));
    const auto& rewards = pack.GeneratedRewards();
    ASSERT_EQ(rewards.size(), 2u);
    for (const auto& item : rewards) EXPECT_TRUE(item);
    // The same address and the same item on a second call show that the roll is kept by the pack,
    // so a player sees the same rewards each time.
    EXPECT_EQ(&pack.GeneratedRewards(), &rewards);
    EXPECT_EQ(pack.GeneratedRewards()[1], rewards[1]);

    // The background loads once and a release keeps the state.
    pack.Load();
    // Loading is asynchronous: the state stays Loading until Settle has let the work finish.
    EXPECT_EQ(pack.State(), ChapterPack::LoadState::Loading);
    Settle();
    EXPECT_EQ(pack.State(), ChapterPack::LoadState::Loaded);
    EXPECT_TRUE(pack.spriteBG.IsLoaded());
    pack.Unload();
    EXPECT_FALSE(pack.spriteBG.IsLoaded());
    // Since the state stays Loaded after a release, only the sprite itself tells whether it is
    // held.
    EXPECT_EQ(pack.State(), ChapterPack::LoadState::Loaded);
}

TEST(PopupChapterPacksStandIn, ReportsHiddenAndLogsWhenNoPopupIsInstalled)
{
    Engine::LogCapture log;
    // With null installed, Instance() still returns a usable object, so callers need no check. It
    // reports hidden, and Show logs an error instead of opening anything.
    Ravik::PopupChapterPacks::SetInstance(nullptr);
    EXPECT_FALSE(Ravik::PopupChapterPacks::Instance().Visible());
    Ravik::PopupChapterPacks::Instance().Show(0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PopupChapterPacks.Show() called with no popup installed!"));
}
