#include <gtest/gtest.h>

#include "battle/clock/TimeManager.h"
#include "battle_flow/support/HudFixture.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"

namespace
{

using Ravik::Battle::BattleTutorialTooltip;

struct TutorialWidgets : FlowTest::HudFixture
{
    // A bubble as the hint templates make it: a canvas, its group and a centre.
    BattleTutorialTooltip* Bubble()
    {
        Engine::RectTransform* root = Engine::RectTransform::Create("Hint");
        root->GetObject()->AddComponent<Engine::Canvas>();
        root->GetObject()->AddComponent<Engine::CanvasGroup>();
        Engine::RectTransform::Create(BattleTutorialTooltip::CenterPath, root);
        return root->GetObject()->AddComponent<BattleTutorialTooltip>();
    }
    static float Alpha(BattleTutorialTooltip* t) { return t->group->Alpha(); }
};

TEST_F(TutorialWidgets, ABubbleFadesInAtItsPointAndHidesAfterItsBattleTime)
{
    BattleTutorialTooltip* bubble = Bubble();
    EXPECT_FALSE(bubble->canvas->Enabled()) << "hidden at creation";
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    bubble->Show(5, Engine::Vector3(3, 4, 0));
    EXPECT_TRUE(bubble->canvas->Enabled());
    EXPECT_FALSE(bubble->group->BlocksRaycasts()) << "until the fade has ended";
    EXPECT_NEAR((bubble->center->Position() - Engine::Vector3(3, 4, 0)).Magnitude(), 0, 1e-5);

    // Stopped battle time stops the hide, not the fade (unscaled).
    Engine::Time::SetTimeScale(0);
    Frame(60 * 8);
    EXPECT_TRUE(bubble->Visible());
    EXPECT_FLOAT_EQ(Alpha(bubble), 1);
    EXPECT_TRUE(bubble->group->BlocksRaycasts());
    Engine::Time::SetTimeScale(1);
    Frame(60 * 5 - 2);
    EXPECT_TRUE(bubble->Visible());
    Frame(2);
    EXPECT_FALSE(bubble->Visible()) << "5 s of battle time";
    Frame(30);
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    EXPECT_FALSE(bubble->canvas->Enabled());
}

TEST_F(TutorialWidgets, HidingHalfwayThroughTheFadeInTakesHalfAFade)
{
    BattleTutorialTooltip* bubble = Bubble();
    bubble->Show();
    Frame(12); // 0.2 s of the 0.4 s fade
    EXPECT_NEAR(Alpha(bubble), 0.5f, 0.05f);
    bubble->Hide(false);
    EXPECT_FALSE(bubble->group->BlocksRaycasts());
    Frame(11);
    EXPECT_GT(Alpha(bubble), 0);
    EXPECT_TRUE(bubble->canvas->Enabled());
    Frame(2);
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    EXPECT_FALSE(bubble->canvas->Enabled());

    bubble->Show();
    bubble->Hide(true);
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    EXPECT_FALSE(bubble->canvas->Enabled());
}

} // namespace
