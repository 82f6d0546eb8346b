// Parse and compact stringify throughput (bytes/s) on three generated
// documents shaped like what the game stores and downloads: a save (~50 KB),
// a bundle manifest (~1 MB) and a language table (5,000 keys).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"

using namespace Kelvo::JSON;

namespace
{

struct Gen
{
    std::mt19937_64 rng{12345};
    uint64_t U(uint64_t n) { return rng() % n; }
    std::string Hex(int n)
    {
        static const char* d = "0123456789abcdef";
        std::string s;
        for (int i = 0; i < n; ++i)
            s += d[U(16)];
        return s;
    }
    std::string Guid() { return Hex(8) + "-" + Hex(4) + "-" + Hex(4) + "-" + Hex(4) + "-" + Hex(12); }
    std::string Words(int n)
    {
        static const char* w[] = {"the", "tower", "shoots", "fire", "at", "incoming", "monsters", "gold",
                                  "chest", "upgrade", "level", "Épée", "“quoted”", "wave", "boss", "skill"};
        std::string s;
        for (int i = 0; i < n; ++i)
        {
            if (i)
                s += ' ';
            s += w[U(16)];
        }
        return s;
    }
};

std::string SaveDocument()
{
    Gen g;
    auto root = std::make_shared<JSONClass>();
    JSONNodePtr r = root;
    r["version"]->SetAsInt(42);
    r["playerId"] = g.Guid();
    r["lastSaveTicks"]->SetAsLong(638400000000000000 + static_cast<int64_t>(g.U(1000000)));
    auto items = r["items"]->AsArray();
    for (int i = 0; i < 300; ++i)
    {
        auto it = std::make_shared<JSONClass>();
        it->Add("id", JSONData::Make(g.Guid()));
        it->Add("itemID", JSONData::Make(g.Guid()));
        it->Add("level", JSONData::Make(static_cast<int>(g.U(60))));
        it->Add("rarity", JSONData::Make(static_cast<int>(g.U(6))));
        if (g.U(2))
            it->Add("count", JSONData::Make(static_cast<int>(g.U(5000))));
        items->Add(it);
    }
    auto skills = r["skills"]->AsObject();
    for (int i = 0; i < 70; ++i)
    {
        auto s = std::make_shared<JSONClass>();
        s->Add("level", JSONData::Make(static_cast<int>(g.U(30))));
        s->Add("exp", JSONData::Make(static_cast<float>(g.U(100000)) / 7.0f));
        s->Add("unlocked", JSONData::Make(g.U(2) == 1));
        skills->Add(g.Guid(), s);
    }
    auto quests = r["quests"]->AsArray();
    for (int i = 0; i < 100; ++i)
    {
        auto q = std::make_shared<JSONClass>();
        q->Add("id", JSONData::Make(static_cast<int>(g.U(1000))));
        q->Add("progress", JSONData::Make(static_cast<float>(g.U(1000)) / 10.0f));
        q->Add("claimed", JSONData::Make(false));
        q->Add("note", JSONData::Make(g.Words(4)));
        quests->Add(q);
    }
    return root->ToString();
}

std::string ManifestDocument()
{
    Gen g;
    auto root = std::make_shared<JSONClass>();
    root->Add("version", JSONData::Make(1234));
    root->Add("platform", JSONData::Make("Android"));
    auto bundles = std::make_shared<JSONArray>();
    root->Add("bundles", bundles);
    for (int b = 0; b < 300; ++b)
    {
        auto bundle = std::make_shared<JSONClass>();
        bundle->Add("name", JSONData::Make("bundle_" + g.Hex(6)));
        bundle->Add("hash", JSONData::Make(g.Hex(32)));
        bundle->Add("crc", JSONData::Make(static_cast<int64_t>(g.U(4000000000))));
        bundle->Add("size", JSONData::Make(static_cast<int>(g.U(20000000))));
        auto deps = std::make_shared<JSONArray>();
        for (int d = 0; d < 3; ++d)
            deps->Add(JSONData::Make("bundle_" + g.Hex(6)));
        bundle->Add("dependencies", deps);
        auto assets = std::make_shared<JSONArray>();
        for (int a = 0; a < 20; ++a)
        {
            auto asset = std::make_shared<JSONClass>();
            asset->Add("guid", JSONData::Make(g.Hex(32)));
            asset->Add("localId", JSONData::Make(static_cast<int64_t>(g.rng() >> 2)));
            asset->Add("path", JSONData::Make("Assets/Maelon/Monsters/" + g.Guid() + ".asset"));
            assets->Add(asset);
        }
        bundle->Add("assets", assets);
        bundles->Add(bundle);
    }
    return root->ToString();
}

std::string LanguageDocument()
{
    Gen g;
    auto root = std::make_shared<JSONClass>();
    for (int i = 0; i < 5000; ++i)
        root->Add("key_" + std::to_string(i) + "_" + g.Hex(4), JSONData::Make(g.Words(2 + static_cast<int>(g.U(10)))));
    return root->ToString();
}

const std::string& Doc(int which)
{
    static const std::string docs[] = {SaveDocument(), ManifestDocument(), LanguageDocument()};
    return docs[which];
}

const char* DocName(int which)
{
    static const char* names[] = {"save", "manifest", "language"};
    return names[which];
}

void Label(benchmark::State& state, int which)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Doc(which).size()));
    state.SetLabel(std::string(DocName(which)) + " " + std::to_string(Doc(which).size() / 1024) + " KB");
}

