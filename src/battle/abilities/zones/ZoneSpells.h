#pragma once
// The zone and crowd-control spells, each on the cast template the skill's
// rocketCastEffect names. None computes damage: each decides who receives the
// skill's effects and when. Inside an area means the current list of the
// class's sensor relay (SkillCastProjectileCollisions: living valid targets).
// - Orlun_SilenceGlobal: a box over the whole field (its tower edge to 4
//   beyond its far edge) putting the skill's effects once on every monster
//   entering it, its silence effect also on the dead monsters' bodies, for
//   the skill's life span; live casts share one player-effect icon.
// - Orlun_AcidPool: a pool keeping its collision-based effects on at most
//   maxTargets monsters inside, refilled (in entering order) when one of them
//   dies; a walk-out frees the place without refilling it.
// - Orlun_Slow: a circle whose collision-based effects last while a monster
//   stands inside.
// - Orlun_Vortex: a circle dragging the walking monsters inside toward its
//   centre ("forcePower", lessened by their push-pull resistance), then a fade.
// - Orlun_Tornado: travels up the aimed lane from its tower end once its
//   appear animation reports event 0, speeding up, pushing and striking each
//   monster it touches once; cast without an aimed lane it ends at once.
// - Orlun_Silence: strikes everyone inside its capsule 0.1 s after launch.
// - Orlun_Poison: strikes the first maxTargets preselected monsters at its
//   animation's event 1 and ends at event 0.
// - Orlun_VampiricBite: strikes the preselected monsters, then its caster.
// - Orlun_CorpseExplosion: after "explosionDelay" and one physics step
//   strikes everyone inside its sphere.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetRef.h"
#include "battle/abilities/strikes/StrikeSpells.h"
#include "battle/abilities/zones/ZoneSpellNames.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{
class BattleEffect;
class LaneController;
} // namespace BattleCore

namespace Ravik::UI
{
class UIPlayerEffect;
}

namespace Ravik::Battle::Abilities
{

class Orlun_SilenceGlobal : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_SilenceGlobal";
    // The box reaches this far beyond the field's far edge.
    static constexpr float FarEdgeAddition = 4;

    Orlun_SilenceGlobal() = default;
    Orlun_SilenceGlobal(const Orlun_SilenceGlobal& other) = default;

    std::string boxCollider;
    std::string transformToScale;
    Kelvo::AssetSystem::SpriteRef playerEffectIcon;
    float scaleAmplifier = 0.2f;

    void OnFrame() override;
    size_t AffectedCount() const { return affectedTargets.size(); }
    int32_t CastId() const { return castId; }

    // Shared by every instance: the casts between their start and end, the
    // icon they share, the newest cast and when it started.
    static int32_t silenceInstancesCount() { return instances; }
    static const std::shared_ptr<UI::UIPlayerEffect>& playerEffect() { return sharedEffect; }
    static Orlun_SilenceGlobal* currentInstance() { return current.Get(); }
    // A battle scene starting or ending: no cast of another scene counts.
    static void ResetStatics();

    KELVO_RECORD_DERIVED(Orlun_SilenceGlobal, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(boxCollider),
                         KELVO_FIELD(transformToScale), KELVO_FIELD(playerEffectIcon), KELVO_FIELD(scaleAmplifier))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    // The silence on (or off) every dead body of the monsters' side.
    void SilenceBodies(bool on);
    static inline int32_t instances = 0;
    static inline std::shared_ptr<UI::UIPlayerEffect> sharedEffect;
    static inline Engine::Handle<Orlun_SilenceGlobal> current;
    static inline double timeOn = 0;
    // Bumped by every reset: a cast counted before it is no longer counted.
    static inline uint32_t generation = 0;
    // Handles: a monster's unit may go back to its pool before the end.
    std::vector<Engine::Handle<BattleCore::BattleMonster>> affectedTargets;
    BattleCore::BattleEffect* silenceEffect = nullptr;
    int32_t castId = 0;
    bool counted = false;
    uint32_t countedIn = 0;
};

