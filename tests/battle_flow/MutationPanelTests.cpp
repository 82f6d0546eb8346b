// The mutation strip of the sample battle scene on the sample level with
// three mutation entries, one unused, entered from the hub: its icons, the
// first-time hint and its tutorial step (saved once the battle unblocks
// saving), the info popup at a tapped icon, and the in-canvas info panel's
// pause.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/panels/CanvasPlayMutationHandler.h"
#include "battle/flow/panels/CanvasPlayMutationInfoUI.h"
#include "battle/flow/panels/CanvasPlayMutationItemUI.h"
#include "battle/flow/panels/PopupBattleMutationInfo.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/levels/LevelMutation.h"
#include "foundation/services/LL.h"
#include "foundation/ui/UIPool.h"
#include "foundation/ui/UIPopup.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace
{

using Ravik::Battle::BattleTutorialTooltip;
using Ravik::Battle::CanvasPlayMutationHandler;
using Ravik::Battle::CanvasPlayMutationInfoUI;
using Ravik::Battle::CanvasPlayMutationItemUI;
using Ravik::Battle::PopupBattleMutationInfo;
using Ravik::TutorialStep;

// Chapter 2's second normal level: armored horde, swift foes (unused), empowered hero.
constexpr const char* MutationQuest = "C02D01L02";
constexpr const char* PlainQuest = "C01D01L01";
constexpr const char* ArmoredHorde = "0d93897c-3254-5124-b246-2b2d6a988b4b";
constexpr const char* EmpoweredHero = "58ffe7d8-663f-5a14-a822-82d6ffa15d44";
// How the saved document holds the finished step.
constexpr const char* MarkSaved = "\"50\":true";

// Strip() and Icon() look their objects up afresh on each call, so they still hold after a Quit
// and a second Enter, while pointers a test took before the Quit do not. Icon() uses the strip and
// its pool unchecked and needs a battle that has both.
struct MutationPanel : FlowTest::FlowFixture
{
    // The pointer state is reset first, so that no tap carries into the next test. Battle() is
    // null when a test has already quit, which keeps Quit() from running twice.
    void TearDown() override
    {
        Engine::PointerInput::Reset();
        if (Battle()) Quit();
        FlowFixture::TearDown();
    }
    // Gives null instead of failing when no battle is loaded, so a test must check the result once
    // before it builds on it.
    template <class T> static T* InScene()
    {
        auto* battle = Battle();
        return battle ? battle->GetObject()->GetRuntime().FindComponentOfType<T>(true) : nullptr;
    }
    static CanvasPlayMutationHandler* Strip() { return InScene<CanvasPlayMutationHandler>(); }
    // Reads the stored text itself and not the progress in memory, which is how a step that is
    // marked but not yet saved can be told from a saved one.
    static std::string Saved() { return Engine::StoredSettings::GetString(Ravik::Progress::KeyPlayerProgress); }
    static CanvasPlayMutationItemUI* Icon(int32_t i) { return Strip()->pool->GetItemAs<CanvasPlayMutationItemUI>(i); }
    static Engine::Vector2 CentreInRoot(const Engine::RectTransform& rect) { return rect.LocalToRoot(rect.Rect().Center()); }
    // The tap is sent in as a screen point at the centre of the icon's rect, so it has to find the
    // icon through the pointer input; no handler of the item is called directly.
    void TapIcon(int32_t i)
    {
        auto* rect = Engine::RectTransform::Of(Icon(i)->GetObject());
        Engine::PointerInput::Tap(rect->LocalToScreen(rect->Rect().Center()));
    }
    double BattleSeconds() const { return Engine::Time::TimeSinceStart(); }
};

TEST_F(MutationPanel, TheStripShowsTheUsedEntriesAndAFirstTimeHintOncePerPlayer)
{
    ASSERT_FALSE(Ravik::Progress::Tutorial::IsFinished(TutorialStep::LevelMutationInfo));
    ASSERT_NE(Enter(MutationQuest), nullptr);
    // Taken once Enter() has returned, so the hint's delay below is measured from there.
    const double started = BattleSeconds();
    CanvasPlayMutationHandler* strip = Strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(Battle()->Waves()->Level()->mutations.size(), 3u);
    // The unused entry takes no icon and leaves no gap: of the three entries the strip keeps two,
    // and index 1 holds the empowered hero.
    ASSERT_EQ(strip->pool->Count(), 2);
    EXPECT_EQ(Icon(0)->Mutation().mutation.Get()->id, ArmoredHorde);
    EXPECT_EQ(Icon(1)->Mutation().mutation.Get()->id, EmpoweredHero);

    // Marked at the start, saved only once the battle lets saving go.
    EXPECT_TRUE(Ravik::Progress::Tutorial::IsFinished(TutorialStep::LevelMutationInfo));
    EXPECT_TRUE(Ravik::Progress::BlockSaving());
    EXPECT_EQ(Saved().find(MarkSaved), std::string::npos);

    BattleTutorialTooltip* hint = strip->tooltipInstance.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetObject()->GetScene(), strip->GetObject()->GetScene());
    // The hint exists as soon as the battle is entered but stays hidden until its delay has
    // passed.
    EXPECT_FALSE(hint->Visible());
    FrameUntil([&] { return hint->Visible(); }, 120);
    // FrameUntil() stops on the first frame that shows the hint, so the measured time may be off
    // by part of a frame; the tolerance is one and a half frames at 60 per second, 0.025 s.
    EXPECT_NEAR(BattleSeconds() - started, CanvasPlayMutationHandler::HintDelay, 1.5 / 60);
    const Engine::Vector3 at = hint->center->Position();
    auto* first = Engine::RectTransform::Of(Icon(0)->GetObject());
    Engine::Vector3 corners[4];
    first->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their mean is the icon's centre; depth is not
    // compared.
    EXPECT_NEAR(at.x, (corners[0].x + corners[2].x) / 2, 1e-3);
    EXPECT_NEAR(at.y, (corners[0].y + corners[2].y) / 2, 1e-3);
    const double shownAt = BattleSeconds();
    FrameUntil([&] { return !hint->Visible(); }, 600);
    EXPECT_NEAR(BattleSeconds() - shownAt, strip->tooltipDuration, 1.5 / 60);

    Quit();
    EXPECT_NE(Saved().find(MarkSaved), std::string::npos) << "the mark is written when saving is unblocked";
    ASSERT_NE(Enter(MutationQuest), nullptr);
    // Sixty frames make one second, longer than the hint's delay: the next test finds the hint
    // visible after only 40.
    Frame(60);
    EXPECT_EQ(Strip()->pool->Count(), 2);
    EXPECT_EQ(Strip()->tooltipInstance.Get(), nullptr) << "the hint shows once per player";
}

