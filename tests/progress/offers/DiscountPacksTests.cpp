/*
 * Checks the discount offer, which picks one pack from the current 48-hour calendar segment and
 * keeps it for a limited time. Refresh makes the choice once the offer is unlocked, stores its id
 * and date, and resets the last shown time so that the popup is due. The tests set the network
 * clock, refresh, and compare the result with the pack and segment they calculate on their own.
 * The last shown time lives both in memory and in the stored settings, so the fixture drops the
 * copy in memory around each test.
 */
#include "progress/SampleProgressFixture.h"

#include "platform/storage/SettingsStore.h"
#include "progress/offers/DiscountPacks.h"

using namespace ProgressTest;
using Ravik::DiscountPacks;
using Ravik::InappId;
using Engine::DateTime;
using Engine::StoredSettings;
using Engine::TimeSpan;

namespace
{

// Holds the clock control and a second calculation of the calendar, so expected packs and dates do
// not come from the code under test.
struct DiscountPacksTest : SampleProgressFixture
{
    // Hour 24 of a 48-hour segment.
    const DateTime start = SegmentStart(DateTime(2025, 1, 10, 0, 0, 0, Engine::DateTimeKind::Utc)) + TimeSpan::FromHours(24);

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        // The copy in memory outlives a test, and without this a test could start with the time of
        // the previous one instead of the stored value.
        DiscountPacks::ForgetLastShown();
        At(start);
    }
    void TearDown() override
    {
        DiscountPacks::ForgetLastShown();
        SampleProgressFixture::TearDown();
    }

    static void At(DateTime utc) { Kelvo::NetworkDateTime::SetSynchronizedUtc(utc); }
    static Ravik::DiscountPacksConfiguration& Packs() { return *DiscountPacks::Current(); }
    static void Unlock() { Ravik::Progress::Quests::MarkLevelCompleted("c02_normal_01"); }
    // Counts whole segments since tick 0 by integer division, first to hours, then by 48. Hour 100
    // falls into segment 100 / 48 = 2.
    static int64_t Segment(DateTime utc) { return utc.Ticks() / DiscountPacks::TicksPerHour / 48; }
    static DateTime SegmentStart(DateTime utc)
    {
        // Rounds down to the first tick of the segment: hour 100 gives 2 * 48 = hour 96.
        return DateTime(Segment(utc) * 48 * DiscountPacks::TicksPerHour, Engine::DateTimeKind::Utc);
    }
    // The pack the calendar gives that instant.
    static InappId PackOf(DateTime utc)
    {
        // The packs take turns, one per segment: with three packs, segment 7 gives pack 7 % 3 = 1.
        // The list must not be empty, as the remainder is taken by its size.
        return Packs().packs[size_t(Segment(utc) % int64_t(Packs().packs.size()))].discountInappId;
    }
};

} // namespace

TEST_F(DiscountPacksTest, LockedTheRefreshChoosesNothing)
{
    ASSERT_FALSE(DiscountPacks::IsUnlocked());
    // A refresh on a locked offer must leave both keys absent, so that the first refresh after the
    // unlock makes a fresh choice.
    DiscountPacks::Refresh();
    EXPECT_FALSE(StoredSettings::HasKey(DiscountPacks::CurrentPackIdKey));
    EXPECT_FALSE(StoredSettings::HasKey(DiscountPacks::CurrentPackDateKey));
    EXPECT_FALSE(DiscountPacks::HasActivePack());
    // Never shown: the popup would be due.
    EXPECT_TRUE(DiscountPacks::HasToShowPopup());
}

TEST_F(DiscountPacksTest, AChoiceLastsItsDurationAndMakesThePopupDueAtOnce)
{
    Unlock();
    // Marking the popup as shown first makes it not due, so only the new choice below can make it
    // due again.
    DiscountPacks::MarkShown();
    EXPECT_FALSE(DiscountPacks::HasToShowPopup());
    DiscountPacks::Refresh();
    EXPECT_EQ(DiscountPacks::CurrentPackId(), PackOf(start));
    EXPECT_EQ(StoredSettings::GetString(DiscountPacks::CurrentPackDateKey), std::to_string(start.Ticks()));
    // The choice resets the last shown time to tick 0, in memory and in the store, which puts it
    // further back than the delay.
    EXPECT_EQ(DiscountPacks::LastShownUtc().Ticks(), 0);
    EXPECT_EQ(StoredSettings::GetString(DiscountPacks::LastShownKey), "0");
    EXPECT_TRUE(DiscountPacks::HasToShowPopup());
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());
    const Ravik::DiscountPack* pack = DiscountPacks::ActivePack();
    ASSERT_TRUE(pack);

    const DateTime expiry = start + TimeSpan::FromSeconds(pack->duration);
    // The duration excludes its end: the pack is active one tick before the expiry and no longer
    // active at the expiry itself.
    At(expiry.AddTicks(-1));
    EXPECT_TRUE(DiscountPacks::HasActivePack());
    At(expiry);
    EXPECT_FALSE(DiscountPacks::HasActivePack());
    // The next refresh chooses again and restarts the duration.
    DiscountPacks::Refresh();
    EXPECT_TRUE(DiscountPacks::HasActivePack());
    // The new date is the moment of the refresh, so the full duration runs again from there.
    EXPECT_EQ(DiscountPacks::CurrentPackDateTime().Ticks(), expiry.Ticks());
}

