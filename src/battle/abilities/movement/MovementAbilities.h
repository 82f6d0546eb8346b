#pragma once
// The monster abilities that move their caster (or an ally) outside its walk
// down the lane, or take it out of the towers' reach for a while. Each is the
// cast template of its skill, launched through the caster's cast animation;
// the skin's later animation events drive the stages:
// - Orlun_MonsterSpiderEliteBlink: the spider sinks (capsule deep under the
//   ground, shadow faded, untargetable and busy), slides to the aim point on
//   event 101, resurfaces, gets its shadow back on 102 and ends on 103. A
//   silence stops the slide where it stands and plays the resurfacing.
// - Orlun_MonsterFrogJump: the frog leaps in an arc to the aim point (on
//   another lane: the lane triggers move it there), starts its landing clip
//   shortly before touch-down and ends a little after it.
// - Orlun_MonsterMammothPush: shoves the targeted ally further down its lane
//   by the skill's push distance.
// - Orlun_MonsterMashroomBurrow: the mushroom burrows where it stands (capsule
//   sunk, navigation off, untargetable), takes the skill's effects at its
//   clip's OnHit and resurfaces after the life span or when silenced.
// - Orlun_MonsterMashroomBossBurrow: the same, also giving the effects to the
//   other monsters in its circle from the OnHit on, for as long as they stand
//   in it (leaving, or the end, takes them off).
// What an ability sets on its caster's unit it takes back at its end, once,
// and at the latest when that unit is disposed: a pooled unit goes to its
// next monster with nothing held.

#include <cstdint>
#include <string>

#include "battle/abilities/movement/MovementNames.h"
#include "battle/model/BattleMonster.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "config/enums/AnimationEventType.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"

namespace BattleCore
{
class BattleUnit;
class BattleUnitSkin3D;
class SkillCastProjectileCollisions;
} // namespace BattleCore

namespace Ravik::Battle::Abilities
{

// What the movers share: the caster held for the launch, the switches taken
// on its unit and the skin's and silence's listeners.
class MoverProjectile : public BattleCore::SkillCastProjectile
{
  public:
    // The unit switches an ability may take; each is taken at most once a launch.
    enum Switch : uint32_t
    {
        Busy = 1u << 0,
        LockPosition = 1u << 1,
        HideHealthUI = 1u << 2,
        HideNumbers = 1u << 3,
        HideEffects = 1u << 4,
        Untargetable = 1u << 5,
        NavigationOff = 1u << 6,
    };
    static constexpr uint32_t Hidden = Busy | LockPosition | HideHealthUI | HideNumbers | HideEffects | Untargetable;

    MoverProjectile() = default;
    MoverProjectile(const MoverProjectile& other) : SkillCastProjectile(other) {}

    // The switches held now (those taken and not yet given back).
    uint32_t Held() const { return taken; }
    BattleCore::BattleMonster* Caster() const;
    // The caster's unit and skin while the unit still embodies the caster.
    BattleCore::BattleUnit* CasterUnit() const;
    BattleCore::BattleUnitSkin3D* CasterSkin() const;

    KELVO_RECORD_DERIVED(MoverProjectile, SkillCastProjectile)

  protected:
    // Holds the launching skill's caster (call first in LaunchStart).
    void HoldCaster();
    // Takes the switches not yet taken on the caster's unit.
    void Take(uint32_t switches);
    // Gives back what is held; nothing twice.
    void Release();
    // Listens to the caster's skin events / silence until Unlisten.
    void ListenSkin();
    void ListenSilence();
    void Unlisten();
    virtual void OnSkinEvent(AnimationEventType event) { (void)event; }
    // The caster's unit disposed while switches are held (a death that does
    // not end the launch): the end, while the unit is still the caster's.
    virtual void OnCasterUnitGone() { LaunchEnd(); }
    virtual void OnCasterSilenced() {}
    // The skill's non-collision effects on / off a monster.
    void EffectsOn(BattleCore::BattleMonster* monster);
    void EffectsOff(BattleCore::BattleMonster* monster);
    // The base's end and the return to the pool.
    void Finish();
    // Moves the centre of the caster's skin capsule to that height, keeping
    // the capsule to put it back (on the skin, wherever the skin has gone).
    void SinkCapsule(float centreY);
    void RestoreCapsule();

