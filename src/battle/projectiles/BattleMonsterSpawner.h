#pragma once
// Placed in a scene: when it is created during play it brings one unit of its
// monster to where it stands, as a child of its own object (level 0, no
// parent, no summon effect, no life span).

#include <cstdint>

#include "foundation/json/Record.h"
#include "foundation/services/ResourceValue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class BattleUnit;

class BattleMonsterSpawner : public Engine::Component
{
  public:
    BattleMonsterSpawner() = default;
    BattleMonsterSpawner(const BattleMonsterSpawner& other)
        : Component(other), monsterID(other.monsterID), team(other.team)
    {
    }

    Kelvo::ResourceValue monsterID{Kelvo::ResourceType::Monster, true};
    int32_t team = 0;

    // The unit it spawned, while that object lives.
    BattleUnit* Spawned() const { return spawned.Get(); }

    void OnCreate() override;

    KELVO_RECORD(BattleMonsterSpawner, KELVO_FIELD(monsterID), KELVO_FIELD(team))

  private:
    Engine::Handle<BattleUnit> spawned;
};

} // namespace BattleCore
