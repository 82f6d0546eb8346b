// The wave director's level clock on the battle scene: slots firing on their
// frames in list order, the length its rolls give, the skip window and the
// skip itself (30 times faster, landing just before the next slot, paid once,
// spawning still on battle time), and the victory, declared once.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/Configuration.h"
#include "config/levels/LevelWaveMusicOverride.h"
#include "foundation/audio/AmbientMusicController.h"
#include "platform/Text.h"
#include "platform/Log.h"
#include "progress/Progress.h"

namespace
{

using namespace BattleCore;

// Records what the director reports. Watch hooks the listeners up while the scene loads, and the
// tests then read the two lists. A test that needs no reports calls Play directly.
struct WaveDirector : FlowTest::WaveFixture
{
    // One report with the director's frame count at that moment. The defaulted comparison lets a
    // whole list be checked at once.
    struct Reached
    {
        int32_t index, count;
        int64_t directorFrame;
        bool operator==(const Reached&) const = default;
    };
    std::vector<Reached> reached;
    std::vector<float> lengths;

    // Plays the level, hearing the director from the scene's load on.
    LevelWaveController* Watch(std::shared_ptr<Data::Level> level)
    {
        // The level is set, and its first reports raised, before Play returns. Listeners added
        // afterwards would miss them, so they go on as the scene loads.
        auto listener = runtime->sceneLoaded.Add([&](Engine::Scene&) {
            LevelController* map = LevelController::Current();
            auto* waves = map ? dynamic_cast<LevelWaveController*>(map->WaveController()) : nullptr;
            // A failure here leaves the lambda and not the test, so callers check the returned
            // pointer as well.
            ASSERT_NE(waves, nullptr);
            waves->onWaveReached.Add([this, waves](int32_t index, int32_t count) {
                reached.push_back({index, count, waves->Frames()});
            });
            waves->onLevelSet.Add([this](const Data::Level&, float length) { lengths.push_back(length); });
        });
        LevelWaveController* waves = Play(std::move(level));
        // Removed once the level plays, so a later scene load in the same test does not hook its
        // director too.
        runtime->sceneLoaded.Remove(listener);
        return waves;
    }
    // Read from the configuration, so the expected lengths follow the configured value.
    static float Addition() { return Ravik::RootSettings::Configuration()->general.levelTimeAddition; }
};

TEST_F(WaveDirector, SlotsFireOnTheirFramesInListOrderAndTheLengthIsTheLatestEndOfAUsedSet)
{
    // If it counted, this set would end at 2+50+5x1 = 57 and decide the length. Being marked
    // unused, it must affect neither the length nor the lanes, though its count still appears in
    // the list per set.
    MonsterSet unused = Set(FlowTest::GoblinId, 5, 50, 1, Lane::Lane_I);
    unused.used = false;
    auto level = Level({0, 2, 2},
                       {{Set(FlowTest::GoblinId, 2, 1, 2, Lane::Lane_I)},
                        {Set(FlowTest::GoblinId, 0, 7, 3, Lane::Lane_II)},
                        {unused, Set(FlowTest::WolfId, 1, 1, 1, Lane::Lane_III)}});
    auto* waves = Watch(level);
    ASSERT_NE(waves, nullptr);
    // 0+1+2x2 = 5; a set that rolled 0 ends at 2+7 = 9; 2+1+1x1 = 4; the unused set not at all.
    EXPECT_FLOAT_EQ(waves->LevelLength(), 9 + Addition());
    EXPECT_EQ(lengths, std::vector<float>{9 + Addition()});
    ASSERT_EQ(waves->WaveIndexes().size(), 3u);
    EXPECT_EQ(waves->WaveIndexes()[2].templateIndex, 2);
    EXPECT_EQ(waves->WaveIndexes()[2].monstersCountPerSet, (std::vector<int32_t>{5, 1}))
        << "a count per set, used or not";
    EXPECT_EQ(waves->GetWaveUsedLanes(2), Lane::Lane_III);
    EXPECT_EQ(waves->GetWaveUsedLanes(1), Lane::None) << "a set that rolled 0 uses no lane";

    RunTo(2.5);
    // The frame on which the clock passes 2 is not fixed here. Comparing slots 1 and 2 with the
    // same recorded frame shows that they fired together, in list order.
    EXPECT_EQ(reached, (std::vector<Reached>{{0, 3, 0}, {0, 3, 1}, {1, 3, reached[2].directorFrame},
                                             {2, 3, reached[2].directorFrame}}))
        << "raised by SetLevel, then slot 0 on the director's first frame, then slots 1 and 2 in one frame";
    EXPECT_EQ(waves->WaveCurrent(), &waves->Level()->waveSlots[2]);
    // Slot index 2 is the last of the three, so nothing follows it, while LastWaveReached gives 3
    // for that same slot.
    EXPECT_EQ(waves->WaveNext(), nullptr);
    EXPECT_EQ(waves->LastWaveReached(), 3);
}

TEST_F(WaveDirector, TheSkipWindowOpensBetweenSlotsOrIsDroppedWhenThereIsNoRoom)
{
    struct Case
    {
        int next;
        float maxDuration;
        double opens, closes; // -1: no window
    };
    // The first slot is at 10. The window opens 5 s later, at 15, and closes 1 s before the next
    // slot, at 39. A maximum of 10 moves the opening to 39 - 10 = 29. With the next slot at 15 the
    // window would open at 15 and close at 14, so there is none.
    for (const Case& c : {Case{40, 0, 15, 39}, Case{40, 10, 29, 39}, Case{15, 0, -1, -1}})
    {
        auto level = Level({10, c.next}, {{Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)},
                                          {Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)}});
        level->waveSlots[0].skipSettings = Skip(5, 1, c.maxDuration);
        auto* waves = Play(level);
        ASSERT_NE(waves, nullptr);
        SilenceTowers();
        std::vector<std::pair<double, bool>> ready; // (clock before the advance, ready)
        std::vector<Lane> lanes;
        waves->OnSkipTimeProgress.Add([&](bool open, float, Lane used) {
            ready.emplace_back(waves->Time(), open);
            lanes.push_back(used);
        });
        // Stops half a second before the next slot, which is past the closing time, so a window
        // held open too long would show up in the reports.
        RunTo(c.next - 0.5);
        Quit();
        if (c.opens < 0)
        {
            ASSERT_EQ(ready.size(), 1u) << "one report, then the settings are dropped for the wave";
            EXPECT_FALSE(ready[0].second);
            EXPECT_EQ(lanes[0], Lane::None);
            continue;
        }
        // The -1 stands for no open report at all. If it remains, the lower bounds below fail.
        double first = -1, last = -1;
        for (const auto& [at, open] : ready)
            if (open)
            {
                if (first < 0) first = at;
                last = at;
            }
        // About 0.02 s, a 60th of a second with a fifth on top. The window may be seen to open up
        // to that much late and to end up to that much early, as it is sampled once a frame.
        const double frame = 1.0 / 60 * 1.2 + 1e-4;
        EXPECT_GE(first, c.opens - 1e-4) << c.maxDuration;
        EXPECT_LT(first, c.opens + frame) << c.maxDuration;
        EXPECT_LT(last, c.closes) << c.maxDuration;
        EXPECT_GE(last, c.closes - frame) << c.maxDuration;
        EXPECT_EQ(lanes.back(), Lane::Lane_I) << "the next slot's lanes";
    }
}

