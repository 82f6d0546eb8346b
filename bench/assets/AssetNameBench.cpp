/*
 * Times how bare asset names are resolved in a manifest of 20,000 assets: by the manifest's own
 * search, by a ready-made AssetNameIndex, and what building that index costs. The benchmarks share
 * one manifest and name list, made on the first call of Data() and before any timed loop. The two
 * lookups resolve the same 1,000 names per iteration, so their item rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetNameIndex.h"
#include "assets/Manifest.h"

using namespace Kelvo::AssetSystem;

namespace
{

constexpr int BundleCount = 40;
constexpr int AssetsPerBundle = 500; // 20,000 assets
constexpr int Loads = 1000;

struct Content
{
    Manifest manifest;
    std::vector<std::string> names;
};

const Content& Data()
{
    static const Content content = []
    {
        Content c;
        for (int b = 0; b < BundleCount; ++b)
        {
            std::vector<Manifest::Asset> assets;
            for (int a = 0; a < AssetsPerBundle; ++a)
            {
                // Record numbers run on across bundles, so no name repeats: bundle 1, asset 2
                // gives Folder1/Record502.json.
                std::string path = "Maelon/Data/Folder" + std::to_string(b) + "/Record" +
                                   std::to_string(b * AssetsPerBundle + a) + ".json";
                assets.push_back({path, "guid-" + path, {1}});
            }
            c.manifest.bundles.push_back(
                std::make_shared<Manifest::Bundle>("bundle" + std::to_string(b), 1, "", 0u, 0, false, false,
                                                   0, std::vector<std::string>{}, assets));
        }
        // Names as callers give them: bare ids spread over every bundle.
        for (int i = 0; i < Loads; ++i)
            c.names.push_back("Record" + std::to_string((i * 7919) % (BundleCount * AssetsPerBundle)));
        // 7919 shares no factor with 20,000, so the 1,000 names are all different: records 0,
        // 7919, 15838, 3757 and so on, from bundles 0, 15, 31 and 7.
        return c;
    }();
    return content;
}

void LinearScan(benchmark::State& state)
{
    const auto& c = Data();
    for (auto _ : state)
        for (const auto& name : c.names)
        {
            std::string path;
            benchmark::DoNotOptimize(c.manifest.FindBundleByAssetName(name, path));
            benchmark::DoNotOptimize(path);
        }
    state.SetItemsProcessed(state.iterations() * Loads);
}

void Index(benchmark::State& state)
{
    const auto& c = Data();
    // Built outside the loop; IndexBuild measures this cost.
    AssetNameIndex index(c.manifest);
    for (auto _ : state)
        for (const auto& name : c.names)
            benchmark::DoNotOptimize(index.Find(name));
    state.SetItemsProcessed(state.iterations() * Loads);
}

void IndexBuild(benchmark::State& state)
{
    const auto& c = Data();
    for (auto _ : state)
    {
        // Destroyed at the end of each pass, so the time includes tearing the index down.
        AssetNameIndex index(c.manifest);
        benchmark::DoNotOptimize(index);
    }
}

} // namespace

BENCHMARK(LinearScan)->Unit(benchmark::kMillisecond);
BENCHMARK(Index)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexBuild)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
