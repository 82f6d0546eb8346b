#pragma once
// The base of the aiming marker shown while a unit aims a skill. Pooled per object-template name: the pool writes the name
// into id when it creates the object and finds the storage by it on return.

#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace BattleCore
{

class SkillTargetingProjectile : public Engine::Component, public PoolMember
{
  public:
    SkillTargetingProjectile() = default;
    SkillTargetingProjectile(const SkillTargetingProjectile&) = default;

    std::string id;

    KELVO_RECORD(SkillTargetingProjectile, KELVO_FIELD(id))
};

} // namespace BattleCore
