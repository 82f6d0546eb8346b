/*
 * Applies an instant effect within a single call: PutOn resolves the real unit, asks Check whether
 * it may be acted on, computes one value and branches on the property. The sign of that value
 * picks heal or damage, and mana gain or spend. No slot is made, so the cast id goes unused. When
 * a conditional effect fires this one, the hit it stored beforehand feeds the value.
 */
#include "battle/model/BattleEffectActive.h"

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/EffectHelpers.h"
#include "battle/model/HitInfo.h"
#include "config/battle/PropertyEnums.h"
#include "config/battle/SkillTargetingHelper.h"
#include "platform/Log.h"

namespace BattleCore
{

bool BattleEffectActive::Check(const BattleMonster& unit) const
{
    const BattleEffect* parent = ConditionalParent();
    if (parent && parent->condition() == Data::EffectCondition::OnDeath) return true;
    return unit.IsAlive();
}

void BattleEffectActive::PutOn(BattleMonster& target, int32_t)
{
    BattleMonster* unit = Data::SkillTargetingHelper::GetRealTarget(this->target(), Caster(), &target);
    if (!unit || !Check(*unit)) return;
    // Computed once, before the branch, so each matching skill loses the full amount and not a
    // share of it.
    const float v = EffectValue(Caster(), unit, ConditionalHitInfo());
    switch (property())
    {
    case Data::PropertyType::CooldownSubstract:
    {
        // A copy: cutting a cooldown may reach handlers that add skills.
        const auto skills = unit->skillsActive;
        for (const auto& skill : skills)
        {
            bool matches = false;
            if (CooldownSubstrationSkillSlot() == Data::EffectSkillSlot::SpecificSkill)
            {
                matches = skill->ID() == SkillID();
            }
            else
            {
                // A skill no slot record holds (a card skill) counts as slot None.
                const Data::SkillSlots::Slot* slot = unit->SlotForSkill(skill.get());
                matches = Data::EffectSkillSlotHelper::IsValid(CooldownSubstrationSkillSlot(),
                                                               slot ? slot->slot : Data::SkillSlot::None);
            }
            if (matches) skill->SubstractCooldown(v);
        }
        return;
    }
    case Data::PropertyType::Mana:
        if (v >= 0)
            unit->ManaGain(v);
        else
            unit->ManaSpend(-v);
        return;
    case Data::PropertyType::HP:
        // The sign picks the call and the amount goes in positive: -30 becomes Damage with 30, 30
        // becomes Heal with 30. Zero takes the heal path.
        if (v >= 0)
        {
            // Silence stops the heal only; the damage branch does not ask about it.
            if (unit->IsSilenced() && !ignoreSilence()) return;
            unit->Heal(HitInfo::Create(this, unit, v));
        }
        else
        {
            unit->Damage(HitInfo::Create(this, unit, -v), false);
        }
        return;
    default:
        Engine::Log::Error(std::string(BadPropertyText) + Data::ToText(property()));
        return;
    }
}

} // namespace BattleCore
