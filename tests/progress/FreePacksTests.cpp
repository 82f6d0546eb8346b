/*
 * Checks the shop's free packs, which come back once per calendar date, and the gold packs bought
 * with gems. The fixture installs a fake online service whose ad can be switched on or off, and
 * At() sets the network clock that decides whether a pack is due. Readiness and claiming are
 * separate paths: IsReady() looks at the feature lock, the date and the ad, while ClaimRewards()
 * is called in these tests without unlocking the feature or readying an ad. Results are read from
 * balances, analytics events and the error log.
 */
#include "progress/SampleProgressFixture.h"

#include "config/AFKChestSettings.h"
#include "config/ShopConfiguration.h"

namespace
{

using Packs = Ravik::Progress::FreePacks;
using Purchases = Ravik::Progress::Purchases;

// A cloud whose rewarded ad is ready or not, recording what was asked.
class AdsOnline : public ProgressTest::FakeOnline
{
  public:
    bool ready = false;
    std::vector<Ravik::AdType> asked;
    bool IsAdReady(Ravik::AdType type) override
    {
        // Recorded before answering, so a refused question can be checked too.
        asked.push_back(type);
        return ready;
    }
};

struct FreePacksTest : ProgressTest::SampleProgressFixture
{
    // The test keeps its own pointer to the installed service, so it can change the ad's state in
    // the middle of a test.
    std::shared_ptr<AdsOnline> ads = std::make_shared<AdsOnline>();

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        // Set after the base setup, so that this instance is the one in place when the test runs.
        Ravik::OnlineServices::SetInstance(ads);
    }
    static void At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
    {
        Kelvo::NetworkDateTime::SetSynchronizedUtc(
            Engine::DateTime(year, month, day, hour, minute, second, Engine::DateTimeKind::Utc));
    }
    // The sample's free packs open with chapter 1's third Normal level.
    static void Unlock()
    {
        for (const char* level : {"c01_normal_01", "c01_normal_02", "c01_normal_03"})
            Ravik::Progress::Quests::MarkLevelCompleted(level);
    }
    // Throws when the sample has no pack of the type, which fails the test at once with a clear
    // cause. The result refers to the live configuration and not to a copy.
    static const Ravik::ShopConfiguration::FreePack& Pack(Ravik::FreePackType type)
    {
        for (const auto& pack : Config()->general.shopConfiguration->freePacks)
            if (pack.type == type) return pack;
        throw std::logic_error("no pack");
    }
    static Ravik::ShopConfiguration& Shop() { return *Config()->general.shopConfiguration; }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const auto& event : analytics->events) count += event.name == name;
        return count;
    }
};

TEST_F(FreePacksTest, APackIsDueAgainOnTheNextUTCCalendarDate)
{
    const std::string id = Pack(Ravik::FreePackType::Gems).id;
    std::vector<ItemPtr> rewards;
    // Dates are compared, not elapsed hours: a claim at 23:59 is due again one minute later, at
    // midnight. The rows from 5 March to 5 April catch a comparison of the day of the month alone.
    // In the last two rows the clock goes back, which matters only once it reaches another date.
    struct Case
    {
        int claimMonth, claimDay, claimHour, claimMinute;
        int month, day, hour, minute, second;
        bool due;
    };
    const Case cases[] = {
        {3, 10, 23, 59, 3, 10, 23, 59, 59, false}, {3, 10, 23, 59, 3, 11, 0, 0, 0, true},
        {3, 5, 10, 0, 4, 5, 0, 0, 0, true},        {3, 5, 10, 0, 4, 5, 23, 59, 59, true},
        {3, 5, 10, 0, 3, 5, 0, 0, 0, false},       {3, 5, 10, 0, 3, 4, 23, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.claimMonth << "/" << c.claimDay << " -> " << c.month << "/" << c.day << " "
                                        << c.hour << ":" << c.minute);
        // A new document for each row, so no earlier claim is remembered.
        Ravik::Progress::Set(std::make_shared<Ravik::Progress>(), false);
        At(2025, c.claimMonth, c.claimDay, c.claimHour, c.claimMinute);
        ASSERT_TRUE(Packs::ClaimRewards(id, rewards));
        At(2025, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(P().freePacks().isDue(id, Kelvo::NetworkDateTime::UtcNow()), c.due);
    }
    // A clock that went back makes the pack due; claimed, it is not again that day.
    ASSERT_TRUE(Packs::ClaimRewards(id, rewards));
    log.Clear();
    EXPECT_FALSE(Packs::ClaimRewards(id, rewards));
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Packs::NotReadyText, id)));
}

TEST_F(FreePacksTest, ReadinessNeedsTheFeatureADuePackAndAnAdUnlessAdsAreIgnored)
{
    const std::string gold = Pack(Ravik::FreePackType::Gold).id;
    const std::string noAds = Pack(Ravik::FreePackType::GoldNoAds).id;
    EXPECT_FALSE(Packs::IsReady(noAds, true)) << "FreeGemsGold is locked";
    EXPECT_FALSE(Packs::IsReadyAny());
    Unlock();
    // The pack is unlocked and due by now, so the missing ad is the one thing in its way; passing
    // true skips that condition.
    EXPECT_FALSE(Packs::IsReady(gold, false));
    EXPECT_TRUE(Packs::IsReady(gold, true));
    ASSERT_FALSE(ads->asked.empty());
    EXPECT_EQ(ads->asked.back(), Ravik::AdType::FreeGoldGems);
    ads->ready = true;
    EXPECT_TRUE(Packs::IsReady(gold, false));
    EXPECT_FALSE(Packs::IsReady("no-such-pack", true));

    // Ads ignored exactly for GoldNoAds.
    ads->ready = false;
    EXPECT_TRUE(Packs::IsReadyAny());
    std::vector<ItemPtr> rewards;
    // With no ad ready, GoldNoAds was all that made IsReadyAny() true. Once it is claimed the
    // answer follows the ad again, through the packs not yet claimed.
    ASSERT_TRUE(Packs::ClaimRewards(noAds, rewards));
    EXPECT_FALSE(Packs::IsReadyAny());
    ads->ready = true;
    EXPECT_TRUE(Packs::IsReadyAny());
}

