// The save document at about 1 MB: 2,000 inventory items, 450 level records,
// 300 bestiary entries, 100 achievements and 80 unlocks beside the records
// built so far (the feature records not built yet are filled with JSON of the
// same shape). Measures the tree build of the record, the compact text, the
// stored setting's SetString and Flush (with fsync), the load (parse and map),
// the cloud diff with 1 and 200 changed paths, and the bytes of a typical
// update after a battle (50 changed paths) against the document's. On a real
// 1 MB document (6,000 items read through the mapping): its tree and text, and
// the main thread's share of a completed save.
// Run: build/bench/progress/bench_progress

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <time.h>

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSON.h"
#include "foundation/json/Serializer.h"
#include "online/AttributeValueJSONConverter.h"
#include "online/CloudServices.h"
#include "online/DynamoDBUpdateItemCreator.h"
#include "online/JSONDiffCheckerV2.h"
#include "platform/MainThreadQueue.h"
#include "platform/WorkerPool.h"
#include "platform/storage/SettingsStore.h"
#include "progress/Progress.h"

using Kelvo::JSON::JSONArray;
using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;
using Kelvo::JSON::JSONData;
using Kelvo::JSON::JSONNode;

namespace
{

std::shared_ptr<JSONData> Int(int v)
{
    return std::make_shared<JSONData>(v);
}
std::shared_ptr<JSONData> Text(std::string v)
{
    return std::make_shared<JSONData>(std::move(v));
}

std::string Guid(int i)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-1c2d-4e5f-8a9b-%012x", i * 2654435761u, i);
    return text;
}

JSONClassPtr Document()
{
    auto progress = std::make_shared<Ravik::Progress>();
    JSONClassPtr doc = progress->ToJSON();
    auto items = std::make_shared<JSONClass>();
    auto inventory = std::make_shared<JSONClass>();
    for (int i = 0; i < 2000; ++i)
    {
        auto item = std::make_shared<JSONClass>();
        item->Set("itemID", Text("item_equipment_weapon_two_handed_" + std::to_string(i % 90) + "_of_the_north"));
        item->Set("source", Text("lootbox_type_" + std::to_string(i % 3) + "_chapter_" + std::to_string(i % 12)));
        item->Set("obtainedTicksUTC", std::make_shared<JSONData>(int64_t(638712864000000000) + i * 7919));
        auto effects = std::make_shared<JSONArray>();
        for (int e = 0; e < 7; ++e) effects->Add(Text("effect_roll_" + std::to_string((i + e) % 50)));
        item->Set("effects", effects);
        item->Set("count", Int(1 + i % 7));
        item->Set("level", Int(1 + i % 40));
        item->Set("rarity", Int(1 + i % 5));
        item->Set("stars", Int(i % 4));
        item->Set("starExp", Int((i * 37) % 500));
        inventory->Set(Guid(i), item);
    }
    items->Set("inventory", inventory);
    auto equipped = std::make_shared<JSONClass>();
    for (int s = 1; s <= 6; ++s) equipped->Set(std::to_string(s), Text(Guid(s * 11)));
    items->Set("equipped", equipped);
    doc->Set("items", items);

    auto quests = std::make_shared<JSONClass>();
    auto levels = std::make_shared<JSONClass>();
    for (int i = 0; i < 450; ++i)
    {
        auto level = std::make_shared<JSONClass>();
        level->Set("state", Int(2));
        level->Set("stars", Int(i % 4));
        level->Set("bestTime", Int(60 + i));
        level->Set("plays", Int(i % 13));
        level->Set("raids", Int(i % 5));
        level->Set("lastPlayedTicksUTC", std::make_shared<JSONData>(int64_t(638712864000000000) + i));
        auto times = std::make_shared<JSONArray>();
        for (int t = 0; t < 10; ++t) times->Add(Int(100 + (i * t) % 300));
        level->Set("waveTimes", times);
        auto drops = std::make_shared<JSONArray>();
        for (int d = 0; d < 4; ++d)
        {
            auto drop = std::make_shared<JSONClass>();
            drop->Set("itemID", Text("item_material_" + std::to_string((i + d) % 40)));
            drop->Set("count", Int(1 + d));
            drops->Add(drop);
        }
        level->Set("firstDrops", drops);
        char id[16];
        std::snprintf(id, sizeof id, "C%02dD%02dL%02d", 1 + i / 30, 1 + (i / 10) % 3, 1 + i % 10);
        levels->Set(id, level);
    }
    quests->Set("levels", levels);
    doc->Set("quests", quests);

    auto monsters = std::make_shared<JSONClass>();
    auto met = std::make_shared<JSONClass>();
    for (int i = 0; i < 300; ++i)
    {
        auto monster = std::make_shared<JSONClass>();
        monster->Set("discovered", std::make_shared<JSONData>(true));
        monster->Set("rewardClaimed", std::make_shared<JSONData>(i % 2 == 0));
        met->Set(Guid(5000 + i), monster);
    }
    monsters->Set("monsters", met);
    doc->Set("monsters", monsters);

    auto achievements = std::make_shared<JSONClass>();
    achievements->Set("chestPoints", Int(240));
    achievements->Set("chestPointsClaimed", Int(200));
    auto ladders = std::make_shared<JSONClass>();
    for (int i = 0; i < 100; ++i)
    {
        auto achievement = std::make_shared<JSONClass>();
        achievement->Set("lvl", Int(i % 6));
        achievement->Set("exp", Int(i * 123));
        ladders->Set("achievement_" + std::to_string(i), achievement);
    }
    achievements->Set("achievements", ladders);
    doc->Set("achievements", achievements);

    auto unlocks = std::make_shared<JSONClass>();
    for (int i = 0; i < 80; ++i)
    {
        auto unlock = std::make_shared<JSONClass>();
        unlock->Set("unlocked", std::make_shared<JSONData>(true));
        unlock->Set("viewed", std::make_shared<JSONData>(i % 3 != 0));
        unlock->Set("visited", std::make_shared<JSONData>(i % 4 != 0));
        unlocks->Set("unlock_" + std::to_string(i), unlock);
    }
    doc->Set("unlock", unlocks);
    for (const char* key : {"buildVersion", "buildSubversion", "buildRevision", "buildCode"}) doc->Set(key, Int(1));
    return doc;
}

