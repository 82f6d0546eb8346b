#include <gtest/gtest.h>

#include <cmath>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/results/CanvasPlaySkipTimeToNextWave.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/flow/results/SkipChestController.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/Item.h"
#include "foundation/ui/ESS.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/Progress.h"

namespace
{

using Ravik::Battle::CanvasPlaySkipTimeToNextWave;
using LPC = Ravik::Battle::LevelPlayController;
using P = Ravik::Progress;

// Records the coin flights and lands them at once.
struct FlightShell : FlowTest::RecordingShell
{
    struct Flight
    {
        Engine::Object* animator;
        int32_t count;
        int64_t frame;
    };
    std::vector<Flight> flights;
    void RewardsPlayLaunch(Engine::Object& animator, int32_t count, Ravik::UI::RewardType,
                           std::shared_ptr<const Engine::Sprite>, Callback callback) override
    {
        flights.push_back({&animator, count, Engine::Time::FrameCount()});
        if (callback) callback();
    }
    void RewardsPlayPull(Engine::Object&, Engine::Object&, Callback arrival, Callback final) override
    {
        for (int32_t i = 0; i < flights.back().count; ++i)
            if (arrival) arrival();
        if (final) final();
    }
};

struct SkipToNextWave : FlowTest::WaveFixture
{
    std::shared_ptr<FlightShell> flights = std::make_shared<FlightShell>();
    void SetUp() override
    {
        WaveFixture::SetUp();
        Ravik::UI::ShellServices::SetInstance(flights);
    }
    static CanvasPlaySkipTimeToNextWave* Control()
    {
        LPC* battle = Battle();
        return battle && battle->canvasPlay ? battle->canvasPlay->SkipTimeItem().Get() : nullptr;
    }
    static std::vector<bool> Visible(const CanvasPlaySkipTimeToNextWave& control)
    {
        std::vector<bool> shown;
        for (const auto& animator : control.animatorButtons)
            shown.push_back(animator->GetBool(CanvasPlaySkipTimeToNextWave::animVisible));
        return shown;
    }
    static Engine::Vector2 Placed(const CanvasPlaySkipTimeToNextWave& control, size_t i)
    {
        return Engine::RectTransform::Of(control.animatorButtons[i]->GetObject())->AnchoredPosition();
    }
};

TEST_F(SkipToNextWave, TheButtonsFollowTheWindowForTheNextWavesLanesAndArePlacedOnce)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    CanvasPlaySkipTimeToNextWave* control = Control();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->positioningDone);
    control->OnSkipTimeProgress(true, 0.4f, Lane(5));
    EXPECT_EQ(Visible(*control), (std::vector<bool>{true, false, true, false}));
    for (const auto& fill : control->imageProgresses)
        EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f);
    // Placed over the lanes' starts, left to right, offset alike.
    ASSERT_TRUE(control->positioningDone);
    for (size_t i = 1; i < CanvasPlaySkipTimeToNextWave::ButtonCount; ++i)
    {
        EXPECT_GT(Placed(*control, i).x, Placed(*control, i - 1).x);
        EXPECT_FLOAT_EQ(Placed(*control, i).y, Placed(*control, 0).y);
    }

    control->OnSkipTimeProgress(false, 1, Lane(5));
    EXPECT_EQ(Visible(*control), (std::vector<bool>(4, false)));
    for (const auto& fill : control->imageProgresses)
        EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f) << "the fills stay";

    const Engine::Vector2 first = Placed(*control, 0);
    Engine::RectTransform::Of(control->animatorButtons[0]->GetObject())->SetAnchoredPosition(first + Engine::Vector2(5, 5));
    control->OnSkipTimeProgress(true, 0.7f, Lane::Lane_I);
    EXPECT_FLOAT_EQ(Placed(*control, 0).x, first.x + 5) << "placed once per battle";
    EXPECT_EQ(Visible(*control), (std::vector<bool>{true, false, false, false}));
    EXPECT_FLOAT_EQ(control->imageProgresses[3]->FillAmount(), 0.7f);
}

TEST_F(SkipToNextWave, AButtonWhoseLaneStartCannotBeBroughtIntoTheControlKeepsItsPlace)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    CanvasPlaySkipTimeToNextWave* control = Control();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(Ravik::Battle::BattleCamera2D::Camera(), nullptr);
    // A canvas plane behind the HUD camera: no screen point reaches it.
    Engine::Canvas* canvas = Battle()->canvasPlay->GetObject()->GetComponent<Engine::Canvas>();
    canvas->SetPlaneDistance(-1000);
    auto* button = Engine::RectTransform::Of(control->animatorButtons[0]->GetObject());
    button->SetAnchoredPosition({123, 45});
    control->OnSkipTimeProgress(true, 0, Lane::Lane_I);
    EXPECT_EQ(Placed(*control, 0), Engine::Vector2(123, 45));
    EXPECT_TRUE(control->positioningDone);
}

