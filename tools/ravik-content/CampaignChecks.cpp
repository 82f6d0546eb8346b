/*
 * Walks the JSON trees of the content, keyed by content path, and reports campaign data that names
 * cards, levels or aims the game cannot use. CheckCampaign is the entry: it offers each tree to a
 * scene walk, an unlock-rule check and a card-aim check, which pick their trees by path. Findings
 * go out through the caller's fail callback, so one bad record does not hide the next. Records
 * that point at each other are joined by turning a guid into a content path and looking that path
 * up in the same map.
 */
#include "CampaignChecks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "battle/flow/tutorial/BattleTutorialController.h"
#include "config/battle/SkillSet.h"
#include "config/battle/SkillTargetingRavik.h"
#include "config/enums/ItemType.h"
#include "config/enums/UnlockSourceType.h"
#include "config/levels/Chapter.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
using Kelvo::ResourceManager;
using Kelvo::ResourceType;

using Tutorial = Ravik::Battle::BattleTutorialController;

namespace
{
constexpr const char* SceneSuffix = ".scene";
// The lesson cards' fields, in the order the tutorial teaches them.
constexpr std::array<const char*, 4> LessonFields{"skillIDBoulder", "skillIDMeteor", "skillIDFrenzy",
                                                  "skillIDLightning"};
constexpr const char* NotHeldText = "[{0}] is no card of the deck {1}; the level would start without its lessons";
constexpr const char* NotDealtText =
    "[{0}] is not dealt in its place by the overrideSequence of {1} (the lessons come in the order {2}); the level "
    "would start without its lessons";
constexpr const char* NoLevelText = "[{0}] names no quest level: {1}; the rule would read as none and leave {2} "
                                    "unlocked";
// Returned as it stands and then inserted as an argument of NoLevelText. Its braces are literal
// text, so it must not be used as a format pattern itself.
constexpr const char* NotQuestIdText = "not a quest id C{chapter}D{difficulty}L{level}";
constexpr const char* NoChapterText = "quests.questline has no chapter {0}";
constexpr const char* NoQuestlineText = "chapter {0} ({1}) has no questline of difficulty {2}";
constexpr const char* NoQuestText = "the questline of difficulty {0} of {1} has {2} level(s)";
constexpr const char* MonsterAimText = "the card of [{0}] is aimed at a monster ({1}), which no card can be: it would "
                                       "only ever cancel; aim it at Self, Tower, GroundPoint, Lane or Battlefield";

// Unwraps an asset reference to its guid text. That text doubles as the file name AssetPath builds
// on, because a record's id is its file name.
std::string Guid(const JSONNodePtr& ref) { return Text(Member(ref, "guid")); }

// Compares three lists: the guids of the deck's items, the texts of its overrideSequence and the
// four skill ids on the tutorial component. The first answers whether a card is held, the second
// whether it is dealt in its place.
void CheckTutorialDeck(const std::map<std::string, JSONNodePtr>& trees, const std::string& scene,
                       const JSONNodePtr& fields, const std::string& where, const CheckFail& fail)
{
    const std::string deckPath = AssetPath(Guid(Member(fields, "skillSet")), ResourceType::SkillSet);
    const JSONNodePtr* deck = FindTree(trees, deckPath);
    if (!deck) return; // the reference checks report a missing deck
    std::vector<std::string> held, sequence, ids;
    const JSONNodePtr items = Member(*deck, "items");
    for (int i = 0; i < Count(items); ++i)
        held.push_back(Guid(Member(items[i], "skill")));
    const JSONNodePtr order = Member(*deck, "overrideSequence");
    for (int i = 0; i < Count(order); ++i)
        sequence.push_back(Text(order[i]));
    // The field names joined in teaching order for the message: "skillIDBoulder, skillIDMeteor,
    // skillIDFrenzy, skillIDLightning".
    std::string lessons;
    for (const char* field : LessonFields)
    {
        ids.push_back(Text(Member(fields, field)));
        lessons += (lessons.empty() ? "" : ", ") + std::string(field);
    }
    // Asks the deck's own class for the verdict instead of repeating its rule here. The result is
    // read by the index of ids, one flag for each lesson.
    const std::vector<bool> dealt = Data::SkillSet::DealtInOrder(sequence, ids);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const std::string at = scene + ": " + where + LessonFields[i];
        // An unset id counts as not held, even if a deck item has an empty reference too. The two
        // tests are independent, so one lesson can give two failures.
        if (ids[i].empty() || std::find(held.begin(), held.end(), ids[i]) == held.end())
            fail(at, Engine::Format(NotHeldText, ids[i], deckPath));
        if (!dealt[i]) fail(at, Engine::Format(NotDealtText, ids[i], deckPath, lessons));
    }
}

// Every tutorial component of a scene's objects; where is the object's name path.
void FindTutorials(const std::map<std::string, JSONNodePtr>& trees, const std::string& scene, const JSONNodePtr& node,
                   const std::string& where, const CheckFail& fail)
{
    if (!node) return;
    if (node->Type() == NodeType::Array)
        for (int i = 0; i < node->Count(); ++i)
            FindTutorials(trees, scene, node[i], where, fail);
    if (node->Type() != NodeType::Object) return;
    const std::string name = Text(Member(node, "name"));
    // Objects without a name add nothing to the path. An object "Hud" inside "Canvas" gives
    // "Canvas/Hud/", to which the component and field names are added.
    const std::string path = name.empty() ? where : where + name + "/";
    const JSONNodePtr components = Member(node, "components");
    for (int i = 0; i < Count(components); ++i)
        if (Text(Member(components[i], "type")) == Tutorial::ComponentName)
            CheckTutorialDeck(trees, scene, Member(components[i], "fields"), path + Tutorial::ComponentName + ".",
                              fail);
    FindTutorials(trees, scene, Member(node, "children"), path, fail);
}

