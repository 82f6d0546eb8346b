#pragma once
// The monster and boss abilities that put the skill's effects on one unit for
// a while: the caster itself, the player's unit, or wounded allies.
// - Orlun_MonsterOgreEliteShout, Orlun_MonsterZombieSpeed: on the caster from
//   the launch until its silence, death or the level's stop.
// - Orlun_MonsterDemonTalent: on the caster while it is wounded and not
//   silenced (checked every effect tick).
// - Orlun_MonsterBotShield: on the caster until its hits ("hitsCount") are
//   used up; each hit pops the shield's visual, tinted by the hits left.
// - Orlun_MonsterBossMoveSpeed: on the caster, its first effect's value re-set
//   every tick to minus the base speed times one minus the curve at the
//   caster's distance to the tower.
// - Orlun_MonsterBossPlayerManaRegenBoost: on the player's unit, with an icon
//   in the player-effect panel; nothing without a player unit.
// - Orlun_MonsterCritterHeal: a light flies after "startDelay" to up to
//   maxTargets wounded allies in turn, the most wounded first.
// - Orlun_MonsterDryadHeal: on its target when the flight arrives, and at once
//   when the Dryad dies in flight with a record that ends projectiles on
//   death.
// Casters silenced at the launch of a shout, speed, shield or critter heal gain
// nothing: the launch ends at once. Each launch takes off only what it put on.
// Template references are paths below the projectile's object.

#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/auras/AuraNames.h"
#include "battle/abilities/auras/MonsterAbility.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/render/Material.h"

namespace Engine
{
class Renderer;
}

namespace BattleCore
{
class BattleEffect;
class HitInfo;
} // namespace BattleCore

namespace Ravik::UI
{
class UIPlayerEffect;
}

namespace Ravik::Battle::Abilities
{

class Orlun_MonsterOgreEliteShout : public MonsterAbility
{
  public:
    static constexpr const char* ComponentName = AuraNames::OgreEliteShout;
    Orlun_MonsterOgreEliteShout() = default;
    Orlun_MonsterOgreEliteShout(const Orlun_MonsterOgreEliteShout& other) = default;
    KELVO_RECORD_DERIVED(Orlun_MonsterOgreEliteShout, MonsterAbility)

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;
};

// The same ability as the elite Ogre's shout, on the Zombie's templates.
class Orlun_MonsterZombieSpeed : public Orlun_MonsterOgreEliteShout
{
  public:
    static constexpr const char* ComponentName = AuraNames::ZombieSpeed;
    Orlun_MonsterZombieSpeed() = default;
    Orlun_MonsterZombieSpeed(const Orlun_MonsterZombieSpeed& other) = default;
    KELVO_RECORD_DERIVED(Orlun_MonsterZombieSpeed, Orlun_MonsterOgreEliteShout)
};

class Orlun_MonsterDemonTalent : public MonsterAbility
{
  public:
    static constexpr const char* ComponentName = AuraNames::DemonTalent;
    Orlun_MonsterDemonTalent() = default;
    Orlun_MonsterDemonTalent(const Orlun_MonsterDemonTalent& other) = default;

    bool IsOn() const { return _isOn; }
    // The effects on the caster for true, off for false; the value held does nothing.
    void SetIsOn(bool value);

    KELVO_RECORD_DERIVED(Orlun_MonsterDemonTalent, MonsterAbility)

  protected:
    void LaunchStart() override;
    void EffectsUpdate(float deltaTime) override;
    void LaunchEnd() override;

  private:
    bool _isOn = false;
};

class Orlun_MonsterBotShield : public MonsterAbility
{
  public:
    static constexpr const char* ComponentName = AuraNames::BotShield;
    static constexpr const char* HitsCountKey = AuraNames::HitsCountKey;
    static constexpr const char* shaderTintColor = "_TintColor";
    static constexpr const char* NoColorsText = "its hitColors are empty";

    Orlun_MonsterBotShield() = default;
    Orlun_MonsterBotShield(const Orlun_MonsterBotShield& other)
        : MonsterAbility(other), transformShield(other.transformShield), rendererShield(other.rendererShield),
          hitsCount(other.hitsCount), curvePop(other.curvePop), popColor(other.popColor), hitColors(other.hitColors)
    {
    }
    ~Orlun_MonsterBotShield() override { StopListening(); }

    std::string transformShield;
    std::string rendererShield;
    int32_t hitsCount = 0;
    Engine::Curve curvePop;
    Engine::Color popColor = Engine::Color::White();
    std::vector<Engine::Color> hitColors;

    // Plays the pop to the colour of the hits left; the pop to 0 ends the launch.
    void Pop(int32_t hitsLeft);
    int32_t currentHitCount() const { return hitsTaken; }
    // The shield's tint: "_TintColor" of its renderer's property block (as
    // last set, without a renderer).
    Engine::Color Tint() const;
    bool Popping() const { return ftPop.IsRunning(); }

