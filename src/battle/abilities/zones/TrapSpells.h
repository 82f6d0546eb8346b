#pragma once
// The two player spells whose area acts over time, each on the cast template
// the skill's rocketCastEffect names:
// - Orlun_TrapDamageAOE: a mine laid on the nearest lane (kept 1.5 inside its
//   near end and 0.5 inside its far end) whose blast radius grows from
//   "detonationRadius" to "impactRadius" over "expandDuration" seconds (0: the
//   full radius at once); the first monster touching its small detonation
//   sphere sets it off, and one physics step later it strikes the first
//   maxTargets monsters inside the blast. Untouched it waits until the level
//   stops or its caster's death ends it.
// - Orlun_Blizzard: after a short opening a storm front sweeps once from the
//   battlefield's tower edge to beyond its far edge at the skill's speed,
//   striking each monster it meets once, a short delay after the contact,
//   until maxTargets monsters are struck (a maxTargets of 0 strikes nobody,
//   as the boulder's; the content tool refuses such a skill).
// Template references are paths below the projectile's object.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/abilities/strikes/StrikeSpells.h"
#include "battle/abilities/zones/ZoneSpellNames.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Vector3.h"

namespace Ravik::Battle::Abilities
{

class Orlun_TrapDamageAOE : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = ZoneSpellNames::Trap;
    static constexpr const char* animAct = "Act";
    static constexpr const char* ImpactRadiusKey = ZoneSpellNames::ImpactRadiusKey;
    static constexpr const char* DetonationRadiusKey = ZoneSpellNames::DetonationRadiusKey;
    static constexpr const char* ExpandDurationKey = ZoneSpellNames::ExpandDurationKey;
    // How far inside its lane's near (tower) end and far end a trap lies.
    static constexpr float NearEndMargin = 1.5f;
    static constexpr float FarEndMargin = 0.5f;

    Orlun_TrapDamageAOE() = default;
    Orlun_TrapDamageAOE(const Orlun_TrapDamageAOE& other) = default;

    std::string collisionsDetonate;
    std::string collisionsImpact;
    std::string sphereColliderDetonate;
    std::string sphereColliderImpact;
    std::string animatorMine;
    std::string particlesExplosion;
    std::string transformRadius;
    std::string sfxExplosion;
    float particlesScaleAmplifier = 0.25f;
    // Projectile parameters.
    float impactRadius = 2;
    float detonationRadius = 0.64f;
    float expandDuration = 3;

    bool Detonating() const { return detonating; }
    // The blast sphere's radius now.
    float ImpactRadiusNow() const;
    // The detonation sensor's callback.
    void OnMonsterEnter(BattleCore::BattleMonster* monster);

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_TrapDamageAOE, StrikeProjectile, KELVO_FIELD(collisionsDetonate),
                         KELVO_FIELD(collisionsImpact), KELVO_FIELD(sphereColliderDetonate),
                         KELVO_FIELD(sphereColliderImpact), KELVO_FIELD(animatorMine),
                         KELVO_FIELD(particlesExplosion), KELVO_FIELD(transformRadius), KELVO_FIELD(sfxExplosion),
                         KELVO_FIELD(particlesScaleAmplifier))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    // Onto the nearest lane of the list (the earlier one on a tie).
    void SnapToLane();
    void SetImpactRadius(float r);
    Engine::Routine coLifeCycle();
    Engine::Routine coApplyEffects();
    bool detonating = false;
};

class Orlun_Blizzard : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = ZoneSpellNames::Blizzard;
    // After the sweep the snow settles this long before the end.
    static constexpr float Tail = 1;
    // {0} the skill id, {1} the speed.
    static constexpr const char* NoSpeedText = "Orlun_Blizzard[{0}]: rocketMoveSpeed {1} is not above 0; it ends.";

    Orlun_Blizzard() = default;
    Orlun_Blizzard(const Orlun_Blizzard& other) = default;

    std::string movable;
    std::string particles;
    std::string sfxHit;
    float startMoveDelay = 0.2f;
    float hitDelay = 0.05f;
    float vfxOffsetXMin = 1;
    float vfxOffsetXMax = 2.5f;
    float moveEndAddition = 0.5f;
    float hitVolumeScale = 1;

    // The sensor's callback: a monster met for the first time this sweep.
    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    Engine::Vector3 v1() const { return sweepStart; }
    Engine::Vector3 v2() const { return sweepEnd; }
    int32_t TargetsHit() const { return targetsHit; }
    Engine::Object* Front() const;

    KELVO_RECORD_DERIVED(Orlun_Blizzard, StrikeProjectile, KELVO_FIELD(movable), KELVO_FIELD(collisions),
                         KELVO_FIELD(particles), KELVO_FIELD(sfxHit), KELVO_FIELD(startMoveDelay),
                         KELVO_FIELD(hitDelay), KELVO_FIELD(vfxOffsetXMin), KELVO_FIELD(vfxOffsetXMax),
                         KELVO_FIELD(moveEndAddition), KELVO_FIELD(hitVolumeScale))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    void SetParticlesOffset(float z);
    Engine::Routine CoSequence();
    Engine::Vector3 sweepStart;
    Engine::Vector3 sweepEnd;
    std::vector<Engine::Handle<BattleCore::BattleMonster>> targets;
    int32_t targetsHit = 0;
};

} // namespace Ravik::Battle::Abilities
