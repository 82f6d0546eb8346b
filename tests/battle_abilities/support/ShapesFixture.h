#pragma once
// The targeting shapes and strike spells in the sample battle scene: the first
// sample quest entered from the hub with the abilities registered, its waves
// held and its towers silent, so a test places its own monsters (standing
// still where it puts them) and aims skills of its own from the player's unit
// through the markers and projectiles the sample templates name.

#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/AbilityComponents.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/battle/Skill.h"
#include "platform/engine/Time.h"

namespace AbilitiesTest
{

struct ShapesFixture : FlowTest::WaveFixture
{
    using BattleSkill = BattleCore::BattleSkill;
    using BattleUnit = BattleCore::BattleUnit;
    using SkillCardItem = Ravik::Battle::SkillCardItem;

    void SetUp() override
    {
        WaveFixture::SetUp();
        Ravik::Battle::Abilities::RegisterComponents();
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        Waves()->Pause();
        SilenceTowers();
        SkillCardItem::OverrideCurrentLane(nullptr);
        log.Clear();
    }
    void TearDown() override
    {
        SkillCardItem::OverrideCurrentLane(nullptr);
        skills.clear();
        WaveFixture::TearDown();
    }

    static BattleCore::BattleMonster* Player() { return BattleCore::PlayerController::Instance()->unit->Brain(); }

    // A hostile point skill of the player's aimed through the marker template.
    std::shared_ptr<Data::Skill> Definition(const std::string& marker, float radius, int32_t maxTargets = 0)
    {
        auto skill = std::make_shared<Data::Skill>();
        skill->id = "test_" + marker;
        skill->target = Data::SkillTarget::Hostile;
        skill->targeting = Data::SkillTargeting::Point;
        skill->rocketTargetingEffect = marker;
        skill->radius = radius;
        skill->maxTargets = maxTargets;
        return skill;
    }
    BattleSkill* Skill(std::shared_ptr<Data::Skill> definition)
    {
        skills.push_back(std::make_unique<BattleSkill>(std::move(definition), Player()));
        return skills.back().get();
    }
    // A marker from the pool; null (a failed expectation) when the template
    // does not carry a T.
    template <typename T> T* Marker(const std::string& name)
    {
        BattleCore::SkillTargetingProjectile* marker = BattleCore::ObjectPoolSkillTargetingProjectile::Instance()->Pool(name);
        EXPECT_NE(marker, nullptr) << name;
        T* shape = dynamic_cast<T*>(marker);
        EXPECT_NE(shape, nullptr) << name << " carries no such shape";
        return shape;
    }
    static void Return(BattleCore::SkillTargetingProjectile* marker)
    {
        BattleCore::ObjectPoolSkillTargetingProjectile::Instance()->Push(marker);
    }
    // A goblin of the monsters' team standing at the point.
    BattleUnit* MonsterAt(Engine::Vector3 point, const char* monster = FlowTest::GoblinId)
    {
        BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetPosition(point);
        unit->Initialize(Monster(monster), Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
        unit->SetForceLockPosition(true);
        return unit;
    }
    // Steps frames until the battle clock has moved that far.
    void Seconds(double seconds)
    {
        const double end = Engine::Time::TimeSinceStart() + seconds - 1e-9;
        while (Engine::Time::TimeSinceStart() < end)
            Frame();
    }
    // The contacts of a move are reported on the next physics step.
    void Settle() { Frame(2); }
    // The aim on a lane at a point.
    static void AimAt(BattleCore::SkillTargetingProjectile& marker, BattleCore::LaneController* lane,
                      Engine::Vector3 point)
    {
        SkillCardItem::OverrideCurrentLane(lane);
        SkillCardItem::OverrideCurrentHitPoint(point);
        marker.SetPosition(point);
    }

    std::vector<std::unique_ptr<BattleSkill>> skills;
};

} // namespace AbilitiesTest
