#pragma once
// The spells whose projectile strikes monsters once or in waves, each on the
// cast template the skill's rocketCastEffect names (pooled and launched by the
// skill's cast; placed by its rocket type):
// - Orlun_Missile: flies from the launch pose its lane marker chose to one of
//   the preselected monsters (or, with none alive, 32 units ahead) and strikes
//   it on arrival.
// - Orlun_Meteor: a warning zone, then the fall's animation event OnHit strikes
//   the monsters under it.
// - Orlun_LightningBolt: strikes the preselected monsters after a short delay.
// - Orlun_MoltenBoulder: rolls down the aimed lane (an animation) striking the
//   first maxTargets monsters it touches.
// - Orlun_VolleyOfArrows: a rain across the battlefield striking the monsters
//   under it in waves.
// - Orlun_AnvilDrop: the drop's animation events strike everyone under it,
//   then end it.
// - Orlun_BatSonar: a bat's passive that keeps its skill's effects on the
//   tower of its lane until the bat is silenced or dies.
// None computes damage: a strike puts the skill's effects that are not
// collision-based on the monster. Template references are paths below the
// projectile's object (empty: the object itself); animation events reach the
// class by method name.

#include <string>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Curve.h"

namespace BattleCore
{
class SkillCastProjectileCollisions;
}

namespace Ravik::Battle::Abilities
{

// What the strike spells share: the strikes and the end at once.
class StrikeProjectile : public BattleCore::SkillCastProjectile
{
  public:
    StrikeProjectile() = default;
    // A copy keeps the template's part paths.
    StrikeProjectile(const StrikeProjectile& other) = default;

    // The skill's non-collision effects on one living monster.
    void Strike(BattleCore::BattleMonster* monster);
    // The first min(count, maxTargets) of the list (all of them for a
    // maxTargets of 0), in list order.
    void StrikeCapped(const std::vector<BattleCore::BattleMonster*>& monsters);

    KELVO_RECORD_DERIVED(StrikeProjectile, SkillCastProjectile)

  protected:
    // Its own clean-up, the base's end, then back to the pool.
    void LaunchEnd() override;
    virtual void CleanUp() {}
    // Logs the error and ends the launch (a content number it cannot run on).
    void Fail(const std::string& error);
    // A touch of a sweeping strike: nothing once hitCount has reached
    // maxTargets (0 strikes nobody); else one more hit, the sound source's own
    // clip at that volume, the delay, then the strike.
    Engine::Routine coCappedHit(Engine::Handle<BattleCore::BattleMonster> monster, int32_t& hitCount,
                                const std::string& sound, float volume, float delay);
    // The sensor relay on the template.
    BattleCore::SkillCastProjectileCollisions* Sensor() const;
    Engine::Animator* Animation() const;
    std::string collisions;
    std::string animator;
};

class Orlun_Missile : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_Missile";
    // {0} the skill id.
    static constexpr const char* NoLaunchPoseText =
        "Orlun_Missile[{0}]: no launch pose from a lane marker; it flies from its caster.";
    // {0} the skill id, {1} the speed.
    static constexpr const char* NoSpeedText = "Orlun_Missile[{0}]: rocketMoveSpeed {1} is not above 0; it ends.";
    // Without a target it flies this far ahead and ends this high.
    static constexpr float EmptyFlight = 32;
    static constexpr float EmptyFlightHeight = 10;

    Orlun_Missile() = default;
    Orlun_Missile(const Orlun_Missile& other) = default;

    std::string transformAiming;
    std::string transformRocket;
    std::string gameObjectRocket;
    std::string particlesTrail;
    std::string particlesImpact;
    std::string audioLaunch;
    std::string audioImpact;
    Engine::Curve curveTime = Engine::Curve::Linear(0, 0, 1, 1);
    float disposeDelay = 3;

    void OnCreate() override;
    const std::vector<BattleCore::BattleMonster*>& targets() const { return aimed; }
    Engine::Object* Body() const;

    KELVO_RECORD_DERIVED(Orlun_Missile, StrikeProjectile, KELVO_FIELD(transformAiming), KELVO_FIELD(transformRocket),
                         KELVO_FIELD(gameObjectRocket), KELVO_FIELD(particlesTrail), KELVO_FIELD(particlesImpact),
                         KELVO_FIELD(audioLaunch), KELVO_FIELD(audioImpact), KELVO_FIELD(curveTime),
                         KELVO_FIELD(disposeDelay))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    Engine::Routine coFly();
    std::vector<BattleCore::BattleMonster*> aimed;
};

class Orlun_Meteor : public StrikeProjectile, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = "Orlun_Meteor";
    static constexpr const char* animAct = "act";
    // After the strike the meteor's remains stay this long.
    static constexpr float AfterHit = 1.5f;

    Orlun_Meteor() = default;
    Orlun_Meteor(const Orlun_Meteor& other) = default;

    std::string psWarningZone;
    float warningZoneScaleAmplifier = 0.25f;

    // The fall's landing.
    void OnHit();
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD_DERIVED(Orlun_Meteor, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(animator),
                         KELVO_FIELD(psWarningZone), KELVO_FIELD(warningZoneScaleAmplifier))

  protected:
    void LaunchStart() override;

  private:
    Engine::Routine coDamage();
};