TEST_F(WaveDirector, ASkipRunsTheClockFastToJustBeforeTheNextSlotPaysOnceAndLeavesSpawningOnBattleTime)
{
    // The first set's two goblins are 20 s apart, so the second is still due when the skip begins
    // at about 15. That separates the director's clock from battle time.
    auto level = Level({10, 40}, {{Set(FlowTest::GoblinId, 2, 0, 20, Lane::Lane_I)},
                                  {Set(FlowTest::WolfId, 1, 0, 0, Lane::Lane_II)}});
    level->waveSlots[0].skipSettings = Skip(5, 1, 0, 2);
    auto* waves = Watch(level);
    ASSERT_NE(waves, nullptr);
    SilenceTowers();
    LevelPlayController* battle = Battle();
    EXPECT_EQ(battle->SkipTime(), 0) << "no window open yet";
    // The window opens near 15 s, about 900 frames in, so the limit of 2000 is there to end a run
    // that never gets one.
    FrameUntil([&] { return waves->SkipTimeReady(); }, 2000);
    ASSERT_TRUE(waves->SkipTimeReady());
    int skipped = 0;
    waves->OnTimeSkiped.Add([&] { ++skipped; });

    // Taken before the skip, because the payment is for the time left at that moment.
    const float seconds = waves->SkipTimeLeft();
    const float idleGold = Ravik::Progress::AFKRewards::CalculateGoldForTimeAsFloat(seconds);
    // The order of rounding matters: down after the doubling, then up after the drop factor. With
    // idle gold of 3.7 and a factor of 0.5, 7.4 becomes 7, then 3.5 becomes 4.
    const auto expected =
        int32_t(std::ceil(battle->dropMinifyForPreviousCompletedLevel * std::floor(idleGold * 2)));
    ASSERT_GT(expected, 0);
    EXPECT_EQ(battle->SkipTime(), expected);
    EXPECT_EQ(battle->SkipTime(), 0) << "a second tap in the frame pays nothing";
    EXPECT_EQ(battle->goldForSkip, expected);
    EXPECT_EQ(skipped, 1);

    const double before = waves->Time();
    Frame();
    EXPECT_NEAR(waves->Time() - before, 30 * Engine::Time::DeltaTime(), 1e-4) << "30 times faster";
    // At 30 times the speed a frame covers half a second, so the 25 s or so to the slot take about
    // 50 frames.
    FrameUntil([&] { return !waves->Skipping(); }, 200);
    // The tolerance is far smaller than a half second step, so the last fast step has to be cut
    // short. Overshooting would fire the slot during the skip.
    EXPECT_NEAR(waves->Time(), 40 - LevelWaveController::SkipLandingMargin, 1e-6) << "lands exactly before the slot";
    EXPECT_EQ(reached.back().index, 0);
    Frame();
    EXPECT_EQ(reached.back().index, 1) << "the next slot fires on the following normal frame";
    EXPECT_FALSE(waves->SkipTimeReady()) << "the window does not open again";

    // The first set's second goblin still waits its 20 s of battle time.
    ASSERT_EQ(spawns.size(), 2u) << "the first goblin and the wolf";
    // The skip took less than a second of battle time while the clock moved about 25 s. The wolf
    // is therefore already out, and the second goblin has most of its wait ahead.
    FrameUntil([&] { return spawns.size() >= 3; }, 2000);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_GE(spawns[2].at - spawns[0].at, 20 - 1e-6);

    // A skip worth no gold claims nothing.
    Quit();
    // The last argument multiplies the gold, 2 before and 0 now. The skip must still run although
    // it pays nothing.
    level->waveSlots[0].skipSettings = Skip(5, 1, 0, 0);
    waves = Play(level);
    FrameUntil([&] { return waves->SkipTimeReady(); }, 2000);
    EXPECT_EQ(Battle()->SkipTime(), 0);
    EXPECT_EQ(Battle()->goldForSkip, 0);
    EXPECT_TRUE(waves->Skipping());
}

