#pragma once
// The skill classes of talents that need behaviour of their own. The talent
// reaches them through the effect of kind Skill that cast their skill (its
// chanceToExecute, which the talent's level values set at battle setup, is the
// talent's strength).
//
// Orlun_TalentRegeneration puts its skill's effects (a heal carrying the
// talent's value) on the caster every "interval" seconds of battle time, plus
// at most one frame, with an entry showing the progress; an interval of 0 or
// less (a missing key) is refused at launch. Orlun_TalentInstantKill kills its
// target at once, its visual at the victim's head, and ends after the skill's
// life span; the kill is credited to the talent's holder (a hit record of the
// talent's effect reaches the death events, so the battle's rewards count it
// as they count any hit). With hideKillDamage the victim's numbers are hidden
// until the end, or until its unit is disposed, whichever comes first, so a
// unit reused by another monster never inherits the request.
// Orlun_TalentInstantKillV2 adds a share of the target's maximum HP (the boss
// share for bosses) times the talent's strength to every hit of the caster,
// before the critical factor and defences.

#include <memory>
#include <string>

#include "assets/AssetRef.h"
#include "battle/abilities/passives/PassiveNames.h"
#include "battle/abilities/passives/PassiveSupport.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace BattleCore
{
class BattleUnit;
class HitInfo;
}

namespace Ravik::Battle::Abilities
{

class Orlun_TalentRegeneration : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = PassiveNames::Regeneration;
    static constexpr const char* IntervalKey = PassiveNames::RegenerationIntervalKey;

    Orlun_TalentRegeneration() = default;
    Orlun_TalentRegeneration(const Orlun_TalentRegeneration& other)
        : SkillCastProjectile(other), playerEffectIcon(other.playerEffectIcon)
    {
    }

    // Editor: the entry's icon.
    Kelvo::AssetSystem::SpriteRef playerEffectIcon;
    // Projectile parameter.
    float interval = 2;
    std::shared_ptr<UI::UIPlayerEffect> playerEffect;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_TalentRegeneration, SkillCastProjectile, KELVO_FIELD(playerEffectIcon))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Engine::Routine coLoop();
    Engine::RoutineHandle loop;
};

class Orlun_TalentInstantKill : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_TalentInstantKill";
    static constexpr const char* LaunchEndCall = "LaunchEnd";

    Orlun_TalentInstantKill() = default;
    Orlun_TalentInstantKill(const Orlun_TalentInstantKill& other)
        : SkillCastProjectile(other), transformHeadPosition(other.transformHeadPosition),
          hideKillDamage(other.hideKillDamage)
    {
    }
    ~Orlun_TalentInstantKill() override;

    // Editor: the path of the part placed at the victim's head, and whether
    // the victim's numbers are hidden while the visual lasts.
    std::string transformHeadPosition;
    bool hideKillDamage = false;
    Engine::Handle<BattleCore::BattleUnit> unit;

    KELVO_RECORD_DERIVED(Orlun_TalentInstantKill, SkillCastProjectile, KELVO_FIELD(transformHeadPosition),
                         KELVO_FIELD(hideKillDamage))

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    // Takes back the number-hiding request and stops watching the unit.
    void Withdraw();
    bool hiding = false;
    Engine::ListenerId disposedListener = 0;
};

class Orlun_TalentInstantKillV2 : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_TalentInstantKillV2";

    Orlun_TalentInstantKillV2() = default;
    Orlun_TalentInstantKillV2(const Orlun_TalentInstantKillV2& other)
        : SkillCastProjectile(other), targetMaxHPFraction(other.targetMaxHPFraction),
          bossTargetMaxHPFraction(other.bossTargetMaxHPFraction)
    {
    }

    // Editor: the shares of an ordinary and of a boss target's maximum HP.
    float targetMaxHPFraction = 0.1f;
    float bossTargetMaxHPFraction = 0.1f;
    // Run time: the talent's strength.
    float multiplier = 0;

    KELVO_RECORD_DERIVED(Orlun_TalentInstantKillV2, SkillCastProjectile, KELVO_FIELD(targetMaxHPFraction),
                         KELVO_FIELD(bossTargetMaxHPFraction))

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    Passives::UnitListener<BattleCore::HitInfo*> hitBegin;
};

} // namespace Ravik::Battle::Abilities
