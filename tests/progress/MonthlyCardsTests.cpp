/*
 * Checks what monthly cards pay as the synchronized clock moves: a one-time purchase reward plus a
 * daily reward for each day begun, up to the card's day count. A card starts at the clock's time
 * when added, so the tests add it first, then move the clock and claim. Expected sums come from
 * the shop configuration, and claims go mostly through a helper that also compares the reward item
 * with the change in gems.
 */
#include "progress/SampleProgressFixture.h"

#include "config/ShopConfiguration.h"

namespace
{

using Cards = Ravik::Progress::MonthlyCards;
using Ravik::MonthlyCardType;

struct MonthlyCardsTest : ProgressTest::SampleProgressFixture
{
    Engine::DateTime start;

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        // Tests add their cards at this moment, so the day offsets passed to At are also the age
        // of the card.
        start = Kelvo::NetworkDateTime::UtcNow();
    }
    // Days are counted from start and may be fractions; a later call replaces the earlier offset.
    void At(double days) { Kelvo::NetworkDateTime::SetSynchronizedUtc(start.AddTicks(int64_t(days * Engine::TimeSpan::TicksPerDay))); }
    // The reference points into the configuration's own vector, so it must not be used after that
    // vector is resized. A missing kind throws, which fails the test at once.
    static const Ravik::ShopConfiguration::MonthlyCard& Info(MonthlyCardType type)
    {
        for (const auto& card : Config()->general.shopConfiguration->monthlyCards)
            if (card.cardType == type) return card;
        throw std::logic_error("no card");
    }
    // Gems paid by one claim; 0 when it failed.
    static int32_t Claim(MonthlyCardType type)
    {
        ItemPtr rewards;
        const int32_t before = Ravik::Progress::General::Gems();
        if (!Cards::ClaimRewardsForCard(type, rewards)) return 0;
        // Callers only see the returned amount, so the match between the balance and the reward
        // item is checked here for every successful claim.
        EXPECT_EQ(Ravik::Progress::General::Gems() - before, rewards->Count());
        return rewards->Count();
    }
};

TEST_F(MonthlyCardsTest, ACardPaysItsPurchaseRewardAndEveryBegunDayOnce)
{
    const auto& basic = Info(MonthlyCardType::Basic);
    const std::string id = Cards::AddCard(MonthlyCardType::Basic);
    ASSERT_TRUE(Engine::Guid::IsGuidText(id));
    // One second in, the first day already counts as begun and is paid in full.
    At(1.0 / 86400);
    EXPECT_TRUE(Cards::HasRewardsForCard(MonthlyCardType::Basic));
    EXPECT_TRUE(Cards::HasAnyRewards());
    EXPECT_EQ(Claim(MonthlyCardType::Basic), basic.purchaseReward + basic.dailyReward);
    // This is still the first day, which has been paid, so a second claim fails and returns 0.
    At(0.99);
    EXPECT_FALSE(Cards::HasRewardsForCard(MonthlyCardType::Basic));
    log.Clear();
    EXPECT_EQ(Claim(MonthlyCardType::Basic), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Cards::ClaimFailedText, "Basic")));
    int32_t count = 0;
    // A day begun is used up, so one is already missing from the days left.
    EXPECT_EQ(Cards::DaysLeftForCard(MonthlyCardType::Basic, count), basic.daysCount - 1);
    EXPECT_EQ(count, 1);

    // The card's start is stored with it and read back with its id.
    Settle();
    const auto stored = Ravik::Progress::FromText(Ravik::Progress::GetRaw());
    ASSERT_TRUE(stored);
    const auto& card = stored->monthlyCards().Cards().at(id);
    EXPECT_EQ(card.id, id);
    EXPECT_EQ(card.startTime.Ticks(), start.Ticks());
    EXPECT_EQ(card.daysClaimed, 1);
}

TEST_F(MonthlyCardsTest, ALateFirstClaimPaysEveryDayBegunAndTheRunEndsAtDaysCount)
{
    const auto& basic = Info(MonthlyCardType::Basic);
    Cards::AddCard(MonthlyCardType::Basic);
    At(2.5);
    // At 2.5 days the first, second and third days have begun, so three daily rewards are due at
    // once.
    EXPECT_EQ(Claim(MonthlyCardType::Basic), basic.purchaseReward + 3 * basic.dailyReward);
    At(40);
    int32_t count = 0;
    EXPECT_EQ(Cards::DaysLeftForCard(MonthlyCardType::Basic, count), 0);
    // The run is over with 0 days left, but the card still counts while it has unpaid days. The
    // next claim pays daysCount - 3, not the 40 days elapsed.
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Cards::HasRewardsForCard(MonthlyCardType::Basic));
    EXPECT_EQ(Claim(MonthlyCardType::Basic), (basic.daysCount - 3) * basic.dailyReward);
    EXPECT_FALSE(Cards::HasRewardsForCard(MonthlyCardType::Basic));
    EXPECT_EQ(Cards::DaysLeftForCard(MonthlyCardType::Basic, count), 0);
    EXPECT_EQ(count, 0) << "paid out";
}

