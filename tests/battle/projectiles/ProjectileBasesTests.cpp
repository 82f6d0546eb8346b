/*
 * Checks the visuals that battle code borrows from pools: aiming markers, effect visuals on units
 * and spawn visuals, and also spawners placed in a scene. The tests act through the unit's brain
 * or through an effect, then look at where the visual sits, whether it is active and what it
 * refers to. The pool's StoredCount serves as proof of ownership: it drops when a visual is out
 * and rises when it is given back, be it by letting go of a skill, putting off the last slot,
 * killing the unit or disposing of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectLinked.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/projectiles/BattleMonsterSpawner.h"
#include "battle/projectiles/EffectProjectile.h"
#include "battle/projectiles/MonsterSpawnEffect.h"
#include "battle/projectiles/SkillTargetingProjectile.h"
#include "battle/support/UnitFixture.h"
#include "config/battle/Skill.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/engine/Object.h"

namespace
{

using namespace BattleCore;
using BattleTest::UnitFixture;
using Data::EffectProjectilePosition;
using Data::EffectType;
using Data::PropertyType;
using Engine::Vector3;

struct ProjectileBases : UnitFixture
{
    // The extra template is added before the base SetUp runs, so it is already there when the base
    // class sets up its content.
    void SetUp() override
    {
        // A skin whose capsule is 1.6 high: its unit's Extents Y is 0.8.
        std::string tall = BattleTest::SkinTemplate();
        const std::string capsule = R"({"type":"CapsuleCollider"})";
        // The edit relies on the exact text of the capsule entry in the shared skin template. If
        // that text changes, find returns npos and replace throws std::out_of_range, so the
        // mismatch shows up at once.
        tall.replace(tall.find(capsule), capsule.size(), R"({"type":"CapsuleCollider","fields":{"height":1.6}})");
        extraTemplates["Maelon/Templates/MonsterSkins/tall"] = tall;
        UnitFixture::SetUp();
    }
    // The rocket field names the visual and is also the pool key the tests count under. Callers
    // vary just the place where the visual sits.
    static std::shared_ptr<Data::Effect> Poison(EffectProjectilePosition where)
    {
        auto row = Row(EffectType::PassiveOverTime, PropertyType::HP, -1);
        row->duration = 10;
        row->stackCount = 3;
        row->rocket = "poison";
        row->rocketPosition = where;
        return row;
    }
    // The skill is built without a caster. Markers and brains are handed the raw pointer, so the
    // caller has to keep the shared pointer alive for as long as they use it.
    static std::shared_ptr<BattleSkill> AimedSkill(Data::SkillTargeting targeting, const std::string& marker)
    {
        auto info = std::make_shared<Data::Skill>();
        info->id = "meteor";
        info->targeting = targeting;
        info->rocketTargetingEffect = marker;
        return std::make_shared<BattleSkill>(info, nullptr);
    }
};

TEST_F(ProjectileBases, AMarkerParksUntilPlacedAndKeepsItsSkillWhenDisabled)
{
    auto* pool = ObjectPoolSkillTargetingProjectile::Instance();
    SkillTargetingProjectile* marker = pool->Pool("ring");
    ASSERT_NE(marker, nullptr);
    auto first = AimedSkill(Data::SkillTargeting::Point, "ring");
    auto second = AimedSkill(Data::SkillTargeting::Target, "ring");
    marker->Enable(first.get());
    EXPECT_TRUE(marker->Active());
    EXPECT_TRUE(marker->GetObject()->ActiveSelf());
    // Enabling switches the marker on before it has a point to show, so it waits far away from the
    // field until it is placed.
    EXPECT_EQ(marker->GetObject()->Position(), Vector3(1000, 1000, 1000));
    EXPECT_EQ(marker->skill(), first.get());
    marker->Disable(true);
    EXPECT_FALSE(marker->Active());
    EXPECT_FALSE(marker->GetObject()->ActiveSelf());
    // Disabling does not clear the skill, so the skill has to outlive the marker's use of it and
    // not merely its active phase.
    EXPECT_EQ(marker->skill(), first.get());
    marker->Enable(second.get());
    // Enabling replaces the old skill directly; the marker needs no trip through the pool in
    // between.
    EXPECT_EQ(marker->skill(), second.get());
    marker->Disable(false);
    pool->Push(marker);
}

TEST_F(ProjectileBases, AUnitAimingAPointSkillHoldsItsMarkerUntilTheSkillIsLetGo)
{
    BattleUnit* unit = Spawn();
    auto* pool = ObjectPoolSkillTargetingProjectile::Instance();
    for (auto targeting : {Data::SkillTargeting::AutoSelf, Data::SkillTargeting::Free})
    {
        auto plain = AimedSkill(targeting, "ring");
        // The pick is set first because the callback takes no argument and has to find the skill
        // on the brain.
        unit->Brain()->SetPickedSkill(plain.get());
        unit->Brain()->Callback_OnPickSkill();
        EXPECT_EQ(unit->Targeting(), nullptr) << "no marker without a point or a target to aim at";
        EXPECT_FALSE(unit->WaitingForTargeting());
    }
    auto aimed = AimedSkill(Data::SkillTargeting::Point, "ring");
    unit->Brain()->SetPickedSkill(aimed.get());
    unit->Brain()->Callback_OnPickSkill();
    EXPECT_TRUE(unit->WaitingForTargeting());
    SkillTargetingProjectile* marker = unit->Targeting();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->Active());
    EXPECT_EQ(marker->skill(), aimed.get());
    unit->TargetingOnHover(Vector3(1, 0, 4));
    // Hovering moves more than the marker: the brain receives the same point as its target point.
    EXPECT_EQ(unit->Brain()->TargetPoint, Vector3(1, 0, 4));

    unit->Brain()->Callback_OnUnPickSkill();
    EXPECT_EQ(unit->Targeting(), nullptr);
    // The marker can still be inspected after the unit let go of it, because the pool keeps the
    // object instead of destroying it.
    EXPECT_FALSE(marker->Active());
    EXPECT_EQ(pool->StoredCount("ring"), 1);

    // A unit disposed while aiming gives its marker back.
    unit->Brain()->Callback_OnPickSkill();
    // The skill is not picked anew here. The unpick callback gave back the marker but left the
    // pick on the brain, so the pick callback can start aiming again.
    ASSERT_NE(unit->Targeting(), nullptr);
    EXPECT_EQ(pool->StoredCount("ring"), 0);
    unit->Dispose();
    EXPECT_EQ(pool->StoredCount("ring"), 1);
}

TEST_F(ProjectileBases, AnEffectVisualSitsWhereItsDefinitionSaysAndGoesBackInactive)
{
    BattleUnit* unit = Spawn(Monster("tall"));
    // The Center case below depends on this value, half of the capsule height: 1.6 / 2 = 0.8.
    ASSERT_FLOAT_EQ(unit->Extents().y, 0.8f);
    auto* pool = ObjectPoolSkillEffectProjectile::Instance();
    // The expected parent and local offset for a position. Center has no anchor of its own: it
    // uses the bottom anchor raised by the unit's Extents Y.
    struct Case
    {
        EffectProjectilePosition where;
        Engine::Object* parent;
        Vector3 local;
    };
    for (const Case& c : {Case{EffectProjectilePosition::Bottom, unit->TransformEffectsBottom(), Vector3()},
                          Case{EffectProjectilePosition::Center, unit->TransformEffectsBottom(), Vector3(0, 0.8f, 0)},
                          Case{EffectProjectilePosition::Top, unit->TransformEffectsTop(), Vector3()}})
    {
        SCOPED_TRACE(static_cast<int>(c.where));
        auto effect = std::static_pointer_cast<BattleEffectLinked>(Make(Poison(c.where)));
        // The number names the slot, and the PutOff below must give the same one to release it.
        effect->PutOn(*unit->Brain(), 1);
        ASSERT_EQ(effect->Projectiles().size(), 1u);
        EffectProjectile* visual = effect->Projectiles().begin()->second.Get();
        ASSERT_NE(visual, nullptr);
        EXPECT_TRUE(visual->isOn());
        EXPECT_EQ(visual->effect(), effect.get());
        EXPECT_EQ(visual->target(), unit->Brain());
        EXPECT_EQ(visual->GetObject()->Parent(), c.parent);
        // From the second case on this is the same visual as before, so a leftover offset from
        // Center would show up in Top.
        EXPECT_EQ(visual->GetObject()->LocalPosition(), c.local);
        EXPECT_EQ(visual->GetObject()->LocalScale(), Vector3::One());
        effect->PutOff(*unit->Brain(), 1);
        EXPECT_FALSE(visual->isOn());
        EXPECT_FALSE(visual->GetObject()->ActiveSelf());
        EXPECT_EQ(visual->GetObject()->Parent(), pool->GetObject());
        EXPECT_EQ(pool->StoredCount("poison"), 1);
        EXPECT_TRUE(effect->Projectiles().empty());
    }

    // Custom: the visual stays where the pool left it, with rotation reset and scale 1.
    EffectProjectile* stored = pool->GetObject()->GetComponentInChildren<EffectProjectile>(true);
    // Odd values are planted on the stored visual so that the test can tell what taking it resets:
    // the position survives, while scale and rotation do not.
    stored->GetObject()->SetLocalPosition(Vector3(3, 2, 1));
    stored->GetObject()->SetLocalScale(Vector3(2, 2, 2));
    stored->GetObject()->SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    auto custom = std::static_pointer_cast<BattleEffectLinked>(Make(Poison(EffectProjectilePosition::Custom)));
    custom->PutOn(*unit->Brain(), 1);
    ASSERT_EQ(custom->Projectiles().size(), 1u);
    EffectProjectile* visual = custom->Projectiles().begin()->second.Get();
    EXPECT_EQ(visual, stored);
    // With Custom the visual stays a child of the pool even while it is on, so its parent does not
    // show whether it is in use.
    EXPECT_EQ(visual->GetObject()->Parent(), pool->GetObject());
    EXPECT_EQ(visual->GetObject()->LocalPosition(), Vector3(3, 2, 1));
    EXPECT_EQ(visual->GetObject()->LocalScale(), Vector3::One());
    EXPECT_EQ(visual->GetObject()->LocalRotation(), Engine::Quaternion::Identity());
    custom->PutOff(*unit->Brain(), 1);
}

TEST_F(ProjectileBases, AUnitShowsOneVisualPerEffectIdWhileItCarriesASlotOfIt)
{
    BattleUnit* unit = Spawn();
    auto* pool = ObjectPoolSkillEffectProjectile::Instance();
    // Two towers with the same skill: two effect instances of one definition share the id.
    auto row = Poison(EffectProjectilePosition::Bottom);
    auto a = std::static_pointer_cast<BattleEffectLinked>(Make(row));
    auto b = std::static_pointer_cast<BattleEffectLinked>(Make(row));
    ASSERT_EQ(a->ID(), b->ID());
    // The count is taken beforehand and compared with at least one more, because the effects may
    // add handlers of their own.
    const size_t ticks = TimeManager::OnUpdateEffects.Count();
    a->PutOn(*unit->Brain(), 1);
    b->PutOn(*unit->Brain(), 2);
    a->PutOn(*unit->Brain(), 3);
    // Slots 1 and 3 belong to a and slot 2 to b, which makes three slots on one unit but a single
    // visual, since the shared id decides.
    EXPECT_EQ(a->Projectiles().size(), 1u);
    EXPECT_EQ(unit->TransformEffectsBottom()->GetComponentsInChildren<EffectProjectile>().size(), 1u);
    EXPECT_GE(TimeManager::OnUpdateEffects.Count(), ticks + 1) << "the visual hears the effect tick";

    a->PutOff(*unit->Brain(), 1);
    b->PutOff(*unit->Brain(), 2);
    // Slots 1 and 2 are off and slot 3 is still on. The visual goes back with the last slot of the
    // id, not with the first instance that lets go.
    EXPECT_EQ(a->Projectiles().size(), 1u) << "one slot still on";
    a->PutOff(*unit->Brain(), 3);
    EXPECT_TRUE(a->Projectiles().empty());
    EXPECT_EQ(pool->StoredCount("poison"), 1);

    // A unit that dies takes its visual off with its slots.
    a->PutOn(*unit->Brain(), 4);
    // The stored visual is out again, 1 - 1 = 0, so the count of 1 after the kill can only come
    // from its return. No PutOff is called for slot 4.
    EXPECT_EQ(pool->StoredCount("poison"), 0);
    unit->Brain()->Kill();
    EXPECT_EQ(pool->StoredCount("poison"), 1);
    EXPECT_TRUE(a->Projectiles().empty());
}

TEST_F(ProjectileBases, ASpawnVisualAndASceneSpawnerInitialiseTheirUnits)
{
    MonsterSpawnEffect* visual = ObjectPoolMonsterSpawnEffect::Instance()->Pool("puff");
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->id, "puff");
    visual->monsterID = "imp";
    visual->position = Vector3(2, 0, 7);
    visual->team = static_cast<int32_t>(Data::TeamMember::Monsters);
    visual->monsterLevel = 4;
    visual->lifeSpan = 3;
    BattleUnit* reported = nullptr;
    // The handler has to be set before Spawn, which calls it before returning. The same unit is
    // then handed to the caller as the result.
    visual->OnSpawn = [&](BattleUnit* unit)
    {
        EXPECT_TRUE(unit->Initialized()) << "reported once initialised";
        reported = unit;
    };
    visual->OnStart();
    BattleUnit* unit = visual->Spawn();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(reported, unit);
    EXPECT_EQ(unit->Trans()->Position(), Vector3(2, 0, 7));
    EXPECT_EQ(unit->Brain()->info()->id, "imp");
    EXPECT_EQ(unit->Brain()->Team(), Data::TeamMember::Monsters);
    EXPECT_EQ(unit->Brain()->Level(), 4);
    EXPECT_FLOAT_EQ(unit->LifeSpan(), 3);
    visual->Return();
    ObjectPoolMonsterSpawnEffect::Instance()->Push(visual);

    constexpr const char* scene = R"({"name":"Spawners","objects":[
      {"name":"Spawner","position":{"x":4,"y":0,"z":-2},
       "components":[{"type":"BattleMonsterSpawner","fields":{"monsterID":{"value":"orc","type":100,"fixedType":true},"team":1}}]}]})";
    // The spawner gets its monster and team from the scene text. Level and life span are not given
    // there, which is why the placed unit ends up with 0 for both.
    ASSERT_TRUE(Kelvo::Content::ObjectTreeData::RegisterScene(*runtime, "Spawners", scene, "Spawners.scene"));
    ASSERT_NE(runtime->LoadScene("Spawners", Engine::LoadSceneMode::Additive), nullptr);
    auto* spawner = runtime->FindComponentOfType<BattleMonsterSpawner>();
    ASSERT_NE(spawner, nullptr);
    // No step runs between loading and this line, so the spawner must have placed its unit during
    // the load.
    BattleUnit* placed = spawner->Spawned();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetObject()->Name(), "orc");
    EXPECT_EQ(placed->GetObject()->Parent(), spawner->GetObject());
    // The unit sits under the spawner object and so shares its position.
    EXPECT_EQ(placed->Trans()->Position(), Vector3(4, 0, -2));
    ASSERT_TRUE(placed->Initialized());
    EXPECT_EQ(placed->Brain()->info()->id, "orc");
    EXPECT_EQ(placed->Brain()->Team(), Data::TeamMember::Monsters);
    EXPECT_EQ(placed->Brain()->Level(), 0);
    // The brain's parent is a different relation from the object tree: the unit's object hangs
    // under the spawner, yet its brain has no parent.
    EXPECT_EQ(placed->Brain()->Parent(), nullptr);
    EXPECT_FLOAT_EQ(placed->LifeSpan(), 0);
}

} // namespace
