#pragma once
// The runtime form of one skill definition for one caster. This holds what
// effects and units need of it so far: its definition, its caster and its
// condition effects (the children that conditional effects of the skill link
// to); cooldowns, casting and the skill's own effect list come with casting.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/battle/Skill.h"

namespace BattleCore
{

class BattleEffect;
class BattleMonster;

class BattleSkill
{
  public:
    BattleSkill(std::shared_ptr<const Data::Skill> info, BattleMonster* caster)
        : info(std::move(info)), caster(caster)
    {
    }
    virtual ~BattleSkill() = default;

    // The definition's id; empty without a definition.
    const std::string& ID() const
    {
        static const std::string none;
        return info ? info->id : none;
    }
    const std::shared_ptr<const Data::Skill>& Info() const { return info; }
    BattleMonster* Caster() const { return caster; }

    int32_t ConditionEffectsCount() const { return static_cast<int32_t>(conditionEffects.size()); }
    // Null outside the list.
    const std::shared_ptr<BattleEffect>& ConditionEffectByIndex(int32_t index) const
    {
        static const std::shared_ptr<BattleEffect> none;
        if (index < 0 || index >= ConditionEffectsCount()) return none;
        return conditionEffects[static_cast<size_t>(index)];
    }

    // The runtime forms of the definition's condition effects, in order.
    std::vector<std::shared_ptr<BattleEffect>> conditionEffects;

  private:
    std::shared_ptr<const Data::Skill> info;
    BattleMonster* caster;
};

} // namespace BattleCore
