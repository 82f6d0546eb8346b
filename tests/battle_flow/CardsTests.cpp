// The cards of a quest battle: the deck and its draws, the hand's slots, and
// each card's placement, mana state and burning. The scene's own hand plays
// the sample deck; a test that needs a deck of its own builds a second hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/model/BattleSkill.h"
#include "battle_flow/support/CardsFixture.h"
#include "config/battle/PropertyEnums.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Time.h"
#include "platform/input/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "platform/ui/PointerInput.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "progress/BattleCardProvider.h"

namespace
{

using Ravik::Battle::SkillCardItem;
using Ravik::Battle::SkillCardsController;
using Ravik::Battle::SkillCardsProvider;

// The tests find skills by these ids, and the numbers beside them feed the expected values below.
// With Frost at cost 4, for example, 3 mana leaves a quarter of its price missing, which is the
// 0.25 fill the mana test looks for.
constexpr const char* Fireball = "3324be8b-caa3-4766-818a-752d884799bb"; // cost 3
constexpr const char* Frost = "1b8eee36-fdd8-4ca9-bf6c-232aa30e9e94";    // cost 4, drop limit 3
constexpr const char* Heal = "46fc57a8-5bb7-46f6-b0a9-5c74aaa98fad";     // cost 5, parallel limit 1
constexpr const char* Stone = "cb074036-3b92-4aed-b533-c8a355b900d1";    // cost 4
constexpr const char* Spark = "9d3e5f71-2a4b-4c6d-8e0f-1a2b3c4d5e6f";    // cost 0

// One fixture serves three suites: the aliases after the struct only give its tests different
// suite names, so a change here reaches all of them. Most tests enter the first battle, build a
// hand with OwnHand, push cards in through PlaceCard_PickRandom and then let frames or seconds
// pass. Launch is called only where the timed draw loop matters, so elsewhere the number of cards
// is set by the test's own calls.
struct Cards : FlowTest::CardsFixture
{
    // The order matters to callers: the limits test replaces entry 1 and relies on it being Frost.
    // Spark is left out, so the free skill appears only in the mana test, which fetches it itself.
    std::vector<std::shared_ptr<Data::Skill>> SampleSkills()
    {
        return {DeckSkill(Fireball), DeckSkill(Frost), DeckSkill(Heal), DeckSkill(Stone)};
    }
    // The hand holds the first entries of the pool, in hand order.
    static void ExpectHandIsPoolFront(SkillCardsProvider& provider)
    {
        // This is the central rule between the two classes: card i of the hand and entry i of the
        // pool are the same BattleSkill object, compared by pointer, and what lies beyond the hand
        // is waiting. With 6 in the pool and 4 in the hand, entries 4 and 5 wait. An empty hand
        // passes.
        SkillCardsController* hand = provider.Controller();
        // The size check is fatal because the loop indexes the pool by hand position. It returns
        // from this helper only, and the calling test goes on.
        ASSERT_LE(hand->CardsCount(), provider.CardsAvailable());
        for (int32_t i = 0; i < hand->CardsCount(); ++i)
            EXPECT_EQ(hand->Card(i)->BattleSkill(), provider.CardsPool()[size_t(i)]) << "hand position " << i;
    }
    static std::string CountText(SkillCardsProvider& provider)
    {
        // A missing label gives its own text, so it can't be mistaken for a label that is present
        // but blank, which is what a count of zero shows.
        return provider.cardsPoolCountLabel ? provider.cardsPoolCountLabel->Text() : "(none)";
    }
    // Every card object of a hand that is switched on.
    static int ActiveCards(SkillCardsController& hand)
    {
        // The count walks the object tree under the hand instead of asking CardsCount, so a card
        // object left switched on without being listed in the hand would show up as a difference
        // between the two.
        int count = 0;
        for (SkillCardItem* card : hand.GetObject()->GetComponentsInChildren<SkillCardItem>(false))
            count += card->GetObject()->ActiveInHierarchy();
        return count;
    }
};

using CardDeck = Cards;
using HandSlots = Cards;
using SkillCard = Cards;

// Follows the scene's own hand from before the first deal to the end of the battle. The count goes
// from 0 to 5 starting cards plus 1 loop draw after the delay, then to 7 once another three
// seconds have passed.
TEST_F(CardDeck, AQuestBattleDealsItsStartingCardsAfterTheInitialDelayAndDrawsThroughTheLevel)
{
    // The deck the hub fills for a new player.
    Ravik::Progress::Skills::AutoFillDecks();
    EnterFirst();
    SkillCardsProvider* provider = Provider();
    ASSERT_NE(provider, nullptr);
    ASSERT_NE(Hand(), nullptr);
    EXPECT_TRUE(provider->Enabled());
    // The configuration's five (the talent of a new player gives none).
    EXPECT_EQ(provider->startingCards, 5);
    EXPECT_EQ(provider->CardsAvailable(), 0);
    Seconds(1.05); // the sample deck's initial delay
    // Five ready and the loop's first draw at once: four in the hand, two waiting.
    EXPECT_EQ(provider->CardsAvailable(), 6);
    EXPECT_EQ(Hand()->CardsCount(), 4);
    // The counter leaves out the card that is still charging: 6 in the pool less 4 in the hand is
    // 2 waiting, shown as +1.
    EXPECT_EQ(CountText(*provider), "+1");
    ExpectHandIsPoolFront(*provider);
    // The new player's deck holds none of the sample deck's override
    // sequence: its draws are plain draws.
    EXPECT_EQ(Battle()->skillSet->overrideSequence.size(), 2u);
    // The progress sees the real count while the battle runs.
    ASSERT_NE(Ravik::BattleCardProvider::Current(), nullptr);
    EXPECT_EQ(Ravik::BattleCardProvider::Current()->CardsAvailable(), 6);
    Seconds(3);
    EXPECT_EQ(provider->CardsAvailable(), 7);

    // The battle has already launched this provider, so a second launch must be reported as an
    // error.
    provider->Launch();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, SkillCardsProvider::AlreadyLaunchedText));
    Quit();
    // Both Current pointers must be cleared when the battle is left, or later code would reach a
    // provider whose scene has ended.
    EXPECT_EQ(SkillCardsProvider::Current(), nullptr);
    EXPECT_EQ(Ravik::BattleCardProvider::Current(), nullptr);
}

