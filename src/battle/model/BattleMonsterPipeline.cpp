// The damage, heal, mana and death pipeline of a unit. The order of the steps
// and of the events raised is what conditional effects, shields, curses, the
// HUD and the battle flow's rewards rely on; keep it.

#include <cmath>
#include <string>

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/BattleUtils.h"
#include "battle/model/HitInfo.h"
#include "config/battle/EffectEnums.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace BattleCore
{

using Data::EffectPowerSource;
using Data::EffectType;
using Data::PropertyType;
using Data::PropertyValueType;

void BattleMonster::ReportMissingCriticalDamage() const
{
    if (!definition) return;
    bool chance = false;
    bool multiplier = false;
    for (const auto& property : definition->properties.list)
    {
        if (property.type == PropertyType::CriticalHitChance_ && property.value > 0) chance = true;
        if (property.type == PropertyType::CriticalHitDamage_) multiplier = true;
    }
    if (!chance || multiplier) return;
    Engine::Log::Error(Engine::Format(NoCriticalHitDamageText, definition->id));
}

BattleSkill* BattleMonster::MainSkill() const
{
    // By the Main slot's skill id: one skill may sit in several slots.
    if (!definition) return nullptr;
    return SkillBySlot(Data::SkillSlot::Main);
}

void BattleMonster::RaiseAttackIfNewTarget(BattleMonster& caster, HitInfo* hit)
{
    if (&caster == this) return;
    if (hit->effect->ParentSkill() != caster.MainSkill()) return;
    BattleMonster* current = caster.Target();
    if (current == caster.lastTarget()) return;
    caster.SetLastTarget(current);
    caster.Callback_OnAttack(hit);
}

void BattleMonster::Damage(HitInfo* hit, bool ignoreDefence)
{
    if (!hit) return;
    if (!IsAlive())
    {
        hit->Dispose();
        return;
    }
    // A value that is not a number (an over-time tick of a broken definition)
    // would make the HP fraction NaN for good: it deals nothing.
    if (std::isnan(hit->valueRow)) hit->valueRow = hit->valueFinal = 0;
    BattleEffect* effect = hit->effect;
    // The caster may go away inside a handler: read it through the effect's handle each time.
    auto caster = [effect]() -> BattleMonster* { return effect ? effect->Caster() : nullptr; };
    // Only a direct Immediate hit may be evaded, counts as a hit and makes the
    // unit flinch; over-time ticks and the children of conditions do not.
    const bool immediate = effect && effect->type() == EffectType::Immediate && !effect->ConditionalParent();

    if (effect)
    {
        if (immediate && Engine::Random::Value() < Evade())
        {
            Callback_OnEvade();
            hit->Dispose();
            return;
        }
        if (BattleMonster* from = caster()) from->Callback_OnHitBegin(hit);
    }

    Callback_OnDamagedBegin(hit);

    const float reduction = DamageReduction();
    float final = 0;
    if (ignoreDefence)
    {
        final = hit->valueRow;
    }
    else if (effect)
    {
        if (BattleMonster* from = caster())
        {
            hit->isCrit = BattleUtils::IsCritical(*from);
            // A critical hit never lowers damage: a missing or small multiplier counts as 1.
            if (hit->isCrit) hit->valueRow *= std::max(1.0f, from->CriticalHitDamage());
        }
        const EffectPowerSource source = effect->source();
        if (source == EffectPowerSource::CasterPowerTower || source == EffectPowerSource::CasterPowerSkill)
        {
            const PropertyType armour =
                source == EffectPowerSource::CasterPowerTower ? PropertyType::ArmorTower_ : PropertyType::ArmorSkill_;
            const float positive = ValActual(armour, PropertyValueType::Positive);
            const float negative = ValActual(armour, PropertyValueType::Negative);
            final = (1 - reduction) * hit->valueRow * (1 - (1 + negative) * positive);
        }
        else
        {
            final = hit->valueRow * (1 - reduction);
        }
    }
    else
    {
        final = hit->valueRow * (1 - reduction);
    }
    hit->valueFinal = final;

    if (final != 0)
    {
        Callback_OnBeforeDamaged(hit);
        UpdateHPFraction(DamageTaken() + hit->valueFinal);

        if (effect)
        {
            if (BattleMonster* from = caster()) RaiseAttackIfNewTarget(*from, hit);
            if (!effect->ConditionalParent() && immediate)
            {
                if (BattleMonster* from = caster()) from->Callback_OnHit(hit);
                Callback_OnGetHit(hit);
            }
        }

        Callback_OnDamaged(hit);

        // No HP left is a fraction of 0 (missing HP at the maximum), read afresh
        // at each step: a death shield may heal in OnPreDeath. A handler's own
        // hit may have ended this life already (damage shared back to the
        // struck unit): its death ran there, once.
        if (hpFraction <= 0 && !deathDone) Callback_OnPreDeath();
        if (HPActual() <= 0) SetDead();
        if (hpFraction <= 0)
        {
            if (effect)
                if (BattleMonster* from = caster()) from->Callback_OnKill(this, hit);
            Killed(hit);
        }
        if (HPActual() >= 1 && immediate)
        {
            const float chance = effect->chanceForGetHit();
            const float resist = ResistGetHit();
            if (chance > 0 && resist < 1 && Engine::Random::Value() <= chance * (1 - resist)) Callback_OnGetHitEffect();
        }
    }

    Callback_OnDamagedEnded(hit);
    if (effect)
        if (BattleMonster* from = caster()) from->Callback_OnHitEnd(hit);
    hit->Dispose();
}

void BattleMonster::Damage(float value, bool ignoreDefence, std::string tag)
{
    Damage(HitInfo::Create(nullptr, this, value, std::move(tag)), ignoreDefence);
}

void BattleMonster::Heal(HitInfo* hit)
{
    if (!hit) return;
    if (!IsAlive())
    {
        hit->Dispose();
        return;
    }
    const float missing = DamageTaken();
    // A raw value that is not a number heals nothing (std::min would give the missing HP).
    const float amount = std::isnan(hit->valueRow) ? 0.0f : std::min(missing, hit->valueRow);
    hit->valueFinal = amount;
    if (!(amount > 0))
    {
        hit->Dispose();
        return;
    }
    UpdateHPFraction(missing - hit->valueFinal);
    Callback_OnHealed(hit);
    hit->Dispose();
}

void BattleMonster::Heal(float amount)
{
    Heal(HitInfo::Create(nullptr, this, amount));
}

void BattleMonster::ManaGain(float amount)
{
    if (!(amount > 0))
    {
        Engine::Log::Error(Engine::Format(ManaGainWrongText, amount));
        return;
    }
    UpdateManaFraction(ManaActualFloat() + amount);
}

void BattleMonster::ManaSpend(float amount)
{
    if (!(amount > 0))
    {
        Engine::Log::Error(Engine::Format(ManaSpendWrongText, amount));
        return;
    }
    const float current = ManaActualFloat();
    UpdateManaFraction(current - std::min(amount, current));
}

void BattleMonster::Kill() { Kill(nullptr); }

void BattleMonster::Kill(HitInfo* creditedHit)
{
    // A second death (a life span running out during the death animation, an
    // ability removing a unit that already died) would pay its rewards twice.
    if (!deathDone)
    {
        SetDead();
        SetHPFraction(0);
        if (creditedHit && creditedHit->effect)
            if (BattleMonster* from = creditedHit->effect->Caster()) from->Callback_OnKill(this, creditedHit);
        Killed(creditedHit);
    }
    if (creditedHit) creditedHit->Dispose();
}

void BattleMonster::Killed(HitInfo* killingHit)
{
    if (deathDone) return;
    deathDone = true;
    DetachAllEffects();
    Callback_OnDeath();
    Callback_OnDeathFinal(killingHit);
}

} // namespace BattleCore