  private:
    Engine::Handle<BattleCore::BattleMonster> caster;
    uint32_t taken = 0;
    // The unit the switches are held on and the brain it embodied then
    // (compared, never read: the release goes through the unit).
    Engine::Handle<BattleCore::BattleUnit> heldUnit;
    const BattleCore::BattleMonster* heldBrain = nullptr;
    Engine::ListenerId disposeListener = 0;
    Engine::Handle<BattleCore::BattleUnitSkin3D> listenedSkin;
    Engine::ListenerId skinListener = 0;
    Engine::Handle<BattleCore::BattleMonster> listenedCaster;
    Engine::ListenerId silenceListener = 0;
    Engine::Handle<Engine::CapsuleCollider> capsule;
    Engine::Vector3 capsuleCenter;
};

class Orlun_MonsterSpiderEliteBlink : public MoverProjectile
{
  public:
    static constexpr const char* ComponentName = MovementNames::SpiderBlink;

    Orlun_MonsterSpiderEliteBlink() = default;
    Orlun_MonsterSpiderEliteBlink(const Orlun_MonsterSpiderEliteBlink& other) = default;

    int32_t stateIndex = 1;
    float shadowFadeDuration = 0.5f;
    float shadowAlphaMin = 0.25f;
    float shadowAlphaMax = 1;
    float shadowScaleMin = 0.2f;
    float shadowScaleMax = 1;

    Engine::Vector3 SlideStart() const { return slideStart; }
    Engine::Vector3 SlideEnd() const { return slideEnd; }
    bool Sliding() const { return ftMoveForward.IsRunning(); }

    KELVO_RECORD_DERIVED(Orlun_MonsterSpiderEliteBlink, MoverProjectile, KELVO_FIELD(stateIndex),
                         KELVO_FIELD(shadowFadeDuration), KELVO_FIELD(shadowAlphaMin), KELVO_FIELD(shadowAlphaMax),
                         KELVO_FIELD(shadowScaleMin), KELVO_FIELD(shadowScaleMax))

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;
    void OnSkinEvent(AnimationEventType event) override;
    void OnCasterSilenced() override;

  private:
    void ToggleShadow(bool visible);
    void Resurface();
    Engine::Vector3 slideStart;
    Engine::Vector3 slideEnd;
    Engine::TweenHandle ftMoveForward;
    Engine::TweenHandle ftShadow;
};

class Orlun_MonsterFrogJump : public MoverProjectile
{
  public:
    static constexpr const char* ComponentName = MovementNames::FrogJump;
    // {0} the skill id, {1} the speed, {2} the life span.
    static constexpr const char* NoDurationText =
        "Orlun_MonsterFrogJump[{0}]: a jump needs a rocketMoveSpeed ({1}) or rocketLifeSpan ({2}) above 0; it ends.";

    Orlun_MonsterFrogJump() = default;
    Orlun_MonsterFrogJump(const Orlun_MonsterFrogJump& other) = default;

    std::string particlesLanding;
    Engine::Curve curveScale;
    Engine::Curve curveHeight;
    Engine::Curve curveShadowScale = Engine::Curve::Constant(0, 1, 1);
    Engine::Curve curveShadowFade = Engine::Curve::Constant(0, 1, 1);
    float animateDownDelay = 0.5f;
    float heightByDistanceAmplifier = MovementNames::DefaultAmplifier;
    float endingDelay = 0.1f;
    float disposeDelay = 1;
    int32_t stateIndex = 1;
    bool useRocketSpeedOrLifeSpan = false;

