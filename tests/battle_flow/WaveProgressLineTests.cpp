// The wave progress line and the incoming-wave banner of the sample battle
// scene, on levels written here and played by the wave director from the
// hub's level entry: the line's scale and scrolling, its separators and
// marks, the marks' ends, the splitter's "act" at a skip, and the banner's
// window around a special wave.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/hud/CanvasPlayBossHPBar.h"
#include "battle/flow/panels/CanvasPlayProgressBar.h"
#include "battle/flow/panels/CanvasPlayWaveIncomingUI.h"
#include "battle_flow/support/WaveFixture.h"
#include "foundation/services/LL.h"
#include "foundation/ui/UIPool.h"
#include "foundation/ui/UIProgressBar.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace
{

using Ravik::EncounterType;
using Ravik::Battle::CanvasPlayProgressBar;
using Ravik::Battle::CanvasPlayProgressBarSkull;
using Ravik::UI::CanvasPlayWaveIncomingUI;
using WaveFlag = Data::Level::WaveFlag;

// Fixture for tests that read the line and the banner out of a running battle. A test starts a
// level, finds the components in the scene with Line and Banner, steps frames, then compares what
// they show with the wave director's clock. The pointers belong to the current battle, so they
// must be fetched again after another level is entered.
struct WaveProgressLine : FlowTest::WaveFixture
{
    void TearDown() override
    {
        // Quit steps frames until the hub is back, so it needs the runtime and services the base
        // teardown takes down. A test that entered no battle skips it.
        if (Battle()) Quit();
        WaveFixture::TearDown();
    }
    template <class T> static T* InScene()
    {
        // Null without a battle or a "CanvasPlay" object, so callers assert on the pointer before
        // using it.
        auto* battle = Battle();
        Engine::Object* canvas = battle ? battle->GetObject()->GetRuntime().FindObject("CanvasPlay") : nullptr;
        return canvas ? canvas->GetComponentInChildren<T>(true) : nullptr;
    }
    static CanvasPlayProgressBar* Line() { return InScene<CanvasPlayProgressBar>(); }
    static CanvasPlayWaveIncomingUI* Banner() { return InScene<CanvasPlayWaveIncomingUI>(); }

    // One goblin per slot; the flags by slot.
    static std::shared_ptr<Data::Level> Flagged(const std::vector<int>& times, const std::vector<WaveFlag>& flags)
    {
        std::vector<std::vector<MonsterSet>> templates;
        // Each slot gets a template of its own, so a test can change the monsters of one wave
        // without touching the others.
        for (size_t i = 0; i < times.size(); ++i)
            templates.push_back({Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)});
        auto level = Level(times, templates);
        // Flags must not outnumber times, as they index the slots made from them. Slots beyond the
        // last flag keep what Level gave them.
        for (size_t i = 0; i < flags.size(); ++i)
            level->waveSlots[i].flags = flags[i];
        return level;
    }
    static float StripX(const CanvasPlayProgressBar& line) { return line.rootSeparators->AnchoredPosition().x; }
    static std::vector<float> ActiveXs(Kelvo::UI::UIPool& pool)
    {
        // Positions in pool order, so comparing with a list checks count, order and places at
        // once.
        std::vector<float> xs;
        for (int32_t i = 0; i < pool.Count(); ++i)
            xs.push_back(pool[i]->AnchoredPosition().x);
        return xs;
    }
};