    static void RegisterParameters();
    KELVO_RECORD_DERIVED(Orlun_MonsterBotShield, MonsterAbility, KELVO_FIELD(transformShield),
                         KELVO_FIELD(rendererShield), KELVO_FIELD(curvePop), KELVO_FIELD(popColor),
                         KELVO_FIELD(hitColors))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchInit() override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void OnHit(BattleCore::HitInfo* hit);
    void SetTint(Engine::Color color);
    Engine::Renderer* ShieldRenderer() const;
    static int32_t TintId();
    void StopListening();
    int32_t hitsTaken = 0;
    Engine::Color tint;
    // Reused for every write, so a pop's frames allocate nothing.
    mutable Engine::MaterialPropertyBlock block;
    Engine::TweenHandle ftPop;
    Engine::ListenerId damaged = 0;
    Engine::Handle<BattleCore::BattleMonster> listened;
};

class Orlun_MonsterBossMoveSpeed : public MonsterAbility
{
  public:
    static constexpr const char* ComponentName = AuraNames::BossMoveSpeed;
    Orlun_MonsterBossMoveSpeed() = default;
    Orlun_MonsterBossMoveSpeed(const Orlun_MonsterBossMoveSpeed& other)
        : MonsterAbility(other), curveSpeedByDistanceToTower(other.curveSpeedByDistanceToTower)
    {
    }

    Engine::Curve curveSpeedByDistanceToTower;

    // The driven effect: the skill's first one, taken at launch.
    BattleCore::BattleEffect* effect() const { return driven.get(); }

    KELVO_RECORD_DERIVED(Orlun_MonsterBossMoveSpeed, MonsterAbility, KELVO_FIELD(curveSpeedByDistanceToTower))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void EffectsUpdate(float deltaTime) override;
    void LaunchEnd() override;

  private:
    std::shared_ptr<BattleCore::BattleEffect> driven;
};

class Orlun_MonsterBossPlayerManaRegenBoost : public MonsterAbility
{
  public:
    static constexpr const char* ComponentName = AuraNames::BossPlayerManaRegenBoost;
    Orlun_MonsterBossPlayerManaRegenBoost() = default;
    Orlun_MonsterBossPlayerManaRegenBoost(const Orlun_MonsterBossPlayerManaRegenBoost& other)
        : MonsterAbility(other), effectUIId(other.effectUIId), effectSprite(other.effectSprite)
    {
    }

    std::string effectUIId;
    std::string effectSprite;

    BattleCore::BattleMonster* player() const { return playerUnit.Get(); }
    const std::shared_ptr<UI::UIPlayerEffect>& effectUI() const { return icon; }

    KELVO_RECORD_DERIVED(Orlun_MonsterBossPlayerManaRegenBoost, MonsterAbility, KELVO_FIELD(effectUIId),
                         KELVO_FIELD(effectSprite))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Engine::Handle<BattleCore::BattleMonster> playerUnit;
    bool playerBuffed = false;
    std::shared_ptr<UI::UIPlayerEffect> icon;
};

// What the two heals share: one end, run once, that leaves the visual up for
// endDelay before the object goes back to its pool.
class MonsterHeal : public MonsterAbility
{
  public:
    MonsterHeal() = default;
    MonsterHeal(const MonsterHeal& other)
        : MonsterAbility(other), particles(other.particles), sfxImpact(other.sfxImpact), endDelay(other.endDelay)
    {
    }

    std::string particles;
    std::string sfxImpact;
    float endDelay = 2;

    // The base end and the return.
    void DelayedReturn();
    bool Ended() const { return ended; }

    KELVO_RECORD_DERIVED(MonsterHeal, MonsterAbility, KELVO_FIELD(particles), KELVO_FIELD(sfxImpact),
                         KELVO_FIELD(endDelay))

  protected:
    void LaunchInit() override;
    // The first call: particles stopped, the base end at once (so a later
    // death or level stop finds the launch over), the return after endDelay.
    void LaunchEnd() override;
    // The effects on a living target from a caster not silenced, with the impact sound.
    void ApplySkill(BattleCore::BattleMonster* target);
    void PlayParticles(bool on);

  private:
    bool ended = false;
};

class Orlun_MonsterCritterHeal : public MonsterHeal
{
  public:
    static constexpr const char* ComponentName = AuraNames::CritterHeal;
    static constexpr const char* StartDelayKey = AuraNames::StartDelayKey;
    static constexpr const char* NoSpeedText = "its rocketMoveSpeed is not above 0";

    Orlun_MonsterCritterHeal() = default;
    Orlun_MonsterCritterHeal(const Orlun_MonsterCritterHeal& other) : MonsterHeal(other), motion(other.motion) {}

    std::string motion;
    float startDelay = 0;

    // The most wounded valid living body not listed (lowest HP fraction above
    // 0 and below 1; the earlier body on a tie), or none.
    BattleCore::BattleMonster* FindTarget(const std::vector<BattleCore::BattleMonster*>& except) const;
    // This launch's patients still in play, in order.
    std::vector<BattleCore::BattleMonster*> targets() const;
    Engine::Object* Light() const;

    static void RegisterParameters();
    KELVO_RECORD_DERIVED(Orlun_MonsterCritterHeal, MonsterHeal, KELVO_FIELD(motion))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;

  private:
    Engine::Routine coStartDelayed();
    Engine::Routine coFly();
    std::vector<Engine::Handle<BattleCore::BattleMonster>> patients;
};

class Orlun_MonsterDryadHeal : public MonsterHeal
{
  public:
    static constexpr const char* ComponentName = AuraNames::DryadHeal;
    Orlun_MonsterDryadHeal() = default;
    Orlun_MonsterDryadHeal(const Orlun_MonsterDryadHeal& other) = default;

    KELVO_RECORD_DERIVED(Orlun_MonsterDryadHeal, MonsterHeal)

  protected:
    void LaunchStart() override;
    void EffectsUpdate(float deltaTime) override;
    void LaunchEnd() override;
};

// Registers the self-buffs, shield and heals under their class names.
void RegisterMonsterSelfBuffs();

} // namespace Ravik::Battle::Abilities
