/*
 * Puts the battle HUD's HP, mana and boss bars through a loaded level and checks their labels,
 * fills and animations. Some tests raise PlayerController's update events with chosen numbers, so
 * the expected reading can be worked out by hand; others spawn monsters or change a unit's HP and
 * let the battle report it. Fills, drains and pulses move over time, so a test steps frames
 * between a cause and its check. Where the exact frame isn't fixed, FrameUntil waits for a
 * condition with a frame limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/flow/hud/CanvasPlayBossHPBar.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/flow/hud/CanvasPlayManaBar.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/SkillSet.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/HudFixture.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace
{

using BattleCore::LaneController;
using BattleCore::PlayerController;
using Ravik::Battle::CanvasPlayBossHPBar;
using Ravik::Battle::CanvasPlayHPBar;
using Ravik::Battle::CanvasPlayManaBar;

// The boss bar tests depend on this monster's info being flagged isBoss; the first of them asserts
// that right after the spawn.
constexpr const char* DragonId = "033247f5-19f9-5238-a413-370a6a7277f3";

// SetUp enters a level before each test body, so a test that wants another level must Quit first.
struct HudBars : FlowTest::HudFixture
{
    void SetUp() override
    {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test goes on
        // without an entered level.
        HudFixture::SetUp();
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        SilenceTowers();
    }
    static CanvasPlayHPBar* HP() { return Hud()->HPBar(); }
    static CanvasPlayManaBar* Mana()
    {
        return Hud()->GetObject()->GetComponentInChildren<CanvasPlayManaBar>(true);
    }
    static CanvasPlayBossHPBar* Boss()
    {
        return Hud()->GetObject()->GetComponentInChildren<CanvasPlayBossHPBar>(true);
    }
    // A missing label reads "?", which equals no expected text, so the comparison fails instead of
    // a null handle being followed.
    static std::string Text(const Engine::Handle<Engine::TextLabel>& label) { return label ? label->Text() : "?"; }
    // The base's own mana stands still while the battle is paused, so only the
    // test's reports reach the bar; its fills run on unscaled time regardless.
    static void HoldBase() { Battle()->LevelPause(); }
};

TEST_F(HudBars, TheHPBarReadsRoundedUpAndHidesItsSplitterWhenEmptyOrFull)
{
    struct Case
    {
        float current, max;
        const char* text;
        float fill;
        bool splitter;
    };
    // In the first case the label rounds 37.2 up to 38, while the fill keeps the unrounded share,
    // 37.2 / 120 = 0.31. The splitter is expected only strictly between empty and full, so both
    // ends turn it off.
    const Case cases[] = {
        {37.2f, 120, "38/120", 0.31f, true},
        {0, 120, "0/120", 0, false},
        {120, 120, "120/120", 1, false},
        {5, 0, "5/0", 0, false}, // no maximum: an empty bar, not a fill of NaN
    };
    CanvasPlayHPBar* bar = HP();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        PlayerController::OnHPUpdate.Raise(c.current, c.max);
        EXPECT_EQ(Text(bar->label), c.text);
        EXPECT_NEAR(bar->progress->Progress(), c.fill, 1e-2);
        EXPECT_FALSE(std::isnan(bar->progress->Progress()));
        EXPECT_EQ(bar->splitter->ActiveSelf(), c.splitter);
    }
}

TEST_F(HudBars, APulseRunsOnBattleTimeAndLeavesTheCurvesEndAlpha)
{
    CanvasPlayHPBar* bar = HP();
    // The curve rises to 1 at its middle and ends at 0.25, so the final alpha can be told from
    // both the resting 0 and the peak.
    bar->curvePulse = Engine::Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.25f, 0, 0}});
    bar->Pulse(0.5f, 0.25f);
    Frame(10);
    EXPECT_FLOAT_EQ(bar->groupHighlight->Alpha(), 0) << "still in its delay";
    // With the time scale at 0, sixty frames would be enough to finish the pulse if it ran on
    // unscaled time; the alpha staying under 0.5 shows that it doesn't.
    Engine::Time::SetTimeScale(0);
    Frame(60);
    EXPECT_LT(bar->groupHighlight->Alpha(), 0.5f) << "stopped battle time holds it";
    Engine::Time::SetTimeScale(1);
    // At 60 frames a second, these 40 frames and the 10 before the stop make about 0.83 s, longer
    // than the 0.5 + 0.25 s given to Pulse, so the curve has reached its end.
    Frame(40);
    EXPECT_FLOAT_EQ(bar->groupHighlight->Alpha(), 0.25f);

    // The bar's world bounds must match the fill rectangle's opposite corners: corner 0 is the
    // minimum and corner 2 the maximum.
    Engine::Vector3 min, max, corners[4];
    bar->GetBarWorldPositions(min, max);
    bar->rectFill->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(min.x, corners[0].x);
    EXPECT_FLOAT_EQ(min.y, corners[0].y);
    EXPECT_FLOAT_EQ(max.x, corners[2].x);
    EXPECT_FLOAT_EQ(max.y, corners[2].y);
}

TEST_F(HudBars, ADamageMarkerFliesToTheHUDsBarAndItsLabelFollowsTheHit)
{
    LaneController* lane = LaneOf(Lane::Lane_I);
    BattleCore::BattleUnit* unit = Waves()->Spawn(Monster(FlowTest::GoblinId), *lane);
    Frame(2);
    // Put on the lane's end point, the unit needn't walk the lane before it can hit the base.
    unit->GetObject()->SetPosition(lane->PointEnd()->Position());
    const std::string before = Text(HP()->label);
    // The frame of the hit isn't fixed, so the test waits for the label to change and only then
    // compares it with the base's own HP, both numbers rounded up.
    ASSERT_TRUE(FrameUntil([&] { return Text(HP()->label) != before; }, 400));
    const BattleCore::BattleMonster* base = PlayerController::Instance()->unit->Brain();
    EXPECT_EQ(Text(HP()->label), std::to_string(int(std::ceil(base->HPFraction() * base->HPMaxFloat()))) + "/" +
                                     std::to_string(int(std::ceil(base->HPMaxFloat()))));
}

TEST_F(HudBars, TheWholePointBarFillsOnceAtATimeAndSnapsOnASpend)
{
    CanvasPlayManaBar* mana = Mana();
    ASSERT_NE(mana, nullptr);
    HoldBase();
    PlayerController::OnManaUpdate.Raise(2, 10);
    // 2.9 still counts as two whole points, so after a second of frames the whole-point bar stays
    // at 2 / 10 = 0.2 and the label at 2.
    PlayerController::OnManaUpdate.Raise(2.9f, 10);
    Frame(60);
    EXPECT_NEAR(mana->progressInt->Progress(), 0.2f, 1e-4);
    EXPECT_EQ(Text(mana->label), "2");

    PlayerController::OnManaUpdate.Raise(3.0f, 10);
    EXPECT_TRUE(mana->Filling());
    Frame(6);
    PlayerController::OnManaUpdate.Raise(4.0f, 10); // starts nothing while the fill runs
    // With the 6 frames before, the fill has had 26 frames to end. It stops at 0.3, the target it
    // started with, and not at the 4.0 reported on the way.
    Frame(20);
    EXPECT_FALSE(mana->Filling());
    EXPECT_NEAR(mana->progressInt->Progress(), 0.3f, 1e-4);
    PlayerController::OnManaUpdate.Raise(4.0f, 10);
    EXPECT_TRUE(mana->Filling()) << "the next update after the fill starts the next one";
    Frame(30);
    EXPECT_NEAR(mana->progressInt->Progress(), 0.4f, 1e-4);

    PlayerController::OnManaUpdate.Raise(5, 10);
    Frame(2);
    // The drop arrives two frames into the fill towards 0.5. It must end that fill and set both
    // bars to 0.2 in the same call, as no frame is stepped before the checks.
    PlayerController::OnManaUpdate.Raise(2, 10); // a 3-point card cast from 5
    EXPECT_FALSE(mana->Filling());
    EXPECT_NEAR(mana->progressInt->Progress(), 0.2f, 1e-4);
    EXPECT_EQ(Text(mana->label), "2");
    EXPECT_NEAR(mana->progressFloat->Progress(), 0.2f, 1e-4);
}

TEST_F(HudBars, MarkersFollowTheMaximumAndTheGlowFollowsAFullBar)
{
    CanvasPlayManaBar* mana = Mana();
    HoldBase();
    const float width = mana->rectBars->Width();
    ASSERT_GT(width, 0);
    // A maximum of 7.5 gives seven markers, one per whole point, spaced by width / 7.5 so that
    // they line up with the fill. Marker 3, for example, stands at 3 / 7.5 = 40% of the width.
    PlayerController::OnManaUpdate.Raise(3, 7.5f);
    ASSERT_EQ(mana->poolBars->Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR((*mana->poolBars)[i]->AnchoredPosition().x, width / 7.5f * float(i), 1e-3);
    EXPECT_FALSE(mana->animatorFullBar->GetBool(CanvasPlayManaBar::LoopParameter));
    PlayerController::OnManaUpdate.Raise(7.5f, 7.5f);
    EXPECT_TRUE(mana->animatorFullBar->GetBool(CanvasPlayManaBar::LoopParameter));
    // A tenth of a point below the maximum is enough to end the glow, so it depends on a truly
    // full bar and not on the whole-point count, which is 7 in both cases.
    PlayerController::OnManaUpdate.Raise(7.4f, 7.5f);
    EXPECT_FALSE(mana->animatorFullBar->GetBool(CanvasPlayManaBar::LoopParameter));

    // A maximum below one point: no markers and empty bars, never NaN.
    PlayerController::OnManaUpdate.Raise(0.5f, 0.5f);
    EXPECT_EQ(mana->poolBars->Count(), 0);
    // A maximum of 0 would make the fill 0.5 / 0; the bar has to answer with 0.
    PlayerController::OnManaUpdate.Raise(0.5f, 0);
    EXPECT_FALSE(std::isnan(mana->progressFloat->Progress()));
    EXPECT_FLOAT_EQ(mana->progressFloat->Progress(), 0);
    EXPECT_FALSE(std::isnan(mana->progressInt->Progress()));
}

TEST_F(HudBars, PickingACardPreviewsItsCostAndACastClearsIt)
{
    CanvasPlayManaBar* mana = Mana();
    BattleCore::BattleMonster* player = PlayerController::Instance()->unit->Brain();
    std::shared_ptr<const Data::Skill> card;
    // Takes the first card with a cost above 0, since a free card's preview would be zero wide and
    // couldn't be told from a cleared one.
    for (const auto& item : Configuration()->skills.skillset->items)
        if (item.skill && item.skill->cost > 0 && !card) card = item.skill.Get();
    ASSERT_NE(card, nullptr);
    BattleCore::BattleSkill* skill = player->CreateOrReturnBattleSkill(card, BattleCore::SkillType::Active);
    ASSERT_TRUE(player->PickSkill(skill));
    // The preview is the card's share of the maximum mana, scaled to the mask's width: a cost of 3
    // out of 10 would cover 30% of it.
    EXPECT_NEAR(mana->rtransManaCost->Width(), float(card->cost) / player->ManaMaxFloat() * mana->rtransMask->Width(), 1e-3);
    EXPECT_GT(mana->rtransManaCost->Width(), 0);
    player->UnPickSkill();
    EXPECT_FLOAT_EQ(mana->rtransManaCost->Width(), 0);
}

// A progress line's boss mark, standing where the wave progress line's would.
struct StandInMarks : Engine::Component, Ravik::Battle::IBossMarkSource
{
    // The number of marks left to give out; the test reads 0 here as proof that the bar took the
    // mark.
    int marks = 1;
    Engine::Vector3 at{10, 20, 0};
    bool ConsumeFirstBossEncounter(Engine::Vector3& worldPosition) override
    {
        if (marks == 0) return false;
        --marks;
        worldPosition = at;
        return true;
    }
};

// Follows the entrance in its order: bar on, delay, show animation, portrait flight, HP updates.
// The second half then checks the mean and the trailing value with numbers that depend on the
// steps before them, so the steps can't be reordered.
TEST_F(HudBars, TheBossBarSlidesInAfterTheFirstBossAndShowsTheMeanWithATrailingDrain)
{
    CanvasPlayBossHPBar* bar = Boss();
    ASSERT_NE(bar, nullptr);
    auto* marks = Hud()->GetObject()->AddComponent<StandInMarks>();
    EXPECT_EQ(Text(bar->labelHP), "100%");
    LaneController* lane = LaneOf(Lane::Lane_II);
    BattleCore::BattleUnit* first = Waves()->Spawn(Monster(DragonId), *lane);
    ASSERT_TRUE(first && first->Brain()->info()->isBoss);
    Frame(2);
    EXPECT_TRUE(bar->IsOn());
    const double seen = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return bar->animator->GetBool(bar->animShow); }, 400));
    // The time was noted two frames after the spawn, so the tolerance of 0.05 s, three frames,
    // absorbs that offset.
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - seen, bar->showDelay, 0.05);
    EXPECT_FALSE(bar->imageBoss->ActiveSelf()) << "variant 0: hidden until the portrait flies";
    ASSERT_TRUE(FrameUntil([&] { return bar->PortraitFlying(); }, 120)) << "the show animation's end event";
    EXPECT_EQ(marks->marks, 0);
    EXPECT_TRUE(bar->imageBoss->ActiveSelf());
    ASSERT_TRUE(FrameUntil([&] { return !bar->PortraitFlying(); }, 120));
    EXPECT_NEAR((bar->rectBoss->GetObject()->Position() - bar->rectBossParent->GetObject()->Position()).Magnitude(), 0, 1e-3);
    ASSERT_TRUE(FrameUntil([&] { return bar->IsHPUpdating(); }, 120));

    BattleCore::BattleUnit* second = Waves()->Spawn(Monster(DragonId), *LaneOf(Lane::Lane_III));
    Frame(2);
    EXPECT_EQ(bar->BossCount(), 2u) << "a second boss only joins the mean";
    // One boss at full and one at half HP give (1 + 0.5) / 2 = 75%. The current bar shows it after
    // one frame, while the trailing bar only starts to drain.
    second->Brain()->SetHPFraction(0.5f);
    Frame();
    EXPECT_EQ(Text(bar->labelHP), "75%");
    EXPECT_FLOAT_EQ(bar->progressHPCurrent->Progress(), 0.75f);
    const float last = bar->HPFractionLast();
    Frame(60);
    // One second drains 0.128 * 1.2 = 0.1536, from just under 1 to about 0.84. That is still above
    // the 0.75 target, so the drain isn't cut short within the measured time.
    EXPECT_NEAR(last - bar->HPFractionLast(), 0.128f * 1.2f, 0.01f) << "0.128 per battle second at the battle's speed";

    // A killed boss stays in the mean with 0 HP: (0 + 0.5) / 2 = 25%, not the survivor's 50%.
    first->Brain()->SetHPFraction(0);
    first->Brain()->Kill();
    Frame();
    EXPECT_EQ(Text(bar->labelHP), "25%");

    ASSERT_TRUE(FrameUntil([&] { return bar->HPFractionLast() == bar->HPFractionTarget(); }, 400))
        << "drained to the mean";
    const float drained = bar->HPFractionLast();
    EXPECT_FLOAT_EQ(bar->progressHPLast->Progress(), drained);

    // Healing above the trailing value raises it without redrawing the trailing bar.
    second->Brain()->SetHPFraction(1);
    Frame();
    EXPECT_EQ(Text(bar->labelHP), "50%");
    EXPECT_FLOAT_EQ(bar->HPFractionLast(), 0.5f);
    EXPECT_FLOAT_EQ(bar->progressHPLast->Progress(), drained);
    // The mean falls to (0 + 0.6) / 2 = 0.3, but one frame drains only about 0.1536 / 60 = 0.0026.
    // The trailing value is then near 0.497, and its bar is drawn again from there.
    second->Brain()->SetHPFraction(0.6f);
    Frame();
    EXPECT_LT(bar->HPFractionLast(), 0.5f) << "the next damage drains from the raised value";
    EXPECT_GT(bar->HPFractionLast(), 0.49f);
    EXPECT_FLOAT_EQ(bar->progressHPLast->Progress(), bar->HPFractionLast());
}

TEST_F(HudBars, WithoutABossMarkThePortraitStaysWhereTheAnimationPutsIt)
{
    CanvasPlayBossHPBar* bar = Boss();
    Waves()->Spawn(Monster(DragonId), *LaneOf(Lane::Lane_II));
    // HP updates come last in the entrance, so reaching them shows that a missing mark skips the
    // flight instead of leaving the bar waiting for it.
    ASSERT_TRUE(FrameUntil([&] { return bar->IsHPUpdating(); }, 600));
    EXPECT_FALSE(bar->PortraitFlying());
    EXPECT_FALSE(bar->imageBoss->ActiveSelf());
}

TEST_F(HudBars, TheHUDFollowsTheSampleBattleUntilItsBossWalksIn)
{
    // The sample's third level, whose last wave brings the dragon.
    Quit();
    ASSERT_NE(Enter("C01D01L03"), nullptr);
    // The bars and the base are fetched after the second Enter, because those of the level entered
    // in SetUp went with Quit.
    CanvasPlayManaBar* mana = Mana();
    CanvasPlayBossHPBar* boss = Boss();
    const BattleCore::BattleMonster* base = PlayerController::Instance()->unit->Brain();
    Frame(120);
    // Mana is rounded down in the label and in the marker count, whereas the HP label below rounds
    // up.
    EXPECT_EQ(Text(mana->label), std::to_string(int(std::floor(base->ManaActualFloat()))));
    EXPECT_EQ(mana->poolBars->Count(), int(std::floor(base->ManaMaxFloat())));
    EXPECT_FALSE(boss->IsOn());

    ASSERT_TRUE(FrameUntil([&] { return boss->IsOn(); }, 60 * 120)) << "the dragon walks in";
    ASSERT_TRUE(FrameUntil([&] { return boss->IsHPUpdating(); }, 60 * 5));
    EXPECT_TRUE(boss->animator->GetBool(boss->animShow));
    EXPECT_EQ(boss->BossCount(), 1u);
    const std::string label = Text(HP()->label);
    EXPECT_EQ(label, std::to_string(int(std::ceil(base->HPFraction() * base->HPMaxFloat()))) + "/" +
                         std::to_string(int(std::ceil(base->HPMaxFloat()))));
}

} // namespace
