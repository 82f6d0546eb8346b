#pragma once
// The base of the visual that sits on a unit while a timed effect is on it
// (burning, poison, a shield). The timed effect takes one from the
// effect-visual pool on the first stack of its id on a unit and puts it off
// when the last stack leaves; concrete visuals derive from it. Pooled per
// object-template name: the pool writes the name into id when it creates the
// object and finds the storage by it on return.
//
// Placement by the effect definition's rocketPosition: Custom keeps the parent
// and position it had; Bottom and Center go under the unit's bottom effect
// anchor (Center raised by the unit's Extents Y), Top under its top anchor.
// Then the local rotation is reset and the local scale set to 1.

#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class BattleEffect;
class BattleMonster;

class EffectProjectile : public Engine::Component, public PoolMember
{
  public:
    EffectProjectile() = default;
    EffectProjectile(const EffectProjectile& other) : Component(other), PoolMember(other), id(other.id) {}
    ~EffectProjectile() override;

    std::string id;

    // Stores both, on the battle clock's effect tick, placed on the unit.
    virtual void PutOn(BattleEffect* shown, BattleMonster* on);
    // Off the effect tick and back to the effect-visual pool. An override does
    // its own clean-up and calls the base last.
    virtual void PutOff();

    bool isOn() const { return on; }
    BattleEffect* effect() const { return shownEffect; }
    // Null once the unit is gone.
    BattleMonster* target() const;

    KELVO_RECORD(EffectProjectile, KELVO_FIELD(id))

  protected:
    // Called on every effect tick while on; nothing in the base.
    virtual void OnEffectUpdate(float deltaTime) { (void)deltaTime; }

  private:
    void Place();
    void Unsubscribe();

    bool on = false;
    BattleEffect* shownEffect = nullptr;
    Engine::Handle<BattleMonster> targetUnit;
    Engine::ListenerId tick = 0;
};

} // namespace BattleCore
