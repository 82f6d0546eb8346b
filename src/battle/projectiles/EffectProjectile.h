#pragma once
// The base of the visual of a timed effect, parented to the unit it is on. Pooled per object-template name: the pool writes the name
// into id when it creates the object and finds the storage by it on return.

#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace BattleCore
{

class EffectProjectile : public Engine::Component, public PoolMember
{
  public:
    EffectProjectile() = default;
    EffectProjectile(const EffectProjectile&) = default;

    std::string id;

    KELVO_RECORD(EffectProjectile, KELVO_FIELD(id))
};

} // namespace BattleCore