TEST_F(MonthlyCardsTest, HeldCardsOfAKindArePaidTogetherAsOneGemItem)
{
    const auto& elite = Info(MonthlyCardType::Elite);
    Cards::AddCard(MonthlyCardType::Elite);
    Cards::AddCard(MonthlyCardType::Elite);
    Cards::AddCard(MonthlyCardType::Basic);
    At(0.5);
    ItemPtr rewards;
    ASSERT_TRUE(Cards::ClaimRewardsForCard(MonthlyCardType::Elite, rewards));
    EXPECT_EQ(Ravik::Progress::Items::Source(*rewards)->type, Data::ItemType::Gems);
    // Each of the two cards brings its own purchase reward and its first day, summed into one
    // item.
    EXPECT_EQ(rewards->Count(), 2 * (elite.purchaseReward + elite.dailyReward));
    int32_t count = 0;
    Cards::DaysLeftForCard(MonthlyCardType::Elite, count);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(Cards::HasRewardsForCard(MonthlyCardType::Basic)) << "another kind is paid apart";
}

TEST_F(MonthlyCardsTest, ARunPaysTheSameHoweverTheClaimsAreSpaced)
{
    const auto& elite = Info(MonthlyCardType::Elite);
    std::vector<double> daily;
    for (int d = 0; d <= 31; ++d) daily.push_back(d + 0.5);
    // The schedules cover a single claim after the end, repeated claims within a day, claims
    // either side of the end, and one per day. Claims with nothing due return 0 and leave the sum
    // unchanged.
    const std::vector<std::vector<double>> schedules = {
        {45}, {0.1, 0.2, 29.9, 30.1}, {1.2, 1.3, 4, 4.01, 9.7, 22, 31.5, 60}, daily};
    for (const auto& schedule : schedules)
    {
        // Each schedule needs fresh progress, and the clock must go back before AddCard, because
        // the previous schedule left it late and the card would start there.
        Ravik::Progress::Set(std::make_shared<Ravik::Progress>(), false);
        At(0);
        Cards::AddCard(MonthlyCardType::Elite);
        int32_t paid = 0;
        for (double day : schedule)
        {
            At(day);
            paid += Claim(MonthlyCardType::Elite);
        }
        EXPECT_EQ(paid, elite.TotalRewards()) << schedule.size() << " claims";
    }
}

TEST_F(MonthlyCardsTest, ARefusedGrantPutsTheCardsBack)
{
    Cards::AddCard(MonthlyCardType::Basic);
    At(1.5);
    // Without a gem item in the catalogue nothing can be paid.
    auto& refs = Config()->items.usedItemRefs;
    // refs refers to the live list while saved is a copy, so the erased entries can be put back
    // for the second claim. An entry's item may be null and is tested before its type is read.
    const auto saved = refs;
    refs.erase(std::remove_if(refs.begin(), refs.end(),
                              [](const auto& ref) { return ref.item.Get() && ref.item.Get()->type == Data::ItemType::Gems; }),
               refs.end());
    EXPECT_EQ(Claim(MonthlyCardType::Basic), 0);
    refs = saved;
    const auto& card = P().monthlyCards().Cards().begin()->second;
    // The failed claim must leave no mark on the card. Were either field kept, the claim below
    // would pay less than the purchase reward and the two days begun at 1.5.
    EXPECT_FALSE(card.receivedPurchaseRewards);
    EXPECT_EQ(card.daysClaimed, 0);
    const auto& basic = Info(MonthlyCardType::Basic);
    EXPECT_EQ(Claim(MonthlyCardType::Basic), basic.purchaseReward + 2 * basic.dailyReward);
}

TEST_F(MonthlyCardsTest, AKindWithoutConfiguredCardIsRefused)
{
    // Only the first configured card is kept, which leaves Elite without one.
    Config()->general.shopConfiguration->monthlyCards.resize(1);
    EXPECT_EQ(Cards::AddCard(MonthlyCardType::Elite), "");
    EXPECT_FALSE(Cards::HasRewardsForCard(MonthlyCardType::Elite));
    // Starting at 5 shows that the count is overwritten with 0 even when the card is not found.
    int32_t count = 5;
    EXPECT_EQ(Cards::DaysLeftForCard(MonthlyCardType::Elite, count), 0);
    EXPECT_EQ(count, 0);
    ItemPtr rewards;
    EXPECT_FALSE(Cards::ClaimRewardsForCard(MonthlyCardType::Elite, rewards));
    // The list also fixes which calls log: asking for rewards is silent, adding and asking for
    // days left log one error each, and the claim logs two.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{Engine::Format(Cards::AddCardNotFoundText, "Elite"),
                                        Engine::Format(Cards::DaysLeftCardNotFoundText, "Elite"),
                                        Engine::Format(Cards::ClaimCardNotFoundText, "Elite"),
                                        Engine::Format(Cards::ClaimFailedText, "Elite")}));
}

} // namespace
