/*
 * Goes through the skills in the asset map, finds the template each one launches and looks on its
 * root for five component classes. For a class it finds, it compares the skill's own fields with
 * what that class needs, and for the heal burst it also follows a path into the template. A skill
 * that names no template, or one that is not in the map, is passed over. Failures go to the
 * callback and the walk continues, so one skill can produce several.
 */
#include "CurseChecks.h"

#include "CastTemplates.h"

#include <string_view>

#include "battle/abilities/curses/CurseSpells.h"
#include "battle/abilities/curses/MutationSpells.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Abilities = Ravik::Battle::Abilities;

namespace
{
constexpr const char* WrongTypeText = "the template is a {0}; rocketCastEffectType must name it";
constexpr const char* NoBurstText =
    "template {0}: particles [{1}] names no particle system with a duration above 0";
constexpr const char* JsonSuffix = ".json";

using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;

// The component of that type on an object of a template tree, or none.
JSONNodePtr ComponentOf(const JSONNodePtr& object, std::string_view type)
{
    // A null object gives null components, so callers may pass the result of a failed lookup. The
    // first component of the type wins.
    const JSONNodePtr components = Member(object, "components");
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
        if (Text(Member(components[i], "type")) == type) return components[i];
    return {};
}

// The object below root at a path of child names ("A/B"; empty: root).
JSONNodePtr PartOf(JSONNodePtr root, std::string_view path)
{
    // Takes one name per round: for "A/B" it looks for A among the root's children, then for B
    // among A's. A name that is not found makes the node null and ends the walk, so the result is
    // never a partial match.
    while (root && !path.empty())
    {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const JSONNodePtr children = Member(root, "children");
        JSONNodePtr found;
        for (int i = 0; children && children->Type() == NodeType::Array && i < children->Count() && !found;
             ++i)
            if (Text(Member(children[i], "name")) == name) found = children[i];
        root = found;
        // The last name needs its own case, because npos + 1 wraps to 0 and would hand back the
        // same path for ever.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return root;
}
} // namespace

void CheckCurses(const std::map<std::string, JSONNodePtr>& trees,
                 const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    using Kelvo::ResourceManager;
    using Kelvo::ResourceType;
    // The closing slash keeps out folders whose names only begin the same way.
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    struct Class
    {
        const char* name;
        // True for the classes that need a rocketLifeSpan above 0.
        bool lasts;
    };
    constexpr Class classes[] = {{Abilities::Orlun_CurseDamageTaken::ComponentName, true},
                                 {Abilities::Orlun_CurseChainsOfPain::ComponentName, true},
                                 {Abilities::Orlun_CurseCorpseExplosion::ComponentName, true},
                                 {Abilities::Orlun_MutationFogOfWar::ComponentName, false},
                                 {Abilities::Orlun_MutationHealExplosion::ComponentName, false}};
    for (const auto& [path, skill] : trees)
    {
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const std::string name = Text(Member(skill, "rocketCastEffect"));
        if (name.empty()) continue;
        const std::string templatePath =
            ResourceManager::FullPath(name, ResourceType::Projectile_SkillCast) + JsonSuffix;
        const auto found = trees.find(templatePath);
        if (found == trees.end()) continue;
        const auto at = [&](const char* member) { return path + ": " + member; };
        // The loop does not stop at a match, so a template that carries two of these classes is
        // checked for both.
        for (const Class& c : classes)
        {
            const JSONNodePtr component = ComponentOf(found->second, c.name);
            if (!component) continue;
            if (Text(Member(skill, "rocketCastEffectType")) != c.name)
                fail(at("rocketCastEffectType"), Engine::Format(WrongTypeText, c.name));
            if (c.lasts) NeedsAbove0(skill, path, "rocketLifeSpan", std::string("a ") + c.name, fail);
            // Compares the characters rather than the pointers. What follows is for the heal burst
            // alone.
            if (std::string_view(c.name) != Abilities::Orlun_MutationHealExplosion::ComponentName) continue;
            // An empty or absent name gives an empty path, which selects the root, so the particle
            // system may sit on the template's root itself.
            const std::string particles = Text(Member(Member(component, "fields"), "particles"));
            const JSONNodePtr system = ComponentOf(PartOf(found->second, particles), "ParticleSystem");
            // A missing part, a part without a ParticleSystem and a missing duration all read as
            // 0, so this one test reports all three.
            if (!(Number(Member(Member(system, "fields"), "duration")) > 0))
                fail(at("rocketCastEffect"), Engine::Format(NoBurstText, templatePath, particles));
        }
    }
}

} // namespace Ravik::ContentTool