TEST_F(WaveDirector, AWavesMusicCrossFadesAtItsSlotPlusTheEarlierFirstKeyOfItsCurves)
{
    // The fade out begins at 0.5 and the fade in at -2, both relative to the slot. The earlier one
    // decides, so the swap for the slot at 10 is due at 8.
    auto music = std::make_shared<Data::LevelWaveMusicOverride>();
    music->musicOut.AddKey(0.5f, 1);
    music->musicIn.AddKey(-2, 0);
    music->musicIn.AddKey(1, 1);
    auto level = Level({0, 10}, {{Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)},
                                 {Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)}});
    level->waveSlots[1].music = Data::RecordRef<Data::LevelWaveMusicOverride>(music);
    auto* waves = Play(level);
    ASSERT_NE(waves, nullptr);
    // The battle's music, not playing: each swap asked of it is logged.
    auto* player = runtime->CreateObject("Music")->AddComponent<Ravik::AmbientMusicController>();
    Battle()->musicController = player;
    const std::string swap = Engine::Format(Ravik::AmbientMusicController::SwapNotActiveText, "null");
    std::vector<double> swaps;
    // The log is emptied here and after each frame, so a swap is counted once and gets the clock
    // time of its own frame.
    log.Clear();
    // Running on to 12 passes the slot itself, so a second swap at 10 or at 10.5 would be caught.
    while (waves->Time() < 12)
    {
        Frame();
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            if (error == swap) swaps.push_back(waves->Time());
        log.Clear();
    }
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_GE(swaps[0], 8) << "10 - 2";
    EXPECT_LT(swaps[0], 8 + Engine::Time::DeltaTime() + 1e-6);
}

