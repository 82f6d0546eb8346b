#pragma once
// The monster and boss abilities that reach past the lanes at the player: the
// laser bots' beam at the HP bar, the Warlocks' bolts at the mana globe and at
// a card of the hand, and the Big Fish's no-cast circle. Each is the cast
// template's projectile of its skill (bound by class name).
//
// What they share (MonsterAttackProjectile): the caster, its skin's spawn bone
// where bolts leave from, the player's unit that takes their effects, and the
// way a point of the HUD (seen by the HUD camera) is brought into the
// battlefield (seen by the battle camera) at depth -10, where the flights end.
// Every launch records what it set on the caster (listeners, effects, the
// position lock, a hidden object) and its end releases exactly that, once.

#include <string>

#include "battle/abilities/attacks/MonsterAttackNames.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{
class BattleUnit;
class BattleUnitSkin3D;
} // namespace BattleCore

namespace Ravik::Battle::Abilities
{

class MonsterAttackProjectile : public BattleCore::SkillCastProjectile
{
  public:
    // The depth, in front of the battle camera, at which HUD points land.
    static constexpr float HudPointDepth = -10;
    // {0} the class, {1} the skill id, {2} the speed.
    static constexpr const char* NoSpeedText = "{0}[{1}]: rocketMoveSpeed {2} is not above 0; it ends.";

    MonsterAttackProjectile() = default;
    MonsterAttackProjectile(const MonsterAttackProjectile& other) = default;

    // A world point of the HUD brought into the battlefield: its screen
    // position through the camera the HUD object's canvas is seen by (an
    // overlay canvas's world is the screen), back through the battle camera
    // at HudPointDepth. Without a battle camera the screen point is kept.
    static Engine::Vector3 HudToBattlefield(const Engine::Object* hudObject, Engine::Vector3 hudWorld);
    // A screen point brought into the battlefield through the battle camera.
    static Engine::Vector3 ScreenToBattlefield(Engine::Vector3 screen);
    // The player's living base unit; none without one.
    static BattleCore::BattleMonster* PlayerUnit();

    KELVO_RECORD_DERIVED(MonsterAttackProjectile, SkillCastProjectile)

  protected:
    BattleCore::BattleMonster* Caster() const;
    BattleCore::BattleUnit* CasterUnit() const;
    BattleCore::BattleUnitSkin3D* CasterSkin() const;
    // The caster skin's spawn bone (the skin itself without one, the caster's
    // position without a skin).
    Engine::Vector3 SpawnPoint() const;
    // The flight's speed; logs NoSpeedText under that class name and gives 0
    // when it is not above 0 (the caller ends the launch).
    float FlightSpeed(const char* className) const;
    // The skill's non-collision effects on the player's unit, if there is one.
    void HitPlayer();

    // The end: ReleaseLaunch (what the launch set), the base's end, Return.
    // Runs once per launch: the caster's death, the level's stop and the
    // class's own end may all ask for it.
    void LaunchEnd() override;
    virtual void ReleaseLaunch() {}
};

// Registers the classes under their names.
void RegisterMonsterAttacks();

} // namespace Ravik::Battle::Abilities
