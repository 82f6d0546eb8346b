#pragma once
// What the lane towers' behaviour classes do: the rules behind AITower's
// Ballista, Bombarda and Skull, registered with the configuration's behaviour
// classes at start-up. A tower unit stands below its lane tower object
// (TowerController); each update it chooses a target, turns its turning part
// toward it and casts its main skill once the turn is complete and the skill
// is ready. The per-tower state lives in the unit's AI driver.
//
// Normally a tower keeps its turning part as it is and takes targets from its
// own lane; while a tower-turn ability raises the driver's HasTowerTurnEffect,
// a tower whose lane is empty (a Skull forced to aim at the closest also when
// it is not) turns up to angleTurnExtend degrees off straight ahead (the world
// forward axis) and shoots monsters on the neighbouring lanes.

#include "config/battle/AIBehaviours.h"

namespace BattleCore
{

class BattleMonster;
class BattleUnit;
class BattleUnitAIHelper;

// Installs the rules of AITowerBallista, AITowerBombarda and AITowerSkull.
void RegisterTowerAIRules();

class AITowerRules
{
  public:
    // The driver's tower = the lane tower object among the unit's parents,
    // which gets this behaviour as its ai; the turning part = the tower-turn
    // marker among the unit's children (else the tower object's own). A tower
    // unit walks its tower's lane, so the driver reads that lane unless the
    // unit was given one. The last unit shot starts as none.
    static void Initialize(const Data::AITower& ai, BattleUnit& unit, BattleUnitAIHelper& helper);
    // Drops a target that towers may no longer target.
    static void OnUpdate(BattleUnitAIHelper& helper);
    // The cone search over every battle unit; none without one.
    static BattleMonster* FindTarget(const Data::AITower& ai, BattleUnit& unit);
    // The monster of the tower's own lane nearest the tower; none without one.
    static BattleMonster* FindNearestTargetOnTheLane(BattleUnit& unit, BattleUnitAIHelper& helper);

    // The whole tower update of each class.
    static void UpdateBallista(const Data::AITowerBallista& ai, BattleUnit& unit, BattleUnitAIHelper& helper);
    static void UpdateBombarda(const Data::AITowerBombarda& ai, BattleUnit& unit, BattleUnitAIHelper& helper);
    static void UpdateSkull(const Data::AITowerSkull& ai, BattleUnit& unit, BattleUnitAIHelper& helper);
};

} // namespace BattleCore