TEST_F(CardDeck, AVictoryReportsTheCardsLeftWithTheCampaignCompletion)
{
    Ravik::Progress::Skills::AutoFillDecks();
    EnterFirst();
    Seconds(1.05); // the starting cards and the first draw
    SkillCardsProvider* provider = Provider();
    const int32_t left = provider->CardsAvailable();
    ASSERT_EQ(left, 6);
    // Events sent while the battle was starting are dropped, so the search below can only find
    // what the victory sends.
    analytics->events.clear();
    Battle()->Waves()->onTriggerVictory.Raise();
    ASSERT_EQ(SkillCardsProvider::Current(), provider); // the scene is still up
    // The event is searched for by name, so other events sent on victory do not disturb the test.
    // The parameters after it are checked by position: the level first, then the card count as a
    // 64-bit integer.
    const auto complete = std::find_if(analytics->events.begin(), analytics->events.end(), [](const auto& event)
                                       { return event.name == Ravik::Analytics::LevelCampaignCompleteEvent; });
    ASSERT_NE(complete, analytics->events.end());
    ASSERT_EQ(complete->parameters.size(), 2u);
    EXPECT_EQ(std::get<std::string>(complete->parameters[0].value), "C01D01L01");
    EXPECT_EQ(std::get<int64_t>(complete->parameters[1].value), left);
}

