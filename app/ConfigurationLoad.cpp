/*
 * Walks the configuration's record references, counting what resolves and collecting a text for
 * what does not. PrepareConfigurationLoading has to run first, since it sets how references and
 * the root settings are found. LoadConfiguration then passes the references through one Walker,
 * which appends problems straight into the result, and goes deeper only into records that
 * resolved: towers to their unit, chapters to levels to wave monsters. ConfigurationSummary turns
 * the finished result into text and loads nothing itself.
 */
#include "ConfigurationLoad.h"

#include <filesystem>
#include <set>

#include "config/Configuration.h"
#include "config/RecordRef.h"
#include "config/RootSettings.h"
#include "config/levels/Chapter.h"
#include "config/levels/Level.h"
#include "assets/AssetRef.h"
#include "foundation/content/BuiltinResourceFolder.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik::Host
{

namespace
{

constexpr const char* NoConfigurationText =
    "ravik: no configuration loaded (RootSettings -> Configuration); the game runs on neutral values";
constexpr const char* LoadedText =
    "ravik: configuration loaded: {0} items, {1} skills, {2} talents, {3} towers, {4} monsters, {5} chapters, "
    "{6} levels{7}";
constexpr const char* NoBalanceText = ", no balance";
constexpr const char* SectionsText = "ravik: configuration sections: {0}";
constexpr const char* NoSectionsText = "none";
constexpr const char* AbsentText = "{0}: {1}: absent";
constexpr const char* UnresolvedText = "{0}: {1}: reference [{2}] does not resolve";
constexpr const char* ProblemsText = "ravik: {0} content problem(s):";
constexpr const char* ConfigurationFileFallback = "Configuration";

// Holds the state shared by the whole walk: a reference to the caller's result, which must outlive
// the walker, and the set of monsters met so far.
class Walker
{
  public:
    explicit Walker(ConfigurationLoadResult& result) : result(result) {}

    // The record a reference names, noting a problem when a set reference does not resolve.
    template <class T>
    const std::shared_ptr<T>& Follow(const Data::RecordRef<T>& ref, const std::string& file, const std::string& field)
    {
        // The record is null both for an unset reference and for one whose target is not found;
        // only the second is a problem here, so IsNull tells them apart. A caller that needs the
        // record must report an unset one itself, as the section lambda does.
        const auto& record = ref.Get();
        if (!record && !ref.IsNull()) result.problems.push_back(Engine::Format(UnresolvedText, file, field, ref.guid));
        return record;
    }
    void Monster(const Data::RecordRef<Data::Monster>& ref, const std::string& file, const std::string& field)
    {
        // The set holds addresses, so a monster record met in two waves counts once. They are only
        // counted, never dereferenced.
        if (const auto& monster = Follow(ref, file, field)) monsters.insert(monster.get());
    }

    ConfigurationLoadResult& result;
    std::set<const void*> monsters;
};

std::string RecordFile(const std::string& path, const std::string& fallback)
{
    // With no path, a problem still needs a place to point at, so the caller's fallback stands in
    // for it.
    return path.empty() ? fallback : path;
}

// The file of the record a resolved reference names: the fields inside that
// record are reported against it.
std::string RecordFile(Kelvo::AssetSystem::AssetRef& ref, const std::string& fallback)
{
    return RecordFile(ref.AssetPath(), fallback);
}

} // namespace

void PrepareConfigurationLoading(const std::string& packagedDataDir)
{
    Ravik::RootSettings::RegisterBuiltinType();
    if (!packagedDataDir.empty())
        Kelvo::Content::BuiltinResourceFolder::Install(std::filesystem::path(packagedDataDir) /
                                                        std::string(Kelvo::Content::BuiltinResourceFolder::FolderName));
    Data::RecordRefs::ResolveThroughAssets(true);
    // Comes after the set-up above, so root settings asked for from here on are looked up with the
    // folder and the resolver in place.
    Ravik::RootSettings::Reset();
}

ConfigurationLoadResult LoadConfiguration()
{
    ConfigurationLoadResult result;
    auto root = Ravik::RootSettings::Instance();
    auto configuration = Ravik::RootSettings::Configuration();
    // Returns with loaded false and the counts at zero; ConfigurationSummary then writes its
    // single no-configuration line. root is dereferenced only past this check.
    if (!configuration) return result;
    result.loaded = true;
    const std::string file = RecordFile(root->configuration.AssetPath(), ConfigurationFileFallback);
    Walker walk(result);

    const auto& general = configuration->general;
    // An unset balance reference leaves this false without a problem, and the summary adds its
    // no-balance note; a set one that does not resolve adds a problem as well.
    result.balance = walk.Follow(general.balance, file, "general.balance") != nullptr;
    walk.Monster(general.player, file, "general.player");
    // The player and every economy section are needed by a run; an absent one is a
    // problem, never silently skipped.
    auto section = [&](bool present, const char* field)
    {
        if (present)
            result.sections.push_back(field);
        else
            result.problems.push_back(Engine::Format(AbsentText, file, std::string("general.") + field));
    };
    // The player is a record reference, so a set one that does not resolve has already been noted
    // above and now gets an absent line too; an unset one gets only the absent line.
    section(general.player.Get() != nullptr, "player");
    section(general.staticConfiguration != nullptr, "staticConfiguration");
    section(general.shopConfiguration != nullptr, "shopConfiguration");
    section(general.dailyRewardsConfiguration != nullptr, "dailyRewardsConfiguration");
    section(general.lootboxConfiguration != nullptr, "lootboxConfiguration");
    section(general.afkChestSettings != nullptr, "afkChestSettings");
    section(general.dailyTasksConfiguration != nullptr, "dailyTasksConfiguration");
    section(general.achievementsConfiguration != nullptr, "achievementsConfiguration");
    section(general.battlePassMaster != nullptr, "battlePassMaster");
    // These two are optional: an unset reference passes without a word, and only one that does not
    // resolve is noted.
    walk.Follow(general.defaultTower, file, "general.defaultTower");
    walk.Follow(general.timedChestDropEntity, file, "general.timedChestDropEntity");

    // Each resolved entry counts, so an item listed twice adds two; only monsters are counted as
    // distinct records. The index in the field text starts at zero.
    const auto& items = configuration->items;
    for (std::size_t i = 0; i < items.usedItemRefs.size(); ++i)
        if (walk.Follow(items.usedItemRefs[i].item, file, Engine::Format("items.usedItemRefs[{0}].item", i)))
            ++result.items;
    for (std::size_t i = 0; i < items.initialItemsSources.size(); ++i)
        walk.Follow(items.initialItemsSources[i], file, Engine::Format("items.initialItemsSources[{0}]", i));

    auto& towers = configuration->towers.towers;
    for (std::size_t i = 0; i < towers.size(); ++i)
        if (const auto& tower = walk.Follow(towers[i].tower, file, Engine::Format("towers.towers[{0}].tower", i)))
        {
            ++result.towers;
            // Also serves in the fallback file name: when the first tower's asset has no path, its
            // problem is reported as the configuration's file, then towers.towers[0].tower, then
            // towerMonster.
            const std::string towerField = Engine::Format("towers.towers[{0}].tower", i);
            walk.Monster(tower->towerMonster, RecordFile(towers[i].tower, file + ": " + towerField), "towerMonster");
        }

    const auto& skills = configuration->skills;
    walk.Follow(skills.skillset, file, "skills.skillset");
    for (std::size_t i = 0; i < skills.sampleSkillsets.size(); ++i)
        walk.Follow(skills.sampleSkillsets[i], file, Engine::Format("skills.sampleSkillsets[{0}]", i));
    for (std::size_t i = 0; i < skills.skills.size(); ++i)
    {
        // The result is kept until the card has been followed too, so a problem in either
        // reference is noted, while the skill alone decides the count.
        bool skill = walk.Follow(skills.skills[i].skill, file, Engine::Format("skills.skills[{0}].skill", i)) != nullptr;
        walk.Follow(skills.skills[i].skillCard, file, Engine::Format("skills.skills[{0}].skillCard", i));
        if (skill) ++result.skills;
    }
    const auto& talents = configuration->talents.talents;
    for (std::size_t i = 0; i < talents.size(); ++i)
        if (walk.Follow(talents[i].talent, file, Engine::Format("talents.talents[{0}].talent", i))) ++result.talents;

    auto& questline = configuration->quests.questline;
    for (std::size_t c = 0; c < questline.size(); ++c)
    {
        const auto& chapter = walk.Follow(questline[c], file, Engine::Format("quests.questline[{0}]", c));
        // Follow has noted a chapter that did not resolve; its levels cannot be reached, so they
        // add neither counts nor problems.
        if (!chapter) continue;
        ++result.chapters;
        const std::string chapterFile =
            RecordFile(questline[c], file + ": " + Engine::Format("quests.questline[{0}]", c));
        for (std::size_t q = 0; q < chapter->questlines.size(); ++q)
            for (std::size_t l = 0; l < chapter->questlines[q].quests.size(); ++l)
            {
                auto& quest = chapter->questlines[q].quests[l];
                const std::string levelField = Engine::Format("questlines[{0}].quests[{1}].level", q, l);
                const auto& level = walk.Follow<Data::Level>(quest.level, chapterFile, levelField);
                if (!level) continue;
                // Counted per quest: a level shared by two quests adds two, and its unresolved
                // monsters are reported twice.
                ++result.levels;
                const std::string levelFile = RecordFile(quest.level, chapterFile + ": " + levelField);
                for (std::size_t w = 0; w < level->waveTemplates.size(); ++w)
                    for (std::size_t m = 0; m < level->waveTemplates[w].monsters.size(); ++m)
                        walk.Monster(level->waveTemplates[w].monsters[m].monster, levelFile,
                                     Engine::Format("waveTemplates[{0}].monsters[{1}].monster", w, m));
            }
    }
    result.monsters = walk.monsters.size();
    return result;
}

std::string ConfigurationSummary(const ConfigurationLoadResult& result)
{
    if (!result.loaded) return std::string(NoConfigurationText) + "\n";
    std::string text = Engine::Format(LoadedText, result.items, result.skills, result.talents, result.towers,
                                      result.monsters, result.chapters, result.levels,
                                      result.balance ? "" : NoBalanceText) +
                       "\n";
    std::string sections;
    for (const auto& name : result.sections) sections += (sections.empty() ? "" : ", ") + name;
    text += Engine::Format(SectionsText, sections.empty() ? std::string(NoSectionsText) : sections) + "\n";
    if (!result.problems.empty())
    {
        text += Engine::Format(ProblemsText, result.problems.size()) + "\n";
        for (const auto& problem : result.problems) text += "  " + problem + "\n";
    }
    return text;
}

} // namespace Ravik::Host
