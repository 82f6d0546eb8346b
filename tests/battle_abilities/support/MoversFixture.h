#pragma once
// The movement abilities in the sample battle scene: monsters of the test's
// own on the lanes, casting skills of their own that launch the sample
// movement templates, the stages driven by the skin events the test raises.

#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/movement/MovementAbilities.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "config/battle/Skill.h"

namespace AbilitiesTest
{

// The sample monsters that carry the movement abilities.
inline constexpr const char* OrcId = "212f0301-e4fa-5507-b5fa-df9bafc084f6";
inline constexpr const char* SpiderEliteId = "0db54186-59a2-5cac-a92b-89ade8761b7e";
inline constexpr const char* FrogEliteId = "f67880a6-7c6f-5dc8-8062-aa787bf3921d";
inline constexpr const char* MammothId = "718f23cd-ea63-555a-bbb3-a71c3518dbfc";
inline constexpr const char* MushroomEliteId = "46aace72-e593-5c41-bf9c-b642cb437976";
inline constexpr const char* MushroomBossId = "7be1cb88-2c87-5e4d-9209-0448ddf7cb1d";

struct MoversFixture : ShapesFixture
{
    using BattleMonster = BattleCore::BattleMonster;
    using MoverProjectile = Ravik::Battle::Abilities::MoverProjectile;

    void SetUp() override
    {
        ShapesFixture::SetUp();
        NoEvasion();
    }

    // A buff of the monsters' side for a while: what the abilities put on.
    static Data::Effect Buff(float duration = 30)
    {
        Data::Effect row;
        row.type = Data::EffectType::PassiveTemporal;
        row.property = Data::PropertyType::MoveSpeed;
        row.target = Data::SkillTarget::All;
        row.duration = duration;
        row.value = 0.1f;
        return row;
    }
    // A monster skill launching the movement template.
    static std::shared_ptr<Data::Skill> Ability(const std::string& id, const std::string& rocket,
                                                Data::RocketType type, float lifeSpan, float speed = 0)
    {
        auto skill = std::make_shared<Data::Skill>();
        skill->id = "movers_test_" + id;
        skill->target = Data::SkillTarget::Friendly_Self;
        // Aimed as the rocket type is placed: at a point, a monster or the caster.
        skill->targeting = type == Data::RocketType::OnPoint    ? Data::SkillTargeting::Point
                           : type == Data::RocketType::OnTarget ? Data::SkillTargeting::Target
                                                                : Data::SkillTargeting::AutoSelf;
        skill->rocketCastEffect = rocket;
        skill->rocketType = type;
        skill->rocketLifeSpan = lifeSpan;
        skill->rocketMoveSpeed = speed;
        skill->rocketDestroyOnDeath = true;
        return skill;
    }
    BattleSkill* SkillOf(BattleUnit* caster, std::shared_ptr<Data::Skill> definition)
    {
        skills.push_back(std::make_unique<BattleSkill>(std::move(definition), caster->Brain()));
        return skills.back().get();
    }
    // A monster (a goblin unless named) walking its lane from the lane's start.
    BattleUnit* Walker(Lane lane = Lane::Lane_II, const char* monster = GoblinId)
    {
        BattleUnit* unit = Waves()->Spawn(Monster(monster), *LaneOf(lane));
        EXPECT_NE(unit, nullptr);
        Frame(3);
        return unit;
    }
    template <typename T> T* Launched(BattleSkill* skill)
    {
        EXPECT_FALSE(skill->Rockets().empty()) << skill->ID() << " launched nothing";
        if (skill->Rockets().empty()) return nullptr;
        T* projectile = dynamic_cast<T*>(skill->Rockets().back());
        EXPECT_NE(projectile, nullptr);
        return projectile;
    }
    template <typename T> T* CastAt(BattleSkill* skill, Engine::Vector3 point)
    {
        skill->Cast(point);
        return Launched<T>(skill);
    }
    template <typename T> T* CastOn(BattleSkill* skill, BattleMonster* target)
    {
        skill->Cast(target);
        return Launched<T>(skill);
    }
    static void Raise(BattleUnit* unit, AnimationEventType event) { unit->Skin()->Remote_Event(event); }
    static bool Live(const BattleCore::SkillCastProjectile* projectile)
    {
        return projectile && projectile->InProgress() && projectile->GetObject()->ActiveSelf();
    }
    static bool Out(const BattleCore::SkillCastProjectile* projectile)
    {
        return projectile && projectile->GetObject()->ActiveSelf();
    }
    // Which of the unit's switches are in force now, as MoverProjectile's bits.
    static uint32_t Switches(const BattleUnit* unit)
    {
        uint32_t on = 0;
        if (unit->ForceBusy()) on |= MoverProjectile::Busy;
        if (unit->ForceLockPosition()) on |= MoverProjectile::LockPosition;
        if (unit->ForceHideHealthUI()) on |= MoverProjectile::HideHealthUI;
        if (unit->ForceHideNumbers()) on |= MoverProjectile::HideNumbers;
        if (unit->ForceHideEffects()) on |= MoverProjectile::HideEffects;
        if (!unit->Brain()->TowerTargetable()) on |= MoverProjectile::Untargetable;
        if (unit->Navigation() && !unit->Navigation()->Enabled()) on |= MoverProjectile::NavigationOff;
        return on;
    }
    // Every counted switch is at rest (but those the unit holds for itself):
    // one request of each shows, one release clears it.
    static void ExpectBalanced(BattleUnit* unit, uint32_t own = 0)
    {
        EXPECT_EQ(Switches(unit), own);
        unit->SetForceBusy(true);
        unit->SetForceHideHealthUI(true);
        unit->SetForceHideNumbers(true);
        unit->SetForceHideEffects(true);
        unit->SetForceLockPosition(true);
        unit->Brain()->SetTowerTargetable(false);
        EXPECT_EQ(Switches(unit), MoverProjectile::Hidden | (own & MoverProjectile::NavigationOff))
            << "a counter was released twice";
        unit->SetForceBusy(false);
        unit->SetForceHideHealthUI(false);
        unit->SetForceHideNumbers(false);
        unit->SetForceHideEffects(false);
        unit->SetForceLockPosition(false);
        unit->Brain()->SetTowerTargetable(true);
        EXPECT_EQ(Switches(unit), own);
    }
    // The live projectile the unit's Slot1 skill launched, once it has.
    template <typename T> T* SlotProjectile(BattleUnit* unit)
    {
        BattleSkill* skill = unit->Brain() ? unit->Brain()->SkillBySlot(Data::SkillSlot::Slot1) : nullptr;
        if (!skill) return nullptr;
        for (BattleCore::SkillCastProjectile* p : BattleCore::SkillCastProjectile::actives())
            if (p->skill() == skill && p->InProgress())
                if (T* found = dynamic_cast<T*>(p)) return found;
        return nullptr;
    }
    static int32_t AnimInteger(BattleUnit* unit, int32_t hash) { return unit->Skin()->anim()->GetInteger(hash); }
};

} // namespace AbilitiesTest
