// Scene units from the warmed unit pool, as the wave spawner uses them: take a
// unit, Initialize it with a sample monster (its skin from the skin pool),
// SetLane, and Dispose it back; and one timed effect putting its visual on a
// unit and off. Goals: a wave of 20 units spawned in one frame within 1 ms (a
// sixteenth of a 60 Hz frame); once warmed, a cycle grows no pool (the
// *Growth counters stay 0).

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffectLinked.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleUtils.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/services/BattleHooks.h"
#include "battle/support/SkinTemplates.h"
#include "battle/support/TemplateLoader.h"
#include "battle/unit/BattleUnit.h"
#include "config/RootSettings.h"
#include "config/battle/Effect.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/BuiltinResources.h"

namespace
{

using namespace BattleCore;

constexpr int WaveSize = 20;
constexpr const char* LanesScene = R"({"name":"Lanes","objects":[
  {"name":"Level","components":[{"type":"LevelController"}],"children":[
    {"name":"Lane_I","position":{"x":0,"y":0,"z":10},
     "components":[{"type":"LaneController","fields":{"lane":1,"size":{"x":2,"y":1,"z":20}}}]}]}]})";

std::string UnitTemplate()
{
    std::ifstream in(std::string(RAVIK_BENCH_SOURCE_DIR) + "/content/Maelon/Templates/Misc/monster.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A battle world: the battle installed, a root settings record, the sample
// unit template, one skin, one effect visual and a lane, with the pools warmed.
struct World
{
    World()
    {
        Engine::Log::SetConsoleEnabled(false);
        BattleHooks::Install();
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, std::make_shared<Ravik::RootSettings>());
        loader = BattleTest::TemplateLoader::Install({
            {"Maelon/Templates/Misc/monster", UnitTemplate()},
            {"Maelon/Templates/MonsterSkins/orc", BattleTest::SkinTemplate()},
            {"Maelon/Templates/Projectiles_Effect/poison", R"({"components":[{"type":"EffectProjectile"}]})"},
        });
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        Kelvo::Content::ObjectTreeData::RegisterScene(*runtime, "Lanes", LanesScene, "Lanes.scene");
        runtime->LoadScene("Lanes", Engine::LoadSceneMode::Additive);
        runtime->Step(1.0 / 60);
        monster = std::make_shared<Data::Monster>();
        monster->id = "orc";
        monster->skinTemplate = "orc";
        monster->radius = 0.5f;
        for (auto [type, value] : {std::pair{Data::PropertyType::HP, 100.0f}, {Data::PropertyType::AttackSpeed, 1.0f},
                                   {Data::PropertyType::MoveSpeed, 1.0f}})
            monster->properties.list.emplace_back(type, value);
        // Warm: one wave out and back, so every later take finds a stored object.
        Wave();
        Return();
        runtime->Step(1.0 / 60);
    }
    ~World()
    {
        BattleUnit::DisposeAll();
        LevelController::SetCurrent(nullptr);
        runtime.reset();
        Kelvo::ContentLoader::Install(nullptr);
        BattleHooks::Uninstall();
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
    }
    BattleUnit* One()
    {
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        unit->Initialize(monster, Data::TeamMember::Monsters, 1, nullptr, nullptr, 0);
        unit->SetLane(Lane::Lane_I);
        return unit;
    }
    void Wave()
    {
        for (int i = 0; i < WaveSize; ++i)
            wave.push_back(One());
    }
    void Return()
    {
        for (BattleUnit* unit : wave)
            unit->Dispose();
        wave.clear();
    }
    int32_t Stored() const
    {
        return ObjectPoolBattleUnit::Instance()->StoredCount() + ObjectPoolMonsterSkin::Instance()->StoredCount("orc");
    }

    std::shared_ptr<BattleTest::TemplateLoader> loader;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Data::Monster> monster;
    std::vector<BattleUnit*> wave;
};

// One frame's wave of 20: taken, initialised and laned (timed), then disposed.
void SpawnWave(benchmark::State& state)
{
    World world;
    const int32_t stored = world.Stored();
    for (auto _ : state)
    {
        world.Wave();
        state.PauseTiming();
        world.Return();
        state.ResumeTiming();
    }
    state.counters["poolGrowth"] = static_cast<double>(world.Stored() - stored);
    state.counters["units"] = WaveSize;
}
BENCHMARK(SpawnWave)->Unit(benchmark::kMicrosecond);

// One unit out of the pool, initialised, laned and disposed back.
void SpawnDisposeCycle(benchmark::State& state)
{
    World world;
    const int32_t stored = world.Stored();
    for (auto _ : state)
    {
        BattleUnit* unit = world.One();
        unit->Dispose();
        benchmark::DoNotOptimize(unit);
    }
    state.counters["poolGrowth"] = static_cast<double>(world.Stored() - stored);
}
BENCHMARK(SpawnDisposeCycle)->Unit(benchmark::kMicrosecond);

// A poison effect on a unit and off: its visual from the effect-visual pool
// onto the unit's anchor and back.
void EffectVisualOnOff(benchmark::State& state)
{
    World world;
    BattleUnit* unit = world.One();
    auto row = std::make_shared<Data::Effect>();
    row->type = Data::EffectType::PassiveOverTime;
    row->property = Data::PropertyType::HP;
    row->value = -1;
    row->duration = 5;
    row->rocket = "poison";
    row->rocketPosition = Data::EffectProjectilePosition::Bottom;
    auto effect = BattleUtils::BattleEffectGenerationForSkill(nullptr, row, nullptr);
    effect->PutOn(*unit->Brain(), 1);
    effect->PutOff(*unit->Brain(), 1);
    auto* visuals = ObjectPoolSkillEffectProjectile::Instance();
    const int32_t stored = visuals->StoredCount("poison");
    for (auto _ : state)
    {
        effect->PutOn(*unit->Brain(), 1);
        effect->PutOff(*unit->Brain(), 1);
    }
    state.counters["visualPoolGrowth"] = static_cast<double>(visuals->StoredCount("poison") - stored);
    unit->Dispose();
}
BENCHMARK(EffectVisualOnOff)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
