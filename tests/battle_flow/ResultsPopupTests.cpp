/*
 * Checks the battle results popup and its skip chest by ending real battles and stepping frames
 * until the popup gives input back. A test enters a level through the fixture, puts rewards and
 * skip gold on the battle controller, triggers a win or a loss, and then reads the popup, its
 * reward rows and the recorded coin flights. The shell services are replaced by a recorder that
 * runs a whole coin flight inside the call, so measured frame gaps are the popup's own waits. The
 * text rules are also checked directly, on static functions that need no battle.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/flow/results/SkipChestController.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/Item.h"
#include "foundation/services/TextLookup.h"
#include "foundation/ui/ESS.h"
#include "foundation/ui/UIPool.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progress/Progress.h"

namespace
{

using Ravik::Battle::BattleResultFeedback;
using Ravik::Battle::SkipChestController;
using Ravik::UI::PopupBattleResults;
using LPC = Ravik::Battle::LevelPlayController;
using P = Ravik::Progress;

// The shell's reward-icon animator, at once: the launch ends when asked, the
// coins arrive one after another, then the last is back in its pool.
struct CoinShell : FlowTest::RecordingShell
{
    // One launch of coins. Launch and pull come as separate calls, so target stays null until the
    // pull fills it in.
    struct Flight
    {
        Engine::Object* animator = nullptr;
        int32_t count = 0;
        Engine::Object* target = nullptr;
        // Taken at launch; the skip gold test subtracts it from other frame numbers to measure the
        // popup's waits.
        int64_t frame = 0;
    };
    // Grows by one entry per launch and lasts the whole test, so a test that loops clears it
    // before each pass.
    std::vector<Flight> flights;
    // Called after each coin's arrival.
    std::function<void()> onArrival;
    // While set, the flight's end (the final callback) waits for Land.
    bool holdLanding = false;
    // Holds the final callback between a pull made under holdLanding and the call to Land;
    // otherwise it is empty.
    Callback landing;

    void RewardsPlayLaunch(Engine::Object& animator, int32_t count, Ravik::UI::RewardType,
                           std::shared_ptr<const Engine::Sprite>, Callback callback) override
    {
        // Recorded before the callback runs, because the callback may lead straight to
        // RewardsPlayPull, which writes to the newest flight.
        flights.push_back({&animator, count, nullptr, Engine::Time::FrameCount()});
        if (callback) callback();
    }
    // Needs an earlier RewardsPlayLaunch, since it takes the coin count from the newest flight.
    // The arrival callback runs before onArrival, so a test's observer sees the state each coin
    // has already caused.
    void RewardsPlayPull(Engine::Object&, Engine::Object& target, Callback arrival, Callback final) override
    {
        flights.back().target = &target;
        for (int32_t i = 0; i < flights.back().count; ++i)
        {
            if (arrival) arrival();
            if (onArrival) onArrival();
        }
        if (holdLanding)
            landing = std::move(final);
        else if (final)
            final();
    }
    void Land()
    {
        // The field is emptied before the callback is called, so a second Land does nothing, and a
        // landing stored by the callback itself is not wiped.
        if (Callback done = std::exchange(landing, {})) done();
    }
};

struct ResultsTest : FlowTest::WaveFixture
{
    std::shared_ptr<CoinShell> coins = std::make_shared<CoinShell>();

    void SetUp() override
    {
        WaveFixture::SetUp();
        // Installed after the base set-up, so that this shell is the one in place when a test
        // begins.
        Ravik::UI::ShellServices::SetInstance(coins);
    }
    void TearDown() override
    {
        // The text handler is static and would outlive the test that set it; an empty one keeps
        // those made-up translations out of the next test.
        Kelvo::TextLookup::SetHandler({});
        WaveFixture::TearDown();
    }
    // Gives null back when the level could not be entered. The caller has to assert on it, because
    // a fatal gtest assertion cannot stand in a function that returns a value.
    LPC* Start()
    {
        LPC* battle = Enter("C01D01L01");
        if (battle) SilenceTowers();
        return battle;
    }
    static PopupBattleResults* Results() { return PopupBattleResults::self(); }
    // Finds the first gold item, skipping null entries and items without a source, and returns
    // null when there is none. The result shares the list's item, so its count can be read again
    // later.
    static std::shared_ptr<P::Items::Item> GoldOf(const std::vector<std::shared_ptr<P::Items::Item>>& list)
    {
        for (const auto& item : list)
            if (const auto source = item ? P::Items::Source(*item) : nullptr;
                source && source->type == Data::ItemType::Gold)
                return item;
        return nullptr;
    }
    static int32_t RowCount()
    {
        Kelvo::UI::UIPool* rows = Results()->poolRewards.Get();
        // A missing pool gives -1 and not 0, so a check for an empty list cannot pass by mistake.
        return rows ? rows->Count() : -1;
    }
    // Gives up after 600 frames, ten seconds at 60 frames a second, and then returns false, so
    // callers assert on the result.
    bool UntilInputReleased() { return FrameUntil([] { return !Results()->HoldingInput(); }, 60 * 10); }
};

using ResultsPopup = ResultsTest;
using SkipChest = ResultsTest;

TEST_F(ResultsPopup, ALossShowsItsHeadlineAloneRunsNoSkipGoldAndReleasesInputOnceTheContinueGroupIsIn)
{
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    battle->rewards.clear();
    // Skip gold is set although the battle is lost, so the checks below show that a loss leaves it
    // unused.
    battle->goldForSkip = 25;
    // Declared before the subscription whose listener refers to it, so it is destroyed after it.
    std::vector<BattleResultFeedback> reports;
    Engine::Subscription s(battle->OnBattleResultsPopupDidHideEvent,
                           battle->OnBattleResultsPopupDidHideEvent.Add([&](BattleResultFeedback m) { reports.push_back(m); }));
    battle->OnTriggerLose();
    PopupBattleResults* results = Results();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->labelMain->Text(), Kelvo::TextLookup::Get("txtLose"));
    EXPECT_FALSE(results->goLabelLoot->ActiveSelf());
    EXPECT_FALSE(results->buttonDoubleRewards->ActiveSelf());
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(Kelvo::UI::ESS::IsOn());
    ASSERT_TRUE(UntilInputReleased());
    EXPECT_FLOAT_EQ(results->foregroundContinueGroup->Alpha(), 1);
    EXPECT_TRUE(Kelvo::UI::ESS::IsOn());
    EXPECT_TRUE(reports.empty()) << "no AddSkipGold at a loss";
    EXPECT_TRUE(coins->flights.empty()) << "the chest releases nothing";
    // Paying skip gold into an empty list would have created a gold item, as the victory test
    // shows.
    EXPECT_EQ(GoldOf(battle->rewards), nullptr);
}

TEST_F(ResultsPopup, TheVictoryHeadlineIsTheShareOfCompletedLevelsToTwoDecimals)
{
    // The share comes in as a fraction and goes out as a percentage: 37 / 120 is 0.30833, or
    // 30.833 percent, shown as 30.83.
    EXPECT_DOUBLE_EQ(PopupBattleResults::HeadlineShare(37.0f / 120.0f), 30.83);
    EXPECT_DOUBLE_EQ(PopupBattleResults::HeadlineShare(0), 0);
    EXPECT_DOUBLE_EQ(PopupBattleResults::HeadlineShare(1), 100);

    // A translation whose placeholders do not fit shows as written, reported once.
    Kelvo::TextLookup::SetHandler([](std::string_view key) {
        // With one argument only {0} can be filled, so {1} does not fit. Other keys get a fitting
        // {0}, which is how the double rewards label becomes "txtDoubleRewards 2".
        return key == "txtWin" ? std::string("Ahead of {1}%") : std::string(key) + " {0}";
    });
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    battle->OnTriggerVictory();
    EXPECT_EQ(Results()->labelMain->Text(), "Ahead of {1}%");
    // The same battle is won twice so that the faulty text is used twice, while the log must hold
    // its message once.
    battle->completed = false;
    battle->OnTriggerVictory();
    EXPECT_EQ(log.Count(Engine::Format(Ravik::Battle::ContentText::MismatchText, "Ahead of {1}%", 1)), 1u);
    EXPECT_EQ(Results()->labelDoubleRewards->Text(), "txtDoubleRewards 2");
}

TEST_F(ResultsPopup, AContentTextIsFilledOnlyWhenItsPlaceholdersFitItsArguments)
{
    struct Case
    {
        const char* text;
        size_t arguments;
        bool fits;
    };
    // A repeated {0} still needs just one argument, and a text without placeholders fits only zero
    // arguments. Doubled braces are literal characters and fill nothing, and an unclosed brace
    // never fits.
    for (const Case& c : std::vector<Case>{{"Ahead of {0}%", 1, true},
                                           {"x{0} and {0}", 1, true},
                                           {"Ahead of {1}%", 1, false},
                                           {"No number", 1, false},
                                           {"No number", 0, true},
                                           {"{{0}} braces", 1, false},
                                           {"{0", 1, false}})
        EXPECT_EQ(Ravik::Battle::ContentText::Matches(c.text, c.arguments), c.fits) << c.text;
}

// The skip gold flies into the gold row in the popup's order, all on real
// time while battle time stands still; the player is paid 1 + skip gold when
// there was no gold row, the skip gold on top of an existing one.
TEST_F(ResultsPopup, AVictorysSkipGoldIsLabelledReleasedFromTheChestAndPaidIntoTheGoldRowBeforeInputIsBack)
{
    for (const int32_t existing : {0, 15})
    {
        SCOPED_TRACE(existing);
        LPC* battle = Start();
        ASSERT_NE(battle, nullptr);
        battle->rewards.clear();
        if (existing > 0) battle->rewards.push_back(P::Items::GenerateGoldItem(existing));
        battle->goldForSkip = 37;
        // The recorder is shared by both passes, and the check below expects exactly one flight.
        coins->flights.clear();
        battle->OnTriggerVictory();
        PopupBattleResults* results = Results();
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(results->goLabelLoot->ActiveSelf()) << "the first win's drop is a reward";

        int64_t labelled = -1, paid = -1;
        const int64_t start = Engine::Time::FrameCount();
        // The condition doubles as a probe: on each call it notes the first frame on which the
        // label and the payment are seen, with -1 meaning not yet.
        ASSERT_TRUE(FrameUntil([&] {
            if (labelled < 0 && results->skipGoldTMP->Text() == "+37") labelled = Engine::Time::FrameCount();
            // Without earlier gold the row starts as an item of count 1, so only a count above 1
            // proves payment; with 15 it must exceed 15.
            if (paid < 0 && GoldOf(battle->rewards) && GoldOf(battle->rewards)->Count() > std::max(existing, 1))
                paid = Engine::Time::FrameCount();
            return !results->HoldingInput();
        }, 60 * 10));
        ASSERT_EQ(coins->flights.size(), 1u);
        const CoinShell::Flight& flight = coins->flights[0];
        EXPECT_EQ(flight.animator, results->skipChest->animator.Get());
        EXPECT_EQ(flight.count, 8) << "the chest caps the coins, not the gold";
        Kelvo::UI::UIPool* rows = results->poolRewards.Get();
        ASSERT_EQ(rows->Count(), static_cast<int32_t>(battle->rewards.size()));
        Engine::Object* goldRow = nullptr;
        // The row is matched by the identity of its item, not by its count, so another reward with
        // the same number cannot be taken for it.
        for (int32_t i = 0; i < rows->Count(); ++i)
            if (rows->GetItemAs<Ravik::UI::WinRewardItemUI>(i)->item == GoldOf(battle->rewards))
                goldRow = (*rows)[i]->GetObject();
        ASSERT_NE(goldRow, nullptr) << "a row shows the gold";
        EXPECT_EQ(flight.target, goldRow) << "the coins fly to the gold row";
        EXPECT_GT(labelled, start);
        // Steps are 1/60 s, so 30 frames are 0.5 s. The coins land in the frame they launch, so
        // the 6 frames up to payment contain no flight time.
        EXPECT_EQ(flight.frame - labelled, 30) << "0.5 s after the label";
        EXPECT_EQ(paid - flight.frame, 6) << "AddSkipGold 0.1 s after the release";
        EXPECT_GE(Engine::Time::FrameCount() - paid, 60) << "input comes back after the count-up";
        // With no gold row this is 1 + 37 = 38, with an existing 15 it is 15 + 37 = 52.
        EXPECT_EQ(GoldOf(battle->rewards)->Count(), std::max(existing, 1) + 37);
        EXPECT_GE(coins->Count("ItemUIAnimateCount"), 1);
        Quit();
    }
}

TEST_F(ResultsPopup, DoubleRewardsActOnlyOnACompletedVideoAndContinueLeavesAfterTheFade)
{
    online->adReady = true;
    // Answers are used up in order, one per video: the first video fails and the second is
    // completed. The number left shows how many videos were started.
    online->adAnswers = {false, true};
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    // The test keeps its own pointer to the item in the reward list, so the doubling from 15 to 30
    // can be read through it.
    auto gold = P::Items::GenerateGoldItem(15);
    battle->rewards = {gold};
    battle->OnTriggerVictory();
    PopupBattleResults* results = Results();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->buttonDoubleRewards->ActiveSelf());
    EXPECT_EQ(results->labelDoubleRewards->Text(), Engine::Format(Kelvo::TextLookup::Get("txtDoubleRewards"), 2.0f));
    ASSERT_TRUE(UntilInputReleased());

    results->DoubleRewards();
    EXPECT_FALSE(results->buttonDoubleRewards->ActiveSelf());
    results->DoubleRewards();
    EXPECT_TRUE(online->adAnswers.size() == 1u) << "no second video while one shows";
    Frame();
    EXPECT_EQ(gold->Count(), 15) << "a video ending false changes nothing";
    EXPECT_TRUE(Kelvo::UI::ESS::IsOn());

    const size_t counts = coins->Count("ItemUIAnimateCount");
    results->DoubleRewards();
    Frame();
    EXPECT_EQ(gold->Count(), 30);
    EXPECT_EQ(analytics->EventNames().back(), "adsVictoryDoubleRewards");
    EXPECT_FALSE(Kelvo::UI::ESS::IsOn());
    // Together with the next two frames this brackets the hold: still off 29 frames after the
    // payout, on again by 31.
    Frame(29);
    EXPECT_FALSE(Kelvo::UI::ESS::IsOn()) << "held for 0.5 s of real time";
    Frame(2);
    EXPECT_TRUE(Kelvo::UI::ESS::IsOn());
    EXPECT_EQ(coins->Count("ItemUIAnimateCount"), static_cast<int>(counts) + RowCount()) << "every row counts up";

    results->ButtonClick_Quit();
    EXPECT_TRUE(battle->started) << "Leave comes after the fade";
    EXPECT_TRUE(FrameUntil(Idle)) << "the leaving routine did not end";
    // A lower bound only, since the player may own gold from elsewhere.
    EXPECT_GE(P::General::Gold(), 30);
}

// A banner whose animation never raises its event still lets the sequence
// run: at the end of its show state, or after the time-out without one.
TEST_F(ResultsPopup, ABannerWithoutItsEventStillReleasesInput)
{
    for (const bool animated : {true, false})
    {
        SCOPED_TRACE(animated);
        LPC* battle = Start();
        ASSERT_NE(battle, nullptr);
        PopupBattleResults* results = Results();
        Engine::Animator* banner = results->victoryAnimator.Get();
        ASSERT_NE(banner, nullptr);
        // The events are removed from a copy, so the banner's own controller keeps them.
        auto quiet = std::make_shared<Engine::AnimatorController>(*banner->Controller());
        for (auto& state : quiet->states)
            state.events.clear();
        if (animated)
            banner->SetController(quiet);
        else
            results->victoryAnimator = nullptr;
        battle->OnTriggerVictory();
        const int64_t from = Engine::Time::FrameCount();
        ASSERT_TRUE(UntilInputReleased());
        const int64_t frames = Engine::Time::FrameCount() - from;
        // Both counts also include the steps that follow the banner, so 180 frames is a dividing
        // line between the two paths and not the exact length of the time-out.
        if (animated)
            EXPECT_LT(frames, 60 * 3) << "moved on when the show ended";
        else
            EXPECT_GE(frames, 60 * 3) << "moved on after the time-out";
        Quit();
    }
}

TEST_F(SkipChest, ACatchShowsAtMostEightCoinsPopsOncePerCoinAndClosesAgain)
{
    ASSERT_NE(Start(), nullptr);
    SkipChestController* chest = Results()->skipChest.Get();
    ASSERT_NE(chest, nullptr);
    Engine::RectTransform* source = Results()->skipGoldRTrans.Get();
    for (const auto& [gold, shown] : std::vector<std::pair<int32_t, int32_t>>{{25, 8}, {3, 3}})
    {
        coins->flights.clear();
        std::set<uint64_t> pops;
        // Collects the id of the current pop at each arrival. A set keeps distinct ids only, so
        // its size matches the coin count just when every coin started a new pop.
        coins->onArrival = [&] { pops.insert(chest->pop.Id()); };
        // The recorder finishes the flight inside this call, which is why coins and pops are
        // checked before any frame runs.
        chest->Catch(source, gold, {});
        ASSERT_EQ(coins->flights.size(), 1u);
        EXPECT_EQ(coins->flights[0].count, shown);
        EXPECT_EQ(coins->flights[0].target, chest->rtransCenter->GetObject());
        EXPECT_EQ(pops.size(), static_cast<size_t>(shown));
        Frame(30);
        EXPECT_FALSE(chest->canvas->Enabled()) << "closed again";
    }
}

TEST_F(SkipChest, ASecondCatchWhileClosingOpensTheChestAgainOnRealTime)
{
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    // Battle time stands still from here on, so any movement of the chest must come from real
    // time.
    battle->LevelPause();
    SkipChestController* chest = Results()->skipChest.Get();
    Engine::RectTransform* source = Results()->skipGoldRTrans.Get();
    chest->Catch(source, 5, {});
    // Eight frames stop the closing part of the way, which the alpha strictly between 0 and 1
    // confirms; a different closing speed would need another number here.
    Frame(8);
    ASSERT_TRUE(chest->run.IsRunning()) << "closing";
    const float standing = chest->group->Alpha();
    EXPECT_GT(standing, 0);
    EXPECT_LT(standing, 1);
    // Set only now: the first catch had to land for the chest to start closing, while the second
    // must stay in flight so the chest can be seen fully open.
    coins->holdLanding = true;
    chest->Catch(source, 5, {});
    // Read before any frame runs, so a jump to fully closed or fully open at the start of the
    // second catch would show.
    EXPECT_FLOAT_EQ(chest->group->Alpha(), standing) << "stopped where it stood";
    Frame(20);
    EXPECT_TRUE(chest->canvas->Enabled());
    EXPECT_FLOAT_EQ(chest->group->Alpha(), 1) << "opened on real time while the battle is paused";
    EXPECT_FLOAT_EQ(chest->groupChestOpen->Alpha(), 1);
    coins->Land();
    Frame(20);
    EXPECT_FALSE(chest->canvas->Enabled());
}

} // namespace
