// BattleChapter/0, /1, /2: the host's --play-chapter run of the first
// chapter's questline of that difficulty (Normal, Nightmare, Hell, each with
// the questlines its unlock rules require first), from a new player's data
// folder to its last line, as a process: sim_s_per_wall_s (the level times
// its lines report, per wall second of the whole run, content installation
// included) and battles_per_s. Goal: a questline within a hundredth of its
// battle time (sim_s_per_wall_s at least 100).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{

constexpr const char* LevelLinePrefix = "ravik: chapter C";
constexpr const char* LevelTimeKey = ", level time ";
// The run's closing line, also when it stopped at a level not won (Hell's
// last level is meant to beat a player without upgrades).
constexpr const char* RunEndText = " levels won in this run";

struct ChapterRunFigures
{
    double battleSeconds = 0;
    int levels = 0;
};

// One run of the host on a new data folder; throws unless the run came to its
// end without an error.
ChapterRunFigures PlayChapter(int difficulty, int run)
{
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("ravik-bench-chapter-" + std::to_string(::getpid()) + "-" + std::to_string(run));
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    const std::string command = std::string(RAVIK_BENCH_HOST_PROGRAM) + " --play-chapter " + std::to_string(difficulty) +
                                " --seed 1 --data-dir '" + data.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (pclose(pipe) != 0) out += "\n(exit status not 0)";
    }
    std::filesystem::remove_all(data, ignored);
    ChapterRunFigures figures;
    for (size_t at = out.find(LevelLinePrefix); at != std::string::npos; at = out.find(LevelLinePrefix, at + 1))
    {
        const size_t time = out.find(LevelTimeKey, at);
        if (time == std::string::npos) continue;
        figures.battleSeconds += std::stod(out.substr(time + std::char_traits<char>::length(LevelTimeKey)));
        ++figures.levels;
    }
    if (out.find(RunEndText) == std::string::npos || out.find("(exit status not 0)") != std::string::npos)
        throw std::runtime_error("the chapter run did not come to its end: " + out.substr(out.rfind('\n', out.size() - 2) + 1));
    return figures;
}

void BattleChapter(benchmark::State& state)
{
    double seconds = 0;
    int levels = 0;
    int run = 0;
    for (auto _ : state)
    {
        try
        {
            const ChapterRunFigures figures = PlayChapter(static_cast<int>(state.range(0)), run++);
            seconds += figures.battleSeconds;
            levels += figures.levels;
        }
        catch (const std::exception& e)
        {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["battles_per_s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
    state.counters["levels"] = run > 0 ? static_cast<double>(levels) / run : 0;
}

} // namespace

BENCHMARK(BattleChapter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
