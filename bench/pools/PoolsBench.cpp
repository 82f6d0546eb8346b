// Take-and-return pairs on the skill-projectile pool with 10 and with 1,000
// projectiles stored under the name. Goal: a pair costs the same with 1,000
// stored as with 10 (within 1.5x): neither take nor return scans the storage.

#include <benchmark/benchmark.h>

#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/support/TemplateLoader.h"
#include "platform/engine/Runtime.h"

namespace
{

void TakeAndReturn(benchmark::State& state)
{
    auto loader = BattleTest::TemplateLoader::Install(
        {{"Maelon/Templates/Projectiles_SkillCast/arrow", R"({"components":[{"type":"SkillCastProjectile"}]})"}});
    Engine::Runtime runtime;
    runtime.Start();
    auto* pool = BattleCore::ObjectPoolSkillCastProjectile::Instance();
    pool->Preload("arrow", static_cast<int32_t>(state.range(0)));
    const std::string name = "arrow";
    for (auto _ : state)
    {
        BattleCore::SkillCastProjectile* p = pool->Pool(name);
        pool->Push(p);
        benchmark::DoNotOptimize(p);
    }
    Kelvo::ContentLoader::Install(nullptr);
}
BENCHMARK(TakeAndReturn)->Arg(10)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
