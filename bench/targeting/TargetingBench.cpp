// The cost of aiming a card.
//
// PreselectCircle/50, /200 and LaneBand/50, /200: microseconds per drag event
// on the first sample quest's battle scene (loaded from the sample content as
// the game loads it, its waves held), with 50 or 200 standing goblins inside
// the shape: an Orlut_AreaPreSelectTargets circle of maxTargets 5 on the
// battlefield, or an Orlut_Lane band on lane II. One drag event is what the
// card's drag does for one pointer move (the ray cast against the
// cast-blocking areas, the ray cast against the aim surfaces, the marker's
// SetPosition), the trigger contact step that marks and unmarks the units
// whose contacts changed, and the tween step of the marks' highlights (one
// drag event a frame, as the card's drag sends them). The aim wanders over a small square so that both
// the sort and the contacts have work. 1,000 events a run.
//
// Goals: at most 50 us per event with 200 units inside, and the 200-unit run
// within 5 times the 50-unit run. Counters: us_per_event (printed with a
// trailing "s" by the rate counter), marks_per_event (units whose mark
// changed, the only ones the shape calls), inside and listed.
//
//   scripts/build && taskset -c 3 build/bench/targeting/bench_targeting
// Instruction counts on a busy machine:
//   valgrind --tool=callgrind build/bench/targeting/bench_targeting --benchmark_filter='PreselectCircle/200'

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/abilities/targeting/AreaShapes.h"
#include "battle/abilities/targeting/LaneShapes.h"
#include "battle/flow/FlowComponents.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/services/BattleHooks.h"
#include "battle/support/PointSkillDefinition.h"
#include "battle/support/SampleBundles.h"
#include "battle/unit/BattleUnit.h"
#include "common/BundleGame.h"
#include "common/SampleGame.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/FoundationComponents.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerContacts.h"
#include "platform/render/Camera.h"

namespace
{

using namespace BattleCore;
using Engine::Vector3;

constexpr double FrameTime = 1.0 / 60;
constexpr int Events = 1000;
constexpr const char* Quest = "C01D01L01";
constexpr const char* Goblin = "4d8250f9-4257-5deb-bd50-a4a6280fe414";
constexpr float AimDistance = 1000;

// The sample battle scene, started, its waves held and its towers silent.
struct Scene
{
    BenchCommon::BundleGame game{"targeting"};
    Ravik::Battle::LevelPlayController* controller = nullptr;
    std::unique_ptr<BattleSkill> skill;
    std::vector<BattleUnit*> units;

    Scene()
    {
        BenchCommon::InstallSampleGame(game, RAVIK_BENCH_SOURCE_DIR);
        auto configuration = Ravik::RootSettings::Configuration();
        const auto* quest = configuration ? Ravik::PlayController::FindQuest(*configuration, Quest) : nullptr;
        if (!quest) throw std::runtime_error("no quest level");
        Kelvo::AssetSystem::SceneRef scene = quest->scene;
        scene.LoadScene(Engine::LoadSceneMode::Additive);
        controller = Ravik::Battle::LevelPlayController::Current();
        if (!controller) throw std::runtime_error("the battle scene did not load");
        controller->level = Data::RecordRef<Data::Level>(quest->level.Get());
        for (int frame = 0; frame < 600 && !controller->started; ++frame)
            game.runtime->Step(FrameTime);
        if (!controller->started || !controller->Waves()) throw std::runtime_error("the battle did not start");
        controller->Waves()->Pause();
        for (LaneController* lane : controller->levelController->lanes)
            controller->TowerOf(*lane)->forceSilent = true;
    }

