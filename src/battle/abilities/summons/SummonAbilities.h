#pragma once
// Monster abilities that bring monsters onto the battlefield through their
// skill's summon effects (rows of the skill, by index):
// - Orlun_DragonEggSpawn: an egg flies from the caster's spawn bone to the
//   cast point; row 0 summons the egg monster there, whose skin events hatch
//   it (101 kills it and marks the hatching, 102 summons row 1) or tell it was
//   destroyed (103); the launch ends endDelay after the egg's death clip.
// - Orlun_GolemDeathSummon: a passive that arms the caster skin's death branch
//   ("hasSummonOnDeath"); the branch's event 101 unloads the body and summons
//   every summon row ahead of it, one by one, then disposes the unit.
// - Orlun_SkullNecromantSummon: summons every summon row ahead of the caster
//   with one spawn particle copy per summon; ends once the copies are done.
// - Orlun_MonsterSummonerBossSummon: one monster of row 0 on every lane.
// - Orlun_MonsterSummonerSummon: one monster of row 0 just ahead.
// - Orlun_SummonerGhostSetup: nothing beyond what every cast does.
// Template references are paths below the projectile (empty: the projectile).
// A skill without the summon rows it needs, a skin without its events and a
// flight that cannot be paced are content errors: the content build refuses
// them, and at run time the launch logs and ends with nothing summoned.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/abilities/summons/SummonNames.h"
#include "battle/abilities/summons/SummonSupport.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "config/enums/AnimationEventType.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class ParticleSystem;
}

namespace BattleCore
{
class BattleMonster;
class BattleUnit;
class BattleUnitSkin3D;
} // namespace BattleCore

namespace Ravik::Battle::Abilities
{

class Orlun_DragonEggSpawn : public SummonProjectile
{
  public:
    static constexpr const char* ComponentName = SummonNames::DragonEggSpawn;
    // {0} the skill id, {1} the speed.
    static constexpr const char* NoFlySpeedText = "Orlun_DragonEggSpawn[{0}]: flySpeed {1} is not above 0; it ends.";
    // {0} the skill id, {1} the row.
    static constexpr const char* NoSummonRowText =
        "Orlun_DragonEggSpawn[{0}]: effect {1} is not a summon effect; it ends with nothing summoned.";
    // {0} the skill id.
    static constexpr const char* NoEggSkinText = "Orlun_DragonEggSpawn[{0}]: the egg has no skin to hatch; it ends.";

    Orlun_DragonEggSpawn() = default;
    Orlun_DragonEggSpawn(const Orlun_DragonEggSpawn& other) = default;

    std::string movable;
    std::string egg;
    std::string eggRenderer;
    std::string particlesSpawn;
    std::string sfxLanding;
    std::string sfxDeath;
    float endDelay = 2;
    Engine::Curve curveMoveForward = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve curveMoveUp = Engine::Curve::Constant(0, 1, 0);
    float flySpeed = 1;
    Engine::Vector3 eggRotationStart;
    Engine::Vector3 eggRotationEnd{720, 0, 0};
    Engine::Curve curveScale = Engine::Curve::Constant(0, 1, 1);

    BattleCore::BattleMonster* spownedEgg() const { return egged.Get(); }
    bool IsGoingToSpawnBaby() const { return isGoingToSpawnBaby; }

    void Skin_OnEventTriggered(AnimationEventType eventType);
    void Skin_OnDeathAnimEnded();
    void Finish();

    KELVO_RECORD_DERIVED(Orlun_DragonEggSpawn, SummonProjectile, KELVO_FIELD(movable), KELVO_FIELD(egg),
                         KELVO_FIELD(eggRenderer), KELVO_FIELD(particlesSpawn), KELVO_FIELD(sfxLanding),
                         KELVO_FIELD(sfxDeath), KELVO_FIELD(endDelay), KELVO_FIELD(curveMoveForward),
                         KELVO_FIELD(curveMoveUp), KELVO_FIELD(flySpeed), KELVO_FIELD(eggRotationStart),
                         KELVO_FIELD(eggRotationEnd), KELVO_FIELD(curveScale))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    Engine::Routine coFly(Engine::Vector3 from, Engine::Vector3 to, float duration);
    void FlightStep(Engine::Vector3 from, Engine::Vector3 to, float t);
    void Land();
    Engine::Object* Movable() const;
    Engine::Vector3 Landing() const;

    Engine::Handle<BattleCore::BattleMonster> egged;
    Listeners<BattleCore::BattleUnitSkin3D> eggSkin;
    bool isGoingToSpawnBaby = false;
    bool finishing = false;
};

class Orlun_GolemDeathSummon : public SummonProjectile
{
  public:
    static constexpr const char* ComponentName = SummonNames::GolemDeathSummon;
    static constexpr const char* NotSummonText = "Effect is not a summon effect!";
    static constexpr const char* HasSummonOnDeath = SummonNames::HasSummonOnDeath;
    // {0} the skin.
    static constexpr const char* NoBranchText =
        "Orlun_GolemDeathSummon: skin [{0}] has no \"hasSummonOnDeath\" death branch; it ends.";
    static constexpr float UnloadDelay = 0.05f;
    static constexpr float EndDelay = 2;