// Records the game time at which each draw appears in the history and checks the gaps between
// them. The deck's 3 s interval with a reduction of 0.25 becomes 3 * (1 - 0.25) = 2.25 s.
TEST_F(CardDeck, DrawsComeEveryIntervalAfterTheCooldownReductionTheFirstAtOnce)
{
    EnterFirst();
    Player()->SetBalanceProperty(Data::PropertyType::CooldownReduction_, 0.25f);
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 1));
    EXPECT_FALSE(provider->Enabled()); // nothing per frame before the launch
    EXPECT_FLOAT_EQ(provider->CardPlacementDelay(), 2.25f);
    provider->Launch();
    std::vector<double> draws;
    size_t seen = 0;
    const double start = Engine::Time::TimeSinceStart();
    // Seven seconds hold the draws at about 0, 2.25, 4.5 and 6.75, hence four; a fifth would come
    // at 9. The inner loop catches up with the history, so two draws in one frame would both be
    // recorded, with the same time.
    while (Engine::Time::TimeSinceStart() - start < 7)
    {
        Frame();
        for (; seen < provider->PlacedSkillsHistory().size(); ++seen)
            draws.push_back(Engine::Time::TimeSinceStart() - start);
    }
    ASSERT_EQ(draws.size(), 4u);
    // A draw is only noticed at the end of a frame, so times are exact to one frame of game time,
    // which is a sixtieth of a second multiplied by the time scale.
    const double frame = Engine::Time::TimeScale() / 60;
    for (size_t i = 1; i < draws.size(); ++i)
        EXPECT_NEAR(draws[i] - draws[i - 1], 2.25, frame + 1e-6) << i;
    EXPECT_LE(draws[0], frame + 1e-6);

    // Neither a full cooldown reduction nor a zero interval draws every frame.
    Player()->SetBalanceProperty(Data::PropertyType::CooldownReduction_, 1);
    // A reduction of 1 would bring the interval to zero, so the delay is held at a lower bound.
    EXPECT_FLOAT_EQ(provider->CardPlacementDelay(), SkillCardsProvider::MinPlacementDelay);
    Player()->SetBalanceProperty(Data::PropertyType::CooldownReduction_, 0);
}

// Draws 40 cards per case and checks each against the history before it. Overrides are taken as
// listed, even where they break the limits: three Heals in a row ignore both the repeat delay and
// Heal's parallel limit. Plain draws must keep the rules.
TEST_F(CardDeck, PicksFollowTheOverrideSequenceTheRepeatDelayAndTheLimits)
{
    EnterFirst();
    struct Case
    {
        int32_t repeatDelay;
        std::vector<std::string> overrides;
    };
    for (const Case& c : {Case{1, {Heal, Heal, Heal}}, Case{2, {}}, Case{1, {}}})
    {
        auto skills = SampleSkills();
        // The copy has an id of its own, so its draws are counted under that name and not under
        // Frost's.
        skills[1] = Copy(skills[1], "frost_limited"); // drop limit 3 of the copy
        auto deck = Deck(skills, c.repeatDelay);
        // No card is used in this test, so the pool only grows. The size is raised well above 40
        // to keep a full pool from ending the draws.
        deck->cardsPoolSize = 100;
        deck->overrideSequence = c.overrides;
        SkillCardsProvider* provider = OwnHand(deck);
        std::map<std::string, int> drawn;
        for (int i = 0; i < 40; ++i)
        {
            provider->PlaceCard_PickRandom(0, 1);
            const auto& history = provider->PlacedSkillsHistory();
            // n is the index of the newest draw. Indexes below the length of the override list
            // must match that list; the rules apply from there on.
            const size_t n = history.size() - 1;
            const std::string id = history.back()->ID();
            ++drawn[id];
            if (n < c.overrides.size())
            {
                EXPECT_EQ(id, c.overrides[n]);
                continue;
            }
            if (n == 0) continue; // the first draw is never checked
            // The second bound keeps the unsigned index from wrapping. With a repeat delay of 2 at
            // draw 1, only draw 0 is compared, since 1 - 2 would become a huge number.
            for (int32_t back = 1; back <= c.repeatDelay && size_t(back) <= n; ++back)
                EXPECT_NE(id, history[n - size_t(back)]->ID()) << "draw " << n << " repeats draw " << n - size_t(back);
            // Heal never twice in the pool (parallel limit 1) once the override is over.
            if (id == Heal && n > c.overrides.size())
            {
                EXPECT_EQ(std::count(provider->CardsPool().begin(), provider->CardsPool().end(), history.back()), 1);
            }
        }
        EXPECT_LE(drawn["frost_limited"], 3) << c.repeatDelay;
        // The case's hand is switched off before the next case builds its own, so that it does no
        // more work per frame.
        for (SkillCardsProvider* p : {provider})
            p->SetEnabled(false);
    }
}

