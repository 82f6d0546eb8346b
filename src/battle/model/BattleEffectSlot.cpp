/*
 * Builds a slot and tells its effect that it is worn.
 */
#include "battle/model/BattleEffectSlot.h"

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

// property reads this->effect because the parameter is already moved from; effect must stay
// declared before property.
BattleEffectSlot::BattleEffectSlot(BattleMonster* target, std::shared_ptr<BattleEffect> effect, float timeLeft,
                                   int32_t castId, bool enabled)
    : target(target), effect(std::move(effect)),
      property(this->effect ? this->effect->property() : Data::PropertyType::None), timeLeft(timeLeft),
      castId(castId), enabled(enabled)
{
    if (this->effect) this->effect->MarkWorn();
}

} // namespace BattleCore