TEST_F(SkipToNextWave, AClaimLabelsTheGoldAtThePressedButtonAndFliesCoinsIntoTheChestAFrameLater)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    CanvasPlaySkipTimeToNextWave* control = Control();
    ASSERT_NE(control, nullptr);
    control->ClaimButtonTap(2);
    EXPECT_EQ(control->rtransGold->GetObject()->Position(), control->buttonsCenter[2]->GetObject()->Position());
    control->Claim(37);
    EXPECT_EQ(control->labelGold->Text(), "+37");
    EXPECT_TRUE(control->animatorGold->IsTriggerSet(CanvasPlaySkipTimeToNextWave::animAct));
    EXPECT_TRUE(flights->flights.empty());
    const int64_t claimed = Engine::Time::FrameCount();
    Frame();
    ASSERT_EQ(flights->flights.size(), 1u);
    EXPECT_EQ(flights->flights[0].frame, claimed + 1);
    EXPECT_EQ(flights->flights[0].animator, control->chestController->animator.Get());
    EXPECT_EQ(flights->flights[0].count, 8);
}

// A HUD switched off and on again (as a scene does with its canvases) still
// follows the skip window.
TEST_F(SkipToNextWave, AControlSwitchedOffAndOnAgainStillFollowsTheWindow)
{
    auto level = Level({10, 40}, {{Set(FlowTest::GoblinId, 2, 0, 20, Lane::Lane_I)},
                                  {Set(FlowTest::WolfId, 1, 0, 0, Lane::Lane_II)}});
    level->waveSlots[0].skipSettings = Skip(5, 1, 0, 2);
    auto* waves = Play(level);
    ASSERT_NE(waves, nullptr);
    CanvasPlaySkipTimeToNextWave* control = Control();
    ASSERT_NE(control, nullptr);
    Frame();
    control->GetObject()->SetActive(false);
    Frame();
    control->GetObject()->SetActive(true);
    ASSERT_TRUE(FrameUntil([&] { return waves->SkipTimeReady(); }, 2000));
    Frame();
    EXPECT_EQ(Visible(*control), (std::vector<bool>{false, true, false, false}));
}

// As the player plays it: a lane button taken while the window is open skips
// to the next wave and pays gold, which the victory's gold row shows and the
// progress receives; the rewards are doubled by a video, and continue leads
// back to the hub.
TEST_F(SkipToNextWave, ASkipThroughALaneButtonEndsInTheVictorysGoldRow)
{
    online->adReady = true;
    online->adAnswers = {true};
    auto level = Level({10, 40}, {{Set(FlowTest::GoblinId, 2, 0, 20, Lane::Lane_I)},
                                  {Set(FlowTest::WolfId, 1, 0, 0, Lane::Lane_II)}});
    level->waveSlots[0].skipSettings = Skip(5, 1, 0, 2);
    auto* waves = Play(level);
    ASSERT_NE(waves, nullptr);
    LPC* battle = Battle();
    CanvasPlaySkipTimeToNextWave* control = Control();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return waves->SkipTimeReady(); }, 2000));
    Frame();
    EXPECT_EQ(Visible(*control), (std::vector<bool>{false, true, false, false})) << "the next wave walks lane II";

    auto* button = control->animatorButtons[1]->GetObject()->GetComponent<Engine::Button>();
    button->Click();
    const int32_t gold = battle->goldForSkip;
    ASSERT_GT(gold, 0);
    EXPECT_EQ(control->labelGold->Text(), Engine::Format("+{0}", gold));
    EXPECT_EQ(control->rtransGold->GetObject()->Position(), control->buttonsCenter[1]->GetObject()->Position());
    Frame(2);
    EXPECT_FALSE(waves->SkipTimeReady());
    EXPECT_EQ(Visible(*control), (std::vector<bool>(4, false)));

    ASSERT_TRUE(FrameUntil([&] { return battle->completed; }, 60 * 120)) << "the level did not end";
    ASSERT_TRUE(battle->victory);
    auto* results = Ravik::UI::PopupBattleResults::self();
    ASSERT_TRUE(FrameUntil([&] { return !results->HoldingInput(); }, 60 * 20));
    std::shared_ptr<P::Items::Item> goldRow;
    for (const auto& item : results->Rewards())
        if (P::Items::Source(*item)->type == Data::ItemType::Gold) goldRow = item;
    ASSERT_NE(goldRow, nullptr);
    EXPECT_GE(goldRow->Count(), gold + 1) << "the skip gold is in the gold row";

    const int32_t before = goldRow->Count();
    results->DoubleRewards();
    Frame(40);
    EXPECT_EQ(goldRow->Count(), before * 2);
    const int32_t wallet = P::General::Gold();
    results->ButtonClick_Quit();
    ASSERT_TRUE(FrameUntil(Idle)) << "back to the hub";
    EXPECT_EQ(P::General::Gold(), wallet + before * 2);
}

} // namespace
