#pragma once
// A PassiveOverTime effect: the value per second on every effect tick (damage
// below 0, heal otherwise) for its duration.

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectPassiveOverTime : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectPassiveOverTime"; }
    void Update(float deltaTime) override { ApplyOverTime(deltaTime); }
};

} // namespace BattleCore
