#include "AttackChecks.h"

#include <string_view>

#include "battle/abilities/attacks/MonsterAttackNames.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::MonsterAttackNames;

namespace
{
constexpr const char* NoSpeedText = "a {0} needs a rocketMoveSpeed above 0";
constexpr const char* AimRangeText = "template {0}: hpBarXMin {1} and hpBarXMax {2} must satisfy 0 <= min <= max <= 1";
constexpr const char* BurnPointText = "template {0}: burnCardOnFlightProgressNormalized {1} must lie within 0..1";
constexpr const char* NoRadiusText = "a {0} needs a radius above 0";
constexpr const char* JsonSuffix = ".json";

using Kelvo::ResourceManager;
using Kelvo::ResourceType;

JSONNodePtr Member(const JSONNodePtr& node, std::string_view key)
{
    return node && node->Type() == NodeType::Object ? node->AsObject()->GetIfPresent(key) : JSONNodePtr();
}
std::string Text(const JSONNodePtr& node) { return node && node->Type() == NodeType::String ? node->AsString() : ""; }
// A number, or the class's default when the member is absent.
double Number(const JSONNodePtr& node, double absent = 0)
{
    return node && node->Type() == NodeType::Number ? node->AsFloat() : absent;
}

// The attack component on the template a skill's rocketCastEffect names.
struct Attack
{
    std::string className;
    std::string templatePath;
    JSONNodePtr fields;
};

Attack AttackOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill)
{
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    const std::string path = ResourceManager::FullPath(name, ResourceType::Projectile_SkillCast) + JsonSuffix;
    auto found = trees.find(path);
    if (found == trees.end()) return {};
    const JSONNodePtr components = Member(found->second, "components");
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        for (const char* known : {Names::LaserBotShot, Names::LaserBotBossShot, Names::WarlockManaBurn,
                                  Names::WarlockCardBurn, Names::BigFishSilence})
            if (type == known) return {type, path, Member(components[i], "fields")};
    }
    return {};
}
} // namespace

void CheckMonsterAttacks(const std::map<std::string, JSONNodePtr>& trees,
                         const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    for (const auto& [path, skill] : trees)
    {
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const Attack attack = AttackOf(trees, skill);
        if (attack.className.empty()) continue;
        const auto at = [&](const char* member) { return path + ": " + member; };
        const std::string_view name = attack.className;
        if (name == Names::BigFishSilence)
        {
            if (!(Number(Member(skill, "radius")) > 0)) fail(at("radius"), Engine::Format(NoRadiusText, name));
            continue;
        }
        if (!(Number(Member(skill, "rocketMoveSpeed")) > 0))
            fail(at("rocketMoveSpeed"), Engine::Format(NoSpeedText, name));
        if (name == Names::LaserBotShot || name == Names::LaserBotBossShot)
        {
            const auto min = static_cast<float>(Number(Member(attack.fields, "hpBarXMin"), 0.1));
            const auto max = static_cast<float>(Number(Member(attack.fields, "hpBarXMax"), 0.9));
            if (!(0 <= min && min <= max && max <= 1))
                fail(at("rocketCastEffect"), Engine::Format(AimRangeText, attack.templatePath, min, max));
        }
        if (name == Names::WarlockCardBurn)
        {
            const auto burn = static_cast<float>(Number(Member(attack.fields, "burnCardOnFlightProgressNormalized"), 1));
            if (!(0 <= burn && burn <= 1))
                fail(at("rocketCastEffect"), Engine::Format(BurnPointText, attack.templatePath, burn));
        }
    }
}

} // namespace Ravik::ContentTool
