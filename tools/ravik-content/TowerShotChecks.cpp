/*
 * Goes through the JSON trees under the skills folder and reports content a tower shot cannot fly
 * with. ShotOf finds the shot's component on a skill's cast template, and its class decides how
 * far the skill travels down the loop: rules for the shots in general come first, then those of
 * the master arrow, last those for follow-ups. A follow-up is looked up in the same map, so trees
 * must be complete before the call.
 */
#include "TowerShotChecks.h"

#include "CastTemplates.h"

#include <string_view>

#include "JsonAccess.h"
#include "battle/abilities/towers/TowerShotNames.h"
#include "config/battle/SkillEnums.h"
#include "foundation/services/ResourceManager.h"
#include "foundation/json/JSONClass.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::TowerShotNames;

namespace
{
// NoClipsText takes the template path as {0} and the list's key as {1}; the other three take a
// class name as {0}.
constexpr const char* WrongTypeText = "the template is a {0}; rocketCastEffectType must name it";
constexpr const char* NoClipsText = "template {0}: {1} is empty";
constexpr const char* NoDirectionText = "a {0} launched on its point must start at the spawn bone (rocketStartInSpawnPoint)";
constexpr const char* NoSlaveText = "names no skill whose template is a {0}, but the arrow has follow-ups";

using Kelvo::ResourceManager;
using Kelvo::ResourceType;

// The tower shot component on a skill's cast template; none when it is not a tower shot.
CastComponent ShotOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill)
{
    return CastComponentOf(trees, skill, {Names::MasterArrow, Names::SlaveArrow, Names::MortarBall, Names::SkullMain});
}

// A missing member or one that is no array counts as empty too, so a mistyped list is reported
// like a list without clips.
bool EmptyList(const JSONNodePtr& fields, const char* key)
{
    const JSONNodePtr list = Member(fields, key);
    return !list || list->Type() != NodeType::Array || list->Count() == 0;
}
} // namespace

void CheckTowerShots(const std::map<std::string, JSONNodePtr>& trees,
                     const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    for (const auto& [path, skill] : trees)
    {
        // rfind from position 0 matches only at the start of the path, and the slash closing
        // skillsFolder keeps out a folder whose name merely begins the same.
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const CastComponent shot = ShotOf(trees, skill);
        if (shot.className.empty()) continue;
        const auto at = [&](const char* member) { return path + ": " + member; };
        NeedsAbove0(skill, path, "rocketMoveSpeed", "a " + shot.className, fail);
        if (Text(Member(skill, "rocketCastEffectType")) != shot.className)
            fail(at("rocketCastEffectType"), Engine::Format(WrongTypeText, shot.className));
        // The follow-up arrow alone is excused from impact clips. The clips lie in the template,
        // so the message gives its path while the place reported is the skill's member naming it.
        if (shot.className != Names::SlaveArrow && EmptyList(shot.fields, "audioClipsImpact"))
            fail(at("rocketCastEffect"), Engine::Format(NoClipsText, shot.templatePath, "audioClipsImpact"));
        if (shot.className != Names::MasterArrow) continue;
        if (EmptyList(shot.fields, "audioClipsShoot"))
            fail(at("rocketCastEffect"), Engine::Format(NoClipsText, shot.templatePath, "audioClipsShoot"));
        const JSONNodePtr start = Member(skill, "rocketStartInSpawnPoint");
        // Other rocket types skip this rule. The type is tested before AsBool, so a missing flag,
        // a 1 or the text "true" is reported like false.
        if (Number(Member(skill, "rocketType")) == static_cast<double>(Data::RocketType::OnPoint) && !(start && start->Type() == NodeType::Bool && start->AsBool()))
            fail(at("rocketStartInSpawnPoint"), Engine::Format(NoDirectionText, shot.className));
        const std::optional<JSONNodePtr> read = JsonAccess::RocketParameters(skill);
        if (!read) continue; // the skill's own mapping reports unreadable parameters
        const JSONNodePtr& params = *read;
        // One count above 0 is enough to need a follow-up: split 0 with multi 2 goes on to the
        // lookup, 0 with 0 ends here.
        if (Number(Member(params, Names::SplitShotKey)) <= 0 && Number(Member(params, Names::MultiShotKey)) <= 0)
            continue;
        const std::string slaveId = Text(Member(params, Names::SlaveArrowSkillKey));
        auto slave = trees.find(AssetPath(slaveId, ResourceType::Skill));
        // The order matters: slave->second may be read only once end() is ruled out. The skill
        // found must itself resolve to the follow-up class, so naming another master arrow fails.
        if (slaveId.empty() || slave == trees.end() || ShotOf(trees, slave->second).className != Names::SlaveArrow)
            fail(at("rocketCustomParams.") + Names::SlaveArrowSkillKey, Engine::Format(NoSlaveText, Names::SlaveArrow));
    }
}

} // namespace Ravik::ContentTool