    Orlun_GolemDeathSummon() = default;
    Orlun_GolemDeathSummon(const Orlun_GolemDeathSummon& other) = default;

    std::string particles;
    float forwardDistanceMin = 1;
    float forwardDistanceMax = 2;
    float forwardWidth = 2;
    float interSummonDelay = 0.25f;

    bool Armed() const { return armed; }
    void Caster_OnSilenced();
    void Skin_OnEventTriggered(AnimationEventType eventType);

    KELVO_RECORD_DERIVED(Orlun_GolemDeathSummon, SummonProjectile, KELVO_FIELD(particles),
                         KELVO_FIELD(forwardDistanceMin), KELVO_FIELD(forwardDistanceMax), KELVO_FIELD(forwardWidth),
                         KELVO_FIELD(interSummonDelay))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    // Arms the caster's skin; a passive is cast before its unit has a skin,
    // so it arms when the unit is initialised.
    void Arm();
    void SetBranch(bool on);
    Engine::Routine coAct();

    Engine::Handle<BattleCore::BattleMonster> caster;
    Listeners<BattleCore::BattleUnitSkin3D> skinEvents;
    Listeners<BattleCore::BattleMonster> casterEvents;
    Listeners<BattleCore::BattleUnit> unitEvents;
    bool armed = false;
    // The death branch has begun: the unit's disposal is the summoning's own.
    bool acting = false;
};

class Orlun_SkullNecromantSummon : public SummonProjectile
{
  public:
    static constexpr const char* ComponentName = SummonNames::SkullNecromantSummon;
    static constexpr const char* NotSummonText = Orlun_GolemDeathSummon::NotSummonText;

    Orlun_SkullNecromantSummon() = default;
    Orlun_SkullNecromantSummon(const Orlun_SkullNecromantSummon& other);

    std::string sampleSummonEffect;
    float forwardDistanceMin = 1;
    float forwardDistanceMax = 2;
    float forwardWidth = 2;

    // A copy of the sample effect: the last idle one, else a new one.
    Engine::ParticleSystem* Pool();
    void Push(Engine::ParticleSystem* effect);
    size_t ActiveCount() const { return actives.size(); }
    size_t IdleCount() const { return stack.size(); }

    KELVO_RECORD_DERIVED(Orlun_SkullNecromantSummon, SummonProjectile, KELVO_FIELD(sampleSummonEffect),
                         KELVO_FIELD(forwardDistanceMin), KELVO_FIELD(forwardDistanceMax),
                         KELVO_FIELD(forwardWidth))

  protected:
    void LaunchStart() override;
    void EffectsUpdate(float deltaTime) override;
    void CleanUp() override;

  private:
    std::vector<Engine::Handle<Engine::ParticleSystem>> stack;
    std::vector<Engine::Handle<Engine::ParticleSystem>> actives;
};

class Orlun_MonsterSummonerBossSummon : public SummonProjectile
{
  public:
    static constexpr const char* ComponentName = SummonNames::SummonerBossSummon;
    static constexpr const char* NoSummonText = "Summon effect NOT found!";

    Orlun_MonsterSummonerBossSummon() = default;
    Orlun_MonsterSummonerBossSummon(const Orlun_MonsterSummonerBossSummon& other) = default;

    float offsetZMin = 0.5f;
    float offsetZMax = 0.5f;

    static void RegisterParameters();
    KELVO_RECORD_DERIVED(Orlun_MonsterSummonerBossSummon, SummonProjectile)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
};

class Orlun_MonsterSummonerSummon : public SummonProjectile
{
  public:
    static constexpr const char* ComponentName = SummonNames::SummonerSummon;
    static constexpr const char* NoSummonText = Orlun_MonsterSummonerBossSummon::NoSummonText;

    Orlun_MonsterSummonerSummon() = default;
    Orlun_MonsterSummonerSummon(const Orlun_MonsterSummonerSummon& other) = default;

    float offsetZ = 0.5f;

    static void RegisterParameters();
    KELVO_RECORD_DERIVED(Orlun_MonsterSummonerSummon, SummonProjectile)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
};

class Orlun_SummonerGhostSetup : public SummonProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_SummonerGhostSetup";

    Orlun_SummonerGhostSetup() = default;
    Orlun_SummonerGhostSetup(const Orlun_SummonerGhostSetup& other) = default;

    KELVO_RECORD_DERIVED(Orlun_SummonerGhostSetup, SummonProjectile)

  protected:
    void LaunchStart() override;
};

// Registers the summon abilities and the boss entrances under their class names.
void RegisterSummonAbilities();

} // namespace Ravik::Battle::Abilities