class Orlun_LightningBolt : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_LightningBolt";

    Orlun_LightningBolt() = default;
    Orlun_LightningBolt(const Orlun_LightningBolt& other) = default;

    std::string vfx;
    float damageDelay = 0.1f;

    KELVO_RECORD_DERIVED(Orlun_LightningBolt, StrikeProjectile, KELVO_FIELD(vfx), KELVO_FIELD(damageDelay))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    Engine::Routine coDamage();
};

class Orlun_MoltenBoulder : public StrikeProjectile, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = "Orlun_MoltenBoulder";
    // {0} the skill id.
    static constexpr const char* NoLaneText = "Orlun_MoltenBoulder[{0}]: no aimed lane to roll down; it ends.";

    Orlun_MoltenBoulder() = default;
    Orlun_MoltenBoulder(const Orlun_MoltenBoulder& other) = default;

    std::string sfxHit;
    float hitVolumeScale = 1;
    float hitDelay = 0.05f;

    // A monster touched by the boulder.
    void OnHit(BattleCore::BattleMonster* monster);
    // The roll's events: 0 ends the launch, others are ignored.
    void OnAnimatorEvent(int32_t index);
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;
    int32_t TargetsHit() const { return targetsHit; }

    KELVO_RECORD_DERIVED(Orlun_MoltenBoulder, StrikeProjectile, KELVO_FIELD(animator), KELVO_FIELD(collisions),
                         KELVO_FIELD(sfxHit), KELVO_FIELD(hitVolumeScale), KELVO_FIELD(hitDelay))

  protected:
    void LaunchStart() override;

  private:
    int32_t targetsHit = 0;
};

class Orlun_VolleyOfArrows : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_VolleyOfArrows";
    // {0} the skill id, {1} the start, {2} the stop, {3} the waves.
    static constexpr const char* NoWavesText =
        "Orlun_VolleyOfArrows[{0}]: strikes from {1} s to {2} s in {3} waves cannot be paced; it ends.";

    Orlun_VolleyOfArrows() = default;
    Orlun_VolleyOfArrows(const Orlun_VolleyOfArrows& other) = default;

    // What a template without the fields strikes with (the content tool reads them too).
    static constexpr int32_t DefaultHitWaves = 5;
    static constexpr float DefaultStartHitTime = 0.25f;
    static constexpr float DefaultStopHitTime = 1.3f;

    std::string particles;
    std::string boxCollider;
    int32_t hitWaves = DefaultHitWaves;
    float startHitTime = DefaultStartHitTime;
    float stopHitTime = DefaultStopHitTime;

    void OnLateFrame() override;
    int32_t HitsDone() const { return hitsDone; }

    KELVO_RECORD_DERIVED(Orlun_VolleyOfArrows, StrikeProjectile, KELVO_FIELD(particles), KELVO_FIELD(collisions),
                         KELVO_FIELD(boxCollider), KELVO_FIELD(hitWaves), KELVO_FIELD(startHitTime),
                         KELVO_FIELD(stopHitTime))

  protected:
    void LaunchStart() override;

  private:
    float time = 0;
    float hitFrequency = 0;
    int32_t hitsDone = 0;
};

class Orlun_AnvilDrop : public StrikeProjectile, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = "Orlun_AnvilDrop";
    static constexpr const char* animAct = "act";

    Orlun_AnvilDrop() = default;
    Orlun_AnvilDrop(const Orlun_AnvilDrop& other) = default;

    // The landing strikes everyone under the anvil; the fade ends it.
    void OnAnvilDropFinished();
    void OnAnvilDisappeared();
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD_DERIVED(Orlun_AnvilDrop, StrikeProjectile, KELVO_FIELD(collisions), KELVO_FIELD(animator))

  protected:
    void LaunchStart() override;
};

class Orlun_BatSonar : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_BatSonar";
    static constexpr const char* NotValidTargetText = "{0} is NOT a valid target!";

    Orlun_BatSonar() = default;
    Orlun_BatSonar(const Orlun_BatSonar& other) = default;

    std::string sfxLoop;

    void OnFrame() override;
    BattleCore::BattleMonster* tower() const { return towerMonster.Get(); }

    KELVO_RECORD_DERIVED(Orlun_BatSonar, StrikeProjectile, KELVO_FIELD(sfxLoop))

  protected:
    void LaunchStart() override;
    void CleanUp() override;

  private:
    // The tower of the caster's lane, once the caster stands on one.
    void FindTower();
    Engine::Handle<BattleCore::BattleMonster> towerMonster;
    bool towerValid = false;
    Engine::ListenerId silenced = 0;
    Engine::Handle<BattleCore::BattleMonster> silencedCaster;
};

// Registers the strike spells under their class names.
void RegisterStrikeSpells();

} // namespace Ravik::Battle::Abilities