// With one skill and a repeat delay of 1, every draw after the first is barred by the one before
// it. A failed pick must leave the pool alone, log an error and keep the loop running for the next
// interval.
TEST_F(CardDeck, ASingleSkillDeckWithRepeatDelayOneDrawsOnceThenFailsEachDueDraw)
{
    EnterFirst();
    auto deck = Deck({DeckSkill(Fireball)}, 1);
    SkillCardsProvider* provider = OwnHand(deck);
    provider->Launch();
    Seconds(0.1);
    EXPECT_EQ(provider->CardsAvailable(), 1);
    EXPECT_EQ(log.Count(SkillCardsProvider::FailedToPickText), 0u);
    // With the 0.1 s before it this reaches 6.15 s, just past the draws due at 3 s and 6 s, hence
    // two failures.
    Seconds(6.05);
    EXPECT_EQ(provider->CardsAvailable(), 1);
    EXPECT_EQ(log.Count(SkillCardsProvider::FailedToPickText), 2u);
    EXPECT_TRUE(provider->IsLooping());
    // With repeat delay 0 every draw goes unchecked.
    deck->cardRepeatedDropDelay = 0;
    SkillCardsProvider* unchecked = OwnHand(deck);
    for (int i = 0; i < 3; ++i)
        unchecked->PlaceCard_PickRandom(0, 1);
    EXPECT_EQ(unchecked->CardsAvailable(), 3);
}

