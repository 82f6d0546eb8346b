#pragma once
// What one launch of a projectile class releases besides itself: further shots
// of another skill (a master arrow's split and multi-shot arrows), read from
// the launching skill's projectile parameters. The classes that release any
// register their rule by class name when the battle registers its components;
// the battle's set-up sizes the follow-ups' pool from it before the fight.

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

class ShotFollowUps
{
  public:
    struct Release
    {
        // The follow-ups' skill, by id; empty for none.
        std::string skillID;
        // At most this many follow-ups per launch.
        int32_t perLaunch = 0;
    };
    // From the launching skill's parameters (null when it has none).
    using Rule = std::function<Release(const Kelvo::JSON::JSONClass* parameters)>;

    // Declares (or replaces) the rule of a class.
    static void Register(const std::string& className, Rule rule);
    static void Unregister(const std::string& className);
    // What a launch of the skill's shot releases: nothing for a class without a rule.
    static Release Of(const Data::Skill& skill);

    ShotFollowUps() = delete;
};

} // namespace BattleCore
