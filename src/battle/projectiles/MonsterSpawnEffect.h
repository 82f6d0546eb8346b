#pragma once
// The base of the visual played where a monster appears. Pooled per object-template name: the pool writes the name
// into id when it creates the object and finds the storage by it on return.

#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace BattleCore
{

class MonsterSpawnEffect : public Engine::Component, public PoolMember
{
  public:
    MonsterSpawnEffect() = default;
    MonsterSpawnEffect(const MonsterSpawnEffect&) = default;

    std::string id;

    KELVO_RECORD(MonsterSpawnEffect, KELVO_FIELD(id))
};

} // namespace BattleCore