const JSONClassPtr& Fixture()
{
    static JSONClassPtr doc = Document();
    return doc;
}

const std::string& FixtureText()
{
    static std::string text = Fixture()->ToString();
    return text;
}

// A copy of the document with `changes` values changed (a battle: items,
// levels, gold and a few counters).
JSONClassPtr Changed(int changes)
{
    JSONClassPtr copy = JSONNode::Parse(FixtureText())->AsObject();
    for (int i = 0; i < changes; ++i)
    {
        switch (i % 4)
        {
        case 0: copy["items"]["inventory"][Guid(i * 7 % 2000)]["starExp"]->SetAsInt(9999 + i); break;
        case 1:
        {
            auto added = std::make_shared<JSONClass>();
            added->Set("itemID", Text("item_new_" + std::to_string(i)));
            added->Set("count", Int(1));
            copy["items"]["inventory"]->Add(Guid(100000 + i), added);
            break;
        }
        case 2:
        {
            char id[16];
            std::snprintf(id, sizeof id, "C%02dD%02dL%02d", 1 + i / 30, 1 + (i / 10) % 3, 1 + i % 10);
            copy["quests"]["levels"][id]["plays"]->SetAsInt(100 + i);
            break;
        }
        default: copy["achievements"]["achievements"]["achievement_" + std::to_string(i % 100)]["exp"]->SetAsInt(77777 + i);
        }
    }
    copy["general"]["gold"]->SetAsInt(123456);
    return copy;
}

void BM_TreeBuild(benchmark::State& state)
{
    Ravik::Progress progress;
    for (auto _ : state) benchmark::DoNotOptimize(progress.ToJSON());
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMicrosecond);

