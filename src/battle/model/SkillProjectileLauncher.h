#pragma once
// How a cast hands its projectile over: the projectile base carries out the
// three launches (free, at a unit, to a point) and installs itself here at
// start-up. With nothing installed a launch logs its error and the projectile
// goes back to its pool, so a cast never leaves a taken projectile behind.

#include <memory>

#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleMonster;
class BattleSkill;
class SkillCastProjectile;

class SkillProjectileLauncher
{
  public:
    static constexpr const char* NoLauncherText =
        "BattleSkill[{0}] has no projectile launcher: the cast is dropped.";

    virtual ~SkillProjectileLauncher() = default;

    virtual void LaunchFree(SkillCastProjectile& projectile, BattleSkill& skill) = 0;
    virtual void LaunchTarget(SkillCastProjectile& projectile, BattleSkill& skill, BattleMonster& target) = 0;
    virtual void LaunchPoint(SkillCastProjectile& projectile, BattleSkill& skill, Engine::Vector3 point) = 0;

    // The installed launcher; null when none is.
    static SkillProjectileLauncher* Instance() { return Slot().get(); }
    // None uninstalls.
    static void SetInstance(std::shared_ptr<SkillProjectileLauncher> launcher)
    {
        Slot() = std::move(launcher);
    }

  private:
    static std::shared_ptr<SkillProjectileLauncher>& Slot()
    {
        static std::shared_ptr<SkillProjectileLauncher> slot;
        return slot;
    }
};

} // namespace BattleCore