TEST_F(CardDeck, TheCounterShowsTheWaitingCardsAndAFullPoolStopsTheLoop)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    for (int i = 0; i < 7; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    EXPECT_EQ(CountText(*provider), "+2"); // three wait, one of them charging
    for (int i = 0; i < 3; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    // Ten is the size of the sample deck's pool. It is filled by hand before the launch, so the
    // loop finds no room and stops without drawing.
    EXPECT_EQ(provider->CardsAvailable(), 10);
    provider->Launch();
    Frame(2);
    // With the loop stopped no card is charging, so all 6 waiting cards count; the 7-card pool
    // above showed one fewer than its 3.
    EXPECT_EQ(CountText(*provider), "+6");
    EXPECT_FALSE(provider->IsLooping());
    EXPECT_EQ(provider->CardsAvailable(), 10);
    provider->RefreshPoolNumbers(0);
    EXPECT_EQ(CountText(*provider), "");
    ExpectHandIsPoolFront(*provider);

    // Using a card of the full pool: the first waiting card comes in ready
    // and the loop restarts with a draw at once.
    Frame(40);
    SkillCardsController* hand = provider->Controller();
    // Entry 4 is the first card behind a hand of four. It is remembered before the use, because
    // the removal shifts the pool and this card must then turn up at hand position 3.
    BattleCore::BattleSkill* waiting = provider->CardsPool()[4];
    Use(hand->Card(0));
    EXPECT_EQ(hand->CardsCount(), 4);
    EXPECT_EQ(hand->Card(3)->BattleSkill(), waiting);
    EXPECT_TRUE(provider->IsLooping());
    Frame();
    EXPECT_EQ(provider->CardsAvailable(), 10);
    ExpectHandIsPoolFront(*provider);
    Frame(40);
    EXPECT_FALSE(hand->Card(3)->IsPlacing());

    // Several waiting: the first flies in ready and the counter drops by one.
    provider->SetEnabled(false);
    SkillCardsProvider* several = OwnHand(Deck(SampleSkills(), 0));
    for (int i = 0; i < 7; ++i)
        several->PlaceCard_PickRandom(0, 1);
    Frame(60);
    Use(several->Controller()->Card(1));
    EXPECT_EQ(CountText(*several), "+1");
    EXPECT_EQ(several->CardsAvailable(), 6);
    ExpectHandIsPoolFront(*several);
}

// A charge begun while the card waits must carry on in the hand, neither restarting nor finishing
// early. The test uses a card two seconds into a three-second charge and follows the one that
// takes its place.
TEST_F(CardDeck, TheOneWaitingCardArrivesWithItsChargeAndFinishesOnTime)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    for (int i = 0; i < 4; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    provider->Launch(); // the loop's first draw waits, due in 3 s
    Frame();
    ASSERT_EQ(provider->CardsAvailable(), 5);
    // The wait stops short by the time the used card takes to return, so that about 2 of the 3
    // seconds are gone once the use is over and 1 is left.
    Seconds(2 - SkillCardItem::ReturnSeconds);
    // This is a point on the game clock, not a remaining span, which is why the current time is
    // subtracted from it below. It is read before the use, while the waiting card is still the one
    // it refers to.
    const double due = provider->TimeToNextCard();
    SkillCardsController* hand = provider->Controller();
    Use(hand->Card(0));
    SkillCardItem* arrived = hand->Card(3);
    ASSERT_NE(arrived, nullptr);
    const double left = due - Engine::Time::TimeSinceStart();
    EXPECT_NEAR(left, 1, 0.05);
    Frame();
    // With 1 s of 3 left the icon should be about 1 - 1/3, or two thirds, full. A charge that
    // restarted on arrival would be near zero.
    EXPECT_NEAR(arrived->icon->FillAmount(), 1 - left / 3, 0.05);
    EXPECT_TRUE(arrived->IsPlacing());
    // The finish is bracketed: still charging about 0.1 s before the due time, done about 0.1 s
    // after it.
    Seconds(left - 0.1);
    EXPECT_TRUE(arrived->IsPlacing());
    Seconds(0.2);
    EXPECT_FALSE(arrived->IsPlacing());
    ExpectHandIsPoolFront(*provider);
}

// A chance of 1 makes every use draw a replacement at once, so the count stays at 6. The new card
// must queue behind the two waiting ones while the first of those enters the hand; putting it
// straight into the free slot would break the match between hand and pool.
TEST_F(CardDeck, AnInstantDrawWhileCardsWaitKeepsTheHandAtTheFrontOfThePool)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    provider->instantCardDropChance = 1;
    for (int i = 0; i < 6; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    Frame(60);
    SkillCardsController* hand = provider->Controller();
    for (int use = 0; use < 3; ++use)
    {
        // Positions 0, 1 and 0 are used in turn, so cards leave from the front and from inside the
        // hand.
        Use(hand->Card(use % 2));
        EXPECT_EQ(provider->CardsAvailable(), 6);
        EXPECT_EQ(hand->CardsCount(), 4);
        ExpectHandIsPoolFront(*provider);
        Frame(60);
    }
    // Without waiting cards the instant draw goes straight into the freed slot.
    SkillCardsProvider* few = OwnHand(Deck(SampleSkills(), 0));
    few->instantCardDropChance = 1;
    for (int i = 0; i < 3; ++i)
        few->PlaceCard_PickRandom(0, 1);
    Frame(60);
    Use(few->Controller()->Card(0));
    EXPECT_EQ(few->CardsAvailable(), 3);
    EXPECT_EQ(few->Controller()->CardsCount(), 3);
    ExpectHandIsPoolFront(*few);
}

// Keeps two numberings apart: Card(i) goes by hand position, Index() by slot on screen. Using the
// card in slot 1 leaves slots 0, 2 and 3, so the next card takes slot 1 but becomes the last, at
// position 3.
TEST_F(HandSlots, ACardEnteringTheHandTakesTheLowestFreeSlotAndTheLastHandPosition)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    SkillCardsController* hand = provider->Controller();
    std::vector<int32_t> used;
    Engine::Subscription watch(hand->onCardUsed, hand->onCardUsed.Add([&](int32_t at) { used.push_back(at); }));
    for (int i = 0; i < 4; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    Frame(60);
    EXPECT_FALSE(hand->HasFreeSlots());
    SkillCardItem* second = hand->Card(1);
    ASSERT_EQ(second->Index(), 1);
    Use(second);
    EXPECT_TRUE(hand->HasFreeSlots());
    provider->PlaceCard_PickRandom(0, 1);
    SkillCardItem* newest = hand->Card(3);
    EXPECT_EQ(newest->Index(), 1);
    EXPECT_EQ(newest->GetObject()->Name(), "Card_1");
    // The place on screen follows the slot: slot 1 times a width of 200 gives x = 200, although
    // the card is fourth in the hand.
    EXPECT_FLOAT_EQ(newest->Root()->AnchoredPosition().x, hand->SlotWidth());
    EXPECT_FLOAT_EQ(hand->SlotWidth(), 200);
    Frame(60);
    Use(newest);
    EXPECT_EQ(used, (std::vector<int32_t>{1, 3})); // hand positions, not slots

    // A full hand places nothing and leaves no card object outside it.
    provider->PlaceCard_PickRandom(0, 1);
    ASSERT_FALSE(hand->HasFreeSlots());
    // The log is emptied so that the whole list of errors can be compared, including their order.
    log.Clear();
    hand->PlaceCard(provider->CardsPool()[0], 0, 1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{SkillCardsController::NoEmptyIndexText,
                                        SkillCardsController::IndexNegativeText}));
    EXPECT_EQ(hand->CardsCount(), 4);
    EXPECT_EQ(ActiveCards(*hand), 4);
}