TEST_F(WaveDirector, VictoryComesOnceAfterTheLengthWithEmptyLanesAndTheQuietTime)
{
    auto* waves = Play(Level({0}, {{Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)}}));
    ASSERT_NE(waves, nullptr);
    SilenceTowers();
    int victories = 0;
    waves->onTriggerVictory.Add([&] { ++victories; });
    const float length = waves->LevelLength();
    // The one set ends at 0+0+1x0 = 0, which leaves the configured addition as the whole length.
    ASSERT_FLOAT_EQ(length, Addition());
    // The goblin walks its lane; hold it at the start so it stays on the lane past the length.
    RunTo(0.5);
    ASSERT_EQ(spawns.size(), 1u);
    BattleUnit* goblin = spawns[0].unit;
    // Goes 2 s past the length, so the goblin on the lane is what holds the victory back and not
    // the clock.
    while (waves->Time() < length + 2)
    {
        goblin->GetObject()->SetPosition(LaneOf(Lane::Lane_I)->PointStart()->Position());
        Frame();
    }
    EXPECT_EQ(victories, 0) << "a monster still on a lane";
    EXPECT_FALSE(waves->Win());

    // Cleared before the kill, so the victory messages counted at the end are those that follow
    // it.
    log.Clear();
    goblin->Brain()->Kill();
    ASSERT_TRUE(FrameUntil([&] { return victories > 0; }, 1000));
    const double quiet = waves->Time() - waves->LastTimeMonsterKilled();
    EXPECT_GT(quiet, waves->winDelayAfterAllDead) << "only after the quiet time";
    // Two frames of slack, since both the kill and the victory are noticed on frame steps.
    EXPECT_LT(quiet, waves->winDelayAfterAllDead + 2 * Engine::Time::DeltaTime() + 1e-4);
    // Two more seconds in which the conditions for victory still hold, so a repeated declaration
    // would be counted.
    Frame(120);
    EXPECT_EQ(victories, 1) << "once per battle";
    EXPECT_TRUE(waves->Win());
    int logged = 0;
    for (const std::string& text : log.Texts(Engine::LogLevel::Message))
        logged += text == LevelWaveController::VictoryText;
    EXPECT_EQ(logged, 1);

    // A director with no length reads finished, never NaN.
    LevelWaveController unset;
    EXPECT_EQ(unset.LevelProgressNormalized(), 1);
}

} // namespace
