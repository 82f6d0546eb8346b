#pragma once
// The launcher the battle skill hands its casts to: each launch is the
// projectile base's own (placement, flight on the physics step, parameters,
// live list), carried out on the projectile the skill took from its pool.
// Installed once when the battle registers its components.

#include "battle/model/SkillProjectileLauncher.h"

namespace BattleCore
{

class SkillCastProjectileLauncher final : public SkillProjectileLauncher
{
  public:
    void LaunchFree(SkillCastProjectile& projectile, BattleSkill& skill) override;
    void LaunchTarget(SkillCastProjectile& projectile, BattleSkill& skill, BattleMonster& target) override;
    void LaunchPoint(SkillCastProjectile& projectile, BattleSkill& skill, Engine::Vector3 point) override;

    // Makes this the installed launcher; nothing when it already is.
    static void Install();
};

} // namespace BattleCore
