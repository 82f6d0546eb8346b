// The world map's questions, as one redraw: for all 900 levels of a campaign
// of 20 chapters with three questlines of 15 levels each, whether the level is
// unlocked and completed and the viewed and visited flags of its unlock, with
// 200 unlock rules in the configuration (150 on quest levels, 50 on skills,
// towers and features) and half the campaign completed. The configuration is
// loaded the way the game loads it (root settings, then the configuration
// bundle through the asset system). Goal: one redraw within 2 ms. The first
// redraw, which also creates the records of the levels not asked about
// before, is measured apart.
// Run: build/bench/quests/bench_quests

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
#include "common/BundleGame.h"
#include "progress/Progress.h"

namespace
{

using Kelvo::AssetSystem::Manifest;
using Ravik::Progress;

constexpr int Chapters = 20;
constexpr int Levels = 15;
const char Lines[] = {'n', 'm', 'h'};

std::string Ref(const std::string& guid)
{
    return R"({"guid":")" + guid + R"(","localId":1,"isMainAsset":true})";
}

std::string LevelId(int chapter, int line, int level)
{
    return "c" + std::to_string(chapter) + "_" + Lines[line] + std::to_string(level);
}

std::string QuestId(int chapter, int line, int level)
{
    char text[16];
    std::snprintf(text, sizeof text, "C%02dD%02dL%02d", chapter + 1, line + 1, level + 1);
    return text;
}

// The campaign as content: one bundle with the configuration and its chapters.
struct Campaign : BenchCommon::BundleGame
{
    std::vector<std::string> levelIds;

    Campaign() : BundleGame("quests")
    {
        std::vector<Asset> assets;
        std::string chapterRefs;
        for (int c = 0; c < Chapters; ++c)
        {
            std::string lines;
            for (int d = 0; d < 3; ++d)
            {
                std::string quests;
                for (int l = 0; l < Levels; ++l)
                {
                    levelIds.push_back(LevelId(c, d, l));
                    quests += std::string(l ? "," : "") + R"({"id":")" + LevelId(c, d, l) + R"("})";
                }
                lines += std::string(d ? "," : "") + R"({"difficulty":)" + std::to_string(d) +
                         R"(,"quests":[)" + quests + "]}";
            }
            assets.push_back({"Maelon/Data/Chapters/chapter" + std::to_string(c) + ".json", "ch-" + std::to_string(c),
                              R"({"id":"chapter)" + std::to_string(c) + R"(","questlines":[)" + lines + "]}"});
            chapterRefs += std::string(c ? "," : "") + Ref("ch-" + std::to_string(c));
        }
        // 150 rules on quest levels (every sixth level waits for a level of
        // another questline), then 50 on other targets.
        std::string rules;
        for (int i = 0; i < 200; ++i)
        {
            const int chapter = (i * 7) % Chapters;
            const int line = i % 3;
            const int level = (i * 5) % Levels;
            const bool quest = i < 150;
            const std::string target = quest ? QuestId(chapter, line, level) : "skill_" + std::to_string(i);
            rules += std::string(i ? "," : "") + R"({"id":"rule)" + std::to_string(i) +
                     R"(","sourceType":0,"sourceValue":")" + QuestId(chapter, (line + 1) % 3, level) +
                     R"(","targetType":)" + (quest ? "6" : "1") + R"(,"targetValue":")" + target +
                     R"(","viewable":true})";
        }
        assets.insert(assets.begin(), {"Maelon/Data/Configurations/main.json", "config",
                                       R"({"id":"main","quests":{"questline":[)" + chapterRefs +
                                           R"(]},"unlocks":{"list":[)" + rules + "]}}"});
        Install(assets);

        // Half the campaign completed: the first 7 levels of every questline
        // and the first chapter whole.
        Progress& document = Progress::instance();
        for (int c = 0; c < Chapters; ++c)
            for (int d = 0; d < 3; ++d)
                for (int l = 0; l < (c == 0 ? Levels : 7); ++l)
                    document.quests().levelMarkCompleted(LevelId(c, d, l), true);
    }
};

Campaign& TheCampaign()
{
    static Campaign campaign;
    return campaign;
}

// One redraw of the world map.
int Redraw(const std::vector<std::string>& levels)
{
    using Quests = Progress::Quests;
    using Unlocks = Progress::Unlocks;
    int open = 0;
    for (const std::string& level : levels)
    {
        open += Quests::IsLevelUnlocked(level);
        open += Quests::IsLevelCompleted(level);
        const auto questId = Quests::GetIDByLevelID(level);
        open += Unlocks::IsUnlockViewed(Data::UnlockTargetType::ChapterQuest, *questId);
        open += Unlocks::IsUnlockVisited(Data::UnlockTargetType::ChapterQuest, *questId);
    }
    return open;
}

void BM_WorldMapRedraw(benchmark::State& state)
{
    Campaign& campaign = TheCampaign();
    // The first redraw creates the level records; the loop measures the redraws after it.
    const int answers = Redraw(campaign.levelIds);
    for (auto _ : state)
        benchmark::DoNotOptimize(Redraw(campaign.levelIds));
    state.counters["levels"] = double(campaign.levelIds.size());
    state.counters["trueAnswers"] = double(answers);
}
BENCHMARK(BM_WorldMapRedraw)->Unit(benchmark::kMicrosecond);

// The first redraw after the completions: the records of the levels no one
// asked about yet are created on the way.
void BM_WorldMapFirstRedraw(benchmark::State& state)
{
    Campaign& campaign = TheCampaign();
    auto& records = Progress::instance().quests().levelsProgress();
    auto completedOnly = records;
    std::vector<std::string> asked;
    for (const auto& [questId, record] : completedOnly)
        if (!record.finished) asked.push_back(questId);
    for (const std::string& questId : asked) completedOnly.erase(questId);
    for (auto _ : state)
    {
        state.PauseTiming();
        records = completedOnly;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Redraw(campaign.levelIds));
    }
    state.counters["created"] = double(records.size() - completedOnly.size());
}
BENCHMARK(BM_WorldMapFirstRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
