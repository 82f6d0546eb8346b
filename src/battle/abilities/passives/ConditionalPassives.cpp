/*
 * These passives put their skill's own effects on a unit when a condition is met: a hit, a fatal
 * blow, a target's health, a played card or the passing of time. LaunchStart resets the run-time
 * state and subscribes to the event concerned, while the growing effect is driven by EffectsUpdate
 * instead. LaunchEnd reverses this, hiding the panel entry where there is one and taking lasting
 * effects off again. Flags such as effectsOn and isOn record whether effects are on, so that
 * putting on and taking off stay paired.
 */
#include "battle/abilities/passives/ConditionalPassives.h"

#include <algorithm>
#include <cmath>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "config/battle/EffectEnums.h"
#include "foundation/services/LL.h"
#include "platform/Text.h"
#include "platform/math/Math.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using BattleCore::HitInfo;

using Passives::CasterOf;

namespace
{
using AbsorbParameters = ProjectileParameters<Orlun_EffectAbsorbFirstHits>;
const AbsorbParameters::Table& AbsorbTable()
{
    static const AbsorbParameters::Table table = {
        {Orlun_EffectAbsorbFirstHits::IgnoreHitsKey, &Orlun_EffectAbsorbFirstHits::ignoreHits},
    };
    return table;
}

using CritParameters = ProjectileParameters<Orlun_EffectCritChanceOnHPAbove>;
const CritParameters::Table& CritTable()
{
    static const CritParameters::Table table = {
        {Orlun_EffectCritChanceOnHPAbove::AboveKey, &Orlun_EffectCritChanceOnHPAbove::aboveHPFraction},
    };
    return table;
}

using IncreaseParameters = ProjectileParameters<Orlun_EffectIncreaseOverTime>;
const IncreaseParameters::Table& IncreaseTable()
{
    static const IncreaseParameters::Table table = {
        {Orlun_EffectIncreaseOverTime::ValueIncreaseKey, &Orlun_EffectIncreaseOverTime::valueIncrease},
        {Orlun_EffectIncreaseOverTime::IntervalKey, &Orlun_EffectIncreaseOverTime::increaseInterval},
    };
    return table;
}
} // namespace

// --- Absorb first hits ---

void Orlun_EffectAbsorbFirstHits::RegisterParameters() { AbsorbParameters::Register(ComponentName, AbsorbTable()); }

void Orlun_EffectAbsorbFirstHits::DeclareParameters(ParameterFields& fields)
{
    AbsorbParameters::Declare(AbsorbTable(), *this, fields);
}

// The shield goes on at once and its hits are counted in two steps: the start of a damage event
// raises the count, and its end checks it. With ignoreHits at 3, the third hit brings the count to
// 3 but is still covered in full, and only its end closes the launch.
void Orlun_EffectAbsorbFirstHits::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    ignored = 0;
    BattleMonster* caster = CasterOf(*this);
    if (!caster) return;
    skill()->PutOn_NoneCollisionBasedEffects(caster);
    effectsOn = true;
    damagedBegin.Add(*caster, &BattleMonster::OnDamagedBegin, [this](HitInfo*) {
        ++ignored;
        if (effectUI) effectUI->SetCount(HitsLeft());
        // The number changes at once, but the text is left to OnFrame, so several hits in one
        // frame format it only once.
        descriptionStale = true;
    });
    // At or past the count: a record asking for no hits, or a second damage
    // event begun inside the last one, must not leave the shield up for good.
    damagedEnded.Add(*caster, &BattleMonster::OnDamagedEnded, [this](HitInfo*) {
        // LaunchEnd must stay the last step here, as it removes the listener that is running and
        // returns the projectile.
        if (ignored >= ignoreHits) LaunchEnd();
    });
    descriptionFormat = Passives::DescriptionFormat(effectDescription, PassiveNames::AbsorbDescriptionArguments);
    effectUI = Passives::ShowEntry(effectSprite, Engine::Format(descriptionFormat, HitsLeft()));
    effectUI->SetCount(HitsLeft());
    descriptionStale = false;
}

// Clamped because nested damage events can push the count past the limit: with ignoreHits at 2 and
// 3 hits ignored, this gives 0 instead of -1.
int32_t Orlun_EffectAbsorbFirstHits::HitsLeft() const { return std::max(ignoreHits - ignored, 0); }

void Orlun_EffectAbsorbFirstHits::OnFrame()
{
    if (!effectUI || !descriptionStale) return;
    descriptionStale = false;
    effectUI->SetDescription(Engine::Format(descriptionFormat, HitsLeft()));
}

