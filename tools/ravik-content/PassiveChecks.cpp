/*
 * Works in two passes over the asset map. The first visits skills and checks the custom parameters
 * they hand to a passive's template: the interval its timer needs and the skill entry it names.
 * The second visits the templates themselves and compares each description with the text of the
 * default language. PassiveOf recognises the class in both passes, but each pass skips classes it
 * has no rule for. The second pass does not run when no language table is found.
 */
#include "PassiveChecks.h"

#include "JsonAccess.h"

#include <set>
#include <string_view>

#include "battle/abilities/passives/PassiveNames.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::PassiveNames;
using Kelvo::ResourceManager;
using Kelvo::ResourceType;

namespace
{
constexpr const char* NoIntervalText = "a {0} needs \"{1}\" above 0: its timer cannot advance";
constexpr const char* NoEntryText = "a {0} names [{1}], which is no entry of the configuration's skill list";
constexpr const char* NoDescriptionText = "text key [{0}] has no text in the default language [{1}]";
constexpr const char* DescriptionArgumentsText = "the text of [{0}] has {1} placeholder(s); a {2} fills {3}";
constexpr const char* SettingsSuffix = "/LocalizationSettings.json";
constexpr const char* ConfigurationsFolder = "Maelon/Data/Configurations/";

using JsonAccess::Member;
using JsonAccess::Text;
// An absent value, one of another kind, 0 and a negative number all count as not positive.
bool Positive(const JSONNodePtr& node) { return node && node->Type() == NodeType::Number && node->AsFloat() > 0; }

// The passive class of a template's root components, with its fields; none
// when it carries none of the checked classes.
struct Passive
{
    std::string className;
    JSONNodePtr fields;
};
// The template's component order decides: the first component whose type is a known class is
// returned. Its fields may be null, which later reads treat as empty.
Passive PassiveOf(const JSONNodePtr& templateTree)
{
    const JSONNodePtr components = Member(templateTree, "components");
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        for (const char* known : {Names::Mines, Names::SpawnBoulders, Names::AbsorbFirstHits, Names::DeathShield,
                                  Names::IncreaseOverTime, Names::Regeneration})
            if (type == known) return {type, Member(components[i], "fields")};
    }
    return {};
}

// Gives null for the classes without an interval and also for an empty class name, so the caller
// needs one test to skip both.
const char* IntervalKeyOf(const std::string& className)
{
    if (className == Names::Mines || className == Names::SpawnBoulders) return Names::CastIntervalKey;
    if (className == Names::IncreaseOverTime) return Names::IncreaseIntervalKey;
    if (className == Names::Regeneration) return Names::RegenerationIntervalKey;
    return nullptr;
}

// The default language's name and table; an empty name without settings.
std::pair<std::string, JSONNodePtr> DefaultTexts(const std::map<std::string, JSONNodePtr>& trees)
{
    // The first settings file in path order decides. The function returns from inside the loop
    // even when that file leads to no table, so a second settings file is not tried.
    for (const auto& [path, settings] : trees)
    {
        if (!path.ends_with(SettingsSuffix)) continue;
        const std::string language = Text(Member(settings, "defaultOption"));
        const JSONNodePtr sources = Member(settings, "sources");
        for (int i = 0; !language.empty() && sources && sources->Type() == NodeType::Array && i < sources->Count(); ++i)
            if (auto table = trees.find(Text(Member(sources[i], "projectPath")) + "/" + language + ".json");
                table != trees.end())
                return {language, table->second};
        return {language, nullptr};
    }
    return {};
}

std::set<std::string> SkillEntries(const std::map<std::string, JSONNodePtr>& trees)
{
    // Gathers the ids of all configurations into one set, so an entry counts as known when any one
    // of them lists it.
    std::set<std::string> ids;
    for (const auto& [path, configuration] : trees)
    {
        if (path.rfind(ConfigurationsFolder, 0) != 0) continue;
        const JSONNodePtr list = Member(Member(configuration, "skills"), "skills");
        for (int i = 0; list && list->Type() == NodeType::Array && i < list->Count(); ++i)
            ids.insert(Text(Member(list[i], "id")));
    }
    return ids;
}
} // namespace

void CheckPassives(const std::map<std::string, JSONNodePtr>& trees,
                   const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    // Built once before the walk, since every skill is compared with the same set.
    const std::set<std::string> entries = SkillEntries(trees);
    const std::string skillsFolder = ResourceManager::Path(ResourceType::Skill) + "/";
    const std::string castFolder = ResourceManager::Path(ResourceType::Projectile_SkillCast) + "/";
    for (const auto& [path, skill] : trees)
    {
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const std::string name = Text(Member(skill, "rocketCastEffect"));
        auto found = name.empty() ? trees.end() : trees.find(castFolder + name + ".json");
        if (found == trees.end()) continue;
        const Passive passive = PassiveOf(found->second);
        const char* intervalKey = IntervalKeyOf(passive.className);
        // Ends the work for templates with no checked class and for passives that run no timer.
        if (!intervalKey) continue;
        // Two kinds of nothing must stay apart: no value means unreadable text and is skipped,
        // while a null node means no parameters were given. The null node goes on, and its missing
        // interval is reported below.
        const std::optional<JSONNodePtr> read = JsonAccess::RocketParameters(skill);
        if (!read) continue; // the skill's own mapping reports unreadable parameters
        const JSONNodePtr& params = *read;
        const std::string at = path + ": rocketCustomParams.";
        if (!Positive(Member(params, intervalKey)))
            fail(at + intervalKey, Engine::Format(NoIntervalText, passive.className, intervalKey));
        // Only mines and boulders cast another skill by its entry, so the remaining passives are
        // done here.
        if (passive.className != Names::Mines && passive.className != Names::SpawnBoulders) continue;
        const std::string entry = Text(Member(params, Names::ConfigurationSkillKey));
        if (!entries.count(entry))
            fail(at + Names::ConfigurationSkillKey, Engine::Format(NoEntryText, passive.className, entry));
    }

    const auto [language, texts] = DefaultTexts(trees);
    // A settings file may name a language whose table is not in the map, so the table is tested
    // and not the name.
    if (!texts) return; // the text-key check reports a missing table
    for (const auto& [path, tree] : trees)
    {
        if (path.rfind(castFolder, 0) != 0) continue;
        const Passive passive = PassiveOf(tree);
        // Regeneration has no description to check. The classes without a timer, which the first
        // pass skipped, are checked here.
        if (passive.className.empty() || passive.className == Names::Regeneration) continue;
        const std::string key = Text(Member(passive.fields, Names::DescriptionField));
        const std::string where = path + ": " + Names::DescriptionField;
        const JSONNodePtr text = Member(texts, key);
        if (!text || text->Type() != NodeType::String)
        {
            fail(where, Engine::Format(NoDescriptionText, key, language));
            // Without a text there are no placeholders to count, so one missing key gives one
            // failure and not two.
            continue;
        }
        // Classes other than these two fill no placeholder, so their text must have none.
        const int wanted = passive.className == Names::AbsorbFirstHits ? Names::AbsorbDescriptionArguments
                           : passive.className == Names::IncreaseOverTime ? Names::IncreaseDescriptionArguments
                                                                          : 0;
        // The counts must be equal, so both too few and too many fail: a mines text with one
        // placeholder is reported as 1 against 0.
        if (const int asked = Engine::FormatArgumentCount(text->AsString()); asked != wanted)
            fail(where, Engine::Format(DescriptionArgumentsText, key, asked, passive.className, wanted));
    }
}

} // namespace Ravik::ContentTool
