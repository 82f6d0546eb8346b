#pragma once
// The tower cards: skills the player casts onto a tower (the tower's unit is
// the launch target; the rocket type attaches the object to it).
//
// Orlun_TowerQuadDamage gives the card's damageAmplifier to the card's
// SkillParameter synergy items named by proxyProjectileParamName, puts the
// card's effects on the tower, resets its Main cooldown, sets "instantReset"
// on its skin and runs its AI at once; the first Main-skill shot launched
// after that carries the factor, its launch takes the effects off again, and
// the card ends rocketLifeSpan after the cast (not after the shot).
// Orlun_TowerPower shows a hammer whose animation event "ApplyEffects" puts
// the effects on, copies the hammer proxy's scale onto the tower each frame
// and ends after rocketLifeSpan. Orlun_TowerFrenzy puts the effects on at
// once and ends after rocketLifeSpan, leaving them to their durations.
// Orlun_TowerTurn lets the tower AI turn toward other lanes while its own is
// empty (HasTowerTurnEffect) until the projectile is ended from outside.

#include <string>

#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{
class BattleUnitAIHelper;
}

namespace Ravik::Battle::Abilities
{

class Orlun_TowerQuadDamage : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_TowerQuadDamage";
    static constexpr const char* DamageAmplifierKey = "damageAmplifier";
    // The tower skin's trigger that cuts its attack short, so it fires at once.
    static constexpr const char* InstantResetTrigger = "instantReset";
    static constexpr const char* LaunchEndCall = "LaunchEnd";

    Orlun_TowerQuadDamage() = default;
    Orlun_TowerQuadDamage(const Orlun_TowerQuadDamage& other)
        : SkillCastProjectile(other), vfx(other.vfx), proxyProjectileParamName(other.proxyProjectileParamName)
    {
    }
    ~Orlun_TowerQuadDamage() override;

    // Editor: the visual shown on the tower while the card acts.
    std::string vfx;
    std::string proxyProjectileParamName = DamageAmplifierKey;
    // Projectile parameter.
    float damageAmplifier = 0;
    float startTime = 0;

    static void RegisterParameters();

    void OnCreate() override;

    KELVO_RECORD_DERIVED(Orlun_TowerQuadDamage, SkillCastProjectile, KELVO_FIELD(vfx),
                         KELVO_FIELD(proxyProjectileParamName))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void OnTowerLaunch(BattleCore::SkillCastProjectile* projectile);
    void Unsubscribe();

    Engine::Handle<Engine::Object> vfxNode;
    Engine::Handle<BattleCore::BattleMonster> tower;
    Engine::ListenerId launchListener = 0;
};

class Orlun_TowerPower : public BattleCore::SkillCastProjectile, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = "Orlun_TowerPower";
    // The hammer animation's event at the blow, and the trigger that swings it.
    static constexpr const char* ApplyEffectsEvent = "ApplyEffects";
    static constexpr const char* BlowTrigger = "blow";

    Orlun_TowerPower() = default;
    Orlun_TowerPower(const Orlun_TowerPower& other)
        : SkillCastProjectile(other), hammer3D(other.hammer3D), targetProxy(other.targetProxy)
    {
    }

    // Editor: the hammer visual, and the node whose scale its animation drives.
    std::string hammer3D;
    std::string targetProxy;

    // Puts the card's effects on the tower (the hammer's blow).
    void ApplyEffects();

    void OnCreate() override;
    void OnFrame() override;
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD_DERIVED(Orlun_TowerPower, SkillCastProjectile, KELVO_FIELD(hammer3D), KELVO_FIELD(targetProxy))

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Engine::Handle<Engine::Object> hammer;
    Engine::Handle<Engine::Object> proxy;
    Engine::Handle<Engine::Object> transTarget;
};

class Orlun_TowerFrenzy : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_TowerFrenzy";

    Orlun_TowerFrenzy() = default;
    Orlun_TowerFrenzy(const Orlun_TowerFrenzy& other) : SkillCastProjectile(other) {}

    KELVO_RECORD_DERIVED(Orlun_TowerFrenzy, SkillCastProjectile)

  protected:
    void LaunchStart() override;
};

class Orlun_TowerTurn : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_TowerTurn";

    Orlun_TowerTurn() = default;
    Orlun_TowerTurn(const Orlun_TowerTurn& other) : SkillCastProjectile(other) {}

    KELVO_RECORD_DERIVED(Orlun_TowerTurn, SkillCastProjectile)

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Engine::Handle<BattleCore::BattleUnitAIHelper> helper;
};

} // namespace Ravik::Battle::Abilities
