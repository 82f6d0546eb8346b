#pragma once
// One application of a battle effect to one unit: which unit carries it, which
// effect, the battle time it has left (timed effects), the cast that applied it
// and whether it counts (stacking).

#include <cstdint>
#include <memory>

#include "config/battle/PropertyEnums.h"

namespace BattleCore
{

class BattleEffect;
class BattleMonster;

class BattleEffectSlot : public std::enable_shared_from_this<BattleEffectSlot>
{
  public:
    BattleEffectSlot(BattleMonster* target, std::shared_ptr<BattleEffect> effect, float timeLeft, int32_t castId)
        : BattleEffectSlot(target, std::move(effect), timeLeft, castId, false)
    {
    }
    BattleEffectSlot(BattleMonster* target, std::shared_ptr<BattleEffect> effect, float timeLeft, int32_t castId,
                     bool enabled);

    BattleMonster* target;
    // Never replaced: the slot belongs to this one effect.
    std::shared_ptr<BattleEffect> effect;
    // The effect's property, read once, so that a stat read passes the slots of
    // other properties without reaching their effects.
    Data::PropertyType property;
    float timeLeft;
    int32_t castId;
    // Switched through BattleMonster::SetSlotEnabled, so the unit's remembered
    // stats and synergies see it.
    bool enabled;
    // Set when its effect has let the slot go; a walk over a copy of the
    // effect's slots skips it.
    bool removed = false;

    // timeLeft := max(0, timeLeft - t).
    void DecreaseTime(float t) { timeLeft = timeLeft - t > 0 ? timeLeft - t : 0; }
    bool Done() const { return timeLeft <= 0; }
};

} // namespace BattleCore
