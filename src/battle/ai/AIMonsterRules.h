#pragma once
// What the monster, elite and boss behaviour classes do, installed as their
// rules (Data::AI::RegisterRule) at start-up.
//
// Every such behaviour walks its unit down its lane to the tower and, when its
// condition holds, casts the unit's skill of one slot: the skill must be ready
// (cooldown over, cost payable), pass the behaviour's extra test and be picked
// by the unit (which may refuse); the cast is then plain, on a unit or on a
// point. Some behaviours skip the walk in an update in which they cast.
// Bosses first walk, and on each life make an entrance: the skill of their
// spawn slot cast on a lane point a random distance ahead. A boss whose unit
// has no lane yet when it starts makes its entrance on its first update,
// where the driver guarantees a lane. Every random draw comes from the
// engine's seeded generator.
//
// The player's card count is the running battle's card provider's (0 without
// one); the player's mana is the player controller's unit's (0 without a
// living one).

namespace BattleCore
{

// Installs the rule of every monster, elite and boss behaviour class.
void RegisterMonsterAIRules();

// Texts of the behaviours.
struct AIMonsterTexts
{
    static constexpr const char* BossSpawnPickFailed = "AIBoss.Initialize() can't pick spawn skill!";
    // The float parameter of a laser unit's firing distance.
    static constexpr const char* LaserShootDistance = "laser_shoot_distance";
};

} // namespace BattleCore
