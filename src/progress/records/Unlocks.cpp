/*
 * Decides whether a target is unlocked by finding its rule through a run-time index and testing
 * the quest that rule names, and keeps the viewed and visited flags per rule id. Calls that take a
 * target first resolve it to a rule, then go on with that rule's source or id. The static
 * functions forward to the record of the current progress and save only when an instance setter
 * reports a change. Setters never create a record, so refresh has to run before the flags of a
 * newly configured rule can be set.
 */
#include "progress/records/Unlocks.h"

#include <unordered_set>
#include <vector>

#include "config/RootSettings.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{

using Data::UnlockResult;
using Data::UnlockTargetType;

// The names the screens' unlock rules carry.
std::string ScreenName(ScreenID screen)
{
    // These texts are compared with the target values of the UIScreen rules, so a changed spelling
    // here would leave the screen without its rule, and a screen without a rule reads as unlocked.
    switch (screen)
    {
    case ScreenID::None:
        return "None";
    case ScreenID::Shop:
        return "Shop";
    case ScreenID::World:
        return "World";
    case ScreenID::Equipment:
        return "Equipment";
    case ScreenID::Skills:
        return "Skills";
    case ScreenID::Talents:
        return "Talents";
    }
    // A screen without a case is looked up by its number as text.
    return std::to_string(int32_t(screen));
}

} // namespace

void Unlocks::Unlock::Deserialized()
{
    // Writing each flag back through its setter turns a stored false into an empty optional; true
    // and absent stay as they are.
    SetViewed(Viewed());
    SetVisited(Visited());
}

// ---- Rules ------------------------------------------------------------------------

const std::vector<Unlocks::Rule>* Unlocks::Rules()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return nullptr;
    const auto& list = configuration->unlocks.list;
    // The index is reused only while the configuration object, the list's storage and its length
    // are all the same. An expired weak pointer locks to null, which differs from the
    // configuration at hand, so it also forces a rebuild. Editing a rule in place changes none of
    // the three; findUnlock checks for that.
    if (indexedConfiguration.lock() != configuration || indexedData != list.data() ||
        indexedSize != list.size())
    {
        ruleIndex.clear();
        // try_emplace keeps the first position: with rules 2 and 5 naming the same target, the
        // index holds 2.
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].targetValue.empty())
                ruleIndex[int32_t(list[i].targetType)].try_emplace(list[i].targetValue, i);
        indexedConfiguration = configuration;
        indexedData = list.data();
        indexedSize = list.size();
    }
    // The pointer reaches into the configuration without keeping it alive, so use it at once and
    // do not store it.
    return &list;
}

const Unlocks::Rule* Unlocks::findUnlock(UnlockTargetType type, std::string_view value)
{
    const auto* rules = Rules();
    if (!rules || value.empty()) return nullptr;
    const auto byType = ruleIndex.find(int32_t(type));
    if (byType == ruleIndex.end()) return nullptr;
    const auto found = byType->second.find(value);
    if (found == byType->second.end()) return nullptr;
    // The position is in range because Rules() has just compared the list's length with the
    // indexed one.
    const Rule& rule = (*rules)[found->second];
    // The index may be older than the rule's text, so the hit is confirmed against the rule
    // itself.
    if (rule.targetType == type && rule.targetValue == value) return &rule;
    // A rule changed in place: answer from the list itself and index it again.
    indexedConfiguration.reset();
    // With the weak pointer reset, the comparison in Rules() fails and the whole index is built
    // anew. The list itself does not move, so the rules pointer stays good for the search below.
    Rules();
    for (const Rule& candidate : *rules)
        if (candidate.targetType == type && candidate.targetValue == value) return &candidate;
    return nullptr;
}

UnlockResult Unlocks::isUnlocked(UnlockTargetType type, std::string_view value)
{
    const Rule* rule = findUnlock(type, value);
    if (!rule) return UnlockResult::NotFound;
    if (rule->sourceType != Data::UnlockSourceType::ChapterQuestCompletion)
    {
        Engine::Log::Error(Engine::Format(SourceTypeUnimplementedText, rule->sourceType));
        return UnlockResult::NotFound;
    }
    int32_t chapterIndex = -1;
    int32_t difficulty = -1;
    int32_t levelIndex = -1;
    if (!Data::Chapter::GetIndexesFromQuestID(rule->sourceValue, chapterIndex, difficulty, levelIndex))
        return UnlockResult::NotFound;
    // A source naming a place the campaign does not have reads as no rule.
    const auto configuration = RootSettings::Configuration();
    const auto& chapters = configuration->quests.questline;
    // Negative indexes are refused before any cast to size_t, which would turn them into huge
    // positions. The upper limit of the level can only be tested once the questline is known.
    if (chapterIndex < 0 || size_t(chapterIndex) >= chapters.size() || difficulty < 0 || levelIndex < 0)
        return UnlockResult::NotFound;
    const auto& chapter = chapters[size_t(chapterIndex)].Get();
    if (!chapter) return UnlockResult::NotFound;
    const auto* line = chapter->GetQuestlineByDifficutly(ProgressDifficulty(difficulty));
    if (!line || size_t(levelIndex) >= line->quests.size()) return UnlockResult::NotFound;
    // Completion is asked for by the id of the quest found in the campaign, not by the rule's
    // source text.
    return link.Document().quests().isLevelCompleted(line->quests[size_t(levelIndex)].id)
               ? UnlockResult::Unlocked
               : UnlockResult::Locked;
}