void Orlun_EffectAbsorbFirstHits::LaunchEnd()
{
    Passives::HideEntry(effectUI);
    // The flag keeps the effects from being taken off when this launch never put them on, as
    // happens without a caster at the start.
    if (BattleMonster* caster = CasterOf(*this); caster && effectsOn) skill()->PutOff_NoneCollisionBasedEffects(caster);
    effectsOn = false;
    damagedBegin.Remove();
    damagedEnded.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Death shield ---

void Orlun_EffectDeathShield::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    BattleMonster* caster = CasterOf(*this);
    if (!caster) return;
    // Works once: the first fatal blow puts the effects on and ends the launch.
    preDeath.Add(*caster, &BattleMonster::OnPreDeathEmpty, [this] {
        // Its instant effects (a heal) decide whether the caster lives through this hit.
        if (BattleMonster* saved = CasterOf(*this)) skill()->PutOn_NoneCollisionBasedEffects(saved);
        // Has to follow the effects, since it takes the lasting ones off, and has to be last,
        // since it removes the listener being run.
        LaunchEnd();
    });
    effectUI = Passives::ShowEntry(effectSprite, Kelvo::Localization::LL::Get(effectDescription));
}

void Orlun_EffectDeathShield::LaunchEnd()
{
    Passives::HideEntry(effectUI);
    preDeath.Remove();
    // Lasting effects end here; instant ones keep their result.
    if (BattleMonster* caster = CasterOf(*this)) skill()->PutOff_NoneCollisionBasedEffects(caster);
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Crit chance on HP above ---

void Orlun_EffectCritChanceOnHPAbove::RegisterParameters() { CritParameters::Register(ComponentName, CritTable()); }

void Orlun_EffectCritChanceOnHPAbove::DeclareParameters(ParameterFields& fields)
{
    CritParameters::Declare(CritTable(), *this, fields);
}

void Orlun_EffectCritChanceOnHPAbove::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    isOn = false;
    if (BattleMonster* caster = CasterOf(*this))
        hitBegin.Add(*caster, &BattleMonster::OnHitBegin, [this](HitInfo* hit) {
            // Decided anew as each hit begins, from that hit's own target. With aboveHPFraction at
            // 0.8, a target at exactly 0.8 switches the effects on and a following one at 0.5
            // switches them off. A hit without a target leaves the state as it was.
            if (hit && hit->target) Switch(hit->target->HPFraction() >= aboveHPFraction);
        });
}

void Orlun_EffectCritChanceOnHPAbove::Switch(bool on)
{
    // Only a change of state acts, so a row of hits on healthy targets puts the effects on once
    // and doesn't stack them.
    if (on == isOn) return;
    isOn = on;
    BattleMonster* caster = CasterOf(*this);
    if (!caster) return;
    if (on) skill()->PutOn_NoneCollisionBasedEffects(caster);
    else skill()->PutOff_NoneCollisionBasedEffects(caster);
}

void Orlun_EffectCritChanceOnHPAbove::LaunchEnd()
{
    // Takes the effects off if the last hit left them on; otherwise it does nothing.
    Switch(false);
    hitBegin.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Slow targets ---

void Orlun_EffectSlowTargets::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    if (BattleMonster* caster = CasterOf(*this))
        hits.Add(*caster, &BattleMonster::OnHit, [this](HitInfo* hit) {
            const BattleSkill* from = hit && hit->effect ? hit->effect->ParentSkill() : nullptr;
            // Only hits whose effect belongs to a Main skill count, and the effects go on the unit
            // that was hit, not on the caster.
            if (from && from->IsMain() && hit->target && skill()) skill()->PutOn_NoneCollisionBasedEffects(hit->target);
        });
}

void Orlun_EffectSlowTargets::LaunchEnd()
{
    hits.Remove();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Heal on card use ---

Orlun_EffectHealOnCardUse::~Orlun_EffectHealOnCardUse() { Unsubscribe(); }

void Orlun_EffectHealOnCardUse::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // A launch that starts again without an end would otherwise overwrite the listener's id,
    // leaving the old handler subscribed with no way to remove it.
    Unsubscribe();
    cardListener = SkillCardItem::OnCardDeselected.Add([this](SkillCardItem*, bool casted) {
        // A card put back without being cast also raises this event and is ignored. The caster is
        // looked up at each event, because the subscription belongs to the cards and not to a
        // unit.
        if (BattleMonster* caster = CasterOf(*this); casted && caster) skill()->PutOn_NoneCollisionBasedEffects(caster);
    });
}

