#pragma once
// What the monster behaviours compute before they cast: the heal target of a
// dryad, the push target of a mammoth, the blink length and point of a spider
// or summoner, the throw lane and point of a dragon and the jump point of a
// frog. Random values come from the engine's seeded generator.
//
// The push search keeps the first-in-body-list rule but looks only at the
// mammoth's own lane, through an index of each lane's units sorted by their
// distance along it, built at the frame's first push search (positions as they
// stand then), so many mammoths cost N log N per frame, not N².

#include <optional>

#include "config/enums/Lane.h"
#include "platform/math/Vector3.h"

namespace Data
{
class Skill;
}

namespace BattleCore
{

class BattleMonster;
class LaneController;

class AIMonsterSearch
{
  public:
    // Among living units the heal skill may target, the one with the lowest
    // HP fraction at most below; the later in the body list on a tie.
    static BattleMonster* HealTarget(const Data::Skill& heal, const BattleMonster& caster, float below);
    // The first unit in the body list that is alive, a valid target of the
    // push skill, on the mammoth's lane and whose distance along it less the
    // mammoth's is at least minForward and below maxForward.
    static BattleMonster* PushTarget(const Data::Skill& push, const BattleMonster& mammoth, float minForward,
                                     float maxForward);
    // The smaller of a draw in [forwardMin, forwardMax] and distanceToTower - distanceToTowerMax.
    static float BlinkLength(float distanceToTower, float forwardMin, float forwardMax, float distanceToTowerMax);
    // The position moved length toward the tower (-Z), clamped into the lane's box.
    static Engine::Vector3 BlinkPoint(Engine::Vector3 position, float length, const LaneController& lane);
    // A random lane, the own one excluded while the dragon has come at most
    // castBehindFrom along it.
    static Lane ThrowLane(Lane own, float distanceOnLane, float castBehindFrom);
    // On that lane's box centre X, at ground height, a random Z from the
    // dragon's Z plus minThrow to the box's far end.
    static Engine::Vector3 ThrowPoint(const LaneController& lane, float dragonZ, float minThrow);
    // The end point's X, the frog's own Y and Z moved by a draw in
    // [-forwardMax, -forwardMin].
    static Engine::Vector3 JumpPoint(Engine::Vector3 frog, const LaneController& lane, float forwardMin,
                                     float forwardMax);
};

} // namespace BattleCore
