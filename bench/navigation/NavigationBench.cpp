// One frame of 200 and of 2,000 units walking up and down their lanes: each
// has a navigation agent and obstacle, the unit navigation and an animated
// skin from the skin pool. Goals: 200 walking units within 20 us a frame, 10x
// the units within 12x the time.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/SkinTemplates.h"
#include "foundation/content/EngineComponents.h"
#include "battle/support/TemplateLoader.h"
#include "platform/engine/Runtime.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"

namespace
{

struct Walker final : BattleCore::IMovable, BattleCore::ISkin3DInfo
{
    float Speed() const override { return 2; }
    float AngularSpeed() const override { return 360; }
    float Radius() const override { return 0.5f; }
    float MoveSpeedFactor() const override { return 1.2f; }
    float AttackSpeed() const override { return 1; }
};

void WalkingFrame(benchmark::State& state)
{
    Kelvo::Content::RegisterEngineComponents();
    BattleTest::TemplateLoader::Install({{"Maelon/Templates/MonsterSkins/orc", BattleTest::SkinTemplate()}});
    Engine::Runtime runtime;
    runtime.Start();
    runtime.CreateObject("Lanes")->AddComponent<Engine::NavSurface>()->Rects().push_back({-40, -50, 40, 50});
    const int count = static_cast<int>(state.range(0));
    Walker walker;
    for (int i = 0; i < count; ++i)
    {
        Engine::Object* body = runtime.CreateObject("unit");
        const float x = -40 + 80.0f * static_cast<float>(i) / static_cast<float>(count);
        body->SetPosition(Engine::Vector3(x, 0, -50 + static_cast<float>(i % 100)));
        body->AddComponent<Engine::NavAgent>();
        body->AddComponent<Engine::NavObstacle>();
        auto* nav = body->AddComponent<BattleCore::BattleUnitNavigation>();
        nav->Initialize(0.5f, 50, 0, 0, &walker);
        auto* skin = BattleCore::ObjectPoolMonsterSkin::Instance()->Pool("orc");
        skin->GetObject()->SetParent(body, false);
        skin->Init(&walker);
        // Up and down the lane for as long as the benchmark runs.
        nav->OnMoveStart.Add([skin] { skin->Play(AnimationType::Walk, 0); });
        nav->OnMoveEnd.Add(
            [nav, skin, x]
            {
                skin->Play(AnimationType::Idle, 0);
                nav->MoveTo(Engine::Vector3(x, 0, nav->Destination().z > 0 ? -50.0f : 50.0f));
            });
        nav->MoveTo(Engine::Vector3(x, 0, 50));
    }
    for (int i = 0; i < 5; ++i)
        runtime.Step(1.0 / 60);
    for (auto _ : state)
        runtime.Step(1.0 / 60);
    Kelvo::ContentLoader::Install(nullptr);
}
BENCHMARK(WalkingFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
