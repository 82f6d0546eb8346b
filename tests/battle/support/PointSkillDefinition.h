#pragma once
// A hostile point skill aimed through the marker template `marker`, as the
// shape tests and the targeting bench aim it; its id is `prefix` + marker.

#include <cstdint>
#include <memory>
#include <string>

#include "config/battle/Skill.h"

namespace BattleTest
{

inline std::shared_ptr<Data::Skill> PointSkillDefinition(const std::string& prefix, const std::string& marker,
                                                         float radius, int32_t maxTargets)
{
    auto skill = std::make_shared<Data::Skill>();
    skill->id = prefix + marker;
    skill->target = Data::SkillTarget::Hostile;
    skill->targeting = Data::SkillTargeting::Point;
    skill->rocketTargetingEffect = marker;
    skill->radius = radius;
    skill->maxTargets = maxTargets;
    return skill;
}

} // namespace BattleTest