class Orlun_AcidPool : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_AcidPool";

    Orlun_AcidPool() = default;
    Orlun_AcidPool(const Orlun_AcidPool& other) = default;
    ~Orlun_AcidPool() override;

    std::string transformArea;
    std::string particleSystem;
    float areaScaleAmplifier = 0.78125f;
    float particlesCooldownDuration = 1;

    // Whether the affected list changed.
    bool MonsterAdd(BattleCore::BattleMonster* monster);
    bool MonsterRemove(BattleCore::BattleMonster* monster);
    const std::vector<BattleCore::BattleMonster*>& AffectedMonsters() const { return affectedMonsters; }
    // Monsters whose death the pool listens to.
    size_t Listening() const { return deathListeners.size(); }

    KELVO_RECORD_DERIVED(Orlun_AcidPool, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(transformArea),
                         KELVO_FIELD(particleSystem), KELVO_FIELD(areaScaleAmplifier),
                         KELVO_FIELD(particlesCooldownDuration))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    void OnMonsterExit(BattleCore::BattleMonster* monster);
    void OnMonsterDeath(BattleCore::BattleMonster* monster);
    void Unlisten(BattleCore::BattleMonster* monster);
    void UnlistenAll();
    Engine::Routine coLifecycle();
    std::vector<BattleCore::BattleMonster*> affectedMonsters;
    std::vector<std::pair<Engine::Handle<BattleCore::BattleMonster>, Engine::ListenerId>> deathListeners;
    int32_t castId = 0;
};

class Orlun_Slow : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_Slow";

    Orlun_Slow() = default;
    Orlun_Slow(const Orlun_Slow& other) = default;

    std::string sphereCollider;
    std::string vfx;
    float vfxScaleAmplifier = 0.8f;

    int32_t CastId() const { return castId; }

    KELVO_RECORD_DERIVED(Orlun_Slow, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(sphereCollider),
                         KELVO_FIELD(vfx), KELVO_FIELD(vfxScaleAmplifier))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    int32_t castId = 0;
};

class Orlun_Vortex : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = ZoneSpellNames::Vortex;
    static constexpr const char* ForcePowerKey = ZoneSpellNames::ForcePowerKey;

    Orlun_Vortex() = default;
    Orlun_Vortex(const Orlun_Vortex& other) = default;

    std::string sphereCollider;
    std::string particles;
    float particlesScaleAmplifier = 0.1f;
    float stopVFXDuration = 2;
    // Projectile parameter.
    float forcePower = 1;

    bool Active() const { return active; }
    void OnFrame() override;
    // The end of the pull: the particles fade, the end follows.
    void DelayedLaunchEnd();

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_Vortex, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(sphereCollider),
                         KELVO_FIELD(particles), KELVO_FIELD(particlesScaleAmplifier), KELVO_FIELD(stopVFXDuration))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    bool active = false;
};

class Orlun_Tornado : public StrikeProjectile, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = ZoneSpellNames::Tornado;
    static constexpr const char* animShow = "show";
    // {0} the skill id.
    static constexpr const char* NoLaneText = "Orlun_Tornado[{0}]: no aimed lane to travel; it ends.";
    // A pushed monster's origin lies this far toward the towers.
    static constexpr float PushOriginOffset = 0.01f;

    Orlun_Tornado() = default;
    Orlun_Tornado(const Orlun_Tornado& other) = default;

    std::string con;
    float accelerationSpeed = 1;
    float startHidingSecondsBeforeCompleted = 1;
    float sideMoveAmplitude = 0.128f;
    float sideMoveSpeed = 4;

    // The appear animation's events: 0 starts the travel, others are ignored.
    void OnAnimatorEvent(int32_t value);
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;
    void OnFrame() override;

    bool WaitMoving() const { return waitMoving; }
    float Duration() const { return duration; }
    float MoveSpeedNormalized() const { return moveSpeedNormalized; }
    Engine::Vector3 PointStart() const { return pointStart; }
    Engine::Vector3 PointEnd() const { return pointEnd; }

    KELVO_RECORD_DERIVED(Orlun_Tornado, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(con),
                         KELVO_FIELD(animator), KELVO_FIELD(accelerationSpeed),
                         KELVO_FIELD(startHidingSecondsBeforeCompleted), KELVO_FIELD(sideMoveAmplitude),
                         KELVO_FIELD(sideMoveSpeed))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    bool hasLane = false;
    Engine::Vector3 pointStart;
    Engine::Vector3 pointEnd;
    std::vector<Engine::Handle<BattleCore::BattleMonster>> affectedMonsters;
    float duration = 0;
    double startTime = 0;
    bool waitMoving = true;
    float moveSpeedNormalized = 0;
};

