/*
 * Each passive here waits for an event on a unit it watches and answers it with a delayed action.
 * LaunchStart resolves the configured ids and subscribes, the event handler filters out what
 * doesn't concern it, and a coroutine does the work after a wait. Because the wait can outlast a
 * skill or a unit, the coroutines look these up again afterwards and stop quietly when one is
 * gone. LaunchEnd unsubscribes before the base class ends the launch and the projectile is
 * returned.
 */
#include "battle/abilities/passives/ChainedPassives.h"

#include <vector>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/ai/AITowerSearch.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/Skill.h"
#include "config/enums/TeamMember.h"
#include "platform/engine/Object.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using BattleCore::CastTarget;

namespace
{
template <class T> using Parameters = ProjectileParameters<T>;

// The three chains share their parameters.
const Parameters<SourceSkillChain>::Table& ChainTable()
{
    // Built once, on the first call. The rows hold member pointers, not values, so one table
    // serves every instance and all three component names registered with it.
    static const Parameters<SourceSkillChain>::Table table = {
        {SourceSkillChain::SourceKey, &SourceSkillChain::configurationSkillIdSource},
        {SourceSkillChain::TargetKey, &SourceSkillChain::configurationSkillIdTarget},
        {SourceSkillChain::ChanceKey, &SourceSkillChain::chanceToExecute},
    };
    return table;
}

const Parameters<Orlun_EffectStunOnSilence>::Table& StunTable()
{
    static const Parameters<Orlun_EffectStunOnSilence>::Table table = {
        {Orlun_EffectStunOnSilence::SourceKey, &Orlun_EffectStunOnSilence::configurationSkillIdSource},
    };
    return table;
}

const Parameters<Orlun_EffectTowerAdditionalShot>::Table& ShotTable()
{
    static const Parameters<Orlun_EffectTowerAdditionalShot>::Table table = {
        {Orlun_EffectTowerAdditionalShot::ChanceKey, &Orlun_EffectTowerAdditionalShot::chanceForSecondShot},
        {Orlun_EffectTowerAdditionalShot::DelayKey, &Orlun_EffectTowerAdditionalShot::shotDelay},
    };
    return table;
}
} // namespace

// --- Source-skill chains ---

void SourceSkillChain::DeclareParameters(ParameterFields& fields)
{
    Parameters<SourceSkillChain>::Declare(ChainTable(), *this, fields);
}

void SourceSkillChain::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // Drops what a former launch left, so that the early return below ends with no source id, no
    // skill and no listener.
    skillIdSrc.clear();
    skillToCast.Reset();
    castListener.Remove();
    BattleMonster* caster = Passives::CasterOf(*this);
    const auto source = Passives::ConfigurationSkill(configurationSkillIdSource);
    const auto chained = Passives::ConfigurationSkill(configurationSkillIdTarget);
    if (!caster || !source || !chained) return;
    skillIdSrc = source->id;
    skillToCast = caster->CreateOrReturnBattleSkill(chained, BattleCore::SkillType::Active);
    // Subscribed last, so the handler finds the source id and the chained skill already set.
    castListener.Add(*caster, &BattleMonster::OnCastSkill, [this](BattleSkill* cast, CastTarget target) {
        // The id is compared before the roll, so casts of other skills never use up a roll.
        if (cast && cast->ID() == skillIdSrc && Passives::Roll(chanceToExecute)) Trigger(target);
    });
}

void SourceSkillChain::LaunchEnd()
{
    // The handler captures this projectile, so it has to go before Return hands the projectile
    // back.
    castListener.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Lightning addition ---

void Orlun_EffectLightningAddition::RegisterParameters()
{
    Parameters<SourceSkillChain>::Register(ComponentName, ChainTable());
}

BattleMonster* Orlun_EffectLightningAddition::Healthiest(const BattleSkill& skill)
{
    BattleMonster* pick = nullptr;
    float best = 0;
    for (BattleMonster* unit : BattleMonster::bodies)
    {
        if (!unit->IsAlive() || !skill.IsValidTarget(unit) || BattleCore::AITowerSearch::DistanceOnLane(*unit) <= 0) continue;
        // The strict comparison keeps the earlier of equals: fractions of 0.6, 0.9 and 0.9 pick
        // the second unit. Starting from 0 also leaves out a unit whose fraction is 0.
        if (unit->HPFraction() > best)
        {
            best = unit->HPFraction();
            pick = unit;
        }
    }
    return pick;
}

void Orlun_EffectLightningAddition::Trigger(const CastTarget&) { StartRoutine(coSkillExecution()); }

Engine::Routine Orlun_EffectLightningAddition::coSkillExecution()
{
    // The wait comes before the choice, so the pick reflects health and lane positions at the end
    // of the delay, not at the source cast.
    co_await Engine::WaitSeconds(triggerDelay);
    BattleSkill* lightning = skillToCast.Get();
    BattleMonster* pick = lightning ? Healthiest(*lightning) : nullptr;
    if (!pick || !pick->transform()) co_return;
    // Must precede the cast, which is given only a position; the list is what names the picked
    // monster.
    lightning->SetPreselectedTargets(std::vector<BattleMonster*>{pick});
    lightning->Cast(pick->transform()->Position());
}

// --- Quad shot with frenzy ---

void Orlun_EffectQuadShotWithFrenzy::RegisterParameters()
{
    Parameters<SourceSkillChain>::Register(ComponentName, ChainTable());
}

void Orlun_EffectQuadShotWithFrenzy::Trigger(const CastTarget& target)
{
    // get_if yields null when the cast was aimed at something other than a monster; the routine
    // then starts but casts nothing.
    const auto* monster = std::get_if<BattleMonster*>(&target);
    StartRoutine(coApply(Engine::Handle<BattleMonster>(monster ? *monster : nullptr)));
}

Engine::Routine Orlun_EffectQuadShotWithFrenzy::coApply(Engine::Handle<BattleMonster> monster)
{
    co_await Engine::NextFrame();
    // A unit that died meanwhile may already stand for another monster.
    BattleMonster* unit = monster.Get();
    if (BattleSkill* quad = skillToCast.Get(); quad && unit && unit->IsAlive()) quad->Cast(unit);
}

// --- Slow with meteor ---

void Orlun_EffectSlowWithMeteor::RegisterParameters()
{
    Parameters<SourceSkillChain>::Register(ComponentName, ChainTable());
}

void Orlun_EffectSlowWithMeteor::Trigger(const CastTarget&)
{
    // The point is read now and passed by value, so a cast made before the next frame can't move
    // it.
    BattleMonster* caster = Passives::CasterOf(*this);
    if (caster) StartRoutine(coApply(caster->TargetPoint));
}

Engine::Routine Orlun_EffectSlowWithMeteor::coApply(Engine::Vector3 point)
{
    co_await Engine::NextFrame();
    if (BattleSkill* slow = skillToCast.Get()) slow->Cast(point);
}

// --- Stun on silence ---

void Orlun_EffectStunOnSilence::RegisterParameters()
{
    Parameters<Orlun_EffectStunOnSilence>::Register(ComponentName, StunTable());
}

void Orlun_EffectStunOnSilence::DeclareParameters(ParameterFields& fields)
{
    Parameters<Orlun_EffectStunOnSilence>::Declare(StunTable(), *this, fields);
}

void Orlun_EffectStunOnSilence::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    skillId.clear();
    castListener.Remove();
    BattleMonster* caster = Passives::CasterOf(*this);
    const auto source = Passives::ConfigurationSkill(configurationSkillIdSource);
    if (!caster || !source) return;
    skillId = source->id;
    castListener.Add(*caster, &BattleMonster::OnCastSkill, [this](BattleSkill* cast, CastTarget) {
        // There is no roll here: each matching cast starts its own routine.
        if (cast && cast->ID() == skillId) StartRoutine(coApply());
    });
}

