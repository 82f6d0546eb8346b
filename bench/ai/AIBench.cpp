// One AI search over the battle's body list with 250 and 1,000 bodies walking
// four lanes: a dryad's heal target and a tower's cone search. Goal: linear in
// the bodies (1,000 within 4.5x the time of 250), no allocation per search.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/ai/AIMonsterSearch.h"
#include "battle/ai/AITowerSearch.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/support/LaneRig.h"
#include "battle/model/BMInit.h"
#include "battle/model/BattleMonster.h"
#include "battle/services/BattleHooks.h"
#include "config/Monster.h"
#include "config/battle/Skill.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace
{

using namespace BattleCore;
using Engine::Vector3;

// The battle both benchmarks search: a running engine, four lanes, `count` monsters spread over
// them and one player tower. `runtime` is declared first, so it is destroyed after the units and
// the tower, whose bodies it created.
struct World
{
    Engine::Runtime runtime;
    std::vector<LaneController*> lanes;
    std::vector<std::unique_ptr<BattleMonster>> units;
    std::unique_ptr<BattleMonster> tower;
    Data::Skill heal;

    explicit World(int count)
    {
        BattleHooks::Install();
        runtime.Start();
        // A fixed seed, so each run places the bodies and sets their health the same way and
        // timings stay comparable.
        Engine::Random::InitState(3);
        // The x positions come out as -7.5, -2.5, 2.5 and 7.5.
        for (int i = 0; i < 4; ++i)
            lanes.push_back(BattleTest::AddLane(runtime, nullptr, Lane::None, Vector3(-7.5f + 5 * i, 0, 15), Vector3(4, 2, 30)));
        // One definition shared by all the units; they differ only in lane, position and health.
        auto definition = std::make_shared<Data::Monster>();
        definition->properties.list.emplace_back(Data::PropertyType::HP, 10.0f);
        for (int i = 0; i < count; ++i)
        {
            auto& unit = *units.emplace_back(std::make_unique<BattleMonster>());
            Engine::Object* body = runtime.CreateObject("unit");
            // Dealt in turn, so the lanes stay even: 250 units give 63, 63, 62 and 62, and 1,000
            // give 250 each.
            LaneController* lane = lanes[static_cast<size_t>(i % 4)];
            body->SetPosition(lane->GetPositionForDistanceOnLane(Engine::Random::Range(0.0f, 30.0f)));
            body->AddComponent<BattleUnitAIHelper>()->SetLaneController(lane);
            unit.SetTransform(body);
            unit.Initialize(BMInit(definition, Data::TeamMember::Monsters));
            unit.SetHPFraction(Engine::Random::Range(0.3f, 1.0f));
        }
        auto towerDefinition = std::make_shared<Data::Monster>();
        towerDefinition->properties.list.emplace_back(Data::PropertyType::HP, 10.0f);
        auto shot = std::make_shared<Data::Skill>();
        shot->target = Data::SkillTarget::Hostile;
        // The tower's one skill targets hostiles; the tower is on the player's team and the units
        // are on the monsters'.
        towerDefinition->skillsActive.list.emplace_back(Data::SkillSlot::Main, shot);
        tower = std::make_unique<BattleMonster>();
        tower->SetTransform(runtime.CreateObject("tower"));
        // The same x as the third lane.
        tower->transform()->SetPosition(Vector3(2.5f, 0, -1));
        tower->Initialize(BMInit(towerDefinition, Data::TeamMember::Player));
        heal.target = Data::SkillTarget::Friendly_Self;
    }
    // The battle units go first, while the hooks are still installed; the runtime follows after
    // this body, as a member.
    ~World()
    {
        tower.reset();
        units.clear();
        BattleHooks::Uninstall();
    }
};

// The world is built before the loop, so only the search is timed. The searching unit is itself
// one of the bodies.
void DryadHealSearch(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AIMonsterSearch::HealTarget(world.heal, *world.units.front(), 0.5f));
}
BENCHMARK(DryadHealSearch)->Arg(250)->Arg(1000);

void TowerConeSearch(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AITowerSearch::Cone(*world.tower, 45));
}
BENCHMARK(TowerConeSearch)->Arg(250)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