TEST_F(SkillCard, ReadyCardsFlyInSpacedAndPlayTheirSoundBeforeLanding)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    std::vector<double> placed;
    // The event belongs to the card class and not to one hand, so a card landing in any live hand
    // would be recorded here.
    Engine::Subscription watch(SkillCardItem::OnCardPlaced, SkillCardItem::OnCardPlaced.Add([&](SkillCardItem*) {
                                   placed.push_back(Engine::Time::TimeSinceStart());
                               }));
    const double start = Engine::Time::TimeSinceStart();
    SkillCardsController* hand = provider->Controller();
    for (int i = 0; i < 3; ++i)
    {
        provider->PlaceCard_PickRandom(0, 1);
        // The clip is set before any frame runs, so it is in place when the card's sound is due.
        hand->Card(i)->audioPlaced->SetClip(Engine::AudioClip::Create("card_placed", 0.3));
    }
    // -1 marks a sound not heard yet, so only the first frame with a play count is kept. The loop
    // may end at the third landing, because each sound starts 0.1 s before its own card lands; the
    // 3 s cap ends it if a landing never comes.
    std::vector<double> sound(3, -1);
    while (placed.size() < 3 && Engine::Time::TimeSinceStart() - start < 3)
    {
        Frame();
        for (int i = 0; i < 3; ++i)
            if (sound[size_t(i)] < 0 && hand->Card(i)->audioPlaced->PlayCount() > 0)
                sound[size_t(i)] = Engine::Time::TimeSinceStart() - start;
    }
    ASSERT_EQ(placed.size(), 3u);
    const double frame = Engine::Time::TimeScale() / 60 + 1e-6;
    for (int i = 0; i < 3; ++i)
    {
        // Flight i starts 0.25 s after the one before and lasts 0.5 s.
        EXPECT_NEAR(placed[size_t(i)] - start, 0.25 * i + 0.5, 2 * frame) << i;
        // For the last card, i = 2, the flight starts at 0.5 s, the sound at 0.9 s and the landing
        // follows at 1.0 s.
        EXPECT_NEAR(sound[size_t(i)], 0.25 * i + 0.4, 2 * frame) << i;
    }
}

TEST_F(SkillCard, AChargingCardWaitsEmptyInItsSlotThenFlashesPopsAndIsInPlay)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    SkillCardsController* hand = provider->Controller();
    int placedEvents = 0;
    Engine::Subscription watch(SkillCardItem::OnCardPlaced,
                               SkillCardItem::OnCardPlaced.Add([&](SkillCardItem*) { ++placedEvents; }));
    // These arguments give a card that charges for two seconds from empty, where the (0, 1) of the
    // other tests gives one that is ready at once.
    provider->PlaceCard_PickRandom(2, 0);
    SkillCardItem* card = hand->Card(0);
    Frame();
    EXPECT_TRUE(card->IsPlacing());
    EXPECT_EQ(card->RootCard()->GetObject()->LocalScale(), Engine::Vector3(1, 1, 1)); // no flight
    EXPECT_FALSE(card->AcceptsTouches());
    Seconds(1);
    EXPECT_NEAR(card->icon->FillAmount(), 0.5, 0.05);
    EXPECT_EQ(card->icon->GetMaterial(), card->materialGrayscale);
    // The total is now just past the two seconds of charge, so the card has to be in play and the
    // placed event raised exactly once.
    Seconds(1.05);
    EXPECT_FALSE(card->IsPlacing());
    EXPECT_EQ(placedEvents, 1);
    EXPECT_FLOAT_EQ(card->icon->FillAmount(), 1);
}

