#pragma once
// What the tower behaviours compute: the cone search over every battle unit,
// the nearest-to-tower search on the tower's own lane, the aim at a target
// (a turn about the up axis within the tower's turn limit) and the turning
// part's step toward its aim. Straight ahead is the world forward axis (0, 0, 1).

#include <optional>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleMonster;
class LaneController;

class AITowerSearch
{
  public:
    // The unit nearest to the tower on the ground plane among the initialised,
    // living, tower-targetable units on a lane (at least 0 along it) that the
    // tower's main skill may target and that stand within angleTurnExtend
    // degrees of straight ahead; the earlier in the body list on a tie; none
    // without one.
    static BattleMonster* Cone(const BattleMonster& tower, float angleTurnExtend);
    // Among the lane's monsters in entry order, the tower-targetable one at
    // least 0 along the lane nearest the tower; the earlier on a tie.
    static BattleMonster* Lane(const LaneController& lane);
    // The turn toward target about the up axis; none when it lies more than
    // angleTurnExtend degrees off straight ahead.
    static std::optional<Engine::Quaternion> Aim(Engine::Vector3 tower, Engine::Vector3 target, float angleTurnExtend);
    // The turning part's local rotation moved toward the aim (none: straight
    // ahead) by at most maxDegrees.
    static Engine::Quaternion Turn(Engine::Quaternion local, const std::optional<Engine::Quaternion>& aim,
                                   float maxDegrees);
    // The turning part has reached the aim.
    static bool Synced(Engine::Quaternion local, const std::optional<Engine::Quaternion>& aim);

    // The lane a unit walks (its AI driver's) and how far along it it has come;
    // none and -1 without one.
    static LaneController* LaneOf(const BattleMonster& unit);
    static float DistanceOnLane(const BattleMonster& unit);
};

} // namespace BattleCore