void BM_Text(benchmark::State& state)
{
    const JSONClassPtr& doc = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(doc->ToString());
    state.counters["bytes"] = static_cast<double>(FixtureText().size());
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

std::filesystem::path StoreFolder()
{
    auto folder = std::filesystem::temp_directory_path() / "ravik_bench_progress";
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_SetString(benchmark::State& state)
{
    auto store = Engine::SettingsStore::Open(StoreFolder() / "setstring.sqlite");
    const std::string& text = FixtureText();
    for (auto _ : state) store->SetString(Ravik::Progress::KeyPlayerProgress, text);
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMillisecond);

void BM_Flush(benchmark::State& state)
{
    auto store = Engine::SettingsStore::Open(StoreFolder() / "flush.sqlite");
    const std::string& text = FixtureText();
    for (auto _ : state)
    {
        store->SetString(Ravik::Progress::KeyPlayerProgress, text);
        store->Flush();
    }
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    const std::string& text = FixtureText();
    for (auto _ : state) benchmark::DoNotOptimize(Ravik::Progress::FromText(text));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Diff(benchmark::State& state)
{
    const JSONClassPtr& source = Fixture();
    JSONClassPtr target = Changed(static_cast<int>(state.range(0)));
    size_t paths = 0;
    for (auto _ : state) paths = Kelvo::JSON::JSONDiffCheckerV2(source, target).Compute().size();
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_Diff)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

int Nodes(const Kelvo::JSON::JSONNodePtr& node)
{
    int count = 1;
    for (int i = 0; i < node->Count(); ++i) count += Nodes(node->At(i));
    return count;
}

// A save-shaped document of about `nodes` nodes: an inventory of items like
// the bench document's, each an object of eight values and seven effects (17 nodes).
JSONClassPtr SaveShaped(int nodes)
{
    auto doc = JSONNode::Parse(R"({"name":"Wanderer_1","general":{"level":30,"gold":123456,"gems":789}})")->AsObject();
    auto inventory = std::make_shared<JSONClass>();
    for (int i = 0; i < nodes / 17; ++i)
    {
        auto item = std::make_shared<JSONClass>();
        item->Set("itemID", Text("item_equipment_weapon_" + std::to_string(i % 90)));
        item->Set("source", Text("lootbox_type_" + std::to_string(i % 3)));
        item->Set("obtainedTicksUTC", std::make_shared<JSONData>(int64_t(638712864000000000) + i * 7919));
        auto effects = std::make_shared<JSONArray>();
        for (int e = 0; e < 7; ++e) effects->Add(Text("effect_roll_" + std::to_string((i + e) % 50)));
        item->Set("effects", effects);
        for (const char* key : {"count", "level", "rarity", "stars", "starExp"}) item->Set(key, Int(1 + i % 7));
        inventory->Set(Guid(i), item);
    }
    doc->Set("inventory", inventory);
    return doc;
}

// The diff on save-shaped documents of 10k and 50k nodes with 1 and 100
// changed values spread over the inventory (and 100k for ten times the
// nodes): the walk grows with the nodes.
void BM_DiffSaveShaped(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    const int changes = static_cast<int>(state.range(1));
    JSONClassPtr source = SaveShaped(nodes);
    JSONClassPtr target = JSONNode::Parse(source->ToString())->AsObject();
    const int items = target["inventory"]->Count();
    for (int i = 0; i < changes; ++i) target["inventory"]->At(i * items / changes)["starExp"]->SetAsInt(9999 + i);
    size_t paths = 0;
    for (auto _ : state) paths = Kelvo::JSON::JSONDiffCheckerV2(source, target).Compute().size();
    state.counters["nodes"] = Nodes(source);
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_DiffSaveShaped)
    ->ArgsProduct({{10000, 50000, 100000}, {1, 100}})
    ->ArgNames({"nodes", "changes"})
    ->Unit(benchmark::kMillisecond);

// The bench document to the database's attribute form and back (the create
// and the pull).
void BM_FromJObject(benchmark::State& state)
{
    const JSONClassPtr& doc = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(Kelvo::JSON::AttributeValueJSONConverter::FromJObject(doc));
    state.counters["bytes"] = static_cast<double>(FixtureText().size());
}
BENCHMARK(BM_FromJObject)->Unit(benchmark::kMillisecond);

void BM_ToJObject(benchmark::State& state)
{
    const JSONClassPtr attributes = Kelvo::JSON::AttributeValueJSONConverter::FromJObject(Fixture());
    for (auto _ : state) benchmark::DoNotOptimize(Kelvo::JSON::AttributeValueJSONConverter::ToJObject(attributes));
    state.counters["bytes"] = static_cast<double>(FixtureText().size());
}
BENCHMARK(BM_ToJObject)->Unit(benchmark::kMillisecond);

// A real save document of about 1 MB: the inventory, quests and bestiary of
// a long-playing player, read through the record mapping.
const std::string& RealDocumentText()
{
    static const std::string text = [] {
        std::string items, levels, monsters;
        for (int i = 0; i < 6000; ++i)
            items += (i ? "," : "") + std::string("\"") + Guid(i) + R"(":{"itemID":"item_equipment_weapon_two_handed_)" +
                     std::to_string(i % 90) + R"(_of_the_north","count":)" + std::to_string(1 + i % 7) +
                     R"(,"level":)" + std::to_string(1 + i % 40) + R"(,"rarity":)" + std::to_string(1 + i % 5) +
                     R"(,"stars":)" + std::to_string(i % 4) + R"(,"starExp":)" + std::to_string((i * 37) % 500) + "}";
        for (int i = 0; i < 450; ++i)
        {
            char id[16];
            std::snprintf(id, sizeof id, "C%02dD%02dL%02d", 1 + i / 30, 1 + (i / 10) % 3, 1 + i % 10);
            levels += (i ? "," : "") + std::string("\"") + id +
                      R"(":{"started":true,"finished":true,"date":638712864000000000})";
        }
        for (int i = 0; i < 300; ++i)
            monsters += (i ? "," : "") + std::string("\"") + Guid(5000 + i) + R"(":{"discovered":true})";
        return R"({"identification":"11111111-2222-4333-8444-555555555555","name":"Wanderer_1","general":{"level":30,)"
               R"("gold":123456,"gems":789},"quests":{"levelsProgress":{)" +
               levels + R"(}},"items":{"items":{)" + items + R"(}},"monsters":{"monsters":{)" + monsters + "}}}";
    }();
    return text;
}

// The document's tree and its compact text (a save: the tree on the main
// thread, the text on a worker). Goal: both within 5 ms for 1 MB.
void BM_TreeAndText(benchmark::State& state)
{
    auto progress = Ravik::Progress::FromText(RealDocumentText());
    size_t bytes = 0;
    for (auto _ : state)
    {
        auto tree = progress->ToJSON();
        bytes = tree->ToString().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TreeAndText)->Unit(benchmark::kMillisecond);

// A completed save of the 1 MB document as the main thread sees it: the
// request (the tree), then, once the worker has the text, the completion
// (the stored setting; its flush goes to a worker). Goal: the completion
// within 1 ms. Manual time is the completion's wall time; "requestMs" the
// request's; "cpuMs" the main thread's own time in the completion and
// "waits" how often per completion it blocked (on a lock a worker held): wall
// time far above cpuMs with waits near 0 is the machine's load, not the code.
void BM_CompletedSave(benchmark::State& state)
{
    const auto folder = StoreFolder() / "completed";
    std::filesystem::remove_all(folder);
    Engine::StoredSettings::Open(folder);
    auto progress = Ravik::Progress::FromText(RealDocumentText());
    Ravik::Progress::Set(progress, true);
    Engine::WorkerPool::Shared().WaitIdle();
    Engine::MainThread::Drain();
    Engine::WorkerPool::Shared().WaitIdle();
    using Clock = std::chrono::steady_clock;
    auto threadCpu = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    };
    auto blocked = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return static_cast<double>(usage.ru_nvcsw);
    };
    double request = 0;
    double cpu = 0;
    double waits = 0;
    for (auto _ : state)
    {
        progress->general()._AddGold(1);
        const auto asked = Clock::now();
        progress->Save();
        request += std::chrono::duration<double>(Clock::now() - asked).count();
        Engine::WorkerPool::Shared().WaitIdle();
        const double cpuBefore = threadCpu();
        const double blockedBefore = blocked();
        const auto completing = Clock::now();
        Engine::MainThread::Drain();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - completing).count());
        waits += blocked() - blockedBefore;
        cpu += threadCpu() - cpuBefore;
        // The flush on the worker, outside the measure.
        Engine::WorkerPool::Shared().WaitIdle();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["requestMs"] = 1000 * request / iterations;
    state.counters["cpuMs"] = 1000 * cpu / iterations;
    state.counters["waits"] = waits / iterations;
    state.counters["bytes"] = static_cast<double>(Ravik::Progress::GetRaw().size());
    Ravik::Progress::Unload();
    Engine::StoredSettings::Close();
}
// A fixed count: the measured share is a small part of each iteration (the save's
// start and the worker's conversion and flush are outside it), so a time goal on
// the measured share alone would run for minutes.
BENCHMARK(BM_CompletedSave)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Not a timing: the share of the document's bytes a typical update sends,
// in the form the push sends it (an array element by its index, whole
// members when the expression would be too long). Goal: under 2 %.
void BM_TypicalPushBytes(benchmark::State& state)
{
    const JSONClassPtr& source = Fixture();
    JSONClassPtr target = Changed(50);
    target["quests"]["levels"]["C01D01L01"]["waveTimes"]->At(3)->SetAsInt(42);
    Ravik::CloudServices services;
    auto diff = services.ComputeDiff(source, target);
    const bool fits = services.UpdateFits(diff);
    auto changes = Ravik::Progress::UpdateChanges(source, target, std::move(diff), services);
    std::string body;
    for (auto _ : state)
        body = Kelvo::JSON::DynamoDBUpdateItemCreator::PrepareUpdateRequest("RavikUserProgress", "id", "eu-west-1:x",
                                                                             "generation", 7, changes)
                   ->ToString();
    state.counters["paths"] = static_cast<double>(changes.size());
    state.counters["expressionFits"] = fits;
    state.counters["indexedPaths"] = static_cast<double>(std::count_if(
        changes.begin(), changes.end(), [](const Ravik::DiffPath& change) {
            return std::find(change.indexes.begin(), change.indexes.end(), true) != change.indexes.end();
        }));
    state.counters["updateBytes"] = static_cast<double>(body.size());
    state.counters["percentOfDocument"] = 100.0 * static_cast<double>(body.size()) / FixtureText().size();
}
BENCHMARK(BM_TypicalPushBytes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
