#pragma once
// The determinism harness of the battle: a scripted battle run from a seed in
// a fresh engine runtime under the running battle clock, for a fixed number of
// frames, with a digest of every unit (in the order of bodies) after each
// frame. Two runs from one seed must give equal digests, whatever happened to
// memory in between; battle parts added later extend the script and the digest.
//
// Everything the digest covers is content or battle state, never an address or
// a process-wide serial (effect runtime ids carry one).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// FNV-1a over the bytes of the values fed in.
class Digest
{
  public:
    void Add(std::string_view text)
    {
        for (unsigned char c : text)
            Byte(c);
        Byte(0);
    }
    template <typename T> void AddBits(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            Byte(b);
    }
    uint64_t Value() const { return hash; }

  private:
    void Byte(unsigned char b)
    {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    uint64_t hash = 14695981039346656037ull;
};

// Every unit of bodies: definition id, ID, team, HP and mana fractions and
// maxima, statuses, per slot (passive, then linked) the effect row's id, cast
// id, time left and enabled flag, then its skills' cooldowns and its target.
inline uint64_t BodiesDigest()
{
    Digest d;
    for (const BattleCore::BattleMonster* unit : BattleCore::BattleMonster::bodies)
    {
        d.Add(unit->info() ? unit->info()->id : std::string());
        d.Add(unit->ID());
        d.AddBits(static_cast<int32_t>(unit->Team()));
        d.AddBits(unit->HPFraction());
        d.AddBits(unit->ManaFraction());
        d.AddBits(unit->HPMaxFloat());
        d.AddBits(unit->ManaMaxFloat());
        d.AddBits(unit->IsDead());
        d.AddBits(unit->IsSilenced());
        d.AddBits(unit->IsStunned());
        d.AddBits(unit->SilenceCount());
        d.AddBits(unit->ResistSilenceSum());
        // Embodied units: where they stand, where they face, what their skin plays.
        if (const Engine::Object* body = unit->transform())
        {
            const Engine::Vector3 p = body->Position();
            const Engine::Quaternion q = body->Rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                d.AddBits(f);
            if (auto* skin = body->GetComponentInChildren<BattleCore::BattleUnitSkin3D>())
                if (const Engine::Animator* anim = skin->anim())
                {
                    d.Add(anim->CurrentStateName());
                    d.AddBits(anim->GetCurrentAnimatorStateInfo().normalizedTime);
                }
        }
        auto slot = [&d](const BattleCore::BattleEffectSlot& s) {
            d.Add(s.effect->IDRow());
            d.AddBits(s.castId);
            d.AddBits(s.timeLeft);
            d.AddBits(s.enabled);
        };
        for (int32_t i = 0; i < unit->EffectsPassiveCount(); ++i)
            slot(unit->GetEffectPassiveAt(i));
        for (int32_t i = 0; i < unit->EffectsLinkedCount(); ++i)
            slot(unit->GetEffectLinkedAt(i));
        // Skills and targets: each active skill's id, cast id and cooldown left,
        // the pick, the target (by its unit id) and the target point.
        for (int32_t i = 0; i < unit->SkillsActiveCount(); ++i)
        {
            const BattleCore::BattleSkill* skill = unit->SkillByIndex(i);
            d.Add(skill->ID());
            d.AddBits(skill->castId());
            d.AddBits(skill->Cooldown());
        }
        d.Add(unit->PickedSkill() ? unit->PickedSkill()->ID() : std::string());
        d.Add(unit->Target() ? unit->Target()->ID() : std::string());
        for (float f : {unit->TargetPoint.x, unit->TargetPoint.y, unit->TargetPoint.z})
            d.AddBits(f);
    }
    return d.Value();
}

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
            digests.push_back(BodiesDigest());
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