class Orlun_Silence : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_Silence";
    static constexpr float ApplyDelay = 0.1f;

    Orlun_Silence() = default;
    Orlun_Silence(const Orlun_Silence& other) = default;

    std::string capsuleCollider;

    KELVO_RECORD_DERIVED(Orlun_Silence, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(capsuleCollider))

  protected:
    void LaunchStart() override;

  private:
    Engine::Routine coApply();
};

// Strikes the skill's preselected monsters (the first maxTargets of them).
class PreselectedStrike : public StrikeProjectile
{
  public:
    PreselectedStrike() = default;
    PreselectedStrike(const PreselectedStrike& other) : StrikeProjectile(other) {}

    KELVO_RECORD_DERIVED(PreselectedStrike, StrikeProjectile)

  protected:
    void StrikePreselected();
};

class Orlun_Poison : public PreselectedStrike, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = "Orlun_Poison";
    static constexpr const char* animAct = "act";

    Orlun_Poison() = default;
    Orlun_Poison(const Orlun_Poison& other) = default;

    // 1 strikes, 0 ends; others are ignored.
    void OnAnimatorEvent(int32_t eve);
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD_DERIVED(Orlun_Poison, PreselectedStrike, KELVO_FIELD(animator))

  protected:
    void LaunchStart() override;
};

class Orlun_VampiricBite : public PreselectedStrike
{
  public:
    static constexpr const char* ComponentName = "Orlun_VampiricBite";

    Orlun_VampiricBite() = default;
    Orlun_VampiricBite(const Orlun_VampiricBite& other) = default;

    std::string vfx;
    std::string sfx;
    float delayApplyEffects = 0.1f;
    float delaySFX = 0.25f;

    void ApplySFX();

    KELVO_RECORD_DERIVED(Orlun_VampiricBite, PreselectedStrike, KELVO_FIELD(vfx), KELVO_FIELD(sfx),
                         KELVO_FIELD(delayApplyEffects), KELVO_FIELD(delaySFX))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    Engine::Routine coDamage();
};

class Orlun_CorpseExplosion : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = ZoneSpellNames::CorpseExplosion;
    static constexpr const char* ExplosionDelayKey = ZoneSpellNames::ExplosionDelayKey;
    static constexpr const char* EffectScaleKey = ZoneSpellNames::EffectScaleKey;

    Orlun_CorpseExplosion() = default;
    Orlun_CorpseExplosion(const Orlun_CorpseExplosion& other) = default;

    std::string sphereCollider;
    std::string particlesExplosion;
    // Projectile parameters.
    float explosionDelay = 1;
    float effectScaleWithRadius = 0.5f;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_CorpseExplosion, StrikeProjectile, KELVO_FIELD(collisions),
                         KELVO_FIELD(sphereCollider), KELVO_FIELD(particlesExplosion))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchInit() override;
    void LaunchStart() override;

  private:
    Engine::Routine coLifeCycle();
};

// Registers the zone, crowd-control, trap and sweep spells under their class
// names with their parameters, and resets the battle-wide statics whenever a
// battle scene starts or ends.
void RegisterZoneSpells();

} // namespace Ravik::Battle::Abilities
