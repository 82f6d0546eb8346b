// What the battle does while the player aims a card: time slows down while a
// card is held, and the scene's targeting outline follows the cast-blocked
// state. Both come from the battle scene of a quest entered from the hub.

#include <gtest/gtest.h>

#include "battle/clock/TimeManager.h"
#include "battle/flow/cards/SkillTargetingOutlineUI.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle_flow/support/CardsFixture.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Graphic.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::Battle::SkillTargetingOutlineUI;
using Ravik::Battle::SlowTimeController;

struct CardAimFixture : FlowTest::CardsFixture
{
    void SetUp() override
    {
        CardsFixture::SetUp();
        EnterFirst();
        slow = runtime->FindComponentOfType<SlowTimeController>();
    }
    SlowTimeController* slow = nullptr;
};

using SlowTime = CardAimFixture;
using TargetingOutline = CardAimFixture;

TEST_F(SlowTime, HoldingACardEasesTheScaleDownAndTheReleaseEasesItBackToTheRunningSpeed)
{
    ASSERT_NE(slow, nullptr) << "the battle scene holds the controller";
    EXPECT_EQ(Battle()->slowTimeController.Get(), slow);
    EXPECT_TRUE(slow->Enabled()) << "on while the battle runs";
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax()) << "the battle runs at its speed";
    // A running speed of 1, reached at once by a frame of 1/8 s.
    TimeManager::SetTimeScaleMax(1);
    runtime->Step(1.0 / 8);
    ASSERT_FLOAT_EQ(TimeManager::TimeScale(), 1);

    // The sample settings hold the scale at 0.2; 60 frames a second.
    slow->CardPicked();
    const struct
    {
        int frames;
        float scale;
    } steps[] = {{1, 0.8933f}, {4, 0.5912f}, {5, 0.3913f}};
    for (const auto& step : steps)
    {
        Frame(step.frames);
        EXPECT_NEAR(TimeManager::TimeScale(), step.scale, 5e-4);
    }

    // A paused clock keeps its scale whether a card is held or not.
    TimeManager::Pause();
    Frame(5);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0);
    slow->CardReleased();
    Frame(5);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0);
    TimeManager::Unpause();

    // The speed button raised the running speed: the release eases back to it.
    TimeManager::SetTimeScaleMax(2);
    slow->CardPicked();
    runtime->Step(1.0 / 8);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0.2f) << "a frame of 1/8 s reaches the target at once";
    slow->CardReleased();
    Frame(1);
    EXPECT_GT(TimeManager::TimeScale(), 0.2f);
    EXPECT_LT(TimeManager::TimeScale(), 2.0f);
    Frame(120);
    EXPECT_NEAR(TimeManager::TimeScale(), 2, 1e-3);
    TimeManager::ResetToDefultMaxTimeScale();
}

TEST_F(SlowTime, AControllerSwitchedOffByThePauseNeitherEasesNorRecordsPicks)
{
    ASSERT_NE(slow, nullptr);
    Battle()->LevelPause();
    EXPECT_FALSE(slow->Enabled());
    slow->CardPicked();
    EXPECT_FALSE(slow->Slow());
    Battle()->LevelUnpause();
    ASSERT_TRUE(slow->Enabled());
    Frame(30);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax()) << "the pick while off is not held";

    slow->CardPicked();
    Frame(3);
    slow->SetEnabled(false);
    const float held = TimeManager::TimeScale();
    slow->CardReleased();
    Frame(10);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), held) << "off: no easing";
    EXPECT_TRUE(slow->Slow()) << "the release while off is not recorded";
}

TEST_F(TargetingOutline, ActiveOutlinesBlendOnUnscaledTimeAndADeactivationResetsAtOnce)
{
    Engine::Object* object = nullptr;
    for (const auto& handle : SkillTargetingOutlineUI::Actives())
        if (handle) object = handle->GetObject();
    ASSERT_NE(object, nullptr) << "the battle scene holds an active outline";
    auto* outline = object->GetComponent<SkillTargetingOutlineUI>();
    auto* image = object->GetComponent<Engine::Image>();
    ASSERT_TRUE(outline->settings);
    ASSERT_NE(image, nullptr);
    const auto& settings = *outline->settings.Get();
    const float in = settings.curveColorIn.Keys().back().time;
    const float out = settings.curveColorOut.Keys().back().time;

    // Half way to blocked, on unscaled time while the battle is slowed down.
    ASSERT_NE(slow, nullptr);
    slow->CardPicked();
    Frame(30);
    SkillTargetingOutlineUI::SetBlocked(true);
    Frame(int(in * 30));
    EXPECT_NEAR(outline->CurrentFraction(), 0.5f, 0.1f);
    // Back to the default in half the out curve's length.
    SkillTargetingOutlineUI::SetBlocked(false);
    const float from = outline->CurrentFraction();
    const double back = out * from;
    Frame(int(back * 60) - 1);
    EXPECT_GT(outline->CurrentFraction(), 0.0f) << "from " << from << " over " << back << " s";
    Frame(2);
    EXPECT_FLOAT_EQ(outline->CurrentFraction(), 0.0f);
    EXPECT_EQ(image->GetColor(), settings.colorDefault);

    // Fully blocked, then switched off: the default colour at once.
    SkillTargetingOutlineUI::SetBlocked(true);
    Frame(int(in * 60) + 2);
    EXPECT_EQ(image->GetColor(), settings.colorBlocked);
    object->SetActive(false);
    EXPECT_EQ(image->GetColor(), settings.colorDefault);
    EXPECT_FLOAT_EQ(outline->CurrentFraction(), 0.0f);
    // Activated while blocked: it keeps its colour until the state next changes.
    object->SetActive(true);
    Frame(30);
    EXPECT_EQ(image->GetColor(), settings.colorDefault);
    SkillTargetingOutlineUI::SetBlocked(true);
    Frame(int(in * 60) + 2);
    EXPECT_EQ(image->GetColor(), settings.colorBlocked);
    SkillTargetingOutlineUI::SetBlocked(false);
}

} // namespace
