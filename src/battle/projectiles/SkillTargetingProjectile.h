#pragma once
// The base of the aiming marker shown while the player aims a skill that needs
// a point or a target (a circle, a lane band, an area outline). The unit takes
// it from the marker pool when aiming starts, moves it with the aimed point and
// returns it when aiming ends; concrete shapes derive from it. Pooled per
// object-template name: the pool writes the name into id when it creates the
// object and finds the storage by it on return.

#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleSkill;

class SkillTargetingProjectile : public Engine::Component, public PoolMember
{
  public:
    // Out of sight until the first SetPosition.
    static constexpr Engine::Vector3 ParkedPosition{1000, 1000, 1000};

    SkillTargetingProjectile() = default;
    SkillTargetingProjectile(const SkillTargetingProjectile& other)
        : Component(other), PoolMember(other), id(other.id)
    {
    }

    std::string id;

    // Stores the skill, activates the object and parks it far away.
    virtual void Enable(BattleSkill* aimed);
    // Nothing in the base: a shape places and shapes itself there.
    virtual void SetPosition(Engine::Vector3 pos) { (void)pos; }
    // Deactivates the object; the skill stays until the next Enable. A shape
    // that overrides it calls the base first.
    virtual void Disable(bool castCancelled);

    bool Active() const { return active; }
    BattleSkill* skill() const { return aimedSkill; }
    Engine::Object* trans() const { return GetObject(); }

    KELVO_RECORD(SkillTargetingProjectile, KELVO_FIELD(id))

  private:
    bool active = false;
    BattleSkill* aimedSkill = nullptr;
};

} // namespace BattleCore