TEST_F(WaveProgressLine, ALongLevelScrollsItsStripsAndAShortOneIsFitted)
{
    ASSERT_NE(Play(Flagged({0, 100}, {WaveFlag::Empty, WaveFlag::Empty})), nullptr);
    CanvasPlayProgressBar* line = Line();
    ASSERT_NE(line, nullptr);
    // A window of 1,000 canvas units.
    auto* own = Engine::RectTransform::Of(line->GetObject());
    own->SetSizeDelta(Engine::Vector2(1000, own->SizeDelta().y));
    // The expected numbers below rest on this width: the fill has to follow the line's own rect.
    ASSERT_FLOAT_EQ(line->rootFill->Width(), 1000);
    struct Case
    {
        // Length in seconds, the scale in use, the strips' width, and how far the strips stick out
        // of the window: 1,200 - 1,000 = 200.
        float length, perSecond, stripWidth, diff;
    };
    // 300 s at 4 units a second needs 1,200; 200 s fits (800 < 1,000) at 5 a second.
    for (const Case& c : {Case{300, 4, 1200, 200}, Case{200, 5, 1000, 0}})
    {
        // The field is the wanted scale, the method of the same name the one in use. Setting it
        // again starts both cases from 4, though the second ends at 1,000 / 200 = 5.
        line->secondToPixels = 4;
        line->OnLevelSet(*Waves()->Level(), c.length);
        EXPECT_FLOAT_EQ(line->SecondToPixels(), c.perSecond) << c.length;
        EXPECT_FLOAT_EQ(line->rootSeparators->Width(), c.stripWidth) << c.length;
        EXPECT_FLOAT_EQ(line->rootSkulls->Width(), c.stripWidth) << c.length;
        EXPECT_FLOAT_EQ(line->LevelDiffWidth(), c.diff) << c.length;
        // The level keeps its waves at 0 and 100 s whatever length is passed, so the second
        // separator stands at 400 in the first case and 500 in the second.
        EXPECT_EQ(ActiveXs(*line->poolSeparators), (std::vector<float>{0, 100 * c.perSecond}));
        line->RefreshUI(0.5f);
        // The strips move left by the overhang times the progress: half of 200 is -100, and the
        // full 200 at the end brings their right edge to the window's.
        EXPECT_FLOAT_EQ(StripX(*line), -c.diff / 2) << c.length;
        EXPECT_FLOAT_EQ(line->progressFG->Progress(), 0.5f);
        EXPECT_FLOAT_EQ(line->progressBG->Progress(), 0.5f);
        EXPECT_TRUE(line->splitter->Enabled());
        line->RefreshUI(1);
        EXPECT_FLOAT_EQ(StripX(*line), -c.diff) << c.length;
        EXPECT_FLOAT_EQ(line->rootSkulls->AnchoredPosition().x, -c.diff);
        EXPECT_FALSE(line->splitter->Enabled()) << "the splitter shows strictly inside the level";
    }

    // No length, nothing to show: an empty line, never a NaN.
    line->OnLevelSet(*Waves()->Level(), 0);
    EXPECT_FLOAT_EQ(line->rootSeparators->Width(), 0);
    EXPECT_EQ(line->poolSeparators->Count(), 0);
    EXPECT_TRUE(line->Skulls().empty());
    // Even full progress leaves the fill at 0 when the level has no length.
    line->RefreshUI(1);
    EXPECT_FLOAT_EQ(line->progressFG->Progress(), 0);
    EXPECT_FALSE(std::isnan(StripX(*line)));
    EXPECT_FALSE(line->splitter->Enabled());
}

