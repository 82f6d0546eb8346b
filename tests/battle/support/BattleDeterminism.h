#pragma once
// The determinism harness of the battle: a scripted battle run from a seed in
// a fresh engine runtime under the running battle clock, for a fixed number of
// frames, with the battle's state digest (BattleDigest: every unit, in the
// order of bodies) after each frame. Two runs from one seed must give equal
// digests, whatever happened to memory in between; battle parts added later
// extend the script and the digest.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/BattleDigest.h"
#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/BattleUtils.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/services/BattleHooks.h"
#include "config/Monster.h"
#include "config/battle/Effect.h"
#include "foundation/json/Deserializer.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"

namespace BattleTest
{

struct BattleDeterminism : ::testing::Test
{
    // What a walker's skin reads of its unit.
    struct WalkerInfo final : BattleCore::ISkin3DInfo
    {
        explicit WalkerInfo(BattleCore::BattleMonster& u) : unit(u) {}
        float Radius() const override { return unit.info() ? unit.info()->radius : 0.5f; }
        float MoveSpeedFactor() const override { return unit.MoveSpeed(); }
        float AttackSpeed() const override { return unit.AttackSpeed(); }
        BattleCore::BattleMonster& unit;
    };

    // What a script works with during one run.
    struct World
    {
        Engine::Runtime& runtime;
        std::vector<std::unique_ptr<BattleCore::BattleMonster>> units;
        std::vector<std::shared_ptr<BattleCore::BattleEffectSlot>> slots;
        std::vector<std::unique_ptr<WalkerInfo>> walkerInfos = {};

        // A unit that walks: agent, obstacle and navigation on its object, and a
        // skin of that template name (a skin template loader must be installed).
        // Walkers stay to the end of the run.
        BattleCore::BattleMonster& SpawnWalker(std::shared_ptr<const Data::Monster> definition, Data::TeamMember team,
                                               const std::string& skinName, Engine::Vector3 at)
        {
            auto& unit = *units.emplace_back(std::make_unique<BattleCore::BattleMonster>());
            Engine::Object* body = runtime.CreateObject(definition->id);
            body->SetPosition(at);
            body->AddComponent<Engine::NavAgent>();
            body->AddComponent<Engine::NavObstacle>();
            auto* navigation = body->AddComponent<BattleCore::BattleUnitNavigation>();
            unit.SetTransform(body);
            unit.Initialize(BattleCore::BMInit(std::move(definition), team));
            navigation->Initialize(unit.info()->radius, 50, 0, 0, &unit);
            if (auto* skin = BattleCore::ObjectPoolMonsterSkin::Instance()->Pool(skinName))
            {
                skin->GetObject()->SetParent(body, false);
                skin->Init(walkerInfos.emplace_back(std::make_unique<WalkerInfo>(unit)).get());
                navigation->OnMoveStart.Add([skin] { skin->Play(AnimationType::Walk, 0); });
                navigation->OnMoveEnd.Add([skin] { skin->Play(AnimationType::Idle, 0); });
            }
            return unit;
        }
        static BattleCore::BattleUnitNavigation* Navigation(BattleCore::BattleMonster& unit)
        {
            return unit.transform() ? unit.transform()->GetComponent<BattleCore::BattleUnitNavigation>() : nullptr;
        }
        static BattleCore::BattleUnitSkin3D* Skin(BattleCore::BattleMonster& unit)
        {
            return unit.transform() ? unit.transform()->GetComponentInChildren<BattleCore::BattleUnitSkin3D>() : nullptr;
        }

        // A unit embodied by a bare scene object.
        BattleCore::BattleMonster& Spawn(std::shared_ptr<const Data::Monster> definition, Data::TeamMember team)
        {
            auto& unit = *units.emplace_back(std::make_unique<BattleCore::BattleMonster>());
            unit.SetTransform(runtime.CreateObject(definition->id));
            unit.Initialize(BattleCore::BMInit(std::move(definition), team));
            return unit;
        }
        // Disposes and forgets the unit at that position of units.
        void Remove(size_t index)
        {
            units[index]->Dispose();
            units.erase(units.begin() + static_cast<std::ptrdiff_t>(index));
        }
    };
    using Script = std::function<void(World& world, int frame)>;

    void SetUp() override { BattleCore::BattleHooks::Install(); }
    void TearDown() override
    {
        BattleCore::BattleHooks::Uninstall();
        Engine::Random::ResetSource();
    }

    // Seeds the generator, starts a fresh runtime (the clock comes from the
    // start-up hook), then per frame: the script, one step, the digest.
    static std::vector<uint64_t> Run(uint64_t seed, int frames, double frameTime, const Script& script)
    {
        Engine::Random::InitState(seed);
        std::vector<uint64_t> digests;
        Engine::Runtime runtime;
        runtime.Start();
        World world{runtime, {}, {}};
        for (int frame = 0; frame < frames; ++frame)
        {
            script(world, frame);
            runtime.Step(frameTime);
            digests.push_back(BattleCore::BattleDigest::State());
        }
        for (auto& unit : world.units)
            unit->Dispose();
        EXPECT_TRUE(BattleCore::BattleMonster::bodies.empty());
        return digests;
    }

    template <typename T> static std::shared_ptr<T> FromJson(std::string_view text)
    {
        return Kelvo::JSON::Deserializer::Deserialize<T>(text);
    }
};

} // namespace BattleTest
