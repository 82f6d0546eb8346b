/*
 * Builds battle effects from their definitions, adds up the values in a unit's effect slots and
 * rolls critical hits. The functions are independent of one another and keep no state between
 * calls. The factory answers failure with null, so a caller must test the result before using it.
 */
#include "battle/model/BattleUtils.h"

#include "battle/model/BattleEffectActive.h"
#include "battle/model/BattleEffectActiveLinkedConditional.h"
#include "battle/model/BattleEffectActiveLinkedOverTime.h"
#include "battle/model/BattleEffectActiveLinkedTemporal.h"
#include "battle/model/BattleEffectPassive.h"
#include "battle/model/BattleEffectPassiveConditional.h"
#include "battle/model/BattleEffectPassiveOverTime.h"
#include "battle/model/BattleEffectPassiveTemporal.h"
#include "battle/model/BattleEffectSkill.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/PropertyTypeHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace BattleCore
{

std::shared_ptr<BattleEffect> BattleUtils::BattleEffectGenerationForSkill(BattleSkill* skill,
                                                                          std::shared_ptr<const Data::Effect> effect,
                                                                          BattleMonster* caster)
{
    // A null definition returns quietly; the error below is logged just for a type that matches no
    // case.
    if (!effect) return nullptr;
    using T = Data::EffectType;
    // Each case returns, so the code after the switch runs only for a type without one. A new
    // effect type needs its case here, or it ends as a logged null.
    switch (effect->type)
    {
    case T::Passive:
        return std::make_shared<BattleEffectPassive>(effect, skill, caster);
    case T::PassiveConditional:
        return std::make_shared<BattleEffectPassiveConditional>(effect, skill, caster);
    case T::PassiveOverTime:
        return std::make_shared<BattleEffectPassiveOverTime>(effect, skill, caster);
    case T::PassiveTemporal:
        return std::make_shared<BattleEffectPassiveTemporal>(effect, skill, caster);
    case T::Immediate:
        return std::make_shared<BattleEffectActive>(effect, skill, caster);
    case T::ImmediateConditional:
        return std::make_shared<BattleEffectActiveLinkedConditional>(effect, skill, caster);
    case T::ImmediateTemporal:
        return std::make_shared<BattleEffectActiveLinkedTemporal>(effect, skill, caster);
    case T::ImmediateOverTime:
        return std::make_shared<BattleEffectActiveLinkedOverTime>(effect, skill, caster);
    case T::Summon:
        return std::make_shared<BattleEffectSummon>(effect, skill, caster);
    case T::Skill:
        return std::make_shared<BattleEffectSkill>(effect, skill, caster);
    }
    Engine::Log::Error(Engine::Format(UnknownTypeText, Data::ToText(effect->type)));
    return nullptr;
}

float BattleUtils::AccumulateStatableEffectsValue(const std::vector<std::shared_ptr<BattleEffectSlot>>& slots,
                                                  Data::PropertyType pt, Data::PropertyValueType vtype)
{
    if (slots.empty()) return 0;
    // Silence is read once, from the first slot's target, so the slots must belong to one unit.
    // Without a target the unit counts as not silenced.
    const BattleMonster* unit = slots.front()->target;
    const bool silenced = unit && unit->IsSilenced();
    float sum = 0;
    for (const auto& slot : slots)
    {
        if (!slot->enabled || !slot->effect) continue;
        const BattleEffect& effect = *slot->effect;
        if (effect.property() != pt || !Data::EffectTypeHelper::IsStatable(effect.type())) continue;
        if (silenced && !effect.ignoreSilence()) continue;
        const float v = effect.EffectValue(nullptr, nullptr, nullptr);
        // The filter tests each value, not the total: with 5 and -3, a filter that passes just
        // positive values gives 5, not 2.
        if (Data::PropertyValueTypeHelper::IsOfType(vtype, v)) sum += v;
    }
    return sum;
}

bool BattleUtils::IsCritical(const BattleMonster& caster)
{
    // No draw at all without a chance: a draw of exactly 0 must not crit a unit that cannot.
    const float chance = caster.CriticalHitChance();
    // The bound is inclusive: with a chance of 0.25, a draw of 0.25 crits and 0.26 does not.
    return chance > 0 && Engine::Random::Value() <= chance;
}

} // namespace BattleCore
