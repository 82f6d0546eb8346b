#pragma once
// The monster auras, shouts, self-buffs and heals in the sample battle scene:
// the shapes fixture's held battle, with skills of the tests' own cast by
// goblins standing where the test puts them, launching the sample cast
// templates; silences laid and lifted by a skill of the player's; heals and
// hits counted per monster.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/abilities/auras/MonsterAbility.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "config/battle/Skill.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace AbilitiesTest
{

// The sample monsters of these abilities.
inline constexpr const char* AurasBossOgreId = "2b227bd5-4406-59e1-afb4-825ff3b36991";
inline constexpr const char* AurasOgreEliteId = "d5eee9d5-00be-519b-a7e6-ec3e614e04a3";
inline constexpr const char* AurasBossZombieId = "b02ba093-1144-5565-9ff0-cb3d4d3e7e7d";
inline constexpr const char* AurasZombieId = "058625fa-cc76-5271-a616-078587083afe";
inline constexpr const char* AurasBossDemonId = "ae8cf81f-d01a-5035-93bc-2de130d6c022";
inline constexpr const char* AurasDemonId = "f0de03a1-41c0-500f-abbe-2e16c8d5cc9a";
inline constexpr const char* AurasShamanId = "b4dc09b8-d9c7-52df-bdda-2ff582383e0b";
inline constexpr const char* AurasShamanDrumsId = "999b1948-816e-5ba5-88b1-eec4d95de6a9";
inline constexpr const char* AurasBotShieldId = "6e2d3a8a-a304-5169-9646-fda588b1feaa";
inline constexpr const char* AurasBossSwiftId = "2cf53a9e-268d-5e08-9dfb-72f91deaaa54";
inline constexpr const char* AurasBossManaId = "dfdea67e-3bd7-5f2a-a840-84862221e8c5";
inline constexpr const char* AurasCritterId = "7199a27b-dcd9-575c-bcbe-0ca32f7ffaf6";
inline constexpr const char* AurasDryadId = "b26d2ee4-a1b5-5397-bdaf-c07e0ad09a42";

struct AurasFixture : ShapesFixture
{
    using BattleMonster = BattleCore::BattleMonster;

    void SetUp() override
    {
        ShapesFixture::SetUp();
        NoEvasion();
    }
    void TearDown() override
    {
        BattleCore::SkillCastProjectile::ReturnAll();
        ShapesFixture::TearDown();
    }

    // One effect row: a move-speed bonus of the given kind on anyone.
    static Data::Effect Row(Data::EffectType type, Data::PropertyType property = Data::PropertyType::MoveSpeed,
                            float value = 1, float duration = 100)
    {
        Data::Effect row;
        row.type = type;
        row.property = property;
        row.target = Data::SkillTarget::All;
        row.value = value;
        row.duration = duration;
        return row;
    }
    static Data::Effect Passive() { return Row(Data::EffectType::Passive); }
    static Data::Effect Collision() { return Row(Data::EffectType::ImmediateTemporal); }
    static Data::Effect Heal() { return Row(Data::EffectType::Immediate, Data::PropertyType::HP, 0.1f, 0); }

    // A monster skill launching the cast template, with the effect rows.
    static std::shared_ptr<Data::Skill> Ability(const std::string& rocket, std::vector<Data::Effect> effects,
                                                Data::RocketType type = Data::RocketType::OnCaster, float radius = 2)
    {
        auto skill = std::make_shared<Data::Skill>();
        skill->id = "test_" + rocket;
        skill->target = Data::SkillTarget::Friendly_Self;
        skill->targeting = Data::SkillTargeting::AutoSelf;
        skill->rocketCastEffect = rocket;
        skill->rocketType = type;
        skill->radius = radius;
        skill->rocketLifeSpan = 3;
        skill->rocketMoveSpeed = 5;
        skill->maxTargets = 3;
        skill->effects = std::move(effects);
        return skill;
    }
    BattleSkill* Of(BattleUnit* caster, std::shared_ptr<Data::Skill> definition)
    {
        skills.push_back(std::make_unique<BattleSkill>(std::move(definition), caster->Brain()));
        return skills.back().get();
    }
    // Cast on the target (the caster itself by default); the launched
    // projectile as T (even one that ended at once), or null (a failed
    // expectation).
    template <typename T> T* Launch(BattleSkill* skill, BattleUnit* target = nullptr)
    {
        BattleCore::SkillCastProjectile* launched = nullptr;
        BattleMonster* caster = skill->Caster();
        const Engine::ListenerId id =
            caster->OnSkillProjectileLaunchInitialized.Add([&](BattleCore::SkillCastProjectile* p) { launched = p; });
        skill->Cast(target ? target->Brain() : caster);
        caster->OnSkillProjectileLaunchInitialized.Remove(id);
        EXPECT_NE(launched, nullptr) << skill->ID() << " launched nothing";
        T* projectile = dynamic_cast<T*>(launched);
        EXPECT_NE(projectile, nullptr) << skill->ID();
        return projectile;
    }
    static bool Out(const BattleCore::SkillCastProjectile* projectile)
    {
        return projectile && projectile->GetObject()->ActiveSelf();
    }
    static bool Affected(const BattleUnit* unit, const BattleSkill* skill)
    {
        return unit->Brain()->IsAffectedBySkill(skill->ID());
    }

    // Whether the unit carries a slot of one of the skill's effects of that kind.
    static bool Carries(const BattleUnit* unit, const BattleSkill* skill, Data::EffectType type)
    {
        const BattleMonster* m = unit->Brain();
        auto match = [&](const BattleCore::BattleEffectSlot& slot)
        { return slot.effect && slot.effect->ParentSkill() == skill && slot.effect->type() == type; };
        for (int32_t i = 0; i < m->EffectsPassiveCount(); ++i)
            if (match(m->GetEffectPassiveAt(i))) return true;
        for (int32_t i = 0; i < m->EffectsLinkedCount(); ++i)
            if (match(m->GetEffectLinkedAt(i))) return true;
        return false;
    }

    // A sample monster spawned by the wave director at the start of a lane,
    // walking and casting through its own behaviour.
    BattleUnit* Spawned(const char* id, Lane lane = Lane::Lane_III)
    {
        BattleUnit* unit = Waves()->Spawn(Monster(id), *LaneOf(lane));
        EXPECT_NE(unit, nullptr) << id;
        return unit;
    }
    // The live projectile of class T the unit launched, if any.
    template <typename T> static T* LiveOf(const BattleUnit* caster)
    {
        for (BattleCore::SkillCastProjectile* p : BattleCore::SkillCastProjectile::actives())
            if (T* t = dynamic_cast<T*>(p); t && p->InProgress() && p->skill() && p->skill()->Caster() == caster->Brain())
                return t;
        return nullptr;
    }

    // The one error of a launch ended for what its content lacks.
    void ExpectCannotRun(const char* className, const BattleSkill* skill, const char* missing)
    {
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{Engine::Format(Ravik::Battle::Abilities::MonsterAbility::CannotRunText,
                                                          className, skill->ID(), missing)});
    }

    // A five-second silence of the player's on the unit, and its end.
    void Silence(BattleUnit* unit)
    {
        if (!silence)
        {
            auto definition = std::make_shared<Data::Skill>();
            definition->id = "test_silence";
            definition->target = Data::SkillTarget::Hostile;
            Data::Effect row = Row(Data::EffectType::PassiveTemporal, Data::PropertyType::Silence, 1, 5);
            row.target = Data::SkillTarget::Hostile;
            definition->effects = {row};
            silence = Skill(definition);
        }
        silence->PutOn_NoneCollisionBasedEffects(unit->Brain());
        ASSERT_TRUE(unit->Brain()->IsSilenced());
    }
    void Unsilence(BattleUnit* unit)
    {
        silence->PutOff_NoneCollisionBasedEffects(unit->Brain());
        ASSERT_FALSE(unit->Brain()->IsSilenced());
    }

    // The battle time of every heal a unit gets from now on.
    void CountHeals(BattleUnit* unit)
    {
        BattleMonster* monster = unit->Brain();
        listeners.emplace_back(monster->OnHealed,
                               monster->OnHealed.Add([this, monster](BattleCore::HitInfo*)
                                                     { heals[monster].push_back(Engine::Time::TimeSinceStart()); }));
    }
    size_t Heals(const BattleUnit* unit) { return heals[unit->Brain()].size(); }

    BattleSkill* silence = nullptr;
    std::map<const BattleMonster*, std::vector<double>> heals;
};

} // namespace AbilitiesTest