bool Unlocks::getUnlockSource(UnlockTargetType type, std::string_view value,
                              Data::UnlockSourceType& sourceType, std::string& sourceValue)
{
    const Rule* rule = findUnlock(type, value);
    // Both outputs are written even when no rule is found, so nothing from an earlier call stays
    // in them.
    sourceType = rule ? rule->sourceType : Data::UnlockSourceType::ChapterQuestCompletion;
    sourceValue = rule ? rule->sourceValue : std::string();
    return rule != nullptr;
}

// ---- Flags --------------------------------------------------------------------------

Unlocks::Unlock* Unlocks::RecordOf(std::string_view id)
{
    const auto found = unlocks.find(std::string(id));
    return found != unlocks.end() ? &found->second : nullptr;
}

const Unlocks::Unlock* Unlocks::RecordOf(std::string_view id) const
{
    const auto found = unlocks.find(std::string(id));
    return found != unlocks.end() ? &found->second : nullptr;
}

bool Unlocks::isUnlockViewed(std::string_view id) const
{
    // A missing record counts as viewed, so a rule that refresh has not yet given a record is not
    // offered by getOldestViewableUnlock.
    const Unlock* record = RecordOf(id);
    return !record || record->Viewed();
}

bool Unlocks::isUnlockVisited(std::string_view id) const
{
    const Unlock* record = RecordOf(id);
    return !record || record->Visited();
}

bool Unlocks::isUnlockViewed(UnlockTargetType type, std::string_view value)
{
    const Rule* rule = findUnlock(type, value);
    return !rule || isUnlockViewed(rule->id);
}

bool Unlocks::isUnlockVisited(UnlockTargetType type, std::string_view value)
{
    const Rule* rule = findUnlock(type, value);
    return !rule || isUnlockVisited(rule->id);
}

bool Unlocks::setUnlockViewed(std::string_view id, bool viewed)
{
    // An unknown id and an unchanged flag both return false, and the static setters then skip the
    // save.
    Unlock* record = RecordOf(id);
    if (!record || record->Viewed() == viewed) return false;
    record->SetViewed(viewed);
    return true;
}

bool Unlocks::setUnlockVisited(std::string_view id, bool visited)
{
    Unlock* record = RecordOf(id);
    if (!record || record->Visited() == visited) return false;
    record->SetVisited(visited);
    return true;
}

bool Unlocks::setUnlockViewed(UnlockTargetType type, std::string_view value, bool viewed)
{
    // Without a rule there is no id to store a flag under, so nothing changes.
    const Rule* rule = findUnlock(type, value);
    return rule && setUnlockViewed(rule->id, viewed);
}

bool Unlocks::setUnlockVisited(UnlockTargetType type, std::string_view value, bool visited)
{
    const Rule* rule = findUnlock(type, value);
    return rule && setUnlockVisited(rule->id, visited);
}

bool Unlocks::hasUnvisited(UnlockTargetType target) const
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return false;
    // This looks at the stored flags alone and does not evaluate whether the target is unlocked.
    // An unlock nobody has been shown yet does not count.
    for (const Rule& rule : configuration->unlocks.list)
        if (rule.targetType == target)
            if (const Unlock* record = RecordOf(rule.id); record && record->Viewed() && !record->Visited())
                return true;
    return false;
}

const Unlocks::Rule* Unlocks::getOldestViewableUnlock()
{
    const auto* rules = Rules();
    if (!rules) return nullptr;
    // Oldest means first in configuration order; no time is stored. Unlike IsUnlocked, this needs
    // a plain Unlocked, so a viewable rule whose source cannot be resolved (NotFound) is passed
    // over.
    for (const Rule& rule : *rules)
        if (rule.viewable && isUnlocked(rule.targetType, rule.targetValue) == UnlockResult::Unlocked &&
            !isUnlockViewed(rule.id))
            return &rule;
    return nullptr;
}

int32_t Unlocks::chaptersUnlockedCount()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return 0;
    const int32_t chapters = int32_t(configuration->quests.questline.size());
    int32_t count = 0;
    // Counting stops at the first locked chapter: if chapters 0 and 1 are open, 2 is locked and 3
    // is open, the result is 2. NotFound counts as open, so the limit on the chapter count is what
    // ends the loop when no chapter is locked.
    while (count < chapters &&
           isUnlocked(UnlockTargetType::Chapter, Data::Chapter::ChapterID(count)) != UnlockResult::Locked)
        ++count;
    return count;
}

