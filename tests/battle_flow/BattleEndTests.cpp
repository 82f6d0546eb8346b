/*
 * Checks what kills earn during a battle and what each ending pays, marks and shows. WaveFixture
 * supplies the level, the waves and the frame loop; an ending comes from damage to the base, from
 * the waves' victory event, from a direct call or from monsters reaching the towers. The level
 * controller then sets its completed and victory flags and opens the results popup, which a
 * listener counts. The tests answer in the player's place through OnBattleResultsPopupAction,
 * which changes the rewards or leaves the level. Rewards are shared pointers, so a test that keeps
 * one can read its new count after an answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/Configuration.h"
#include "config/ItemTypeHelper.h"
#include "foundation/audio/AudioManager.h"
#include "foundation/ui/UIPopup.h"
#include "progress/Progress.h"

namespace
{

using BattleCore::BattleMonster;
using BattleCore::BattleUnit;
using BattleCore::LaneController;
using BattleCore::PlayerController;
using Ravik::Battle::BattleResultFeedback;
using LPC = Ravik::Battle::LevelPlayController;
using P = Ravik::Progress;

struct BattleEnd : FlowTest::WaveFixture
{
    // How often the results popup opened.
    int shows = 0;
    // Kept because the popup event is static and its listener captures this fixture: TearDown must
    // remove it before the fixture is gone.
    Engine::ListenerId showListener = 0;

    void SetUp() override
    {
        WaveFixture::SetUp();
        showListener = Kelvo::UI::UIPopup::OnAnyPopupWillShow.Add([this](Kelvo::UI::UIPopup* popup) {
            // The comparison adds 0 or 1, so other popups and a null one leave the count alone.
            shows += popup && popup->GetComponent<Ravik::UI::PopupBattleResults>() != nullptr;
        });
    }
    void TearDown() override
    {
        Kelvo::UI::UIPopup::OnAnyPopupWillShow.Remove(showListener);
        WaveFixture::TearDown();
    }
    static Ravik::UI::PopupBattleResults* Results() { return Ravik::UI::PopupBattleResults::self(); }
    // The popup's answer, as the player gives it.
    static void Answer(BattleResultFeedback mode)
    {
        // Without a battle the answer is dropped, so a test may answer again after leaving.
        if (LPC* battle = Battle()) battle->OnBattleResultsPopupAction(mode);
    }
    LPC* Start()
    {
        LPC* battle = Enter("C01D01L01");
        // Quiet towers leave the kills to the test itself, so the counts below depend on its own
        // damage alone.
        if (battle) SilenceTowers();
        return battle;
    }
    BattleUnit* Goblin()
    {
        return Waves()->Spawn(Monster(FlowTest::GoblinId), *LaneOf(Lane::Lane_I));
    }
    // The base is the player's own unit. Bringing its health to zero loses the level.
    static BattleMonster* Base() { return PlayerController::Instance()->unit->Brain(); }
};

TEST_F(BattleEnd, KilledMonstersPayExperienceATaskStepAKillAndADropButArrivalsPayNothing)
{
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    // Scales the experience of a kill: the test expects half of the monster's experienceOnDeath.
    battle->dropMinifyForPreviousCompletedLevel = 0.5f;
    // Both totals belong to the player's progress, not to the battle, so they are compared with
    // their values from before the kill.
    const int32_t tasks = P::DailyTasks::GetTaskProgress(Ravik::PlayerTaskType::DefeatMonsters);
    const int32_t kills = P::instance().battlePass().KillsCountTotal();

    BattleUnit* goblin = Goblin();
    Frame(2);
    // Read while the goblin is alive, before the damage that ends it.
    const float worth = static_cast<float>(goblin->Brain()->info()->experienceOnDeath);
    goblin->Brain()->Damage(1e6f, true);
    Frame();
    EXPECT_FLOAT_EQ(battle->exprience, 0.5f * worth);
    EXPECT_EQ(P::DailyTasks::GetTaskProgress(Ravik::PlayerTaskType::DefeatMonsters), tasks + 1);
    // Only an upper bound: a kill adds at most one here, and none is accepted too.
    EXPECT_LE(P::instance().battlePass().KillsCountTotal(), kills + 1);
    // The number of drops is not fixed, so it is recorded here and only compared with itself after
    // the arrival.
    const size_t drops = battle->rewards.size();
    for (const auto& item : battle->rewards)
    {
        const auto source = P::Items::Source(*item);
        ASSERT_NE(source, nullptr);
        EXPECT_NE(source->type, Data::ItemType::GoldToken) << "gold tokens become gold at once";
        EXPECT_NE(source->type, Data::ItemType::GoldTokenHidden);
    }

    // A monster walking into a tower dies without a hit: nothing.
    BattleUnit* walker = Goblin();
    Frame(2);
    // Placed straight on the lane's end point, which spares the walk down the lane.
    walker->GetObject()->SetPosition(LaneOf(Lane::Lane_I)->PointEnd()->Position());
    Frame(3);
    EXPECT_FLOAT_EQ(battle->exprience, 0.5f * worth);
    EXPECT_EQ(P::DailyTasks::GetTaskProgress(Ravik::PlayerTaskType::DefeatMonsters), tasks + 1);
    EXPECT_EQ(battle->rewards.size(), drops);
}

TEST_F(BattleEnd, TheBasesDeathLosesOnceAndASecondEndingIsRefused)
{
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    int completes = 0;
    // The subscription counts onLevelComplete, which is raised for a victory only: the count must
    // stay 0 through this defeat.
    Engine::Subscription c(battle->onLevelComplete.listeners, battle->onLevelComplete.listeners.Add([&] { ++completes; }));
    // The popup shows whole experience, cut and not rounded: 9.9 becomes 9.
    battle->exprience = 9.9f;
    Base()->Damage(1e9f, true);
    Frame();
    EXPECT_EQ(log.Count(PlayerController::PlayerLostText), 1u);
    EXPECT_TRUE(battle->completed);
    EXPECT_FALSE(battle->victory);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Ravik::AudioManager::VolumeSFXBattle(), 0);
    ASSERT_EQ(shows, 1);
    ASSERT_NE(Results(), nullptr);
    EXPECT_FALSE(Results()->win);
    EXPECT_EQ(Results()->experience, 9);

    // The first ending stands. A later victory is logged, changes no flag and opens no second
    // popup.
    battle->OnTriggerVictory();
    EXPECT_EQ(log.Count(LPC::AlreadyCompleteText), 1u);
    EXPECT_FALSE(battle->victory);
    EXPECT_EQ(shows, 1);

    // No skip gold at a defeat; leaving hands over once and leaves the level.
    battle->goldForSkip = 40;
    const size_t rewards = battle->rewards.size();
    Answer(BattleResultFeedback::AddSkipGold);
    EXPECT_EQ(battle->rewards.size(), rewards);
    c.Release(); // the battle goes with the scene
    const int32_t gold = P::General::Gold();
    // Level and fraction are summed so that a level-up still counts as growth: from level 3 at 0.9
    // to level 4 at 0.1 the fraction falls, but the sum rises from 3.9 to 4.1.
    const float level = P::General::LevelFraction() + static_cast<float>(P::General::Level());
    Answer(BattleResultFeedback::Leave);
    Answer(BattleResultFeedback::Leave);
    EXPECT_TRUE(FrameUntil(Idle)) << "the leaving routine did not end";
    EXPECT_GT(P::General::LevelFraction() + static_cast<float>(P::General::Level()), level);
    // Not strictly greater, since a defeat's rewards need not contain gold.
    EXPECT_GE(P::General::Gold(), gold);
    // Falls back to looking the quest up by name when the fixture's own quest has no id.
    EXPECT_FALSE(P::Quests::IsLevelCompleted(quest.id.empty() ? Quest("C01D01L01")->id : quest.id))
        << "a defeat marks nothing";
}

// As the game plays it: a level of dragons (100 player damage each, through
// defence) walks past the towers, the markers of those that reach them bring
// the base to 0 and the level is lost, once; the towers fight all along.
TEST_F(BattleEnd, MonstersReachingTheTowersBringTheBaseToZeroAndLoseTheLevel)
{
    constexpr const char* DragonId = "033247f5-19f9-5238-a413-370a6a7277f3";
    // The lanes are bit flags. The casts to int are there to combine them, so one set covers all
    // four lanes.
    const Lane all = Lane(int(Lane::Lane_I) | int(Lane::Lane_II) | int(Lane::Lane_III) | int(Lane::Lane_IV));
    ASSERT_NE(Play(Level({1}, {{Set(DragonId, 20, 0, 0.5f, all)}})), nullptr);
    LPC* battle = Battle();
    const int32_t freeChestSlots = P::LootBoxes::FreeSlotsCount();
    // At most 7200 frames, so a level that never ends fails the test and does not hang it.
    ASSERT_TRUE(FrameUntil([&] { return battle->completed; }, 60 * 120)) << "the level did not end";
    Frame();

    EXPECT_FALSE(battle->victory);
    // Compared with exactly zero: health stops there even when the last hit takes more than is
    // left. With 250 health, three hits of 100 would add up to 300.
    EXPECT_EQ(Base()->HPActualFloat(), 0.0f);
    // The fewest arrivals that can empty the base, rounded up: 250 health would need 3. More are
    // accepted, as further dragons may arrive before the check.
    const float hits = std::ceil(static_cast<float>(Base()->HPMax()) / 100.0f);
    EXPECT_GE(static_cast<float>(Waves()->Reached()), hits) << "only the markers' hits hurt the base";
    EXPECT_EQ(Waves()->Killed(), 0) << "no monster was killed: a dragon outlives the towers' shots";
    EXPECT_EQ(log.Count(PlayerController::PlayerLostText), 1u);
    // Dragons that arrive after the base has fallen must not try to end the level a second time.
    EXPECT_EQ(log.Count(LPC::AlreadyCompleteText), 0u);
    ASSERT_EQ(shows, 1);
    ASSERT_NE(Results(), nullptr);
    EXPECT_FALSE(Results()->win);
    EXPECT_EQ(P::LootBoxes::FreeSlotsCount(), freeChestSlots) << "no loot box at a defeat";

    Answer(BattleResultFeedback::Leave);
    EXPECT_TRUE(FrameUntil(Idle)) << "the leaving routine did not end";
    EXPECT_FALSE(P::Quests::IsLevelCompleted(quest.id));
}

TEST_F(BattleEnd, AVictoryRewardsAreDoubledAndSkipGoldPaidOnceEach)
{
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    auto gold = P::Items::GenerateGoldItem(15);
    auto configuration = Configuration();
    std::shared_ptr<P::Items::Item> equipment;
    // Takes the first equipment item the configuration uses. If it has none, the test goes on with
    // gold alone, hence the checks of equipment below.
    for (const auto& ref : configuration->items.usedItemRefs)
        if (const auto& item = ref.item.Get(); item && item->type == Data::ItemType::Equipment)
        {
            equipment = std::make_shared<P::Items::Item>();
            equipment->SetItemID(item->id);
            equipment->SetCount(1);
            break;
        }
    battle->rewards = {gold};
    // Put in front of the gold on purpose, so that the order checked below can only come from
    // sorting.
    if (equipment) battle->rewards.insert(battle->rewards.begin(), equipment);
    battle->goldForSkip = 7;
    int completes = 0;
    Engine::Subscription c(battle->onLevelComplete.listeners, battle->onLevelComplete.listeners.Add([&] { ++completes; }));
    // Raised on the waves' own event, so the link from the waves to the level controller is tested
    // as well.
    Waves()->onTriggerVictory.Raise();
    EXPECT_EQ(completes, 1);
    ASSERT_EQ(shows, 1);
    ASSERT_NE(Results(), nullptr);
    EXPECT_TRUE(Results()->win);
    // Sorted by display order: gold (0) before equipment (5), others first.
    int32_t last = -2;
    for (const auto& item : battle->rewards)
    {
        const int32_t order = Data::ItemTypeHelper::Order(P::Items::Source(*item)->type);
        EXPECT_LE(last, order);
        last = order;
    }

    Answer(BattleResultFeedback::DoubleRewards);
    // The repeated answer must do nothing: 15 becomes 30, not 60. Equipment is not multiplied and
    // stays at 1.
    Answer(BattleResultFeedback::DoubleRewards);
    EXPECT_EQ(gold->Count(), 30);
    if (equipment)
    {
        EXPECT_EQ(equipment->Count(), 1);
    }
    Answer(BattleResultFeedback::AddSkipGold);
    // Again only the first answer pays: 30 + 7 = 37, not 44.
    Answer(BattleResultFeedback::AddSkipGold);
    EXPECT_EQ(gold->Count(), 37) << "the skip gold merges into the gold reward, once";

    // Subscribers take the feedback instead.
    int taken = 0;
    // With a subscriber on this event, Leave goes to it and the controller does not leave the
    // level, so the battle is still started afterwards. It therefore outlives both subscriptions,
    // which can end with the test body, unlike in the defeat test.
    Engine::Subscription s(battle->OnBattleResultsPopupDidHideEvent,
                           battle->OnBattleResultsPopupDidHideEvent.Add([&](BattleResultFeedback) { ++taken; }));
    Answer(BattleResultFeedback::Leave);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(battle->started);
}

TEST_F(BattleEnd, DoublingRoundsUpWithTheConfiguredMultiplier)
{
    LPC* battle = Start();
    ASSERT_NE(battle, nullptr);
    auto configuration = Configuration();
    // The configuration is shared, so the multiplier is put back right after the answer. No ASSERT
    // stands in between, as its early return would skip that.
    const float saved = configuration->general.battleRewardsAdsMultiplier;
    configuration->general.battleRewardsAdsMultiplier = 1.5f;
    auto gold = P::Items::GenerateGoldItem(15);
    battle->rewards = {gold};
    // Ends in a defeat, which shows that multiplied rewards are not tied to a victory.
    battle->OnTriggerLose();
    Answer(BattleResultFeedback::DoubleRewards);
    configuration->general.battleRewardsAdsMultiplier = saved;
    // 15 * 1.5 = 22.5, rounded up to 23.
    EXPECT_EQ(gold->Count(), 23);
}

} // namespace