void Orlun_EffectHealOnCardUse::Unsubscribe()
{
    // Zero stands for no subscription, so the start, the end and the destructor can all call this
    // in any order and the event is left only once.
    if (cardListener) SkillCardItem::OnCardDeselected.Remove(cardListener);
    cardListener = 0;
}

void Orlun_EffectHealOnCardUse::LaunchEnd()
{
    Unsubscribe();
    SkillCastProjectile::LaunchEnd();
}

// --- Increase over time ---

void Orlun_EffectIncreaseOverTime::RegisterParameters()
{
    IncreaseParameters::Register(ComponentName, IncreaseTable());
}

void Orlun_EffectIncreaseOverTime::DeclareParameters(ParameterFields& fields)
{
    IncreaseParameters::Declare(IncreaseTable(), *this, fields);
}

std::string Orlun_EffectIncreaseOverTime::Described() const
{
    // The growth so far is shown as a percentage, followed by the interval: a valueIncrease of
    // 0.05 after 3 intervals gives 15.
    return Engine::Format(descriptionFormat, valueIncrease * static_cast<float>(lastInterval) * 100, increaseInterval);
}

void Orlun_EffectIncreaseOverTime::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // Checked before anything else is set up, because EffectsUpdate and OnFrame both divide by the
    // interval.
    if (!Passives::IntervalValid(ComponentName, *this, IntervalKey, increaseInterval))
    {
        LaunchEnd();
        return;
    }
    timeStart = Passives::BattleTime();
    lastInterval = 0;
    BattleSkill* own = skill();
    // Only the skill's first effect grows; without one, the passive still counts intervals and
    // updates its entry.
    effectDamage = own && own->EffectsCount() > 0 ? &own->EffectByIndex(0) : nullptr;
    // Each launch starts from the configured value, not from a former launch's growth.
    if (effectDamage) effectDamage->ResetInjectionField(Data::EffectFloatField::Value);
    // Within the ids casts draw, so it never is a setup effect's 0.
    castId = BattleSkill::GenerateCastID();
    if (own && target())
    {
        // The cast id is kept so that LaunchEnd can take off the effects put on under this same
        // id.
        own->PutOn_NoneCollisionBasedEffects(target(), castId);
        effectsOn = true;
    }
    UI::CanvasPlayPlayerEffectsHandler* panel = UI::CanvasPlayPlayerEffectsHandler::self();
    // An entry with this id is already on the panel, so no second one is added. The effect still
    // grows; only the display steps are skipped.
    if (panel && !effectUIId.empty() && panel->FindByID(effectUIId)) return;
    descriptionFormat = Passives::DescriptionFormat(effectDescription, PassiveNames::IncreaseDescriptionArguments);
    effectUI = Passives::ShowEntry(effectSprite, Described());
    if (!effectUIId.empty()) effectUI->SetId(effectUIId);
}

void Orlun_EffectIncreaseOverTime::EffectsUpdate(float)
{
    if (!InProgress()) return;
    // Counted from the whole time since the start, not summed frame by frame, so a long frame
    // loses nothing: at 12.5 seconds with an interval of 5, due is 2.
    const auto due = static_cast<int32_t>(std::floor((Passives::BattleTime() - timeStart) / increaseInterval));
    // Until the first interval has passed, due equals the starting 0 and the configured value
    // stays in force.
    if (due == lastInterval) return;
    lastInterval = due;
    // Set replaces the former injection, so the full total is passed each time: with 0.05 per
    // interval, the third one injects 0.15 in place of 0.1.
    if (effectDamage)
        effectDamage->Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Set,
                             valueIncrease * static_cast<float>(due));
    if (!effectUI) return;
    effectUI->SetCount(due);
    effectUI->SetDescription(Described());
    effectUI->Pop();
}

void Orlun_EffectIncreaseOverTime::OnFrame()
{
    if (!effectUI || !InProgress()) return;
    const float elapsed = Passives::BattleTime() - timeStart;
    // The part of the current interval already passed: 12.5 seconds with an interval of 5 leaves
    // 2.5, so the bar stands at 0.5 and starts over at 15.
    effectUI->SetProgress(Engine::Math::Clamp01(std::fmod(elapsed, increaseInterval) / increaseInterval));
}

void Orlun_EffectIncreaseOverTime::LaunchEnd()
{
    Passives::HideEntry(effectUI);
    // This also runs when LaunchStart refuses the interval, before any effects were put on, so the
    // flag is tested first.
    if (BattleSkill* own = skill(); own && target() && effectsOn) own->PutOff_NoneCollisionBasedEffects(target(), castId);
    effectsOn = false;
    SkillCastProjectile::LaunchEnd();
    Return();
}

} // namespace Ravik::Battle::Abilities