    // `count` goblins standing inside a box, and the player's skill aimed
    // through the marker.
    void Place(int count, Engine::Bounds box, const std::string& marker, float radius)
    {
        for (BattleUnit* unit : units)
            unit->Dispose();
        units.clear();
        auto goblin = Kelvo::ResourceManager::Load<Data::Monster>(Goblin, Kelvo::ResourceType::Monster);
        Engine::Random::InitState(7);
        for (int i = 0; i < count; ++i)
        {
            BattleUnit* unit = ObjectPoolBattleUnit::Pool();
            const Vector3 lo = box.Min(), hi = box.Max();
            unit->GetObject()->SetPosition(
                Vector3(Engine::Random::Range(lo.x, hi.x), 0, Engine::Random::Range(lo.z, hi.z)));
            unit->Initialize(goblin, Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
            unit->SetForceLockPosition(true);
            units.push_back(unit);
        }
        skill = std::make_unique<BattleSkill>(BattleTest::PointSkillDefinition("bench_", marker, radius, 5),
                                              PlayerController::Instance()->unit->Brain());
        for (int frame = 0; frame < 3; ++frame)
            game.runtime->Step(FrameTime);
    }
};

// Made before the first run and ended before main returns: ended among the
// program's static destructors, the scene would reach services whose own
// statics are already gone.
std::unique_ptr<Scene>& SceneHolder()
{
    static std::unique_ptr<Scene> scene;
    return scene;
}

Scene& TheScene()
{
    if (!SceneHolder()) SceneHolder() = std::make_unique<Scene>();
    return *SceneHolder();
}

// How many units changed their mark since `marks`, which it updates.
int Changed(const std::vector<BattleUnit*>& units, std::vector<bool>& marks)
{
    int changed = 0;
    marks.resize(units.size(), false);
    for (size_t i = 0; i < units.size(); ++i)
    {
        const bool now = units[i]->IsTargeted();
        changed += now != marks[i];
        marks[i] = now;
    }
    return changed;
}

// How many units the marker lists now.
size_t Listed(const SkillTargetingProjectile* shape)
{
    using namespace Ravik::Battle::Abilities;
    if (const auto* circle = dynamic_cast<const Orlut_Area*>(shape)) return circle->units().size();
    if (const auto* band = dynamic_cast<const Orlut_Lane*>(shape)) return band->units().size();
    return 0;
}

// 1,000 drag events over a marker of `marker` centred at `centre` with the
// units inside `box`.
void Aim(benchmark::State& state, const std::string& marker, float radius, Engine::Bounds box, Vector3 centre,
         LaneController* lane)
{
    Scene& scene = TheScene();
    const int count = static_cast<int>(state.range(0));
    scene.Place(count, box, marker, radius);
    const Engine::Camera* camera = Ravik::Battle::BattleCamera3D::Camera();
    const uint32_t blocking = Engine::Layers::Mask({"SkillCastBlocking"});
    const uint32_t surfaces = Engine::Layers::Mask({lane ? "LaneSkillTargeting" : "LanesAllSkillTargeting"});
    // The screen points of the wander, worked out before the clock runs.
    std::vector<Engine::Ray> rays;
    for (int i = 0; i < Events; ++i)
    {
        const float a = static_cast<float>(i) * 0.37f;
        const Vector3 at = centre + Vector3(0.4f * std::cos(a), 0, 0.4f * std::sin(a * 1.3f));
        const Vector3 screen = camera->WorldToScreenPoint(at);
        rays.push_back(camera->ScreenPointToRay(Engine::Vector2(screen.x, screen.y)));
    }
    Ravik::Battle::SkillCardItem::OverrideCurrentLane(lane);
    SkillTargetingProjectile* shape = ObjectPoolSkillTargetingProjectile::Instance()->Pool(marker);
    if (!shape)
    {
        state.SkipWithError("no marker template");
        return;
    }
    Engine::TriggerContacts& contacts = scene.game.runtime->Contacts();
    Engine::TweenRunner& tweens = scene.game.runtime->Tweens();
    bool blocked = false;
    // One wander: the drag events, each with the contact step that marks.
    auto wander = [&](const std::function<void()>& afterEvent) {
        shape->Enable(scene.skill.get());
        for (const Engine::Ray& ray : rays)
        {
            blocked |= Engine::Physics::Raycast(ray, AimDistance, blocking);
            Engine::PhysicsHit hit;
            if (!Engine::Physics::Raycast(ray, hit, AimDistance, surfaces)) continue;
            Ravik::Battle::SkillCardItem::OverrideCurrentHitPoint(hit.point);
            shape->SetPosition(hit.point);
            contacts.Step();
            // The frame's tween step: the marks' highlights start and end there.
            tweens.Advance(FrameTime, FrameTime);
            if (afterEvent) afterEvent();
        }
        shape->Disable(true);
        contacts.Step();
    };
    for (auto _ : state)
        wander(nullptr);
    // Once more, untimed: how many marks changed per event.
    int64_t changes = 0;
    std::vector<bool> marks;
    size_t listed = 0;
    wander([&] {
        changes += Changed(scene.units, marks);
        listed = Listed(shape);
    });
    ObjectPoolSkillTargetingProjectile::Instance()->Push(shape);
    const double events = static_cast<double>(state.iterations()) * Events;
    state.counters["us_per_event"] = benchmark::Counter(events / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["marks_per_event"] = static_cast<double>(changes) / Events;
    state.counters["inside"] = count;
    state.counters["listed"] = static_cast<double>(listed);
    if (blocked) state.SkipWithError("an aim ray met a cast-blocking area");
}

void PreselectCircle(benchmark::State& state)
{
    const Vector3 centre(2.5f, 0, 12);
    Aim(state, "targeting_area_preselect", 3, Engine::Bounds{centre, Vector3(1.2f, 1, 1.2f)}, centre, nullptr);
}
BENCHMARK(PreselectCircle)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

void LaneBand(benchmark::State& state)
{
    LaneController* lane = LevelController::GetLane(Lane::Lane_II);
    const Vector3 centre(lane->Bounds().center.x, 0, 12);
    Aim(state, "targeting_lane_band", 4, Engine::Bounds{centre, Vector3(1.5f, 1, 1.2f)}, centre, lane);
}
BENCHMARK(LaneBand)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TheScene();
    benchmark::RunSpecifiedBenchmarks();
    SceneHolder().reset();
    benchmark::Shutdown();
    return 0;
}
