#pragma once
// Passives that add a second action to something the player's side already
// does. The three source-skill chains listen to their caster's cast events:
// when it casts the catalogue entry named by "configurationSkillIdSrc" and a
// roll against "chanceToExecute" succeeds, the lightning addition casts the
// "configurationSkillIdTrg" entry's skill triggerDelay later at the
// healthiest monster still on its lane, the quad shot with frenzy casts it the
// next frame on the monster the source targeted, and the slow with meteor the
// next frame at the caster's latest ground point. The stun on silence puts its
// own effects, the frame after each source cast, on every living silenced
// monster. The tower additional shot releases its tower's Main skill again
// "shotDelay" after a Main-skill launch, by chance. Chained casts are direct
// (no mana, no cooldown, no cast event), so they never trigger another chain;
// an entry id matching no catalogue entry leaves a chain silent.

#include <string>

#include "battle/abilities/passives/PassiveSupport.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace BattleCore
{
class BattleSkill;
}

namespace Ravik::Battle::Abilities
{

// The source and target entries, the chance and the listening of the three
// source-skill chains.
class SourceSkillChain : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* SourceKey = "configurationSkillIdSrc";
    static constexpr const char* TargetKey = "configurationSkillIdTrg";
    static constexpr const char* ChanceKey = "chanceToExecute";

    SourceSkillChain() = default;
    SourceSkillChain(const SourceSkillChain& other) : SkillCastProjectile(other) {}

    // Projectile parameters.
    std::string configurationSkillIdSource;
    std::string configurationSkillIdTarget;
    float chanceToExecute = 0;
    // Run time.
    std::string skillIdSrc;
    Engine::Handle<BattleCore::BattleSkill> skillToCast;

    KELVO_RECORD_DERIVED(SourceSkillChain, SkillCastProjectile)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;
    // A source cast whose roll succeeded.
    virtual void Trigger(const BattleCore::CastTarget& target) = 0;

  private:
    Passives::UnitListener<BattleCore::BattleSkill*, BattleCore::CastTarget> castListener;
};

class Orlun_EffectLightningAddition : public SourceSkillChain
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectLightningAddition";

    Orlun_EffectLightningAddition() = default;
    Orlun_EffectLightningAddition(const Orlun_EffectLightningAddition& other)
        : SourceSkillChain(other), triggerDelay(other.triggerDelay)
    {
    }

    // Editor: seconds between the source cast and the lightning.
    float triggerDelay = 0.25f;

    static void RegisterParameters();
    // The alive, valid monster on its lane (distance above 0) with the highest
    // HP fraction above 0; the earlier of equals. None without one.
    static BattleCore::BattleMonster* Healthiest(const BattleCore::BattleSkill& skill);

    KELVO_RECORD_DERIVED(Orlun_EffectLightningAddition, SourceSkillChain, KELVO_FIELD(triggerDelay))

  protected:
    void Trigger(const BattleCore::CastTarget& target) override;

  private:
    Engine::Routine coSkillExecution();
};

class Orlun_EffectQuadShotWithFrenzy : public SourceSkillChain
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectQuadShotWithFrenzy";

    Orlun_EffectQuadShotWithFrenzy() = default;
    Orlun_EffectQuadShotWithFrenzy(const Orlun_EffectQuadShotWithFrenzy& other) : SourceSkillChain(other) {}

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectQuadShotWithFrenzy, SourceSkillChain)

  protected:
    void Trigger(const BattleCore::CastTarget& target) override;

  private:
    Engine::Routine coApply(Engine::Handle<BattleCore::BattleMonster> monster);
};

class Orlun_EffectSlowWithMeteor : public SourceSkillChain
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectSlowWithMeteor";

    Orlun_EffectSlowWithMeteor() = default;
    Orlun_EffectSlowWithMeteor(const Orlun_EffectSlowWithMeteor& other) : SourceSkillChain(other) {}

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectSlowWithMeteor, SourceSkillChain)

  protected:
    void Trigger(const BattleCore::CastTarget& target) override;

  private:
    Engine::Routine coApply(Engine::Vector3 point);
};

class Orlun_EffectStunOnSilence : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectStunOnSilence";
    static constexpr const char* SourceKey = "configurationSkillIdSource";

    Orlun_EffectStunOnSilence() = default;
    Orlun_EffectStunOnSilence(const Orlun_EffectStunOnSilence& other) : SkillCastProjectile(other) {}

    // Projectile parameter.
    std::string configurationSkillIdSource;
    // Run time.
    std::string skillId;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectStunOnSilence, SkillCastProjectile)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Engine::Routine coApply();
    Passives::UnitListener<BattleCore::BattleSkill*, BattleCore::CastTarget> castListener;
};

class Orlun_EffectTowerAdditionalShot : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_EffectTowerAdditionalShot";
    static constexpr const char* ChanceKey = "chanceForSecondShot";
    static constexpr const char* DelayKey = "shotDelay";

    Orlun_EffectTowerAdditionalShot() = default;
    Orlun_EffectTowerAdditionalShot(const Orlun_EffectTowerAdditionalShot& other) : SkillCastProjectile(other) {}

    // Projectile parameters.
    float chanceForSecondShot = 0.1f;
    float shotDelay = 0.1f;
    // Run time: Main-skill launches seen, and the one that last triggered.
    int32_t count = 0;
    int32_t triggeredOnLastShotIndex = -100;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectTowerAdditionalShot, SkillCastProjectile)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void OnTowerLaunch(BattleCore::SkillCastProjectile* projectile);
    Engine::Routine coSecondShot(Engine::Handle<BattleCore::BattleSkill> main);
    Passives::UnitListener<BattleCore::SkillCastProjectile*> launchListener;
};

} // namespace Ravik::Battle::Abilities