    bool InTheAir() const { return ft.IsRunning(); }
    bool EndingStarted() const { return endingStarted; }
    float Duration() const { return duration; }
    float HeightAmplifier() const { return amplifier; }

    KELVO_RECORD_DERIVED(Orlun_MonsterFrogJump, MoverProjectile, KELVO_FIELD(particlesLanding),
                         KELVO_FIELD(curveScale), KELVO_FIELD(curveHeight), KELVO_FIELD(curveShadowScale),
                         KELVO_FIELD(curveShadowFade), KELVO_FIELD(animateDownDelay),
                         KELVO_FIELD(heightByDistanceAmplifier), KELVO_FIELD(endingDelay), KELVO_FIELD(disposeDelay),
                         KELVO_FIELD(stateIndex), KELVO_FIELD(useRocketSpeedOrLifeSpan))

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void Step(float t);
    void TouchDown();
    Engine::Vector3 start;
    Engine::Vector3 end;
    float duration = 0;
    float amplifier = 0;
    bool endingStarted = false;
    Engine::TweenHandle ft;
};

class Orlun_MonsterMammothPush : public MoverProjectile
{
  public:
    static constexpr const char* ComponentName = MovementNames::MammothPush;
    // The push starts this far behind the target, so that it has a direction.
    static constexpr float OriginBehind = 0.01f;

    Orlun_MonsterMammothPush() = default;
    Orlun_MonsterMammothPush(const Orlun_MonsterMammothPush& other) = default;

    KELVO_RECORD_DERIVED(Orlun_MonsterMammothPush, MoverProjectile)

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;
};

class Orlun_MonsterMashroomBurrow : public MoverProjectile
{
  public:
    static constexpr const char* ComponentName = MovementNames::MushroomBurrow;

    Orlun_MonsterMashroomBurrow() = default;
    Orlun_MonsterMashroomBurrow(const Orlun_MonsterMashroomBurrow& other) = default;

    int32_t exitStateIndex = 1;

    bool Ended() const { return ended; }
    bool EffectsGiven() const { return effectsGiven; }

    KELVO_RECORD_DERIVED(Orlun_MonsterMashroomBurrow, MoverProjectile, KELVO_FIELD(exitStateIndex))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void LaunchEnd() override;
    void OnSkinEvent(AnimationEventType event) override;
    void OnCasterSilenced() override { LaunchEnd(); }
    // The clip's OnHit: the effects on the caster, the end after the life span.
    virtual void OnHit();
    // Before the capsule and navigation come back (the boss's circle).
    virtual void BeforeResurfacing() {}
    bool ended = false;
    bool effectsGiven = false;
};

class Orlun_MonsterMashroomBossBurrow : public Orlun_MonsterMashroomBurrow
{
  public:
    static constexpr const char* ComponentName = MovementNames::MushroomBossBurrow;

    Orlun_MonsterMashroomBossBurrow() = default;
    Orlun_MonsterMashroomBossBurrow(const Orlun_MonsterMashroomBossBurrow& other) = default;

    // Paths below the projectile: the trigger relay, its sphere, the ground circle.
    std::string collisions;
    std::string sphereCollider;
    std::string circle;

    bool IsReadyToHeal() const { return isReadyToHeal; }

    KELVO_RECORD_DERIVED(Orlun_MonsterMashroomBossBurrow, Orlun_MonsterMashroomBurrow, KELVO_FIELD(collisions),
                         KELVO_FIELD(sphereCollider), KELVO_FIELD(circle))

  protected:
    void LaunchInit() override;
    void OnHit() override;
    void BeforeResurfacing() override;

  private:
    BattleCore::SkillCastProjectileCollisions* Relay() const;
    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    void OnMonsterExit(BattleCore::BattleMonster* monster);
    bool isReadyToHeal = false;
};

// Registers the movement abilities under their class names.
void RegisterMovementAbilities();

} // namespace Ravik::Battle::Abilities
