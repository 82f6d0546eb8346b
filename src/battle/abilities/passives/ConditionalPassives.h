#pragma once
// Passives that switch their own skill's effects on and off as the battle
// goes; none computes a value, the skill's effects carry it. The absorb puts
// them on its caster for "ignoreHits" damage events (an evaded hit is no
// event), counting down on its entry; the death shield puts them on once, when
// a hit would kill the caster, and ends; the crit chance keeps them on while
// the caster's latest hit is on a target at or above "aboveHPFraction"; the
// slow targets puts them on each target of the caster's Main-skill hits; the
// heal on card use on the caster for every card cast; the increase over time
// on its launch target, with effect 0 growing by "valueIncrease" every
// "increaseInterval" seconds, one entry per effectUIId however many run.
//
// Entry descriptions are content formats: the absorb's has {0} for the hits
// left, the increase's {0} for the increase in percent and {1} for the
// interval. A format asking for another number of arguments is reported once,
// when the passive starts; the text refreshes on the frame after a change, so
// a damage event itself builds no text.

#include <memory>
#include <string>

#include "assets/AssetRef.h"
#include "battle/abilities/passives/PassiveNames.h"
#include "battle/abilities/passives/PassiveSupport.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"

namespace BattleCore
{
class BattleEffect;
class HitInfo;
}

namespace Ravik::Battle::Abilities
{

class Orlun_EffectAbsorbFirstHits : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = PassiveNames::AbsorbFirstHits;
    static constexpr const char* IgnoreHitsKey = "ignoreHits";

    Orlun_EffectAbsorbFirstHits() = default;
    Orlun_EffectAbsorbFirstHits(const Orlun_EffectAbsorbFirstHits& other)
        : SkillCastProjectile(other), effectSprite(other.effectSprite), effectDescription(other.effectDescription)
    {
    }

    // Projectile parameter.
    int32_t ignoreHits = 4;
    // Editor: the entry; the description's {0} is the hits left.
    Kelvo::AssetSystem::SpriteRef effectSprite;
    std::string effectDescription;
    // Run time.
    int32_t ignored = 0;
    std::shared_ptr<UI::UIPlayerEffect> effectUI;

    static void RegisterParameters();
    void OnFrame() override;

    KELVO_RECORD_DERIVED(Orlun_EffectAbsorbFirstHits, SkillCastProjectile, KELVO_FIELD(effectSprite),
                         KELVO_FIELD(effectDescription))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    // The count shown, never below 0.
    int32_t HitsLeft() const;

    std::string descriptionFormat;
    bool descriptionStale = false;
    bool effectsOn = false;
    Passives::UnitListener<BattleCore::HitInfo*> damagedBegin;
    Passives::UnitListener<BattleCore::HitInfo*> damagedEnded;
};

class Orlun_EffectDeathShield : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = PassiveNames::DeathShield;

    Orlun_EffectDeathShield() = default;
    Orlun_EffectDeathShield(const Orlun_EffectDeathShield& other)
        : SkillCastProjectile(other), effectSprite(other.effectSprite), effectDescription(other.effectDescription)
    {
    }

    // Editor: the entry (a plain text).
    Kelvo::AssetSystem::SpriteRef effectSprite;
    std::string effectDescription;
    std::shared_ptr<UI::UIPlayerEffect> effectUI;

    KELVO_RECORD_DERIVED(Orlun_EffectDeathShield, SkillCastProjectile, KELVO_FIELD(effectSprite),
                         KELVO_FIELD(effectDescription))

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Passives::UnitListener<> preDeath;
};

class Orlun_EffectCritChanceOnHPAbove : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectCritChanceOnHPAbove";
    static constexpr const char* AboveKey = "aboveHPFraction";

    Orlun_EffectCritChanceOnHPAbove() = default;
    Orlun_EffectCritChanceOnHPAbove(const Orlun_EffectCritChanceOnHPAbove& other) : SkillCastProjectile(other) {}

    // Projectile parameter.
    float aboveHPFraction = 0.95f;
    // Run time: the skill's effects are on the caster.
    bool isOn = false;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectCritChanceOnHPAbove, SkillCastProjectile)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void Switch(bool on);
    Passives::UnitListener<BattleCore::HitInfo*> hitBegin;
};

class Orlun_EffectSlowTargets : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectSlowTargets";

    Orlun_EffectSlowTargets() = default;
    Orlun_EffectSlowTargets(const Orlun_EffectSlowTargets& other) : SkillCastProjectile(other) {}

    KELVO_RECORD_DERIVED(Orlun_EffectSlowTargets, SkillCastProjectile)

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Passives::UnitListener<BattleCore::HitInfo*> hits;
};

class Orlun_EffectHealOnCardUse : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectHealOnCardUse";

    Orlun_EffectHealOnCardUse() = default;
    Orlun_EffectHealOnCardUse(const Orlun_EffectHealOnCardUse& other) : SkillCastProjectile(other) {}
    ~Orlun_EffectHealOnCardUse() override;

    KELVO_RECORD_DERIVED(Orlun_EffectHealOnCardUse, SkillCastProjectile)

  protected:
    void LaunchStart() override;
    // Does not return the object: its callers (the caster's death, the
    // level's stop) return it themselves.
    void LaunchEnd() override;

  private:
    void Unsubscribe();
    Engine::ListenerId cardListener = 0;
};

class Orlun_EffectIncreaseOverTime : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = PassiveNames::IncreaseOverTime;
    static constexpr const char* ValueIncreaseKey = "valueIncrease";
    static constexpr const char* IntervalKey = PassiveNames::IncreaseIntervalKey;

    Orlun_EffectIncreaseOverTime() = default;
    Orlun_EffectIncreaseOverTime(const Orlun_EffectIncreaseOverTime& other)
        : SkillCastProjectile(other), effectUIId(other.effectUIId), effectSprite(other.effectSprite),
          effectDescription(other.effectDescription)
    {
    }

    // Projectile parameters.
    float valueIncrease = 0.01f;
    float increaseInterval = 10;
    // Editor: the shared entry's id, its sprite and its format ({0} the
    // increase in percent, {1} the interval).
    std::string effectUIId;
    Kelvo::AssetSystem::SpriteRef effectSprite;
    std::string effectDescription;
    // Run time.
    float timeStart = 0;
    int32_t lastInterval = 0;
    BattleCore::BattleEffect* effectDamage = nullptr;
    int32_t castId = 0;
    std::shared_ptr<UI::UIPlayerEffect> effectUI;

    static void RegisterParameters();
    void OnFrame() override;

    KELVO_RECORD_DERIVED(Orlun_EffectIncreaseOverTime, SkillCastProjectile, KELVO_FIELD(effectUIId),
                         KELVO_FIELD(effectSprite), KELVO_FIELD(effectDescription))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void EffectsUpdate(float deltaTime) override;
    void LaunchEnd() override;

  private:
    std::string Described() const;
    std::string descriptionFormat;
    bool effectsOn = false;
};

} // namespace Ravik::Battle::Abilities