bool Unlocks::refresh()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return false;
    const auto& list = configuration->unlocks.list;
    std::unordered_set<std::string> configured;
    for (const Rule& rule : list)
        configured.insert(rule.id);
    // The ids are collected first because erasing from the dictionary while looping over it would
    // upset the iteration.
    std::vector<std::string> removed;
    for (const auto& [id, record] : unlocks)
        if (!configured.contains(id)) removed.push_back(id);
    for (const std::string& id : removed)
        unlocks.erase(id);
    bool added = false;
    // try_emplace leaves existing records and their flags alone, and rules sharing an id share one
    // record. The |= runs the insertion for every rule; a short-circuiting || would stop adding
    // after the first new one.
    for (const Rule& rule : list)
        added |= unlocks.try_emplace(rule.id).second;
    return added || !removed.empty();
}

// ---- Static facade ----------------------------------------------------------------------

Unlocks& Unlocks::Current()
{
    return Progress::instance().unlocks();
}

UnlockResult Unlocks::IsUnlockedRaw(UnlockTargetType type, std::string_view value)
{
    return Current().isUnlocked(type, value);
}

bool Unlocks::IsUnlocked(UnlockTargetType type, std::string_view value)
{
    // Screens, features, towers and skills pass through here, so this comparison is where NotFound
    // becomes open for them.
    return IsUnlockedRaw(type, value) != UnlockResult::Locked;
}

bool Unlocks::IsScreenUnlocked(ScreenID screen)
{
    return IsUnlocked(UnlockTargetType::UIScreen, ScreenName(screen));
}

bool Unlocks::IsFeatureUnlocked(Data::UnlockFeature feature)
{
    return IsUnlocked(UnlockTargetType::Features, Data::ToText(feature));
}

bool Unlocks::IsTowerUnlocked(std::string_view towerId)
{
    return IsUnlocked(UnlockTargetType::Tower, towerId);
}

bool Unlocks::IsSkillUnlocked(std::string_view skillId)
{
    const auto configuration = RootSettings::Configuration();
    const auto* skill = configuration ? configuration->FindSkillByID(skillId) : nullptr;
    // The rule is looked up with the configured skill's own id rather than the text passed in.
    // Without a configuration there is no skill, and the answer is unlocked.
    return !skill || IsUnlocked(UnlockTargetType::Skill, skill->id);
}

bool Unlocks::IsTalentUnlocked(std::string_view talentId)
{
    return IsUnlockedRaw(UnlockTargetType::Talent, talentId) != UnlockResult::Locked;
}

int32_t Unlocks::ChaptersUnlockedCount()
{
    return Current().chaptersUnlockedCount();
}

bool Unlocks::GetUnlockSource(UnlockTargetType type, std::string_view value,
                              Data::UnlockSourceType& sourceType, std::string& sourceValue)
{
    return Current().getUnlockSource(type, value, sourceType, sourceValue);
}

bool Unlocks::IsUnlockViewed(UnlockTargetType type, std::string_view value)
{
    return Current().isUnlockViewed(type, value);
}

bool Unlocks::IsUnlockVisited(UnlockTargetType type, std::string_view value)
{
    return Current().isUnlockVisited(type, value);
}

void Unlocks::SetUnlockViewed(UnlockTargetType type, std::string_view value, bool viewed)
{
    // The save follows the change and is left out when the flag already had this value, so
    // repeated calls cost no write.
    if (Current().setUnlockViewed(type, value, viewed)) Progress::instance().Save();
}

void Unlocks::SetUnlockVisited(UnlockTargetType type, std::string_view value, bool visited)
{
    if (Current().setUnlockVisited(type, value, visited)) Progress::instance().Save();
}

bool Unlocks::IsUnlockViewed(std::string_view id)
{
    return Current().isUnlockViewed(id);
}

bool Unlocks::IsUnlockVisited(std::string_view id)
{
    return Current().isUnlockVisited(id);
}

void Unlocks::SetUnlockViewed(std::string_view id, bool viewed)
{
    if (Current().setUnlockViewed(id, viewed)) Progress::instance().Save();
}

void Unlocks::SetUnlockVisited(std::string_view id, bool visited)
{
    if (Current().setUnlockVisited(id, visited)) Progress::instance().Save();
}

bool Unlocks::HasUnvisited(UnlockTargetType target)
{
    return Current().hasUnvisited(target);
}

const Unlocks::Rule* Unlocks::GetOldestViewableUnlock()
{
    return Current().getOldestViewableUnlock();
}

} // namespace Ravik::ProgressRecords
