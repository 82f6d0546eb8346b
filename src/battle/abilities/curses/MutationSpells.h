#pragma once
// The presence of level mutations on the battlefield, cast at battle setup by
// a mutation's effect of kind Skill whose skill names one of these templates:
// - Orlun_MutationFogOfWar: a bank of fog grows from past the field's far
//   (spawn) edge toward the towers and stays until the level stops or its
//   caster dies; monsters inside get the skill's area effects, and weak ones
//   (displayed power below ignoreByTowersForPowerBelow) cannot be targeted by
//   towers while inside. Its end gives back every hide it made.
// - Orlun_MutationHealExplosion: a one-shot burst that, one frame and
//   "healDelay" seconds after the cast, puts the skill's effects on the
//   monsters in its circle; it lasts its particle system's duration, so a
//   delay longer than that applies nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/abilities/strikes/StrikeSpells.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Ravik::Battle::Abilities
{

class Orlun_MutationFogOfWar : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_MutationFogOfWar";

    Orlun_MutationFogOfWar() = default;
    Orlun_MutationFogOfWar(const Orlun_MutationFogOfWar& other) = default;

    std::string particles;
    std::string boxCollider;
    int32_t ignoreByTowersForPowerBelow = 4;
    float positionZOffset = 1;
    float fieldWidthAddition = 1;
    float fieldDepth = 4;
    // A time of 0 or less is the full fog at once.
    float fillDuration = 3;
    float particlesCount = 40;

    // The monsters it keeps from the towers now, in the order it hid them.
    std::vector<BattleCore::BattleMonster*> Hidden() const;
    // The depth the fog has reached.
    float Depth() const { return depth; }

    void OnDestroyed() override;

    KELVO_RECORD_DERIVED(Orlun_MutationFogOfWar, StrikeProjectile, KELVO_FIELD(collisions),
                         KELVO_FIELD(particles), KELVO_FIELD(boxCollider),
                         KELVO_FIELD(ignoreByTowersForPowerBelow), KELVO_FIELD(positionZOffset),
                         KELVO_FIELD(fieldWidthAddition), KELVO_FIELD(fieldDepth), KELVO_FIELD(fillDuration),
                         KELVO_FIELD(particlesCount))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    Engine::Routine coAnimate();
    void SetDepth(float value);
    void MonsterEnter(BattleCore::BattleMonster* monster);
    void MonsterExit(BattleCore::BattleMonster* monster);
    void DeathFinalAny(BattleCore::BattleMonster* dead);
    // Undoes its hide of the monster, if it made one.
    void Reveal(BattleCore::BattleMonster* monster);

    float depth = 0;
    std::vector<Engine::Handle<BattleCore::BattleMonster>> hidden;
    Engine::ListenerId deathFinal = 0;
};

class Orlun_MutationHealExplosion : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_MutationHealExplosion";
    static constexpr const char* HealDelayKey = "healDelay";

    Orlun_MutationHealExplosion() = default;
    Orlun_MutationHealExplosion(const Orlun_MutationHealExplosion& other) = default;

    std::string sphereCollider;
    std::string particles;
    float healDelay = 0;
    float particlesRadiusAmplifier = 1;

    // Whether its effects have been put on in this launch.
    bool Applied() const { return applied; }

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_MutationHealExplosion, StrikeProjectile, KELVO_FIELD(collisions),
                         KELVO_FIELD(sphereCollider), KELVO_FIELD(particles),
                         KELVO_FIELD(particlesRadiusAmplifier))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchInit() override;
    void LaunchStart() override;

  private:
    Engine::Routine coHeal(float delay);
    bool applied = false;
};

// Registers the level mutations' classes under their names (part of
// RegisterCurseSpells).
void RegisterMutationSpells();

} // namespace Ravik::Battle::Abilities