TEST_F(SkillCard, ACardGreysOutBelowItsCostAndPopsEachTimeItBecomesAffordable)
{
    EnterFirst();
    // The sample deck's own free skill.
    std::shared_ptr<Data::Skill> free = DeckSkill(Spark);
    ASSERT_NE(free, nullptr);
    ASSERT_EQ(free->cost, 0);
    // With two skills and a repeat delay of 1 the second draw must differ from the first, so the
    // hand gets one of each. Their order is random, which is why the cards are told apart by id
    // below.
    SkillCardsProvider* provider = OwnHand(Deck({DeckSkill(Frost), free}, 1));
    SkillCardsController* hand = provider->Controller();
    provider->PlaceCard_PickRandom(0, 1);
    provider->PlaceCard_PickRandom(0, 1);
    Frame(60);
    SkillCardItem* frost = hand->Card(0)->SkillID() == Frost ? hand->Card(0) : hand->Card(1);
    SkillCardItem* spark = frost == hand->Card(0) ? hand->Card(1) : hand->Card(0);
    ASSERT_EQ(frost->SkillID(), Frost);
    BattleCore::BattleMonster* player = Player();
    auto setMana = [&](float mana)
    {
        // Mana is set as a share of the maximum, so the wanted amount is divided by it. The frame
        // lets the cards react before anything is checked.
        player->SetManaFraction(mana / player->ManaMaxFloat());
        Frame();
    };
    // The small margin above 1 keeps rounding at rest from passing for a pop.
    auto popping = [&](SkillCardItem* card) { return card->RootCard()->GetObject()->LocalScale().x > 1.0001f; };

    setMana(3);
    EXPECT_EQ(frost->icon->GetMaterial(), frost->materialGrayscale);
    // The overlay shows the missing part of the cost: 1 - 3/4 = 0.25.
    EXPECT_NEAR(frost->iconFill->FillAmount(), 0.25, 0.02);
    EXPECT_FALSE(frost->AcceptsTouches());
    setMana(4);
    EXPECT_EQ(frost->icon->GetMaterial(), nullptr);
    EXPECT_TRUE(frost->AcceptsTouches());
    // The pop needs one more frame after the card becomes affordable before its scale has grown.
    Frame();
    EXPECT_TRUE(popping(frost));
    Frame(30);
    EXPECT_FALSE(popping(frost));
    // Falling below the cost must not pop. It also arms the card again, so the rise to 4.5 has to
    // pop a second time.
    setMana(3.5f);
    EXPECT_FALSE(frost->AcceptsTouches());
    Frame();
    EXPECT_FALSE(popping(frost));
    setMana(4.5f);
    Frame();
    EXPECT_TRUE(popping(frost));

    // A card of cost 0: no badge, playable at no mana.
    setMana(0);
    EXPECT_FALSE(spark->iconMana->GetObject()->ActiveSelf());
    EXPECT_TRUE(spark->AcceptsTouches());
    EXPECT_TRUE(frost->iconMana->GetObject()->ActiveSelf());
    EXPECT_EQ(frost->labelMana->Text(), "4");
}

TEST_F(SkillCard, ABurnFadesInDissolvesTheCardAndRefillsTheHandAsACastWould)
{
    EnterFirst();
    SkillCardsProvider* provider = OwnHand(Deck(SampleSkills(), 0));
    SkillCardsController* hand = provider->Controller();
    // Both outputs start with values a failed start would not return, which proves that it
    // overwrites them with -1 and the zero vector.
    int32_t id = 7;
    Engine::Vector3 point(1, 1, 1);
    EXPECT_FALSE(hand->BurnRandomCardStart(id, point)); // no card
    EXPECT_EQ(id, -1);
    EXPECT_EQ(point, Engine::Vector3());
    provider->PlaceCard_PickRandom(0, 1);
    EXPECT_FALSE(hand->BurnRandomCardStart(id, point)); // still placing
    for (int i = 0; i < 4; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    Frame(90);
    ASSERT_EQ(provider->CardsAvailable(), 5);

    int32_t first = -1, second = -1;
    ASSERT_TRUE(hand->BurnRandomCardStart(first, point));
    // The second start must pass over the card that is already burning, which the differing ids
    // confirm.
    ASSERT_TRUE(hand->BurnRandomCardStart(second, point));
    EXPECT_NE(first, second);
    // The cards are kept by pointer, because their hand positions change once the burned ones
    // leave.
    std::vector<SkillCardItem*> burning;
    for (int32_t i = 0; i < hand->CardsCount(); ++i)
        if (hand->Card(i)->IsBurning()) burning.push_back(hand->Card(i));
    ASSERT_EQ(burning.size(), 2u);
    EXPECT_FALSE(burning[0]->AcceptsTouches());
    log.Clear();
    EXPECT_EQ(burning[0]->BurnCardStart(), Engine::Vector3());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, SkillCardItem::BurnInProgressText));
    hand->BurnRandomCardComplete(99);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No burning card with id[99] was found!"));

    BattleCore::BattleSkill* waiting = provider->CardsPool()[4];
    hand->BurnRandomCardComplete(first);
    hand->BurnRandomCardComplete(second);
    // Completing a burn does not remove the card at once: after 0.9 s all four are still in the
    // hand, and by 1.6 s both are gone. That leaves 5 - 2 = 3 cards, with the waiting one moved
    // into the hand.
    Seconds(0.9);
    EXPECT_EQ(hand->CardsCount(), 4);
    Seconds(0.7);
    EXPECT_EQ(provider->CardsAvailable(), 3);
    EXPECT_EQ(hand->CardsCount(), 3);
    EXPECT_TRUE(std::find(provider->CardsPool().begin(), provider->CardsPool().end(), waiting) !=
                provider->CardsPool().end());
    ExpectHandIsPoolFront(*provider);
    // The dissolve runs on the card's own material instance. The source material has to stay at 0,
    // or other cards made from it would look dissolved as well.
    EXPECT_EQ(burning[0]->materialDissolveInstance->GetFloat(Engine::Shader::PropertyToID("_Level")), 1);
    EXPECT_EQ(burning[0]->materialDissolve->GetFloat(Engine::Shader::PropertyToID("_Level")), 0);
}

