#include "SummonChecks.h"

#include "CastTemplates.h"

#include <set>
#include <string_view>
#include <vector>

#include "battle/abilities/summons/SummonNames.h"
#include "battle/skin/BattleUnitSkin3DModel.h"
#include "config/battle/EffectEnums.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::SummonNames;
using Model = BattleCore::BattleUnitSkin3DModel;

namespace
{
constexpr const char* NoSummonRowText = "a {0} summons from effect {1}, which is no summon effect";
constexpr const char* NoSummonsText = "a {0} needs at least one summon effect";
constexpr const char* NoFlySpeedText = "template {0}: a {1} needs a flySpeed above 0";
constexpr const char* DiesWithCasterText = "a {0} summons during its caster's death: rocketDestroyOnDeath must be off";
constexpr const char* NoEventText = "skin [{0}] never raises event {1}, which a {2} waits for";
constexpr const char* NoDeathEndText = "skin [{0}] never ends its death clip, which a {1} waits for";
constexpr const char* NoBranchText = "skin [{0}] has no bool \"{1}\" for the death branch of a {2}";
constexpr const char* NoSkinText = "[{0}] names no skin template, which a {1} needs";

using Kelvo::ResourceManager;
using Kelvo::ResourceType;
constexpr double SummonType = static_cast<double>(Data::EffectType::Summon);

using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;
using JsonAccess::Flag;

// The summon class on the skill's cast template and its fields.
struct Cast
{
    std::string className;
    std::string templatePath;
    JSONNodePtr fields;
};
Cast CastOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill)
{
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    const std::string path = AssetPath(name, ResourceType::Projectile_SkillCast);
    const JSONNodePtr* found = FindTree(trees, path);
    const JSONNodePtr components = found ? Member(*found, "components") : JSONNodePtr();
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        for (const char* known : {Names::DragonEggSpawn, Names::GolemDeathSummon, Names::SkullNecromantSummon,
                                  Names::SummonerBossSummon, Names::SummonerSummon})
            if (type == known) return {type, path, Member(components[i], "fields")};
    }
    return {};
}

bool IsSummon(const JSONNodePtr& effects, int row)
{
    return effects && effects->Type() == NodeType::Array && row < effects->Count() &&
           Number(Member(effects[row], "type"), -1) == SummonType;
}

// What a skin's animation can raise: typed events, the death clip's end, and its bools.
struct SkinEvents
{
    std::set<int> events;
    bool deathEnds = false;
    std::set<std::string> bools;
};
void Collect(const JSONNodePtr& node, SkinEvents& into)
{
    if (!node) return;
    if (node->Type() == NodeType::Array)
        for (int i = 0; i < node->Count(); ++i)
            Collect(node[i], into);
    if (node->Type() != NodeType::Object) return;
    const std::string function = Text(Member(node, "function"));
    if (function == Model::EventFunction) into.events.insert(static_cast<int>(Number(Member(node, "intParameter"))));
    if (function == Model::DeathEndedFunction) into.deathEnds = true;
    if (const JSONNodePtr bools = Member(node, "bools"); bools && bools->Type() == NodeType::Array)
        for (int i = 0; i < bools->Count(); ++i)
            into.bools.insert(Text(bools[i]));
    for (const auto& [key, value] : *node->AsObject()) Collect(value, into);
}

// The skin a monster record wears; false (reported) when it names none.
bool SkinOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& monster, const std::string& where,
            const std::string& className, const std::function<void(const std::string&, const std::string&)>& fail,
            std::string& name, SkinEvents& events)
{
    name = Text(Member(monster, "skinTemplate"));
    const JSONNodePtr* skin = FindTree(trees, AssetPath(name, ResourceType::MonsterSkin));
    if (!skin)
    {
        fail(where, Engine::Format(NoSkinText, name, className));
        return false;
    }
    Collect(*skin, events);
    return true;
}
} // namespace

void CheckSummons(const std::map<std::string, JSONNodePtr>& trees,
                  const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    const std::string monstersFolder = ResourceManager::Path(ResourceType::Monster) + "/";
    for (const auto& [path, skill] : trees)
    {
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const Cast cast = CastOf(trees, skill);
        if (cast.className.empty()) continue;
        const auto at = [&](const std::string& member) { return path + ": " + member; };
        const JSONNodePtr effects = Member(skill, "effects");
        std::vector<int> needed;
        if (cast.className == Names::DragonEggSpawn) needed = {0, 1};
        if (cast.className == Names::SummonerBossSummon || cast.className == Names::SummonerSummon) needed = {0};
        for (int row : needed)
            if (!IsSummon(effects, row))
                fail(at("effects[" + std::to_string(row) + "]"), Engine::Format(NoSummonRowText, cast.className, row));
        if (needed.empty())
        {
            bool any = false;
            for (int i = 0; effects && effects->Type() == NodeType::Array && i < effects->Count(); ++i)
                any = any || IsSummon(effects, i);
            if (!any) fail(at("effects"), Engine::Format(NoSummonsText, cast.className));
        }

        if (cast.className == Names::DragonEggSpawn)
        {
            if (!(Number(Member(cast.fields, "flySpeed"), 1) > 0))
                fail(at("rocketCastEffect"), Engine::Format(NoFlySpeedText, cast.templatePath, cast.className));
            const std::string eggId = IsSummon(effects, 0) ? Text(Member(effects[0], "summonID")) : "";
            const JSONNodePtr* egg = eggId.empty() ? nullptr : FindTree(trees, AssetPath(eggId, ResourceType::Monster));
            std::string skinName;
            SkinEvents events;
            if (egg && SkinOf(trees, *egg, at("effects[0].summonID"), cast.className, fail, skinName, events))
            {
                for (int event : {101, 102, 103})
                    if (!events.events.count(event))
                        fail(at("effects[0].summonID"), Engine::Format(NoEventText, skinName, event, cast.className));
                if (!events.deathEnds)
                    fail(at("effects[0].summonID"), Engine::Format(NoDeathEndText, skinName, cast.className));
            }
        }
        if (cast.className != Names::GolemDeathSummon) continue;
        if (Flag(Member(skill, "rocketDestroyOnDeath"), true))
            fail(at("rocketDestroyOnDeath"), Engine::Format(DiesWithCasterText, cast.className));
        const std::string guid = Text(Member(skill, "id"));
        for (const auto& [monsterPath, monster] : trees)
        {
            if (monsterPath.rfind(monstersFolder, 0) != 0) continue;
            const JSONNodePtr passive = Member(monster, "skillsPassive");
            bool wears = false;
            for (int i = 0; passive && passive->Type() == NodeType::Array && i < passive->Count(); ++i)
                wears = wears || Text(Member(passive[i], "guid")) == guid;
            if (!wears) continue;
            const std::string where = monsterPath + ": skinTemplate";
            std::string skinName;
            SkinEvents events;
            if (!SkinOf(trees, monster, where, cast.className, fail, skinName, events)) continue;
            if (!events.bools.count(Names::HasSummonOnDeath))
                fail(where, Engine::Format(NoBranchText, skinName, Names::HasSummonOnDeath, cast.className));
            if (!events.events.count(101)) fail(where, Engine::Format(NoEventText, skinName, 101, cast.className));
        }
    }
}

} // namespace Ravik::ContentTool
