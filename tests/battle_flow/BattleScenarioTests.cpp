// One battle end to end, from the main scene's level entry on the real frame
// loop at 1/60 s frames with the sample content: the first sample level (the
// battle tutorial finished) is entered, prepared and started in the entry's
// frames, played, paused, resumed, paused again as the pause menu pauses it and
// quit back to the hub, and one seed plays the same battle twice.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/clock/TimeManager.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/FlowFixture.h"
#include "foundation/render/CameraLayer.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::CameraLayer;

constexpr const char* FirstQuest = "C01D01L01";

// What one battle came to, and when its steps came after the quest's start.
struct Outcome
{
    int32_t spawned = 0, killed = 0, reached = 0;
    float lastDeath = -1;
    bool victory = false;
    std::vector<float> towerHP;
    std::vector<int64_t> steps;
    bool operator==(const Outcome&) const = default;
};

struct BattleScenario : FlowTest::FlowFixture
{
    // The results stay open: the player leaves through the pause menu.
    Outcome Play(uint64_t seed)
    {
        Outcome outcome;
        int64_t loaded = -1, setup = -1, started = -1;
        auto listener = runtime->sceneLoaded.Add([&](Engine::Scene&) {
            loaded = Engine::Time::FrameCount();
            if (auto* battle = Battle())
            {
                battle->onLevelSetup.Add([&] { setup = Engine::Time::FrameCount(); });
                battle->onLevelStart.Add([&] { started = Engine::Time::FrameCount(); });
            }
        });
        shell->calls.clear();
        log.Clear();
        // As the host's --seed restarts the random at the entry.
        Engine::Random::InitState(seed);
        const int64_t from = Engine::Time::FrameCount();
        auto* battle = Enter(FirstQuest);
        runtime->sceneLoaded.Remove(listener);
        if (!battle) return outcome;
        EXPECT_EQ(shell->FrameOf("GoTo(None)"), loaded + 1);
        EXPECT_EQ(setup, loaded + 2);
        EXPECT_EQ(started, setup + 4);
        EXPECT_EQ(shell->FrameOf("LoaderHide(callback)"), started);
        EXPECT_EQ(CameraLayer::currentLayer(), CameraLayer::Layer::Battle);
        outcome.steps = {loaded - from, started - from};

        Ravik::Battle::LevelWaveController& waves = *battle->Waves();
        FrameUntil([&] { return waves.Time() >= 75 - 1e-9; }, 10000);
        battle->LevelPause();
        Frame(60);
        EXPECT_TRUE(TimeManager::IsPaused());
        battle->LevelUnpause();
        // The last to die have had their time to dissolve.
        const double until = waves.Time() + 8;
        FrameUntil([&] { return waves.Time() >= until - 1e-9; }, 1000);
        outcome.spawned = waves.Spawned();
        outcome.killed = waves.Killed();
        outcome.reached = waves.Reached();
        outcome.lastDeath = waves.LastTimeMonsterKilled();
        outcome.victory = waves.Win();
        // Waves spawned, walked, were killed or reached the towers: the level was won once, after its length.
        EXPECT_TRUE(outcome.victory) << "level time " << waves.Time() << " of " << waves.LevelLength();
        int victories = 0;
        for (const std::string& text : log.Texts(Engine::LogLevel::Message))
            victories += text == Ravik::Battle::LevelWaveController::VictoryText;
        EXPECT_EQ(victories, 1);
        for (const auto* lane : battle->levelController->lanes)
            outcome.towerHP.push_back(battle->TowerOf(*lane)->Unit()->Brain()->HPActualFloat());
        // No error in the battle: the dead dissolved (a skin without a
        // materials handler logs one and is only disposed late).
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            ADD_FAILURE() << error;

        // Paused as the pause menu pauses it, then quit.
        const int64_t quitAt = Engine::Time::FrameCount();
        Quit();
        outcome.steps.push_back(Engine::Time::FrameCount() - quitAt);
        EXPECT_EQ(Battle(), nullptr);
        EXPECT_TRUE(BattleCore::BattleUnit::units.empty());
        EXPECT_TRUE(BattleCore::SkillCastProjectile::actives().empty()) << "a shot of the battle still flies";
        EXPECT_EQ(CameraLayer::currentLayer(), CameraLayer::Layer::Main);
        EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 1);
        EXPECT_FALSE(Ravik::Progress::BlockSaving());
        EXPECT_EQ(analytics->EventNames().back(), "levelQuit");
        return outcome;
    }
};

TEST_F(BattleScenario, TheFirstLevelFromTheHubIsPlayedPausedResumedAndQuitAndOneSeedPlaysItTwice)
{
    const Outcome first = Play(11);
    EXPECT_GT(first.spawned, 0);
    EXPECT_GT(first.killed, 0) << "the towers kill no monster";
    EXPECT_EQ(first.towerHP.size(), 4u);
    EXPECT_EQ(Play(11), first);
}

} // namespace
