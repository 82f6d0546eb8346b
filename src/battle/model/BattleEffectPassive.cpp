/*
 * Holds one enabled slot per unit and cast id. PutOn and PutOff resolve the unit through the same
 * GetRealTarget call, so a slot is found again only if both resolve to the same unit. Forget goes
 * by the slot object instead.
 */
#include "battle/model/BattleEffectPassive.h"

#include <algorithm>

#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "config/battle/SkillTargetingHelper.h"

namespace BattleCore
{

void BattleEffectPassive::PutOn(BattleMonster& target, int32_t castId)
{
    BattleMonster* unit = Data::SkillTargetingHelper::GetRealTarget(this->target(), Caster(), &target);
    if (!unit) return;
    for (const auto& slot : slots)
        if (slot->target == unit && slot->castId == castId) return;
    auto slot = std::make_shared<BattleEffectSlot>(unit, shared_from_this(), 0.0f, castId, true);
    slots.push_back(slot);
    unit->AttachPassiveEffect(slot);
}

void BattleEffectPassive::PutOff(BattleMonster& target, int32_t castId)
{
    BattleMonster* unit = Data::SkillTargetingHelper::GetRealTarget(this->target(), Caster(), &target);
    if (!unit) return;
    auto it = std::find_if(slots.begin(), slots.end(),
                           [&](const auto& slot) { return slot->target == unit && slot->castId == castId; });
    if (it == slots.end()) return;
    // This copy keeps the slot alive between leaving the list and being detached from the unit.
    std::shared_ptr<BattleEffectSlot> slot = *it;
    slots.erase(it);
    unit->DetachPassiveEffect(slot);
}

// Matching by address still works when PutOff would resolve to another unit;
// BattleMonster::DetachAllEffects falls back on it.
void BattleEffectPassive::Forget(BattleEffectSlot& slot)
{
    auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.get() == &slot; });
    if (it == slots.end()) return;
    std::shared_ptr<BattleEffectSlot> kept = *it;
    slots.erase(it);
    if (kept->target) kept->target->DetachPassiveEffect(kept);
}

} // namespace BattleCore
