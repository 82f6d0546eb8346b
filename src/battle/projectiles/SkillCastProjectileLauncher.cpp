/*
 * Forwards each cast to the matching launch method of the projectile itself and keeps no state, so
 * one shared instance serves every skill.
 */
#include "battle/projectiles/SkillCastProjectileLauncher.h"

#include <memory>

#include "battle/projectiles/SkillCastProjectile.h"

namespace BattleCore
{

void SkillCastProjectileLauncher::LaunchFree(SkillCastProjectile& projectile, BattleSkill& skill)
{
    projectile.LaunchFree(skill);
}

void SkillCastProjectileLauncher::LaunchTarget(SkillCastProjectile& projectile, BattleSkill& skill,
                                               BattleMonster& target)
{
    projectile.LaunchTarget(skill, target);
}

void SkillCastProjectileLauncher::LaunchPoint(SkillCastProjectile& projectile, BattleSkill& skill,
                                              Engine::Vector3 point)
{
    projectile.LaunchPoint(skill, point);
}

void SkillCastProjectileLauncher::Install()
{
    // The cast also fails when no launcher is installed, so a null or different instance is
    // replaced, while a repeated call keeps the current one.
    if (dynamic_cast<SkillCastProjectileLauncher*>(Instance())) return;
    SetInstance(std::make_shared<SkillCastProjectileLauncher>());
}

} // namespace BattleCore
