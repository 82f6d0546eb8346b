/*
 * Reports zone spell skills whose data would leave the spell without effect or direction. ClassOf
 * follows a skill to its cast template and matches the components there against three known
 * classes; the loop then branches on that class, and skills without one are passed over. Problems
 * do not stop the walk, so one trap can yield three reports, for its growth time and for each
 * radius.
 */
#include "ZoneSpellChecks.h"

#include "CastTemplates.h"

#include <string_view>

#include "battle/abilities/zones/ZoneSpellNames.h"
#include "config/battle/SkillTargetingRavik.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::ZoneSpellNames;

namespace
{
// {0} is the class name throughout; {1} is the lane's number in NoLaneText and the parameter's key
// in the two trap texts. SweepsText has no placeholder and is handed to NeedsAbove0 as it stands.
constexpr const char* NobodyText = "0 strikes nobody with {0}; give it its count";
constexpr const char* SweepsText = " (it sweeps the field at that speed)";
constexpr const char* NoLaneText = "a {0} travels up the aimed lane; aim it at a Lane ({1})";
constexpr const char* NoGrowthText = "a {0} needs \"{1}\" (0 for the full radius at once, never below)";
constexpr const char* NoRadiusText = "a {0} needs \"{1}\" above 0, or it strikes nobody";

using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;
bool IsNumber(const JSONNodePtr& node) { return node && node->Type() == NodeType::Number; }

// The zone spell class the skill's cast template carries; empty for others.
std::string ClassOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill)
{
    // The template's name becomes a key of trees by way of its full path plus ".json". A name that
    // leads to no tree gives an empty class, so the skill is passed over here.
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    auto found = trees.find(Kelvo::ResourceManager::FullPath(name, Kelvo::ResourceType::Projectile_SkillCast) + ".json");
    if (found == trees.end()) return {};
    const JSONNodePtr components = Member(found->second, "components");
    // Null and type are tested before Count, so a template without a components array runs no
    // round and ends at the empty result.
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        // The first component that matches decides: a template listing a tornado before a trap is
        // checked as a tornado.
        for (const char* known : {Names::Trap, Names::Blizzard, Names::Tornado})
            if (type == known) return type;
    }
    return {};
}

// The skill's custom parameters; none when absent or unreadable (the
// template checks report text that is no JSON object).
JSONNodePtr Parameters(const JSONNodePtr& skill)
{
    // Unreadable parameters become a null node, so a trap is still checked for its keys, where the
    // tower shot checks leave such a skill.
    return JsonAccess::RocketParameters(skill).value_or(JSONNodePtr());
}
} // namespace

void CheckZoneSpells(const std::map<std::string, JSONNodePtr>& trees,
                     const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    const std::string skillsFolder = Kelvo::ResourceManager::Path(Kelvo::ResourceType::Skill) + "/";
    for (const auto& [path, skill] : trees)
    {
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const std::string type = ClassOf(trees, skill);
        if (type.empty()) continue;
        const auto at = [&](std::string_view member) { return path + ": " + std::string(member); };
        if (type == Names::Blizzard)
        {
            if (Number(Member(skill, "maxTargets")) == 0) fail(at("maxTargets"), Engine::Format(NobodyText, type));
            NeedsAbove0(skill, path, "rocketMoveSpeed", "a " + type, fail, SweepsText);
        }
        else if (type == Names::Tornado)
        {
            // Both sides are compared as numbers, and the message prints the lane's number because
            // that is what the skill's JSON has to hold.
            if (Number(Member(skill, "targetingRavik")) != static_cast<double>(::SkillTargetingRavik::Lane))
                fail(at("targetingRavik"),
                     Engine::Format(NoLaneText, type, static_cast<int>(::SkillTargetingRavik::Lane)));
        }
        else
        {
            // Only a trap gets here, since ClassOf returns no fourth class.
            const JSONNodePtr params = Parameters(skill);
            const JSONNodePtr growth = Member(params, Names::ExpandDurationKey);
            // 0 is a legal growth time, so the node itself must be a number: 0 passes, while -1, a
            // missing key or the text "0" fails.
            if (!IsNumber(growth) || growth->AsFloat() < 0)
                fail(at("rocketCustomParams"), Engine::Format(NoGrowthText, type, Names::ExpandDurationKey));
            // Each radius is judged alone: a detonation radius of 0 beside an impact radius of 2.5
            // gives one report. Both share one place, so the key stands in the message.
            for (const char* key : {Names::DetonationRadiusKey, Names::ImpactRadiusKey})
                if (Number(Member(params, key)) <= 0)
                    fail(at("rocketCustomParams"), Engine::Format(NoRadiusText, type, key));
        }
    }
}

} // namespace Ravik::ContentTool
