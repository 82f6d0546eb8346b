/*
 * Keeps one release rule per projectile class name and, asked about a skill, runs the rule stored
 * under its rocketCastEffectType.
 */
#include "battle/pools/ShotFollowUps.h"

#include <map>

#include "config/battle/Skill.h"

namespace BattleCore
{

namespace
{
std::map<std::string, ShotFollowUps::Rule, std::less<>>& Rules()
{
    // Built on first use, so registering does not depend on the order of static initialisation.
    static std::map<std::string, ShotFollowUps::Rule, std::less<>> rules;
    return rules;
}
} // namespace

void ShotFollowUps::Register(const std::string& className, Rule rule) { Rules()[className] = std::move(rule); }

void ShotFollowUps::Unregister(const std::string& className) { Rules().erase(className); }

ShotFollowUps::Release ShotFollowUps::Of(const Data::Skill& skill, const SkillCastProjectile* shot)
{
    auto it = Rules().find(skill.rocketCastEffectType);
    // Calling an empty std::function throws, so an empty rule counts as none.
    if (it == Rules().end() || !it->second) return {};
    return it->second(skill.RocketCustomValues().get(), shot);
}

} // namespace BattleCore
