// The towers record on a large inventory (2,000 entries) of the sample content:
// - Refresh: the document's towers refresh with the selection owned (what
//   every refresh and regained focus does) and with the selection not owned
//   (the walk over every tower entry).
// - IsTowerOwned of a purchaseable tower whose token is not held.
// - Refresh after a grant: the first ownership query after the inventory
//   changed gathers the held item types once.
// Goal: the refresh within 20 µs.
// Run: build/bench/progress/bench_progress_towers

#include <benchmark/benchmark.h>

#include "platform/Guid.h"
#include "progress/SampleProgressFixture.h"

namespace
{

using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;
using ItemPtr = Ravik::Progress::ItemPtr;

struct World : ProgressTest::SampleProgressFixture
{
    void TestBody() override {}
};

World& TheWorld()
{
    static World* world = []
    {
        auto* w = new World();
        w->SetUp();
        auto& progress = World::P();
        const std::vector<std::shared_ptr<Data::Item>> kinds = {
            World::Used(ItemType::Equipment, EquipmentType::Weapon1), World::Used(ItemType::Equipment, EquipmentType::Armor),
            World::Used(ItemType::Equipment, EquipmentType::Gear)};
        progress.AddItems(nullptr, {World::Drop(World::Used(ItemType::RarityExperience), 3),
                                    World::Drop(World::Used(ItemType::TowerMaterial), 3),
                                    World::Drop(World::Used(ItemType::TreasureKeyA), 3)});
        for (size_t i = 0; progress.items().entries().size() < 2000; ++i)
            progress.AddItems(nullptr, {World::Drop(kinds[i % kinds.size()], 1)});
        return w;
    }();
    return *world;
}

std::string Tid(const char* entryId)
{
    for (const auto& entry : World::Config()->towers.towers)
        if (entry.id == entryId) return entry.TowerAsset()->id;
    return {};
}

void BM_TowersRefreshSelectionOwned(benchmark::State& state)
{
    TheWorld();
    auto& progress = World::P();
    progress.towers().SetSelectedTowerId(Tid("tower_archer"));
    for (auto _ : state) benchmark::DoNotOptimize(progress.towers().Refresh(progress.items()));
    state.counters["inventory"] = double(progress.items().entries().size());
}
BENCHMARK(BM_TowersRefreshSelectionOwned)->Unit(benchmark::kMicrosecond);

void BM_TowersRefreshSelectionNotOwned(benchmark::State& state)
{
    TheWorld();
    auto& progress = World::P();
    const std::string frost = Tid("tower_frost");
    for (auto _ : state)
    {
        progress.towers().SetSelectedTowerId(frost);
        benchmark::DoNotOptimize(progress.towers().Refresh(progress.items()));
    }
}
BENCHMARK(BM_TowersRefreshSelectionNotOwned)->Unit(benchmark::kMicrosecond);

void BM_IsTowerOwned(benchmark::State& state)
{
    TheWorld();
    const std::string frost = Tid("tower_frost");
    for (auto _ : state) benchmark::DoNotOptimize(Ravik::Progress::Towers::IsTowerOwned(frost));
}
BENCHMARK(BM_IsTowerOwned)->Unit(benchmark::kMicrosecond);

void BM_TowersRefreshAfterGrant(benchmark::State& state)
{
    TheWorld();
    auto& progress = World::P();
    const std::string frost = Tid("tower_frost");
    const auto material = World::Used(ItemType::TowerMaterial);
    for (auto _ : state)
    {
        state.PauseTiming();
        progress.items().addItem(material->id, 1, 0, ItemRarity::Any, 0);
        progress.towers().SetSelectedTowerId(frost);
        state.ResumeTiming();
        benchmark::DoNotOptimize(progress.towers().Refresh(progress.items()));
    }
}
BENCHMARK(BM_TowersRefreshAfterGrant)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
