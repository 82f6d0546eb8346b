#pragma once
// The laser bots' ability: while the bot stands locked in place it fires a
// beam at a random point of the player's HP bar, again and again. At launch
// it holds the skill's effects valid for the caster on it and locks its
// position; after initalShootDelay it sets the skin's "shoot" trigger, and
// each OnHit of the shooting clip fires one beam from the spawn bone to a
// point between hpBarXMin and hpBarXMax of the bar's width (brought into the
// battlefield). At the beam's arrival the bar pulses and the effects valid
// for the player's unit land on it (neither while the developer switch that
// ignores damage is on); delayBetweenShoots later "shoot" is set again. A
// silence (already at the cast, or later) ends it, releasing what it set.
//
// Template references are paths below the projectile's object:
// `transformMovable` the beam's head, `imageFill` the beam (a filled image).

#include <cstdint>
#include <string>

#include "battle/abilities/attacks/MonsterAttacks.h"
#include "config/enums/AnimationEventType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace Engine
{
class Image;
}

namespace Ravik::Battle::Abilities
{

class Orlun_MonsterLaserBotShot : public MonsterAttackProjectile
{
  public:
    static constexpr const char* ComponentName = MonsterAttackNames::LaserBotShot;
    static constexpr const char* ShootTrigger = "shoot";
    static constexpr const char* InitialShootCall = "InitialShoot";
    // {0} the skill id.
    static constexpr const char* NoHPBarText = "Orlun_MonsterLaserBotShot[{0}]: no HP bar in the battle HUD to aim at; it ends.";
    // The bar's pulse at a hit: duration and delay in battle seconds.
    static constexpr float PulseDuration = 0.2f;
    static constexpr float PulseDelay = 0;

    static int32_t animShoot();

    Orlun_MonsterLaserBotShot() = default;
    Orlun_MonsterLaserBotShot(const Orlun_MonsterLaserBotShot& other) = default;

    std::string transformMovable;
    std::string imageFill;
    float initalShootDelay = 0.5f;
    float delayBetweenShoots = 3;
    float hpBarXMin = 0.1f;
    float hpBarXMax = 0.9f;

    // Sets "shoot" on the caster skin's animator.
    void InitialShoot();
    // The caster skin's events: OnHit fires a beam.
    void OnSkinEvent(AnimationEventType event);
    // Beams fired, the last one's aim on the HP bar (0..1 of its width) and
    // that point brought into the battlefield.
    int32_t Shots() const { return shots; }
    float LastAim() const { return lastAim; }
    Engine::Vector3 LastTarget() const { return lastTarget; }
    bool Shooting() const { return beamFlying; }

    KELVO_RECORD_DERIVED(Orlun_MonsterLaserBotShot, MonsterAttackProjectile, KELVO_FIELD(transformMovable),
                         KELVO_FIELD(imageFill), KELVO_FIELD(initalShootDelay), KELVO_FIELD(delayBetweenShoots),
                         KELVO_FIELD(hpBarXMin), KELVO_FIELD(hpBarXMax))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void ReleaseLaunch() override;

  private:
    Engine::Routine coShoot();
    Engine::Image* Fill() const;

    // What this launch set on its caster, released at its end.
    Engine::Handle<BattleCore::BattleMonster> holder;
    Engine::Handle<BattleCore::BattleUnit> lockedUnit;
    Engine::Handle<BattleCore::BattleUnitSkin3D> listenedSkin;
    Engine::ListenerId silencedListener = 0;
    Engine::ListenerId skinListener = 0;
    bool effectsOnCaster = false;
    bool beamFlying = false;
    int32_t shots = 0;
    float lastAim = 0;
    Engine::Vector3 lastTarget;
};

// The boss's laser: the same ability under the boss's own class name.
class Orlun_MonsterLaserBotBossShot : public Orlun_MonsterLaserBotShot
{
  public:
    static constexpr const char* ComponentName = MonsterAttackNames::LaserBotBossShot;

    Orlun_MonsterLaserBotBossShot() = default;
    Orlun_MonsterLaserBotBossShot(const Orlun_MonsterLaserBotBossShot& other) = default;

    KELVO_RECORD_DERIVED(Orlun_MonsterLaserBotBossShot, Orlun_MonsterLaserBotShot)
};

} // namespace Ravik::Battle::Abilities