TEST_F(DiscountPacksTest, ThePopupIsDueOnlyMoreThanTheDelayAfterItWasShown)
{
    DiscountPacks::MarkShown();
    const int32_t delay = Packs().showAgainDelaySeconds;
    // The delay is compared strictly: exactly the delay after the show is not due, one second more
    // is.
    At(start + TimeSpan::FromSeconds(delay));
    EXPECT_FALSE(DiscountPacks::HasToShowPopup());
    At(start + TimeSpan::FromSeconds(delay + 1));
    EXPECT_TRUE(DiscountPacks::HasToShowPopup());

    // A new run reads the stored time; a write of the same time writes nothing.
    DiscountPacks::ForgetLastShown();
    EXPECT_EQ(DiscountPacks::LastShownUtc().Ticks(), start.Ticks());
    // The number of flushes shows whether a write reached the store; it has to stay the same when
    // the time is unchanged.
    const int flushes = StoredSettings::FlushCount();
    DiscountPacks::SetLastShownUtc(start);
    EXPECT_EQ(StoredSettings::FlushCount(), flushes);
}

TEST_F(DiscountPacksTest, AChoiceLateInASegmentIsReplacedAtTheSegmentsEnd)
{
    Unlock();
    // One hour before the segment ends, so the segment changes while the chosen pack is still
    // within its duration.
    const DateTime late = SegmentStart(start) + TimeSpan::FromHours(47);
    At(late);
    DiscountPacks::Refresh();
    const InappId first = DiscountPacks::CurrentPackId();
    EXPECT_EQ(first, PackOf(late));
    // Marked as shown so that the popup being due at the end proves that the replacement reset the
    // time.
    DiscountPacks::MarkShown();
    const DateTime next = SegmentStart(start) + TimeSpan::FromHours(48);
    At(next.AddTicks(-1));
    EXPECT_TRUE(DiscountPacks::IsOnRightTimeSegment());
    DiscountPacks::Refresh();
    // On the last tick of the segment a refresh keeps the choice; its date is still that of the
    // first refresh.
    EXPECT_EQ(DiscountPacks::CurrentPackDateTime().Ticks(), late.Ticks());

    At(next);
    // The pack has not expired here, so the segment change alone is what makes the refresh replace
    // it.
    EXPECT_TRUE(DiscountPacks::HasActivePack());
    EXPECT_FALSE(DiscountPacks::IsOnRightTimeSegment());
    DiscountPacks::Refresh();
    // Neighbouring segments give different packs only if at least two are configured.
    EXPECT_NE(DiscountPacks::CurrentPackId(), first);
    EXPECT_EQ(DiscountPacks::CurrentPackId(), PackOf(next));
    EXPECT_EQ(DiscountPacks::CurrentPackDateTime().Ticks(), next.Ticks());
    EXPECT_TRUE(DiscountPacks::HasToShowPopup());
    EXPECT_EQ(DiscountPacks::SegmentOf(next, 48), DiscountPacks::SegmentOf(late, 48) + 1);
    // One rule for any segment length; below 1 hour counts as 1.
    EXPECT_EQ(DiscountPacks::SegmentOf(next, 0), next.Ticks() / DiscountPacks::TicksPerHour);
}

TEST_F(DiscountPacksTest, ClearForgetsTheChoiceButNotTheLastPopup)
{
    Unlock();
    DiscountPacks::Refresh();
    DiscountPacks::MarkShown();
    ASSERT_TRUE(DiscountPacks::HasActivePack());

    Ravik::Progress::Clear(Ravik::ClearPurpose::Full);
    EXPECT_FALSE(StoredSettings::HasKey(DiscountPacks::CurrentPackIdKey));
    EXPECT_FALSE(StoredSettings::HasKey(DiscountPacks::CurrentPackDateKey));
    EXPECT_EQ(StoredSettings::GetString(DiscountPacks::LastShownKey), std::to_string(start.Ticks()));
    EXPECT_FALSE(DiscountPacks::HasActivePack());
    // The clock still stands at the moment of the show, so the kept time holds the popup back even
    // without an active pack.
    EXPECT_FALSE(DiscountPacks::HasToShowPopup());

    // The level is completed again before the refresh, because a refresh on a locked offer chooses
    // nothing.
    Unlock();
    DiscountPacks::Refresh();
    EXPECT_TRUE(DiscountPacks::HasActivePack());
}

TEST_F(DiscountPacksTest, AStoredIdNoPackHasOrNoConfiguredPackGivesNoActivePack)
{
    Unlock();
    // The setters bypass Refresh to store an id that no configured pack carries. The date is the
    // current time, so an expired duration cannot be the reason for the null result.
    DiscountPacks::SetCurrentPackId(InappId::TowerPack01);
    DiscountPacks::SetCurrentPackDateTime(start);
    EXPECT_EQ(DiscountPacks::ActivePack(), nullptr);
    EXPECT_FALSE(DiscountPacks::HasActivePack());

    // With no packs there is nothing to take turns: Refresh must return without a choice and leave
    // the stored id as it was. PackOf cannot be used from here on.
    Packs().packs.clear();
    DiscountPacks::Refresh();
    EXPECT_EQ(DiscountPacks::CurrentPackId(), InappId::TowerPack01);
    EXPECT_FALSE(DiscountPacks::HasActivePack());
}
