#pragma once
// The base of the ability object of a skill cast (its behaviour is the skill's own). Pooled per object-template name: the pool writes the name
// into id when it creates the object and finds the storage by it on return.

#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace BattleCore
{

class SkillCastProjectile : public Engine::Component, public PoolMember
{
  public:
    SkillCastProjectile() = default;
    SkillCastProjectile(const SkillCastProjectile&) = default;

    std::string id;

    KELVO_RECORD(SkillCastProjectile, KELVO_FIELD(id))
};

} // namespace BattleCore
