// Reward storage speed on the sample content:
// - TaskStep: one counted task step into a 30-record "dailyTasks.txt": the
//   record's count, the mapping, the byte swap and the atomic write.
// - AFKRefresh: a forced refresh of the AFK chest's storage whose level has 20
//   drop entries, from no rounds rolled to a full chest (every round rolled).
// Goal: a gold gain that counts a task within 1 ms.
// Run: build/bench/storage/bench_storage

#include <benchmark/benchmark.h>

#include "config/AFKChestSettings.h"
#include "progress/SampleProgressFixture.h"
#include "progress/storage/AFKChestRewardsStorage.h"
#include "progress/storage/DailyTasksStorage.h"

namespace
{

void TaskStep(benchmark::State& state)
{
    ProgressTest::SampleWorld();
    Ravik::DailyTasksStorage::ClearStorage();
    for (int i = 0; i < 30; ++i) Ravik::DailyTasksStorage::AddProgressToTask("task_" + std::to_string(i), 3, 1);
    for (auto _ : state) Ravik::DailyTasksStorage::AddProgressToTask("task_17", 3, 1);
}
BENCHMARK(TaskStep)->Unit(benchmark::kMicrosecond);

void AFKRefresh(benchmark::State& state)
{
    ProgressTest::SampleWorld();
    auto& settings = *ProgressTest::SampleProgressFixture::Config()->general.afkChestSettings;
    auto& level = settings.levels[0];
    while (level.dropEntities.size() < 20) level.dropEntities.push_back(level.dropEntities.front());
    for (auto _ : state)
    {
        state.PauseTiming();
        Ravik::AFKChestRewardsStorage::ClearStorage();
        auto& storage = Ravik::AFKChestRewardsStorage::LoadRewardsFromStorage();
        storage.clear();
        Ravik::AFKChestRewardsStorage::instance().lastRound = 0;
        state.ResumeTiming();
        Ravik::AFKChestRewardsStorage::RefreshAndSave(true);
    }
    state.counters["rounds"] = settings.dropRounds;
}
BENCHMARK(AFKRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
