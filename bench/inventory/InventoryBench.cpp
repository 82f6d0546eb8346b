// Inventory speed on the sample content, with the idle chest at level 1:
// - Grant: a battle's 50 rewards (stackable kinds and equipment, as drop
//   tables make them: no content record cached) through Progress::AddItems
//   into a 2,000-entry inventory. The equipment it adds is taken out again
//   between iterations, so the inventory stays at 2,000 entries.
// - Stack: ProgressUtils.Stack of a 200-entry reward list (fresh records).
// - Raid: one raid of a level with 10 waves of 30 monsters (a fake wave
//   generator over the sample level's templates) by the battle's raid player. The document's save folds into
//   the one already in flight, so the figure is the raid's own work (the save is bench_progress's figure).
// Goals: the grant within 1 ms and the raid within 2 ms.
// Run: build/bench/inventory/bench_inventory

#include <benchmark/benchmark.h>

#include "battle/model/BattleMonster.h"
#include "battle/services/RaidUnitServices.h"
#include "platform/Guid.h"
#include "platform/Random.h"
#include "progress/ProgressUtils.h"
#include "progress/RaidServices.h"
#include "progress/SampleProgressFixture.h"

namespace
{

using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;
using ItemPtr = Ravik::Progress::ItemPtr;

// The sample game, set up as the progress tests set it up.
struct World : ProgressTest::SampleProgressFixture
{
    void TestBody() override {}
};

// The battle's raid player with fixed waves over the sample level's templates.
class FixedWaves : public BattleCore::RaidUnitServices
{
  public:
    bool GenerateWaveInfo(const Data::Level&, std::vector<WaveInfo>& waves, float& length) override
    {
        waves.assign(10, WaveInfo{1, {15, 15}});
        length = 300;
        return true;
    }
};

World& TheWorld()
{
    static World* world = []
    {
        auto* w = new World();
        w->SetUp();
        return w;
    }();
    return *world;
}

std::vector<std::shared_ptr<Data::Item>> Kinds()
{
    using W = World;
    return {W::Used(ItemType::Equipment, EquipmentType::Weapon1),
            W::Used(ItemType::Equipment, EquipmentType::Armor),
            W::Used(ItemType::Equipment, EquipmentType::Gear),
            W::Used(ItemType::EquipmentMaterial, EquipmentType::Armor),
            W::Used(ItemType::EquipmentMaterial, EquipmentType::Gear),
            W::Used(ItemType::RarityExperience),
            W::Used(ItemType::Gold),
            W::Used(ItemType::GoldToken),
            W::Used(ItemType::TreasureKeyA),
            W::Used(ItemType::TowerMaterial)};
}

void FillInventory(size_t entries)
{
    auto& progress = World::P();
    const auto kinds = Kinds();
    std::vector<ItemPtr> batch;
    // Materials and the like once each; the rest equipment of the five types.
    for (const auto& kind : kinds)
        if (kind->type != ItemType::Equipment && kind->type != ItemType::Gold) batch.push_back(World::Drop(kind, 3));
    progress.AddItems(nullptr, batch);
    for (size_t i = 0; progress.items().entries().size() < entries; ++i)
        progress.AddItems(nullptr, {World::Drop(kinds[i % 3], 1)});
}

void BM_GrantBattleRewards(benchmark::State& state)
{
    TheWorld();
    FillInventory(2000);
    auto& progress = World::P();
    const auto kinds = Kinds();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<ItemPtr> rewards;
        for (int i = 0; i < 50; ++i)
            rewards.push_back(World::Drop(kinds[size_t(i) % kinds.size()], 1 + i % 7));
        std::vector<ItemPtr> created;
        state.ResumeTiming();
        progress.AddItems(&created, rewards);
        benchmark::DoNotOptimize(created.data());
        state.PauseTiming();
        for (const auto& item : created)
            if (item && item->IsNew()) progress.items().removeItem(item->Id(), item->Count());
        state.ResumeTiming();
    }
    state.counters["inventory"] = double(progress.items().entries().size());
}
BENCHMARK(BM_GrantBattleRewards)->Unit(benchmark::kMicrosecond);

void BM_StackRewardList(benchmark::State& state)
{
    TheWorld();
    const auto kinds = Kinds();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<ItemPtr> list;
        for (int i = 0; i < 200; ++i)
            list.push_back(World::Drop(kinds[size_t(i * 7) % kinds.size()], 1 + i % 5));
        state.ResumeTiming();
        Ravik::ProgressUtils::Stack(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_StackRewardList)->Unit(benchmark::kMicrosecond);

void BM_RaidTenWavesOfThirty(benchmark::State& state)
{
    TheWorld();
    Ravik::RaidServices::SetInstance(std::make_shared<FixedWaves>());
    if (!Ravik::Progress::IsRaidStarted()) Ravik::Progress::RaidStart();
    auto& progress = World::P();
    const int32_t cost = World::Config()->Balance()->raidStaminaCost;
    Engine::Random::InitState(11);
    size_t rewards = 0;
    int failed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        progress.general()._AddStamina(cost);
        state.ResumeTiming();
        std::vector<ItemPtr> list;
        if (!Ravik::Progress::Raid("c01_nightmare_01", list)) ++failed;
        rewards += list.size();
    }
    state.counters["rewards"] = benchmark::Counter(double(rewards), benchmark::Counter::kAvgIterations);
    state.counters["failed"] = failed;
}
BENCHMARK(BM_RaidTenWavesOfThirty)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