// Why the source names no quest level of the chapters; empty when it names one.
std::string NoLevelReason(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& chapters,
                          const std::string& source)
{
    // The indexes start at -1, so one that the parser leaves unset or reads as negative is refused
    // before it is used to index the chapters.
    int32_t chapter = -1, difficulty = -1, level = -1;
    if (!Data::Chapter::GetIndexesFromQuestID(source, chapter, difficulty, level) || chapter < 0 || difficulty < 0 ||
        level < 0)
        return NotQuestIdText;
    // Indexes count from 0 and the message counts from 1: with two chapters, index 2 is reported
    // as "no chapter 3".
    if (chapter >= Count(chapters)) return Engine::Format(NoChapterText, chapter + 1);
    const std::string chapterPath = AssetPath(Guid(chapters[chapter]), ResourceType::Chapter);
    const JSONNodePtr* tree = FindTree(trees, chapterPath);
    // The chapter is listed, but its reference leads to no tree, so it is reported like a chapter
    // beyond the list.
    if (!tree) return Engine::Format(NoChapterText, chapter + 1);
    const JSONNodePtr questlines = Member(*tree, "questlines");
    for (int q = 0; q < Count(questlines); ++q)
        if (Number(Member(questlines[q], "difficulty")) == difficulty)
        {
            // The first questline of the difficulty decides. Levels count from 0, so with 10
            // quests index 9 passes and index 10 is refused.
            const int levels = Count(Member(questlines[q], "quests"));
            return level < levels ? std::string() : Engine::Format(NoQuestText, difficulty, chapterPath, levels);
        }
    return Engine::Format(NoQuestlineText, chapter + 1, chapterPath, difficulty);
}

void CheckUnlockSources(const std::map<std::string, JSONNodePtr>& trees, const std::string& path,
                        const JSONNodePtr& configuration, const CheckFail& fail)
{
    // Chapters and rules come from the same configuration, so a source is judged against the
    // chapters it is shipped with, not those of another configuration.
    const JSONNodePtr chapters = Member(Member(configuration, "quests"), "questline");
    const JSONNodePtr rules = Member(Member(configuration, "unlocks"), "list");
    for (int i = 0; i < Count(rules); ++i)
    {
        // Only a quest completion names a level.
        if (Number(Member(rules[i], "sourceType")) != static_cast<double>(Data::UnlockSourceType::ChapterQuestCompletion))
            continue;
        const std::string source = Text(Member(rules[i], "sourceValue"));
        if (const std::string reason = NoLevelReason(trees, chapters, source); !reason.empty())
            fail(path + ": unlocks.list[" + std::to_string(i) + "].sourceValue",
                 Engine::Format(NoLevelText, source, reason, Text(Member(rules[i], "targetValue"))));
    }
}
// A skill the player holds as a card must be aimable: the aim of a card has
// no layer for a monster, so such a card is dealt and only ever cancels.
void CheckCardAim(const std::map<std::string, JSONNodePtr>& trees, const std::string& where, const JSONNodePtr& ref,
                  const CheckFail& fail)
{
    const std::string skillPath = AssetPath(Guid(ref), ResourceType::Skill);
    const JSONNodePtr* skill = FindTree(trees, skillPath);
    if (!skill) return; // the reference checks report a missing skill
    // The message carries the enum's number as well, since that is what stands in the JSON file.
    if (Number(Member(*skill, "targetingRavik")) == static_cast<double>(::SkillTargetingRavik::Monster))
        fail(where, Engine::Format(MonsterAimText, skillPath, static_cast<int>(::SkillTargetingRavik::Monster)));
}

// The cards a player can hold: a deck's items, the skill cards and the card
// items (skill materials) that rewards and shops give.
void CheckCardAims(const std::map<std::string, JSONNodePtr>& trees, const std::string& path, const JSONNodePtr& tree,
                   const CheckFail& fail)
{
    // The added slash makes this a folder test; without it a folder whose name merely begins the
    // same would match. The branches exclude each other, so a tree is checked as one kind of
    // record. Items take part only when their type is SkillMaterial, as other items are no cards.
    if (path.starts_with(ResourceManager::Path(ResourceType::SkillSet) + "/"))
    {
        const JSONNodePtr items = Member(tree, "items");
        for (int i = 0; i < Count(items); ++i)
            CheckCardAim(trees, path + ": items[" + std::to_string(i) + "].skill", Member(items[i], "skill"), fail);
    }
    else if (path.starts_with(ResourceManager::Path(ResourceType::SkillCard) + "/"))
        CheckCardAim(trees, path + ": skill", Member(tree, "skill"), fail);
    else if (path.starts_with(ResourceManager::Path(ResourceType::Item) + "/") &&
             Number(Member(tree, "type")) == static_cast<double>(Data::ItemType::SkillMaterial))
        CheckCardAim(trees, path + ": skill", Member(tree, "skill"), fail);
}
} // namespace

void CheckCampaign(const std::map<std::string, JSONNodePtr>& trees, const CheckFail& fail)
{
    // Built once before the loop, because it is compared with the path of each tree.
    const std::string configurationsFolder = ResourceManager::Path(ResourceType::Configuration) + "/";
    for (const auto& [path, tree] : trees)
    {
        // A scene is recognised by its file ending and a configuration by its folder. The object
        // path starts empty and grows as the walk goes down through the children.
        if (path.ends_with(SceneSuffix)) FindTutorials(trees, path, Member(tree, "objects"), "", fail);
        if (path.starts_with(configurationsFolder)) CheckUnlockSources(trees, path, tree, fail);
        CheckCardAims(trees, path, tree, fail);
    }
}

} // namespace Ravik::ContentTool
