#pragma once
// What a skin reads of the unit it is attached to (the scene unit).

namespace BattleCore
{

class ISkin3DInfo
{
  public:
    virtual ~ISkin3DInfo() = default;
    // The unit's body radius: the skin's capsule takes it.
    virtual float Radius() const = 0;
    // The walk clip's speed factor (the unit's move speed over its base).
    virtual float MoveSpeedFactor() const = 0;
    // Attack and cast clips run at this factor.
    virtual float AttackSpeed() const = 0;
};

} // namespace BattleCore