TEST_F(WaveProgressLine, MarksStandAtFlaggedSlotsAndEndTheirOwnWays)
{
    ASSERT_NE(Play(Flagged({0, 2, 4, 6, 8}, {WaveFlag::Empty, WaveFlag::BossEncounter, WaveFlag::SpecialEncounter,
                                             WaveFlag(int32_t(WaveFlag::SpecialEncounter) | int32_t(WaveFlag::BossEncounter)),
                                             WaveFlag::Empty})),
              nullptr);
    SilenceTowers();
    CanvasPlayProgressBar* line = Line();
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->LevelLength(), Waves()->LevelLength());
    const float px = line->SecondToPixels();
    // Every slot has a separator, plain ones too; only the three flagged slots have a mark.
    EXPECT_EQ(ActiveXs(*line->poolSeparators), (std::vector<float>{0, 2 * px, 4 * px, 6 * px, 8 * px}));
    ASSERT_EQ(line->Skulls().size(), 3u);
    std::vector<EncounterType> kinds;
    for (const auto& skull : line->Skulls())
        kinds.push_back(skull->EType());
    // The slot at 6 s carries both flags and counts as special, which decides how its mark ends.
    EXPECT_EQ(kinds, (std::vector<EncounterType>{EncounterType::Boss, EncounterType::Special, EncounterType::Special}));
    EXPECT_FLOAT_EQ(line->Skulls()[1]->rect->AnchoredPosition().x, 4 * px);
    EXPECT_FLOAT_EQ(line->Skulls()[1]->rect->AnchoredPosition().y, 0);

    // Past the special slot at 4 s its own mark fades; the boss mark waits.
    RunTo(4.5);
    // The line refreshes on even frames only, and two frames in a row always include one.
    Frame(2);
    CanvasPlayProgressBarSkull* boss = line->Skulls()[0].Get();
    CanvasPlayProgressBarSkull* special = line->Skulls()[1].Get();
    CanvasPlayProgressBarSkull* both = line->Skulls()[2].Get();
    EXPECT_TRUE(special->IsTriggered());
    EXPECT_FALSE(both->IsTriggered());
    // The boss wave at 2 s has passed as well, but time does not end a boss mark; the boss bar
    // consumes it.
    EXPECT_FALSE(boss->IsTriggered());
    FrameUntil([&] { return !special->Fading(); }, 60);
    // The end values are read from the mark's own curves at 1, so the test holds when the curves
    // are retuned.
    EXPECT_NEAR(special->group->Alpha(), special->curveAlpha.Evaluate(1), 1e-4);
    EXPECT_NEAR(special->GetObject()->LocalScale().x, special->curveScale.Evaluate(1), 1e-4);
    RunTo(6.5);
    Frame(2);
    EXPECT_TRUE(both->IsTriggered());
    EXPECT_FALSE(boss->IsTriggered());

    // The boss bar takes the first boss mark; the slot of both kinds is a special mark it never takes.
    EXPECT_EQ(line->GetFirstBossEncounter(), boss);
    boss->Consume();
    EXPECT_TRUE(boss->IsConsumed());
    EXPECT_FALSE(boss->imageIcon->Enabled());
    // A consumed mark is passed over, and the slot of both kinds does not step in for it.
    EXPECT_EQ(line->GetFirstBossEncounter(), nullptr);
}

TEST_F(WaveProgressLine, TheBossBarsPortraitFliesFromTheFirstBossMark)
{
    constexpr const char* DragonId = "033247f5-19f9-5238-a413-370a6a7277f3";
    auto level = Flagged({0, 2}, {WaveFlag::Empty, WaveFlag::BossEncounter});
    // Only the second wave, the one flagged as boss at 2 s, brings this monster.
    level->waveTemplates[1].monsters = {Set(DragonId, 1, 0, 0, Lane::Lane_II)};
    ASSERT_NE(Play(level), nullptr);
    SilenceTowers();
    CanvasPlayProgressBar* line = Line();
    auto* bar = InScene<Ravik::Battle::CanvasPlayBossHPBar>();
    ASSERT_NE(bar, nullptr);
    // Taken before the flight, since the line no longer returns the mark once it is consumed.
    CanvasPlayProgressBarSkull* mark = line->GetFirstBossEncounter();
    ASSERT_NE(mark, nullptr);
    // 900 frames are 15 s, room for the wave at 2 s and the bar's slide.
    ASSERT_TRUE(FrameUntil([&] { return bar->PortraitFlying(); }, 900)) << "the boss came and the bar slid in";
    EXPECT_TRUE(mark->IsConsumed());
    EXPECT_FALSE(mark->imageIcon->Enabled());
    EXPECT_EQ(line->GetFirstBossEncounter(), nullptr);
    Engine::Vector3 none;
    // With no boss mark left the call reports false.
    EXPECT_FALSE(line->ConsumeFirstBossEncounter(none));
}

