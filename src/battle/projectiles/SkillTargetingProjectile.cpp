/*
 * Shows and hides the aiming object for a skill; enabling activates it before moving it to its
 * parked position.
 */
#include "battle/projectiles/SkillTargetingProjectile.h"

#include "platform/engine/Object.h"

namespace BattleCore
{

void SkillTargetingProjectile::Enable(BattleSkill* aimed)
{
    aimedSkill = aimed;
    GetObject()->SetActive(true);
    GetObject()->SetPosition(ParkedPosition);
    active = true;
}

void SkillTargetingProjectile::Disable(bool castCancelled)
{
    (void)castCancelled;
    active = false;
    GetObject()->SetActive(false);
}

} // namespace BattleCore