TEST_F(SkillCard, TheDeveloperKeyBurnsACardOnlyWhereDeveloperSwitchesCountAndCompletesIt)
{
    EnterFirst();
    auto deck = Deck(SampleSkills(), 0);
    deck->cardPlacementDelay = 1000; // the loop's first draw only
    SkillCardsProvider* provider = OwnHand(deck);
    for (int i = 0; i < 4; ++i)
        provider->PlaceCard_PickRandom(0, 1);
    provider->Launch();
    Frame(90);
    const int32_t before = provider->CardsAvailable();
    Engine::Keyboard::SetConnected(true);
    // The debug flag is global, so it is saved here and put back at the end. Keep the checks in
    // between non-fatal: a failing ASSERT would return early and leave the flag and the keyboard
    // changed for later tests.
    const bool debug = Engine::PlatformInfo::IsDebugBuild();
    Engine::PlatformInfo::SetDebugBuild(false);
    Engine::Keyboard::Press(Engine::Key::K);
    // This waits as long as the real burn gets below, so an unchanged count shows that none was
    // started.
    Seconds(1.5);
    EXPECT_EQ(provider->CardsAvailable(), before);

    Engine::PlatformInfo::SetDebugBuild(true);
    Engine::Keyboard::Press(Engine::Key::K);
    Frame();
    int burning = 0;
    for (int32_t i = 0; i < provider->Controller()->CardsCount(); ++i)
        burning += provider->Controller()->Card(i)->IsBurning();
    EXPECT_EQ(burning, 1);
    Seconds(1.5);
    EXPECT_EQ(provider->CardsAvailable(), before - 1); // burned and gone, as after a cast
    Engine::PlatformInfo::SetDebugBuild(debug);
    Engine::Keyboard::Reset();
}

TEST_F(CardDeck, ATapAtAUnitsScreenPointThroughTheBattleCameraReachesTheUnit)
{
    EnterFirst();
    Seconds(3); // past the camera's intro
    BattleCore::BattleUnit* tower = BattleCore::LevelController::Current()->lanes[1]->tower->Unit();
    ASSERT_NE(tower, nullptr);
    Engine::Camera* camera = Ravik::Battle::BattleCamera3D::Camera();
    ASSERT_NE(camera, nullptr);
    std::vector<BattleCore::BattleUnit*> tapped;
    Engine::Subscription watch(BattleCore::BattleUnit::OnBattleUnitTapped,
                               BattleCore::BattleUnit::OnBattleUnitTapped.Add(
                                   [&](BattleCore::BattleUnit* unit) { tapped.push_back(unit); }));
    // The target is one unit along y from the tower's position, projected by the battle camera. No
    // frame runs between the projection and the tap, so the camera can't move away from the
    // computed point.
    const Engine::Vector3 screen = camera->WorldToScreenPoint(tower->GetObject()->Position() + Engine::Vector3(0, 1, 0));
    Engine::PointerInput::Tap(Engine::Vector2(screen.x, screen.y));
    Engine::PointerInput::Reset();
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], tower);
}

} // namespace
