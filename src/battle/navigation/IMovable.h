#pragma once
// What moves a unit: its speed and how fast it turns (the unit's brain).

namespace BattleCore
{

class IMovable
{
  public:
    virtual ~IMovable() = default;
    // World units per second.
    virtual float Speed() const = 0;
    // Degrees per second.
    virtual float AngularSpeed() const = 0;
};

} // namespace BattleCore