TEST_F(WaveProgressLine, ItRefreshesOnEvenFramesAndASkipPlaysTheSplittersAct)
{
    auto level = Flagged({0, 40}, {WaveFlag::Empty, WaveFlag::SpecialEncounter});
    level->waveSlots[0].skipSettings = Skip(1, 1, 0);
    ASSERT_NE(Play(level), nullptr);
    CanvasPlayProgressBar* line = Line();
    ASSERT_NE(line, nullptr);
    Frame(30);
    // Starts the comparison on an even frame, so the next one is odd and must change nothing, and
    // the one after is even and must move the fill.
    if (Engine::Time::FrameCount() % 2 != 0) Frame();
    const float even = line->progressFG->Progress();
    EXPECT_FLOAT_EQ(even, Waves()->LevelProgressNormalized());
    Frame();
    EXPECT_FLOAT_EQ(line->progressFG->Progress(), even) << "odd frames leave the line alone";
    Frame();
    EXPECT_GT(line->progressFG->Progress(), even);

    RunTo(3);
    ASSERT_TRUE(Waves()->SkipTimeReady());
    Engine::Animator* splitter = line->animatorSplitter.Get();
    ASSERT_NE(splitter, nullptr);
    // Unset before the skip, so the trigger found afterwards comes from SkipTime. It is read
    // before a frame is stepped, while the animator has not yet used it up.
    EXPECT_FALSE(splitter->IsTriggerSet(CanvasPlayProgressBar::animAct()));
    Battle()->SkipTime();
    EXPECT_TRUE(splitter->IsTriggerSet(CanvasPlayProgressBar::animAct()));
    Frame(2);
    EXPECT_EQ(splitter->CurrentStateName(), "Act");
    // The skip runs the clock ahead to the next wave, and the fill with it.
    EXPECT_TRUE(FrameUntil([&] { return !Waves()->Skipping(); }, 200));
    Frame(2);
    // The tolerance allows for the clock moving on between the line's refresh and this reading.
    EXPECT_NEAR(line->progressFG->Progress(), Waves()->LevelProgressNormalized(), 0.01);
    EXPECT_GT(Waves()->Time(), 39);
}

TEST_F(WaveProgressLine, TheBannerAnnouncesASpecialWaveFromFiveSecondsBeforeToOneAfter)
{
    ASSERT_NE(Play(Flagged({0, 30, 60}, {WaveFlag::Empty, WaveFlag::Empty, WaveFlag::SpecialEncounter})), nullptr);
    SilenceTowers();
    CanvasPlayWaveIncomingUI* banner = Banner();
    ASSERT_NE(banner, nullptr);
    int shows = 0;
    float shownAt = -1, hiddenAt = -1;
    bool wasShown = false;
    // Stepping frame by frame catches each change of Shown. Running to 62 s goes past the expected
    // end at 60 + 1 = 61, so the hiding is seen too.
    while (Waves()->Time() < 62)
    {
        Frame();
        if (banner->Shown() && !wasShown)
        {
            ++shows;
            shownAt = Waves()->LevelTime();
        }
        if (!banner->Shown() && wasShown) hiddenAt = Waves()->LevelTime();
        wasShown = banner->Shown();
    }
    EXPECT_EQ(shows, 1) << "the plain wave at 30 s is not announced";
    EXPECT_GT(shownAt, 55);
    // The window opens at 60 - 5 = 55 s; 0.1 s leaves six frames of slack.
    EXPECT_LT(shownAt, 55.1);
    EXPECT_GT(hiddenAt, 61);
    EXPECT_LT(hiddenAt, 61.1);
    EXPECT_EQ(banner->label->Text(), Kelvo::Localization::LL::Get("wave_incoming_special"));
    EXPECT_EQ(banner->label->GetColor(), banner->encounterInfo[0].textColor);
    EXPECT_FALSE(banner->animator->GetBool(CanvasPlayWaveIncomingUI::animShow()));
}

