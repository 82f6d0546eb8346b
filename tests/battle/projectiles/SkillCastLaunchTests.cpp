// Casts whose skill has a projectile, end to end: the unit casts, the skill
// takes the shot from its pool, the installed launcher launches it, it flies
// on the physics step, hits through the skill and goes back to its pool.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/support/HomingShot.h"
#include "battle/support/UnitFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSlots.h"
#include "platform/engine/Object.h"

namespace
{

using namespace BattleCore;
using BattleTest::HomingShot;
using Data::EffectType;
using Data::PropertyType;
using Data::SkillTarget;
using Data::SkillTargeting;

constexpr const char* ShotName = "homing";

struct Launches : BattleTest::UnitFixture
{
    void SetUp() override
    {
        HomingShot::Register();
        extraTemplates[std::string("Maelon/Templates/Projectiles_SkillCast/") + ShotName] =
            std::string(R"({"components":[{"type":")") + HomingShot::ComponentName + R"("}]})";
        UnitFixture::SetUp();
    }
    void TearDown() override
    {
        SkillCastProjectile::ReturnAll();
        UnitFixture::TearDown();
    }
    // A Main sting that homes at 10 a second and burns 4 HP a second for 2 seconds.
    static std::shared_ptr<Data::Monster> Archer()
    {
        auto burn = *Row(EffectType::PassiveOverTime, PropertyType::HP, -4);
        burn.duration = 2;
        burn.target = SkillTarget::Hostile;
        auto sting = SkillDef("sting", SkillTargeting::AutoTarget, SkillTarget::Hostile, {burn});
        sting->rocketType = Data::RocketType::CasterToTarget;
        sting->rocketCastEffect = ShotName;
        sting->rocketMoveSpeed = 10;
        sting->cooldown = 1;
        auto archer = Monster();
        // Over-time damage scales with the caster's DamageOverTime.
        archer->properties.list.emplace_back(PropertyType::DamageOverTime_, 1.0f);
        return WithSlot(archer, Data::SkillSlot::Main, sting);
    }
    int Stored() const { return ObjectPoolSkillCastProjectile::Instance()->StoredCount(ShotName); }
    // Casts the sting at the target and returns the shot it launched.
    SkillCastProjectile* Shoot(BattleUnit& archer, BattleUnit& target)
    {
        archer.Brain()->SetTarget(target.Brain());
        BattleSkill* sting = archer.Brain()->SkillByID("sting");
        sting->ForceResetCooldown();
        archer.CastSkill(sting);
        EXPECT_EQ(SkillCastProjectile::actives().size(), 1u);
        return SkillCastProjectile::actives().empty() ? nullptr : SkillCastProjectile::actives().back();
    }
};

TEST_F(Launches, ACastShotComesFromThePoolHitsThroughTheSkillAndIsReused)
{
    BattleUnit* archer = Spawn(Archer(), Data::TeamMember::Player);
    BattleUnit* orc = Spawn(Monster(), Data::TeamMember::Monsters);
    orc->Trans()->SetPosition(Engine::Vector3(0, 0, 5));
    Step(2);
    BattleMonster& target = *orc->Brain();
    const float hp = target.HPActualFloat();

    SkillCastProjectile* shot = Shoot(*archer, *orc);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->id, ShotName);
    EXPECT_TRUE(shot->InProgress());
    EXPECT_EQ(shot->target(), &target);
    EXPECT_EQ(Stored(), 0);

    Advance(0.25);
    EXPECT_TRUE(shot->InProgress()) << "5 away at 10 a second: under way";
    EXPECT_GT(shot->trans()->Position().z, 1.5f);
    EXPECT_FLOAT_EQ(target.HPActualFloat(), hp);
    Advance(0.35);
    EXPECT_FALSE(shot->InProgress());
    EXPECT_TRUE(shot->InPool());
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(SkillCastProjectile::actives().empty());
    EXPECT_TRUE(archer->Brain()->SkillByID("sting")->Rockets().empty());

    // The burn runs on the effect tick for its 2 seconds, then stops.
    Advance(1);
    const float burnt = target.HPActualFloat();
    EXPECT_LT(burnt, hp);
    Advance(3);
    EXPECT_NEAR(target.HPActualFloat(), hp - 8, 1e-4f);

    // The next cast takes the same shot again.
    EXPECT_EQ(Shoot(*archer, *orc), shot);
    EXPECT_EQ(Stored(), 0);
    Advance(1);
    EXPECT_TRUE(shot->InPool());
}

TEST_F(Launches, AShotEndedBeforeItArrivesHitsNothingAndStillGoesBack)
{
    struct Case
    {
        const char* name;
        bool killTarget; // else the caster dies
    };
    for (const Case c : {Case{"target dies", true}, Case{"caster dies", false}})
    {
        BattleUnit* archer = Spawn(Archer(), Data::TeamMember::Player);
        BattleUnit* orc = Spawn(Monster(), Data::TeamMember::Monsters);
        orc->Trans()->SetPosition(Engine::Vector3(0, 0, 5));
        Step(2);
        BattleMonster* victim = orc->Brain();
        const float hp = victim->HPActualFloat();
        SkillCastProjectile* shot = Shoot(*archer, *orc);
        ASSERT_NE(shot, nullptr) << c.name;
        Advance(0.1);
        (c.killTarget ? orc : archer)->Brain()->Kill();
        Advance(1);
        EXPECT_TRUE(shot->InPool()) << c.name;
        EXPECT_TRUE(SkillCastProjectile::actives().empty()) << c.name;
        if (!c.killTarget)
        {
            EXPECT_FLOAT_EQ(victim->HPActualFloat(), hp) << c.name;
        }
        BattleUnit::DisposeAll();
        Step(200);
    }
}

} // namespace
