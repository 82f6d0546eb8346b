/*
 * Gives monster attacks their shared way to reach the player and to end. A HUD point goes through
 * the HUD's camera to the screen and back through the battle camera into the battlefield, while
 * the caster is followed from skill to monster to unit to skin, with a null check at every step.
 * These lookups are repeated at each call and nothing is kept, so a subclass sees the state of
 * that moment. Ending goes through LaunchEnd, which lets the subclass release its own things
 * before the projectile is returned.
 */
#include "battle/abilities/attacks/MonsterAttacks.h"

#include "battle/abilities/attacks/BigFishSilence.h"
#include "battle/abilities/attacks/LaserBotShot.h"
#include "battle/abilities/attacks/WarlockBolts.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

Vector3 MonsterAttackProjectile::HudToBattlefield(const Engine::Object* hudObject, Vector3 hudWorld)
{
    const Engine::Canvas* canvas = hudObject ? hudObject->GetComponentInParent<Engine::Canvas>() : nullptr;
    // The camera is taken from the root canvas, so an object under a nested canvas still uses the
    // outermost one's.
    const Engine::Camera* hud = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    // An overlay canvas (no camera) lays its world out in screen pixels.
    return ScreenToBattlefield(hud ? hud->WorldToScreenPoint(hudWorld) : Vector3(hudWorld.x, hudWorld.y, 0));
}

Vector3 MonsterAttackProjectile::ScreenToBattlefield(Vector3 screen)
{
    const Engine::Camera* battle = BattleCamera3D::Camera();
    if (!battle) return screen;
    // Overwrites the z that came with the point, so HUD points land at one depth: (640, 360, 5) is
    // unprojected as (640, 360, -10).
    screen.z = HudPointDepth;
    return battle->ScreenToWorldPoint(screen);
}

BattleMonster* MonsterAttackProjectile::PlayerUnit()
{
    const BattleCore::PlayerController* player = BattleCore::PlayerController::Instance();
    BattleMonster* brain = player && player->unit ? player->unit->Brain() : nullptr;
    // A dead player unit counts as none, so HitPlayer, which asks at the moment of impact, does
    // nothing if the player died during the flight.
    return brain && brain->IsAlive() ? brain : nullptr;
}

BattleMonster* MonsterAttackProjectile::Caster() const { return skill() ? skill()->Caster() : nullptr; }

BattleCore::BattleUnit* MonsterAttackProjectile::CasterUnit() const
{
    const BattleMonster* caster = Caster();
    return caster ? caster->Behaviour() : nullptr;
}

BattleCore::BattleUnitSkin3D* MonsterAttackProjectile::CasterSkin() const
{
    const BattleCore::BattleUnit* unit = CasterUnit();
    return unit ? unit->Skin() : nullptr;
}

Vector3 MonsterAttackProjectile::SpawnPoint() const
{
    // Falls back from the skin's bone to the caster's body and then to the projectile itself, so a
    // flight has a start even when the caster is gone.
    if (const BattleCore::BattleUnitSkin3D* skin = CasterSkin()) return skin->Spown()->Position();
    const BattleMonster* caster = Caster();
    const Engine::Object* body = caster ? caster->transform() : nullptr;
    return body ? body->Position() : GetObject()->Position();
}

float MonsterAttackProjectile::FlightSpeed(const char* className) const
{
    const float speed = RocketMoveSpeed();
    // Callers divide a distance by this result. A speed of -3 is logged and comes back as 0, so
    // one test for above 0 covers both.
    if (speed > 0) return speed;
    Engine::Log::Error(Engine::Format(NoSpeedText, className, skill() ? skill()->ID() : std::string(), speed));
    return 0;
}

void MonsterAttackProjectile::HitPlayer()
{
    if (BattleMonster* player = PlayerUnit(); player && skill()) skill()->PutOn_NoneCollisionBasedEffects(player);
}

void MonsterAttackProjectile::LaunchEnd()
{
    // A returned projectile has ended already.
    if (!GetObject()->ActiveSelf()) return;
    // Released first, while the projectile is still active and its parts can be reached.
    ReleaseLaunch();
    SkillCastProjectile::LaunchEnd();
    Return();
}

void RegisterMonsterAttacks()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_MonsterLaserBotShot>(Orlun_MonsterLaserBotShot::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterLaserBotBossShot>(Orlun_MonsterLaserBotBossShot::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterWarlockManaBurn>(Orlun_MonsterWarlockManaBurn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterWarlockCardBurn>(Orlun_MonsterWarlockCardBurn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterBigFishSilence>(Orlun_MonsterBigFishSilence::ComponentName);
}

} // namespace Ravik::Battle::Abilities
