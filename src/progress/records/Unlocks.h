#pragma once
// The unlocks record of the save document (key "unlock"): whether a game
// element (skill, talent, tower, chapter, quest level, screen, feature, offer)
// is unlocked by the configuration's unlock rules, and per rule whether the
// player was shown the unlock (viewed) and went to it (visited).
//
// Only the first rule in configuration order for a target counts, also for the
// flags. A target without a rule reads NotFound: unlocked, viewed and visited.
// A rule is evaluated from the quest progress at every call: its source quest
// id names a chapter, a difficulty and a level; that level completed reads
// Unlocked, else Locked. A source that is not a readable quest id, or names a
// place the campaign does not have, reads NotFound, as does a source type
// other than quest completion (after "SourceType[{0}] unimplemented!").
//
// Flag records hold only true values ({} when neither is set). The setters
// change a record only when it exists and the flag differs; the refresh keeps
// one record per configured rule. Rules are looked up through an index by
// target built from the current configuration (rebuilt when it is replaced or
// its rule list changes), never stored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/Configuration.h"
#include "config/enums/UnlockFeature.h"
#include "config/enums/UnlockResult.h"
#include "config/enums/UnlockSourceType.h"
#include "config/enums/UnlockTargetType.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "foundation/services/ScreenID.h"
#include "progress/records/DocumentLink.h"

namespace Ravik::ProgressRecords
{

class Unlocks
{
  public:
    static constexpr const char* SourceTypeUnimplementedText = "SourceType[{0}] unimplemented!";

    using Rule = Data::Configuration::Unlocks::Unlock;

    // The flags of one rule; each is stored only while true.
    class Unlock : public Kelvo::JSON::IFeedback
    {
      public:
        bool Viewed() const { return viewed.value_or(false); }
        bool Visited() const { return visited.value_or(false); }
        void SetViewed(bool value) { viewed = value ? std::optional(true) : std::nullopt; }
        void SetVisited(bool value) { visited = value ? std::optional(true) : std::nullopt; }
        // A stored false reads as absent, so it is not written again.
        void Deserialized() override;

      private:
        std::optional<bool> viewed;
        std::optional<bool> visited;

        KELVO_RECORD(Unlock, KELVO_FIELD(viewed, Private, KeyName()),
                     KELVO_FIELD(visited, Private, KeyName()))
    };

    // --- Static facade on the current document (setters save when they changed something) ---
    static Data::UnlockResult IsUnlockedRaw(Data::UnlockTargetType type, std::string_view value);
    // Not Locked: a target without a rule is unlocked.
    static bool IsUnlocked(Data::UnlockTargetType type, std::string_view value);
    static bool IsScreenUnlocked(ScreenID screen);
    static bool IsFeatureUnlocked(Data::UnlockFeature feature);
    static bool IsTowerUnlocked(std::string_view towerId);
    // The configured skill with that id; an id no configured skill has is unlocked.
    static bool IsSkillUnlocked(std::string_view skillId);
    static bool IsTalentUnlocked(std::string_view talentId);
    // Leading chapters unlocked in a row.
    static int32_t ChaptersUnlockedCount();
    // The source of the first rule for the target; false (quest completion, no value) without one.
    static bool GetUnlockSource(Data::UnlockTargetType type, std::string_view value,
                                Data::UnlockSourceType& sourceType, std::string& sourceValue);
    static bool IsUnlockViewed(Data::UnlockTargetType type, std::string_view value);
    static bool IsUnlockVisited(Data::UnlockTargetType type, std::string_view value);
    static void SetUnlockViewed(Data::UnlockTargetType type, std::string_view value, bool viewed);
    static void SetUnlockVisited(Data::UnlockTargetType type, std::string_view value, bool visited);
    static bool IsUnlockViewed(std::string_view id);
    static bool IsUnlockVisited(std::string_view id);
    static void SetUnlockViewed(std::string_view id, bool viewed);
    static void SetUnlockVisited(std::string_view id, bool visited);
    // Some rule of that target type has a record viewed but not visited.
    static bool HasUnvisited(Data::UnlockTargetType target);
    // The first viewable rule whose target is unlocked and whose record is not viewed; null when none.
    static const Rule* GetOldestViewableUnlock();

    // --- Instance operations (none saves) ---------------------------------
    Data::UnlockResult isUnlocked(Data::UnlockTargetType type, std::string_view value);
    // The first rule for the target in configuration order; null when none
    // (an empty value matches no rule).
    const Rule* findUnlock(Data::UnlockTargetType type, std::string_view value);
    bool getUnlockSource(Data::UnlockTargetType type, std::string_view value,
                         Data::UnlockSourceType& sourceType, std::string& sourceValue);
    bool isUnlockViewed(Data::UnlockTargetType type, std::string_view value);
    bool isUnlockVisited(Data::UnlockTargetType type, std::string_view value);
    bool isUnlockViewed(std::string_view id) const;
    bool isUnlockVisited(std::string_view id) const;
    bool setUnlockViewed(Data::UnlockTargetType type, std::string_view value, bool viewed);
    bool setUnlockVisited(Data::UnlockTargetType type, std::string_view value, bool visited);
    bool setUnlockViewed(std::string_view id, bool viewed);
    bool setUnlockVisited(std::string_view id, bool visited);
    bool hasUnvisited(Data::UnlockTargetType target) const;
    const Rule* getOldestViewableUnlock();
    int32_t chaptersUnlockedCount();
    // Drops records of rules no longer configured, adds empty ones for new rules.
    bool refresh();

    const Kelvo::JSON::Dictionary<std::string, Unlock>& records() const { return unlocks; }

    DocumentLink link;

  private:
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using ValueIndex = std::unordered_map<std::string, size_t, TextHash, std::equal_to<>>;

    static Unlocks& Current();
    // The configured rules, with the index made current for them.
    const std::vector<Rule>* Rules();
    Unlock* RecordOf(std::string_view id);
    const Unlock* RecordOf(std::string_view id) const;

    Kelvo::JSON::Dictionary<std::string, Unlock> unlocks;

    // Run-time rule index: target type -> target value -> position of the first rule.
    std::unordered_map<int32_t, ValueIndex> ruleIndex;
    std::weak_ptr<Data::Configuration> indexedConfiguration;
    const Rule* indexedData = nullptr;
    size_t indexedSize = 0;

    KELVO_RECORD(Unlocks, KELVO_FIELD(unlocks, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
