/*
 * Carries out three talents as projectiles: the skill's effects put on the caster at a fixed
 * interval, an immediate kill of the target, and a bonus on the caster's hits. The first and the
 * last take their number from the effect that cast the skill, through Strength. Each launch calls
 * the base's LaunchStart first and then starts a routine, a timer or a listener, and its LaunchEnd
 * undoes that before the base's end and Return(). The listeners capture the projectile itself, so
 * they must be gone before it goes back or is destroyed.
 */
#include "battle/abilities/passives/TalentAbilities.h"

#include <algorithm>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/abilities/towers/TowerShotSupport.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSkill.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "config/battle/EffectEnums.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using BattleCore::HitInfo;

using Passives::CasterOf;

namespace
{
// The talent's strength: the chanceToExecute of the effect that cast the skill.
float Strength(const BattleSkill* skill)
{
    // A missing skill or a skill without a source effect gives 0, with which regeneration keeps
    // its configured value and the V2 kill adds nothing to a hit.
    const BattleCore::BattleEffect* source = skill ? skill->SkillEffectSource() : nullptr;
    return source ? source->chanceToExecute() : 0.0f;
}

using RegenerationParameters = ProjectileParameters<Orlun_TalentRegeneration>;
const RegenerationParameters::Table& RegenerationTable()
{
    // Built on first use, so registration does not depend on the order of static initialisation.
    // Register and Declare share it, which keeps the key and the field paired in one place.
    static const RegenerationParameters::Table table = {
        {Orlun_TalentRegeneration::IntervalKey, &Orlun_TalentRegeneration::interval},
    };
    return table;
}
} // namespace

// --- Regeneration ---

void Orlun_TalentRegeneration::RegisterParameters()
{
    RegenerationParameters::Register(ComponentName, RegenerationTable());
}

void Orlun_TalentRegeneration::DeclareParameters(ParameterFields& fields)
{
    RegenerationParameters::Declare(RegenerationTable(), *this, fields);
}

void Orlun_TalentRegeneration::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // Checked before the loop starts: coLoop divides by interval, and with 0 it would also apply
    // the effects on each frame.
    if (!Passives::IntervalValid(ComponentName, *this, IntervalKey, interval))
    {
        LaunchEnd();
        return;
    }
    // Only the first effect takes the strength; further effects of the skill keep their own
    // values.
    BattleSkill* own = skill();
    // Set with 0 leaves the configured value in force.
    if (own && own->EffectsCount() > 0)
        own->EffectByIndex(0).Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Set, Strength(own));
    const BattleCore::BattleEffect* source = own ? own->SkillEffectSource() : nullptr;
    playerEffect = Passives::ShowEntry(playerEffectIcon, source ? source->Description(nullptr) : std::string());
    loop = StartRoutine(coLoop());
}

Engine::Routine Orlun_TalentRegeneration::coLoop()
{
    float elapsed = 0;
    while (true)
    {
        // Full time is shown for one frame before the effects go on. With an interval of 2 and
        // frames of 0.6 s, elapsed runs 0.6, 1.2, 1.8, 2 and the next pass applies the effects and
        // starts again. The clamp keeps progress at 1 or below, and the 0.4 s beyond the interval
        // is dropped, not carried over.
        if (elapsed >= interval)
        {
            if (BattleMonster* caster = CasterOf(*this)) skill()->PutOn_NoneCollisionBasedEffects(caster);
            elapsed = 0;
        }
        elapsed = std::min(elapsed + static_cast<float>(Engine::Time::DeltaTime()), interval);
        if (playerEffect) playerEffect->SetProgress(elapsed / interval);
        co_await Engine::NextFrame();
    }
}

void Orlun_TalentRegeneration::LaunchEnd()
{
    Passives::HideEntry(playerEffect);
    StopRoutine(loop);
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Instant kill ---

Orlun_TalentInstantKill::~Orlun_TalentInstantKill() { Withdraw(); }

void Orlun_TalentInstantKill::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    BattleMonster* victim = target();
    BattleCore::BattleUnit* body = victim ? victim->Behaviour() : nullptr;
    // Releases a unit still held from before; once the handle is overwritten, its listener and its
    // hidden numbers could no longer be taken back.
    Withdraw();
    unit = body;
    if (body)
    {
        if (Engine::Object* head = TowerShot::Child(*GetObject(), transformHeadPosition))
            if (const Engine::Object* top = body->TransformEffectsTop()) head->SetPosition(top->Position());
        if (hideKillDamage)
        {
            // Has to come before the kill below, so that the request is in force when the kill's
            // number would show. The hiding flag records that this projectile made it.
            body->SetForceHideNumbers(true);
            hiding = true;
            disposedListener = body->OnDispozed.Add([this](bool) { Withdraw(); });
        }
    }
    if (victim && victim->IsAlive())
    {
        BattleSkill* own = skill();
        // The skill's own first effect gets the credit, then the effect that cast the skill; with
        // neither, the kill carries no hit record.
        BattleCore::BattleEffect* credit = own && own->EffectsCount() > 0 ? &own->EffectByIndex(0) : nullptr;
        if (!credit && own) credit = own->SkillEffectSource();
        victim->Kill(credit ? HitInfo::Create(credit, victim, 0) : nullptr);
    }
    // Scheduled even when there was no living victim, so the launch still ends after its life
    // span.
    Invoke(LaunchEndCall, RocketLifeSpan(), [this] { LaunchEnd(); });
}

// Can be called repeatedly: the launch, its end, the unit's disposal and the destructor all come
// here, and the cleared id and flag make a second call do nothing. If the unit is already gone,
// only the own state is reset.
void Orlun_TalentInstantKill::Withdraw()
{
    BattleCore::BattleUnit* body = unit.Get();
    if (body && disposedListener) body->OnDispozed.Remove(disposedListener);
    disposedListener = 0;
    if (body && hiding) body->SetForceHideNumbers(false);
    hiding = false;
    unit.Reset();
}

void Orlun_TalentInstantKill::LaunchEnd()
{
    Withdraw();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Instant kill V2 ---

void Orlun_TalentInstantKillV2::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // Read once per launch; the listener uses this stored value for each later hit.
    multiplier = Strength(skill());
    if (BattleMonster* caster = CasterOf(*this))
        hitBegin.Add(*caster, &BattleMonster::OnHitBegin, [this](HitInfo* hit) {
            const BattleMonster* struck = hit ? hit->target : nullptr;
            if (!struck) return;
            const bool boss = struck->info() && struck->info()->isBoss;
            // Added to what the hit already carries. A target with 2000 maximum HP, a strength of
            // 0.5 and a share of 0.1 adds 2000 * 0.5 * 0.1 = 100.
            hit->valueRow += struck->HPMaxFloat() * multiplier * (boss ? bossTargetMaxHPFraction : targetMaxHPFraction);
        });
}

void Orlun_TalentInstantKillV2::LaunchEnd()
{
    // The listener sits on the caster and uses this object's fields, so it is removed before the
    // object goes back.
    hitBegin.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

} // namespace Ravik::Battle::Abilities