void ParseKelvo(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(Doc(which)));
    Label(state, which);
}

void ParseNlohmann(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(Doc(which)));
    Label(state, which);
}

void ParseRapidJSON(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        rapidjson::Document d;
        d.Parse(Doc(which).c_str());
        benchmark::DoNotOptimize(d.IsObject());
    }
    Label(state, which);
}

void StringifyKelvo(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    JSONNodePtr tree = JSONNode::Parse(Doc(which));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->ToString());
    Label(state, which);
}

void StringifyNlohmann(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    auto tree = nlohmann::json::parse(Doc(which));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.dump());
    Label(state, which);
}

void StringifyRapidJSON(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    rapidjson::Document d;
    d.Parse(Doc(which).c_str());
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    Label(state, which);
}

// Scaling: one long text value, and one object with many members. Time per
// byte / per member must stay flat (no quadratic paths).
std::string LongStringDocument(size_t n)
{
    std::string value;
    Gen g;
    while (value.size() < n)
        value += g.Words(8) + "\n\"";
    auto arr = std::make_shared<JSONArray>();
    arr->Add(JSONData::Make(value));
    return arr->ToString();
}

std::string WideObjectDocument(size_t n)
{
    auto obj = std::make_shared<JSONClass>();
    for (size_t i = 0; i < n; ++i)
        obj->Add("member" + std::to_string(i), JSONData::Make(static_cast<int>(i)));
    return obj->ToString();
}

void ParseLongString(benchmark::State& state)
{
    std::string doc = LongStringDocument(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(doc));
    state.SetComplexityN(state.range(0));
}

void StringifyLongString(benchmark::State& state)
{
    JSONNodePtr tree = JSONNode::Parse(LongStringDocument(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->ToString());
    state.SetComplexityN(state.range(0));
}

void ParseWideObject(benchmark::State& state)
{
    std::string doc = WideObjectDocument(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(doc));
    state.SetComplexityN(state.range(0));
}

void LookupWideObject(benchmark::State& state)
{
    JSONNodePtr tree = JSONNode::Parse(WideObjectDocument(static_cast<size_t>(state.range(0))));
    auto obj = tree->AsObject();
    std::vector<std::string> names;
    for (int64_t i = 0; i < state.range(0); ++i)
        names.push_back("member" + std::to_string(i));
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const auto& n : names)
            sum += obj->GetIfPresent(n)->AsInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(ParseLongString)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(StringifyLongString)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(ParseWideObject)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(LookupWideObject)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

BENCHMARK(ParseKelvo)->DenseRange(0, 2);
BENCHMARK(ParseNlohmann)->DenseRange(0, 2);
BENCHMARK(ParseRapidJSON)->DenseRange(0, 2);
BENCHMARK(StringifyKelvo)->DenseRange(0, 2);
BENCHMARK(StringifyNlohmann)->DenseRange(0, 2);
BENCHMARK(StringifyRapidJSON)->DenseRange(0, 2);

BENCHMARK_MAIN();