// The sample quest levels from the hub: the third has a special wave at 40 s
// and a boss wave at 90 s and is too long for the line's window, the first
// has plain waves and fits.
TEST_F(WaveProgressLine, TheSampleLevelsShowTheLineTheBannerAndTheSkip)
{
    ASSERT_NE(Enter("C01D01L03"), nullptr);
    CanvasPlayProgressBar* line = Line();
    CanvasPlayWaveIncomingUI* banner = Banner();
    ASSERT_TRUE(line && banner);
    const float window = line->rootFill->Width();
    ASSERT_GT(Waves()->LevelLength() * 4, window) << "the sample's long level scrolls";
    EXPECT_FLOAT_EQ(line->SecondToPixels(), 4);
    EXPECT_FLOAT_EQ(line->LevelDiffWidth(), Waves()->LevelLength() * 4 - window);
    // Three waves but two marks, as the first wave is plain.
    EXPECT_EQ(line->poolSeparators->Count(), 3);
    ASSERT_EQ(line->Skulls().size(), 2u);
    EXPECT_EQ(line->Skulls()[0]->EType(), EncounterType::Special);
    EXPECT_EQ(line->Skulls()[1]->EType(), EncounterType::Boss);

    // The special wave at 40 s is announced from 35 to 41 s, so 35.5 falls inside and 41.5
    // outside.
    RunTo(35.5);
    EXPECT_TRUE(banner->Shown());
    EXPECT_EQ(banner->label->Text(), Kelvo::Localization::LL::Get("wave_incoming_special"));
    RunTo(41.5);
    EXPECT_FALSE(banner->Shown());
    Frame(2);
    EXPECT_TRUE(line->Skulls()[0]->IsTriggered());
    EXPECT_LT(StripX(*line), 0) << "the strips slide under the window";

    // 3,000 frames are 50 s, enough to get from 41.5 s past the boss wave at 90 s.
    ASSERT_TRUE(FrameUntil([&] { return Waves()->SkipTimeReady(); }, 3000)) << "no skip window before the boss";
    Battle()->SkipTime();
    EXPECT_TRUE(line->animatorSplitter->IsTriggerSet(CanvasPlayProgressBar::animAct()));
    ASSERT_TRUE(FrameUntil([&] { return banner->Shown(); }, 600));
    EXPECT_EQ(banner->label->Text(), Kelvo::Localization::LL::Get("wave_incoming_boss"));
    Quit();

    ASSERT_NE(Enter("C01D01L01"), nullptr);
    // The old pointer belonged to the battle just quit.
    line = Line();
    EXPECT_LE(Waves()->LevelLength() * 4, line->rootFill->Width()) << "the sample's short level fits";
    // A level that fits is stretched to fill the window exactly, so nothing is left to scroll.
    EXPECT_FLOAT_EQ(line->SecondToPixels(), line->rootFill->Width() / Waves()->LevelLength());
    EXPECT_FLOAT_EQ(line->LevelDiffWidth(), 0);
    EXPECT_TRUE(line->Skulls().empty());
}

TEST_F(WaveProgressLine, ABannerWithoutTheKindsEntryReportsItOnceAndShowsNothing)
{
    ASSERT_NE(Play(Flagged({0, 4, 8}, {WaveFlag::Empty, WaveFlag::BossEncounter, WaveFlag::BossEncounter})), nullptr);
    SilenceTowers();
    CanvasPlayWaveIncomingUI* banner = Banner();
    ASSERT_NE(banner, nullptr);
    std::erase_if(banner->encounterInfo, [](const auto& info) { return info.type == EncounterType::Boss; });
    RunTo(9);
    EXPECT_FALSE(banner->Shown());
    EXPECT_EQ(banner->Wave(), nullptr);
    // Both boss waves have come by 9 s, yet the missing kind is logged once, not per wave or per
    // frame.
    EXPECT_EQ(log.Count(Engine::Format(CanvasPlayWaveIncomingUI::MissingKindText, "Boss")), 1u);
}

TEST_F(WaveProgressLine, ABannerWithoutAWaveDirectorDisablesItself)
{
    // No level is entered here, so the banner finds no director; it logs the error and switches
    // itself off within one frame.
    auto* banner = runtime->CreateObject("Banner")->AddComponent<CanvasPlayWaveIncomingUI>();
    Frame();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, CanvasPlayWaveIncomingUI::NoDirectorText));
    EXPECT_FALSE(banner->Enabled());
}

} // namespace
