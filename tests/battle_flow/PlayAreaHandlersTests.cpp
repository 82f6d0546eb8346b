/*
 * Checks how layout elements turn a band's share of the screen into a minimum height. The shares
 * are static and set per band; a new share reaches the active handlers of that band, and a handler
 * activated later picks up the current one. The height is the share times the parent's height,
 * rounded to whole units.
 */
#include <gtest/gtest.h>

#include "battle_flow/support/HudFixture.h"
#include "platform/engine/Object.h"
#include "platform/ui/LayoutGroup.h"

namespace
{

using Ravik::Battle::PlayerAreaType;

struct PlayAreaHandlers : FlowTest::HudFixture
{
    // A handler of that band on an element under a parent `parentHeight` high.
    Handler* Make(PlayerAreaType type, float parentHeight, bool active = true)
    {
        Engine::RectTransform* parent = Engine::RectTransform::Create("Column");
        parent->SetSize(Engine::Vector2(100, parentHeight));
        Engine::RectTransform* element = Engine::RectTransform::Create("Spacer", parent);
        // Kept inactive until the type is set, since a handler takes its share on activation and
        // would otherwise do so with the wrong band.
        element->GetObject()->SetActive(false);
        element->GetObject()->AddComponent<Engine::LayoutElement>();
        Handler* handler = element->GetObject()->AddComponent<Handler>();
        handler->type = type;
        element->GetObject()->SetActive(active);
        return handler;
    }
    static float MinHeight(Handler* handler)
    {
        return handler->GetObject()->GetComponent<Engine::LayoutElement>()->minHeight;
    }
};

TEST_F(PlayAreaHandlers, HandlersFollowTheirBandsShareClampedAndLateOnesTakeItAtOnce)
{
    Handler* play = Make(PlayerAreaType::PlayerArea, 1920);
    Handler* top = Make(PlayerAreaType::TopPanel, 1000);
    Handler::SetHeightPlay(0.5f);
    EXPECT_FLOAT_EQ(MinHeight(play), 960);
    EXPECT_FLOAT_EQ(MinHeight(top), 0) << "another band's share leaves it";
    Handler::SetHeightTopPanel(1.2f);
    EXPECT_FLOAT_EQ(Handler::HeightTopPanel(), 1);
    EXPECT_FLOAT_EQ(MinHeight(top), 1000);
    // 0.0573 of 1000 is 57.3, which becomes 57.
    Handler::SetHeightTopPanel(0.0573f);
    EXPECT_FLOAT_EQ(MinHeight(top), 57) << "rounded to whole units";

    // Created inactive, it misses the earlier call; on activation it takes 0.5 of 800, which is
    // 400.
    Handler* late = Make(PlayerAreaType::PlayerArea, 800, false);
    late->GetObject()->SetActive(true);
    EXPECT_FLOAT_EQ(MinHeight(late), 400);
    late->GetObject()->SetActive(false);
    Handler::SetHeightPlay(0.25f);
    EXPECT_FLOAT_EQ(MinHeight(late), 400) << "an inactive handler is not refreshed";
    // The active handler does follow: 0.25 of 1920 is 480.
    EXPECT_FLOAT_EQ(MinHeight(play), 480);
}

TEST_F(PlayAreaHandlers, ANoneHandlerLogsItsTypeAndTheTopNotchReadsMinusOneBeforeTheFirstPass)
{
    EXPECT_FLOAT_EQ(Handler::GetValueByType(PlayerAreaType::TopNotch), -1);
    Handler* none = Make(PlayerAreaType::None, 500, false);
    log.Clear();
    none->GetObject()->SetActive(true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unimplemented type[None]"));
    // The unknown type reads as -1, and -1 times the parent's 500 gives -500.
    EXPECT_FLOAT_EQ(MinHeight(none), -500) << "below zero: no minimum";
}

TEST_F(PlayAreaHandlers, TheBattleScenesLayoutPassReachesTheHandlers)
{
    Handler* bottom = Make(PlayerAreaType::BottomPanel, 1920);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    EXPECT_FLOAT_EQ(Handler::HeightBottomPanel(), 250.0f / 1920);
    // The share of 250/1920 on a parent 1920 high comes back as 250.
    EXPECT_FLOAT_EQ(MinHeight(bottom), 250);
    EXPECT_FLOAT_EQ(Handler::HeightTopNotch(), 0);
}

} // namespace
