/*
 * Follows each skill to the template it launches and, when that template has a jump component,
 * checks the numbers its duration and height depend on. JumpOf does the lookup and returns the
 * component's fields, and CheckMovementAbilities judges them together with the skill's own fields.
 * Skills that launch something else are skipped without a report.
 */
#include "MovementChecks.h"

#include "CastTemplates.h"

#include <string_view>

#include "battle/abilities/movement/MovementNames.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::MovementNames;

namespace
{
constexpr const char* LastsText = " (it lasts its rocketLifeSpan)";
constexpr const char* BySpeedText = " (it jumps by speed: {0})";
constexpr const char* NoAmplifierText = "template {0}: {1} must be above 0";
constexpr const char* JsonSuffix = ".json";

using Kelvo::ResourceManager;
using Kelvo::ResourceType;

using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;
using JsonAccess::Flag;

// The fields of the jump component on the template the skill launches; none
// when it launches no jump.
JSONNodePtr JumpOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill, std::string& templatePath)
{
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    // Set as soon as the skill names a template, even if the lookup then fails. The caller uses it
    // only once a jump is found.
    templatePath = ResourceManager::FullPath(name, ResourceType::Projectile_SkillCast) + JsonSuffix;
    auto found = trees.find(templatePath);
    if (found == trees.end()) return {};
    const JSONNodePtr components = Member(found->second, "components");
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
        if (Text(Member(components[i], "type")) == Names::FrogJump)
        {
            const JSONNodePtr fields = Member(components[i], "fields");
            // A component without fields takes every default.
            return fields ? fields : JSONNode::Parse("{}");
        }
    return {};
}
} // namespace

void CheckMovementAbilities(const std::map<std::string, JSONNodePtr>& trees,
                            const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    for (const auto& [path, skill] : trees)
    {
        if (path.rfind(skillsFolder, 0) != 0) continue;
        std::string templatePath;
        const JSONNodePtr jump = JumpOf(trees, skill, templatePath);
        if (!jump) continue;
        const auto at = [&](const char* member) { return path + ": " + member; };
        const std::string who = std::string("a ") + Names::FrogJump;
        // The template decides which of the skill's numbers must be above 0. Without the flag it
        // is the life span.
        if (Flag(Member(jump, Names::BySpeedField)))
            NeedsAbove0(skill, path, "rocketMoveSpeed", who, fail, Engine::Format(BySpeedText, Names::BySpeedField));
        else
            NeedsAbove0(skill, path, "rocketLifeSpan", who, fail, LastsText);
        // An absent amplifier takes the class's default, while a written 0 or negative number
        // fails. The failure is placed at the skill's rocketCastEffect and the text names the
        // template, so a template shared by two skills is reported for each.
        if (!(Number(Member(jump, Names::AmplifierField), Names::DefaultAmplifier) > 0))
            fail(at("rocketCastEffect"), Engine::Format(NoAmplifierText, templatePath, Names::AmplifierField));
    }
}

} // namespace Ravik::ContentTool
