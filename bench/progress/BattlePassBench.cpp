// A battle's worth of kills: 1,000 AddKill(1) calls in one frame on a player
// with the battle pass unlocked and a season of ten steps running, the
// configuration loaded the way the game loads it. The saves of the kills fold
// into one save on the next frame, which runs outside the timed part. Goal:
// one call within 1 us, so a frame in which twenty monsters die spends under
// 20 us on the pass (BM_TwentyKills).
// Run: build/bench/progress/bench_progress --benchmark_filter=Kill

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "assets/Manager.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "config/RecordRef.h"
#include "config/RootSettings.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "platform/WorkerPool.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleWriter.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/BuiltinResources.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DateTime.h"
#include "common/BundleGame.h"
#include "progress/Progress.h"

namespace
{

using Kelvo::AssetSystem::Manifest;
using Ravik::Progress;

int64_t Ticks(int year)
{
    return Engine::DateTime(year, 1, 1, Engine::DateTimeKind::Utc).Ticks();
}

struct PassGame : BenchCommon::BundleGame
{
    PassGame() : BundleGame("pass")
    {
        // A season around any run of the bench, with steps so long that the
        // kills stay on the counting path; the feature has no unlock rule, so
        // it is unlocked.
        std::string steps;
        for (int s = 0; s < 10; ++s)
            steps += std::string(s ? "," : "") + R"({"kills":)" + std::to_string(s ? 1000000000 : 0) +
                     R"(,"itemFree":{"itemID":"gold","count":10},"itemPaid":{"itemID":"gold","count":20}})";
        const std::string configuration =
            R"({"id":"main","general":{"battlePassMaster":{"battlePasses":[{"id":"season","dateStart":{"ticks":)" +
            std::to_string(Ticks(2000)) + R"(},"dateEnd":{"ticks":)" + std::to_string(Ticks(2100)) +
            R"(},"rewards":[)" + steps + "]}]}}}";
        Install({{"Maelon/Data/Configurations/main.json", "config", configuration}});
        Progress::instance();
        Frame();
    }
    // The frame after the kills: the folded save starts, its text is made.
    void Frame()
    {
        runtime->Step(1.0 / 60);
        Engine::WorkerPool::Shared().WaitIdle();
        runtime->Step(1.0 / 60);
    }
};

PassGame& Game()
{
    static PassGame game;
    return game;
}

void Kills(benchmark::State& state)
{
    PassGame& game = Game();
    const int64_t calls = state.range(0);
    const int32_t before = Progress::instance().battlePass().KillsCountTotal();
    for (auto _ : state)
    {
        for (int64_t i = 0; i < calls; ++i) Progress::BattlePass::AddKill(1);
        state.PauseTiming();
        game.Frame();
        state.ResumeTiming();
    }
    const int32_t counted = Progress::instance().battlePass().KillsCountTotal() - before;
    if (counted != calls * static_cast<int64_t>(state.iterations())) state.SkipWithError("kills were not counted");
    state.SetItemsProcessed(calls * static_cast<int64_t>(state.iterations()));
    state.counters["perCall_ns"] = benchmark::Counter(static_cast<double>(calls) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BattleOfKills(benchmark::State& state)
{
    Kills(state);
}
BENCHMARK(BM_BattleOfKills)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TwentyKills(benchmark::State& state)
{
    Kills(state);
}
BENCHMARK(BM_TwentyKills)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