TEST_F(MutationPanel, ALevelWithoutActiveMutationsShowsAnEmptyStripAndNoHint)
{
    ASSERT_NE(Enter(PlainQuest), nullptr);
    Frame(60);
    ASSERT_NE(Strip(), nullptr);
    EXPECT_EQ(Strip()->pool->Count(), 0);
    EXPECT_EQ(Strip()->tooltipInstance.Get(), nullptr);
    EXPECT_FALSE(Ravik::Progress::Tutorial::IsFinished(TutorialStep::LevelMutationInfo));
}

TEST_F(MutationPanel, TappingAnIconOpensTheInfoAtItAndHidesTheHintWhileTheBattleRuns)
{
    ASSERT_NE(Enter(MutationQuest), nullptr);
    // Forty frames, about 0.67 s, must fall after the hint's delay and before its duration ends;
    // the check of Visible() below guards that window.
    Frame(40);
    BattleTutorialTooltip* hint = Strip()->tooltipInstance.Get();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Visible());
    PopupBattleMutationInfo* popup = PopupBattleMutationInfo::self();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->popup->Visible());

    TapIcon(1);
    // No frame passes between the tap and these checks, so the popup has to show and the hint has
    // to go within the tap itself.
    EXPECT_TRUE(popup->popup->Visible());
    EXPECT_FALSE(hint->Visible());
    using Kelvo::Localization::LL;
    EXPECT_EQ(popup->labelTitle->Text(), LL::Get("mutation_empowered_hero"));
    EXPECT_EQ(popup->labelDescription->Text(), LL::Get("mutation_empowered_hero_desc"));
    // Both points are brought into root coordinates before they are compared, the panel by its own
    // origin and the icon by the centre of its rect.
    const Engine::Vector2 panel = popup->panel->LocalToRoot(Engine::Vector2());
    const Engine::Vector2 icon = CentreInRoot(*Engine::RectTransform::Of(Icon(1)->GetObject()));
    EXPECT_NEAR(panel.x, icon.x, 1e-3);
    EXPECT_NEAR(panel.y, icon.y, 1e-3);

    const double before = Battle()->Waves()->Time();
    Frame(30);
    EXPECT_FALSE(Battle()->paused);
    EXPECT_GT(Battle()->Waves()->Time(), before) << "the popup does not hold the battle";

    // Another icon while it shows: the popup stays open and moves.
    TapIcon(0);
    EXPECT_EQ(popup->labelTitle->Text(), LL::Get("mutation_armored_horde"));
    // Showing a popup that is already visible must not be reported as an error, so the second tap
    // has to reuse the open one.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    popup->Hide();
    Frame(30);
    EXPECT_FALSE(popup->popup->Visible());

    // A panel that cannot be mapped keeps its place.
    popup->panel->GetObject()->SetParent(nullptr, false);
    // Read after the panel has been detached, so the comparison below covers only what the tap
    // does and not the change of parent.
    const Engine::Vector2 kept = popup->panel->AnchoredPosition();
    TapIcon(1);
    // Only the placing fails, and it is logged once; the title still changes to the tapped entry.
    EXPECT_EQ(log.Count(PopupBattleMutationInfo::PointNotFoundText), 1u);
    EXPECT_EQ(popup->panel->AnchoredPosition(), kept);
    EXPECT_EQ(popup->labelTitle->Text(), LL::Get("mutation_empowered_hero"));
}

TEST_F(MutationPanel, TheInCanvasInfoResumesOnlyABattleItPausedItself)
{
    ASSERT_NE(Enter(MutationQuest), nullptr);
    auto* info = InScene<CanvasPlayMutationInfoUI>();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->canvas->Enabled());
    const Data::Level::Mutation& entry = Icon(0)->Mutation();

    info->ShowInfo(entry);
    // The battle was running, so this pause belongs to the panel and the Hide() below has to end
    // it.
    EXPECT_TRUE(Battle()->paused);
    EXPECT_TRUE(info->canvas->Enabled());
    EXPECT_EQ(info->labelTitle->Text(), Kelvo::Localization::LL::Get("mutation_armored_horde"));
    info->Hide();
    EXPECT_FALSE(Battle()->paused);
    EXPECT_FALSE(info->canvas->Enabled());

    // Under the pause menu's pause it stays paused; a Hide with no show resumes nothing.
    Battle()->LevelPause();
    // The battle is already paused here, so the panel has no pause of its own to give back. Were
    // Hide() to resume regardless, the battle would run on behind the pause menu.
    info->ShowInfo(entry);
    info->Hide();
    EXPECT_TRUE(Battle()->paused);
    Battle()->LevelUnpause();
    info->Hide();
    EXPECT_FALSE(Battle()->paused);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

} // namespace
