/*
 * Finds the skills whose cast template carries one of four aura components and applies the rule
 * belonging to that component. AbilityOf follows a skill to its template through the same asset
 * map, and the class name it returns selects the branch in CheckAuras. The lane aura's rule
 * concerns other assets, so that branch searches their trees with Mentions; the remaining branches
 * look only at the skill or its template. Findings go to the fail callback and the walk continues.
 */
#include "AuraChecks.h"

#include <string_view>

#include "CastTemplates.h"
#include "battle/abilities/auras/AuraNames.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::AuraNames;

namespace
{
constexpr const char* NotAMonsterSkillText = "a {0} needs a caster on a lane; only monsters may carry it, not {1}";
constexpr const char* NoColorsText = "template {0}: {1} needs at least one colour";
constexpr const char* NoPopKeysText = "template {0}: {1} needs at least one key";
constexpr const char* LightNeverArrivesText = " (its light never arrives)";
constexpr const char* NoDrivenEffectText = "a {0} drives its first effect's value, which must exist and read 0";

using Kelvo::ResourceManager;
using Kelvo::ResourceType;
// The map's keys end in the extension, so it is added to the resource path before the lookup.
constexpr const char* JsonSuffix = ".json";

using JsonAccess::Count;
using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;

// The aura component a skill's cast template carries, and that template.
struct Ability
{
    // Empty when no known aura was found; callers test this before using the other two members.
    std::string className;
    std::string templatePath;
    JSONNodePtr fields;
};

// Goes from the skill's rocketCastEffect name to a template path, looks that up in trees, and
// returns the first component whose type is a known aura. No effect name, no such template and no
// known component all give the same empty result, so a missing template is not reported from here.
Ability AbilityOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill)
{
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    const std::string path = ResourceManager::FullPath(name, ResourceType::Projectile_SkillCast) + JsonSuffix;
    auto found = trees.find(path);
    if (found == trees.end()) return {};
    const JSONNodePtr components = Member(found->second, "components");
    for (int i = 0; i < Count(components); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        // A new aura must be added to this list as well as to the branches of CheckAuras, or its
        // skills are skipped.
        for (const char* known : {Names::ShamanVigorAuraOnLane, Names::BotShield, Names::CritterHeal,
                                  Names::BossMoveSpeed})
            if (type == known) return {type, path, Member(components[i], "fields")};
    }
    return {};
}

// Whether any text in the tree is the id.
bool Mentions(const JSONNodePtr& node, const std::string& id)
{
    if (!node) return false;
    switch (node->Type())
    {
    // The whole text must be equal: an id "Vigor" is not found in "VigorBig".
    case NodeType::String: return node->AsString() == id;
    case NodeType::Array:
        for (int i = 0; i < node->Count(); ++i)
            if (Mentions(node[i], id)) return true;
        return false;
    case NodeType::Object:
        // Only values are searched, so an object key equal to the id does not count as a mention.
        for (const auto& [key, value] : *node->AsObject())
            if (Mentions(value, id)) return true;
        return false;
    default: return false;
    }
}
} // namespace

void CheckAuras(const std::map<std::string, JSONNodePtr>& trees,
                const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    // The closing slash keeps a sibling folder whose name merely begins the same way from matching
    // the prefix.
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    const std::string monstersFolder = ResourceManager::Path(ResourceType::Monster) + "/";
    for (const auto& [path, skill] : trees)
    {
        if (!path.starts_with(skillsFolder)) continue;
        const Ability ability = AbilityOf(trees, skill);
        if (ability.className.empty()) continue;
        const auto at = [&](const std::string& member) { return path + ": " + member; };
        if (ability.className == Names::ShamanVigorAuraOnLane)
        {
            const std::string id = Text(Member(skill, "id"));
            // The skill's own file is passed over because it contains its id, and monster files
            // because they may carry the aura. Each other asset that mentions the id gets its own
            // report, however often it does so.
            for (const auto& [other, tree] : trees)
                if (other != path && !other.starts_with(monstersFolder) && Mentions(tree, id))
                    fail(at("id"), Engine::Format(NotAMonsterSkillText, ability.className, other));
        }
        else if (ability.className == Names::BotShield)
        {
            if (Count(Member(ability.fields, Names::HitColorsField)) == 0)
                fail(at("rocketCastEffect"), Engine::Format(NoColorsText, ability.templatePath, Names::HitColorsField));
            if (Count(Member(Member(ability.fields, Names::CurvePopField), "keys")) == 0)
                fail(at("rocketCastEffect"), Engine::Format(NoPopKeysText, ability.templatePath, Names::CurvePopField));
        }
        else if (ability.className == Names::CritterHeal)
        {
            NeedsAbove0(skill, path, "rocketMoveSpeed", "a " + ability.className, fail, LightNeverArrivesText);
        }
        else if (ability.className == Names::BossMoveSpeed)
        {
            const JSONNodePtr effects = Member(skill, "effects");
            // The count is tested first, so effects[0] is read only when there is an element. A
            // first value of 0.3 is reported, 0 passes, and later effects are not looked at.
            if (Count(effects) == 0 || Number(Member(effects[0], "value")) != 0)
                fail(at("effects"), Engine::Format(NoDrivenEffectText, ability.className));
        }
    }
}

} // namespace Ravik::ContentTool
