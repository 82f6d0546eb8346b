#pragma once
// The trigger volumes of a lane: LaneWalkTrigger covers the lane and tells it
// when a monster walks onto it or off it, LaneWinTrigger sits at its end and
// tells it when a monster reaches the tower. Each passes the battle unit found
// on the entering collider's object or its parents (a collider without one is
// ignored) and is wired, when created, to the lane it sits below. Which
// colliders a volume meets is the layer table's business (its layer meets only
// the monsters').

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace BattleCore
{
class BattleUnit;
class LaneController;
} // namespace BattleCore

namespace Ravik::Battle
{

class LaneWalkTrigger : public Engine::Component
{
  public:
    using BattleUnitEvent = Engine::Event<BattleCore::BattleUnit*>;

    LaneWalkTrigger() = default;
    LaneWalkTrigger(const LaneWalkTrigger& other) : Component(other) {}

    BattleUnitEvent onEnter;
    BattleUnitEvent onExit;

    void OnCreate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    KELVO_RECORD(LaneWalkTrigger)
};

class LaneWinTrigger : public Engine::Component
{
  public:
    LaneWinTrigger() = default;
    LaneWinTrigger(const LaneWinTrigger& other) : Component(other) {}

    LaneWalkTrigger::BattleUnitEvent onEnter;

    void OnCreate() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    KELVO_RECORD(LaneWinTrigger)
};

} // namespace Ravik::Battle
