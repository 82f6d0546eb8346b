#pragma once
// What one launch of a projectile class releases besides itself: further shots
// of another skill (a master arrow's split and multi-shot arrows), read from
// the launching skill's projectile parameters and the shot's template. The
// classes that release any register their rule by class name when the battle
// registers its components; the battle's set-up sizes the follow-ups' pool
// from it before the fight.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/json/JSONClass.h"

namespace Data
{
class Skill;
}

namespace BattleCore
{

class SkillCastProjectile;

class ShotFollowUps
{
  public:
    struct Release
    {
        // The follow-ups' skill, by id; empty for none.
        std::string skillID;
        // At most this many follow-ups per launch.
        int32_t perLaunch = 0;
        // Seconds from a launch's first follow-up to its last, at the
        // caster's attack speed 1; below 0 when the rule cannot tell (any
        // time while the launching shot is out).
        float spread = 0;
    };
    // From the launching skill's parameters (null when it has none) and a
    // copy of its shot's template (null when none is at hand).
    using Rule = std::function<Release(const Kelvo::JSON::JSONClass* parameters, const SkillCastProjectile* shot)>;

    // Declares (or replaces) the rule of a class.
    static void Register(const std::string& className, Rule rule);
    static void Unregister(const std::string& className);
    // What a launch of the skill's shot releases: nothing for a class without a rule.
    static Release Of(const Data::Skill& skill, const SkillCastProjectile* shot);

    ShotFollowUps() = delete;
};

} // namespace BattleCore
