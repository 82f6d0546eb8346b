// Daily progress speed on the sample content, on a new player's document:
// - RefreshNothingDue: the daily-rewards round check and the daily-tasks
//   roll-over when nothing is due (both run on every regained focus and every
//   Progress.Set). Goal: both together within 5 µs.
// - CountedAction: one counted action through Progress.AddTaskProgress into its
//   daily task and its achievement ("dailyTasks.txt" is written at the end of
//   the frame, and the document's own save is measured by bench_progress).
//   Goal: within 1 ms.
// - TaskCountsInABattle: 1,000 counts in a battle, each with the end of its
//   frame's write. Goal: 2 µs of main-thread time per count.
// Run: build/bench/progress/bench_progress_daily

#include <benchmark/benchmark.h>

#include "progress/SampleProgressFixture.h"
#include "platform/storage/StorageWriter.h"
#include "progress/storage/DailyTasksStorage.h"
#include "progress/storage/RewardStorageFile.h"

namespace
{

void RefreshNothingDue(benchmark::State& state)
{
    ProgressTest::SampleWorld();
    Ravik::Progress& progress = ProgressTest::SampleProgressFixture::P();
    Ravik::Progress::Refresh();
    bool changed = false;
    for (auto _ : state)
    {
        changed |= progress.dailyRewards().CheckRoundFinished();
        changed |= progress.dailyTasks().refresh();
    }
    if (changed) state.SkipWithError("a refresh with nothing due changed the document");
}
BENCHMARK(RefreshNothingDue)->Unit(benchmark::kMicrosecond);

void CountedAction(benchmark::State& state)
{
    ProgressTest::SampleWorld();
    Ravik::DailyTasksStorage::ClearStorage();
    bool counted = true;
    for (auto _ : state) counted &= Ravik::Progress::AddTaskProgress(Ravik::PlayerTaskType::DefeatMonsters, 1, false);
    if (!counted) state.SkipWithError("the action was not counted");
    int32_t level = 0, exp = 0;
    Ravik::Progress::Achievements::GetAchievementProgress("ach_defeat", level, exp);
    state.counters["achievementExp"] = exp;
}
BENCHMARK(CountedAction)->Unit(benchmark::kMicrosecond);

// A battle's counts (kills, casts): 1,000 counted actions while the battle
// holds the document's saves, each in a frame of its own, whose end hands the
// changed "dailyTasks.txt" to the storage writer (the disk write runs on a
// worker). Goal: main-thread time ("CPU", the benchmark's thread) per count
// ("perCount") within 2 µs.
void TaskCountsInABattle(benchmark::State& state)
{
    ProgressTest::SampleWorld();
    Ravik::DailyTasksStorage::ClearStorage();
    Ravik::Progress::SetBlockSaving(true);
    constexpr int counts = 1000;
    bool counted = true;
    for (auto _ : state)
        for (int i = 0; i < counts; ++i)
        {
            counted &= Ravik::Progress::AddTaskProgress(Ravik::PlayerTaskType::DefeatMonsters, 1, true);
            Ravik::RewardStorageFile::FlushChanged();
        }
    Engine::StorageWriter::Shared().WaitIdle();
    Ravik::Progress::SetBlockSaving(false);
    if (!counted) state.SkipWithError("an action was not counted");
    state.counters["perCount"] = benchmark::Counter(double(counts) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TaskCountsInABattle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