Engine::Routine Orlun_EffectStunOnSilence::coApply()
{
    co_await Engine::NextFrame();
    // Read after the wait, since the launch may have ended in between.
    BattleSkill* own = skill();
    if (!own) co_return;
    // A copy: an effect may end a life and change the list.
    const std::vector<BattleMonster*> units = BattleMonster::bodies;
    // Life is tested as each unit's turn comes, because the effects put on an earlier one may have
    // killed it.
    for (BattleMonster* unit : units)
        if (unit->IsAlive() && unit->Team() == Data::TeamMember::Monsters && unit->IsSilenced())
            own->PutOn_NoneCollisionBasedEffects(unit);
}

void Orlun_EffectStunOnSilence::LaunchEnd()
{
    castListener.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Tower additional shot ---

void Orlun_EffectTowerAdditionalShot::RegisterParameters()
{
    Parameters<Orlun_EffectTowerAdditionalShot>::Register(ComponentName, ShotTable());
}

void Orlun_EffectTowerAdditionalShot::DeclareParameters(ParameterFields& fields)
{
    Parameters<Orlun_EffectTowerAdditionalShot>::Declare(ShotTable(), *this, fields);
}

void Orlun_EffectTowerAdditionalShot::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    count = 0;
    // Far enough below 0 for the very first launch to trigger: 0 - (-100) = 100, which is above 1.
    triggeredOnLastShotIndex = -100;
    // The watched tower is this projectile's target, not its caster.
    if (BattleMonster* tower = target())
        launchListener.Add(*tower, &BattleMonster::OnSkillProjectileLaunchInitialized,
                           [this](BattleCore::SkillCastProjectile* projectile) { OnTowerLaunch(projectile); });
}

void Orlun_EffectTowerAdditionalShot::OnTowerLaunch(BattleCore::SkillCastProjectile* projectile)
{
    BattleSkill* shot = projectile ? projectile->skill() : nullptr;
    if (!shot || !shot->IsMain()) return;
    // The launch right after a triggering one never triggers, whatever the roll: after a trigger
    // at index 5, index 6 gives 1 and fails, while index 7 gives 2 and may trigger. This keeps a
    // repeated shot that arrives here as the next launch from setting off another.
    if (Passives::Roll(chanceForSecondShot) && count - triggeredOnLastShotIndex > 1)
    {
        triggeredOnLastShotIndex = count;
        StartRoutine(coSecondShot(Engine::Handle<BattleSkill>(shot)));
    }
    // Raised after the test, so the first Main launch has index 0; launches of other skills have
    // already returned and don't count.
    ++count;
}

Engine::Routine Orlun_EffectTowerAdditionalShot::coSecondShot(Engine::Handle<BattleSkill> main)
{
    co_await Engine::WaitSeconds(shotDelay);
    BattleSkill* shot = main.Get();
    BattleMonster* tower = shot ? shot->Caster() : nullptr;
    if (!tower || !tower->IsAlive()) co_return;
    // A skill aimed at a unit repeats only while the tower's last cast target lives; other kinds
    // of targeting need no such unit.
    if (shot->targeting() == Data::SkillTargeting::Target)
    {
        const BattleMonster* last = tower->lastCastTarget();
        if (!last || !last->IsAlive()) co_return;
    }
    tower->OnAnimationCastEvent(shot, static_cast<::AnimationEventType>(-1));
}

void Orlun_EffectTowerAdditionalShot::LaunchEnd()
{
    launchListener.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

} // namespace Ravik::Battle::Abilities