TEST_F(FreePacksTest, AClaimGrantsThePacksRollsAndReportsByType)
{
    std::vector<ItemPtr> rewards;
    const int32_t gems = Ravik::Progress::General::Gems();
    ASSERT_TRUE(Packs::ClaimRewards(Pack(Ravik::FreePackType::Gems).id, rewards));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems + rewards[0]->Count());
    const int32_t gold = Ravik::Progress::General::Gold();
    // The reward list is filled anew by each claim, so index 0 is this pack's gold and not the
    // gems from before.
    ASSERT_TRUE(Packs::ClaimRewards(Pack(Ravik::FreePackType::GoldNoAds).id, rewards));
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + rewards[0]->Count());
    ASSERT_TRUE(Packs::ClaimRewards(Pack(Ravik::FreePackType::Gold).id, rewards));
    EXPECT_EQ(Count(Ravik::Analytics::AdsFreeGemsEvent), 1);
    // Two gold packs were claimed, but the gold event is sent only once.
    EXPECT_EQ(Count(Ravik::Analytics::AdsFreeGoldEvent), 1);
    Settle();
    // Read after Settle(), so the claims are in the stored text. The match starts where the map
    // opens, so the gems pack has to be its first entry.
    EXPECT_NE(Ravik::Progress::GetRaw().find(R"("freePacks":{"items":{")" + Pack(Ravik::FreePackType::Gems).id +
                                             R"(":{"lastUse":)"),
              std::string::npos);

    log.Clear();
    EXPECT_FALSE(Packs::ClaimRewards("no-such-pack", rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Packs::NotFoundText, "no-such-pack")));
}

TEST_F(FreePacksTest, APackThatYieldsNothingFailsAndKeepsItsDay)
{
    // The configuration is changed in place to leave the pack without drop tables. The failed
    // claim must not use up the day, which the successful claim shows once the tables are back.
    auto& pack = const_cast<Ravik::ShopConfiguration::FreePack&>(Pack(Ravik::FreePackType::Gems));
    const auto tables = pack.dropEntities;
    pack.dropEntities.clear();
    std::vector<ItemPtr> rewards;
    EXPECT_FALSE(Packs::ClaimRewards(pack.id, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Packs::AddFailedText, pack.id)));
    EXPECT_TRUE(P().freePacks().isDue(pack.id, Kelvo::NetworkDateTime::UtcNow()));
    EXPECT_EQ(Count(Ravik::Analytics::AdsFreeGemsEvent), 0);
    pack.dropEntities = tables;
    EXPECT_TRUE(Packs::ClaimRewards(pack.id, rewards));
}

TEST_F(FreePacksTest, AGoldPackTurnsExactlyItsGemsIntoIdleChestGold)
{
    const auto& pack = Shop().goldPacks.front();
    const int32_t earned = pack.EarnGold();
    ASSERT_GT(earned, 0);
    // Adds the difference, which may be negative, so the balance equals the price exactly. The
    // purchase then has to accept an exact match and leave 0.
    P().general()._AddGems(pack.costGems - Ravik::Progress::General::Gems());
    ASSERT_EQ(Ravik::Progress::General::Gems(), pack.costGems);
    const int32_t gold = Ravik::Progress::General::Gold();
    ASSERT_TRUE(Purchases::PurchaseGoldPack(pack.id));
    EXPECT_EQ(Ravik::Progress::General::Gems(), 0);
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + earned);
    ASSERT_EQ(Count(Ravik::Analytics::PurchaseGoldPackEvent), 1);
    EXPECT_EQ(analytics->events.back().parameters.at(0).key, Ravik::Analytics::PackIdParam);
    EXPECT_EQ(std::get<std::string>(analytics->events.back().parameters.at(0).value), pack.id);

    log.Clear();
    EXPECT_FALSE(Purchases::PurchaseGoldPack(pack.id));
    EXPECT_FALSE(Purchases::PurchaseGoldPack("no-such-pack"));
    // Comparing the whole list shows that each refusal logs one line, in the order of the calls.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{Engine::Format(Purchases::NotEnoughGemsText, pack.id),
                                        Engine::Format(Purchases::NotFoundText, "no-such-pack")}));
}

TEST_F(FreePacksTest, AGoldPackWorthNoGoldTakesNoGems)
{
    // The pack's gold follows the idle chest's rate, so zero at every level makes it worth
    // nothing. Gems are added to cover the price, which leaves the missing gold as the reason for
    // the refusal.
    for (auto& level : Config()->general.afkChestSettings->levels) level.goldPerMinute = 0;
    const auto& pack = Shop().goldPacks.front();
    P().general()._AddGems(pack.costGems);
    const int32_t gems = Ravik::Progress::General::Gems();
    EXPECT_FALSE(Purchases::PurchaseGoldPack(pack.id));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Purchases::NoGoldText, pack.id)));
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems);
    EXPECT_EQ(Count(Ravik::Analytics::PurchaseGoldPackEvent), 0);
}

} // namespace
