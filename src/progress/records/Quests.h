#pragma once
// The quests record of the save document (key "quests"): the player's way
// through the campaign. Per quest level it remembers whether it was started and
// finished and when it was first finished; it decides whether a level is
// playable; per difficulty it keeps the frontier (the next level to play) and
// the world screen's last presented position.
//
// Levels are addressed by their level id (the id the screens use) and stored
// under their quest id ("C01D01L01": chapter, difficulty, level, each from 1).
// Every read of a level's state creates its record (not started, not finished,
// the earliest date), so the next save stores records for every level any
// screen asked about; reads never save on their own.
//
// A level id the configuration does not have gives no quest id and no record:
// the reads answer false, the marks log "... NOT found!". Whether a level is
// unlocked follows the unlock rule for its quest id when there is one, and
// otherwise the walk: the previous level of its questline completed, or for
// the first level of a chapter the last level of the questline at the same
// position in the previous chapter (the first chapter's first levels are open).
// A walk that meets no such level answers locked with its message.
//
// The level index (level id -> place in the configuration) is built from the
// current configuration on first use and rebuilt when the configuration was
// replaced or its campaign changed; it is never stored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/enums/ProgressDifficulty.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/records/DocumentLink.h"

namespace Data
{
class Chapter;
class Configuration;
} // namespace Data

namespace Ravik::ProgressRecords
{

class Quests
{
  public:
    static constexpr const char* LevelNotUnlockableText =
        "isLevelUnlocked({0}) level either doesn't exist or it is not added to unlocks list.";
    static constexpr const char* MarkStartedNotFoundText =
        "Progress.Quests.levelMarkStarted({0}, {1}) NOT found!";
    static constexpr const char* MarkCompleteNotFoundText =
        "Progress.Quests.levelMarkComplete({0}, {1}) NOT found!";

    class LevelProgress
    {
      public:
        bool started = false;
        bool finished = false;
        // The first completion on the network clock; the earliest instant until then.
        Engine::DateTime date{0, Engine::DateTimeKind::Utc};

        KELVO_RECORD(LevelProgress, KELVO_FIELD(started), KELVO_FIELD(finished), KELVO_FIELD(date))
    };

    class DifficultyProgress
    {
      public:
        int32_t chapterIndex = 0;
        // Index within that chapter's questline of the difficulty.
        int32_t levelIndex = 0;

        bool operator==(const DifficultyProgress&) const = default;

        KELVO_RECORD(DifficultyProgress, KELVO_FIELD(chapterIndex), KELVO_FIELD(levelIndex))
    };

    using DifficultyMap = Kelvo::JSON::Dictionary<ProgressDifficulty, DifficultyProgress>;

    // --- Static facade on the current document ---------------------------
    static ProgressDifficulty LastSelectedDifficutly();
    // Stores and saves only a different value.
    static void SetLastSelectedDifficutly(ProgressDifficulty value);
    // Completed levels over the configuration's quest count, 0..1 (0 without quests).
    static float AheadOfOtherPlayers();
    static int32_t GetLevelsComplete();
    // The unlock of the difficulty's first quest.
    static bool IsDifficultyUnlocked(ProgressDifficulty difficulty);
    static Engine::DateTime GetLevelUnlockDateTime(std::string_view levelId);
    // `finished` of the record under that quest id; false without a record.
    static bool IsRawLevelCompleted(std::string_view questId);
    static bool IsLevelStarted(std::string_view levelId);
    static bool IsLevelCompleted(std::string_view levelId);
    static bool IsChapterUnlocked(const Data::Chapter& chapter);
    static bool IsLevelUnlocked(std::string_view levelId);
    // Marks started and saves.
    static void MarkLevelStarted(std::string_view levelId);
    // Marks completed, lets the AFK chest take its opening date, saves.
    static void MarkLevelCompleted(std::string_view levelId);
    static int32_t GetLevelsCountPerDifficulty(ProgressDifficulty difficulty);
    static int32_t GetLevelsCompletePerDifficulty(ProgressDifficulty difficulty);
    // The frontier clamped to the configuration's chapters and that chapter's questline.
    static void GetDifficultyProgress(ProgressDifficulty difficulty, int32_t& chapterIndex,
                                      int32_t& levelIndex);
    // Saves when it changed.
    static void SetDifficultyProgress(ProgressDifficulty difficulty, int32_t chapterIndex,
                                      int32_t levelIndex);
    static void GetDifficultyProgressLast(ProgressDifficulty difficulty, int32_t& chapterIndex,
                                          int32_t& levelIndex);
    static void SetDifficultyProgressLast(ProgressDifficulty difficulty, int32_t chapterIndex,
                                          int32_t levelIndex);
    // The quest id of a level id; none for a level the configuration lacks.
    static std::optional<std::string> GetIDByLevelID(std::string_view levelId);

    // --- Instance operations (none saves) ---------------------------------
    bool isLevelStarted(std::string_view levelId);
    bool isLevelCompleted(std::string_view levelId);
    bool isRawLevelCompleted(std::string_view questId) const;
    bool isChapterUnlocked(const Data::Chapter& chapter);
    bool isLevelUnlocked(std::string_view levelId);
    // False (after the message) when the level has no record.
    bool levelMarkStarted(std::string_view levelId, bool started);
    bool levelMarkCompleted(std::string_view levelId, bool finished);
    int32_t getLevelsCountPerDifficulty(ProgressDifficulty difficulty) const;
    int32_t getLevelsCompletePerDifficulty(ProgressDifficulty difficulty);
    int32_t getLevelsComplete();
    void getDifficultyProgress(ProgressDifficulty difficulty, int32_t& chapterIndex,
                               int32_t& levelIndex) const;
    bool setDifficultyProgress(ProgressDifficulty difficulty, int32_t chapterIndex, int32_t levelIndex);
    void getDifficultyProgressLast(ProgressDifficulty difficulty, int32_t& chapterIndex,
                                   int32_t& levelIndex) const;
    bool setDifficultyProgressLast(ProgressDifficulty difficulty, int32_t chapterIndex, int32_t levelIndex);
    std::optional<std::string> getIDByLevelID(std::string_view levelId);
    // The level's record, created when missing; null for a level the configuration lacks.
    LevelProgress* findOrCreateLevelProgresByLevelID(std::string_view levelId);
    Engine::DateTime getLevelUnlockDateTime(std::string_view levelId);
    Kelvo::JSON::Dictionary<std::string, LevelProgress>& levelsProgress() { return _levelsProgress; }
    ProgressDifficulty lastDifficulty() const { return lastDifficultySelected; }
    bool setLastDifficulty(ProgressDifficulty value);
    // Fills the frontier maps that are empty with (0, 0) for every difficulty.
    bool refresh();

    DocumentLink link;

  private:
    // Where a level id sits in the configuration.
    struct Location
    {
        int32_t chapter = 0;
        int32_t questline = 0;
        int32_t level = 0;
        ProgressDifficulty difficulty = ProgressDifficulty::Normal;
        std::string questId;
    };
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using LevelIndex = std::unordered_map<std::string, Location, TextHash, std::equal_to<>>;

    static Quests& Current();
    // The place of the level in the current configuration, or null (after the
    // configuration's message) for a level it does not have.
    const Location* Locate(std::string_view levelId);
    void RebuildIndex(const std::shared_ptr<Data::Configuration>& configuration);
    static void ReadPointer(const DifficultyMap& map, ProgressDifficulty difficulty, int32_t& chapterIndex,
                            int32_t& levelIndex);
    static bool WritePointer(DifficultyMap& map, ProgressDifficulty difficulty, int32_t chapterIndex,
                             int32_t levelIndex);

    Kelvo::JSON::Dictionary<std::string, LevelProgress> _levelsProgress;
    ProgressDifficulty lastDifficultySelected = ProgressDifficulty::Normal;
    DifficultyMap difficultyProgress;
    DifficultyMap difficultyProgressLast;

    // Run-time level index (the level id -> quest id map), never stored.
    LevelIndex lidToID;
    std::weak_ptr<Data::Configuration> indexedConfiguration;
    int32_t indexedQuestCount = -1;
    size_t indexedChapterCount = 0;

    KELVO_RECORD(Quests,
                 Field("levelsProgress", &Quests::_levelsProgress, Private, KeyName("levelsProgress")),
                 KELVO_FIELD(lastDifficultySelected, Private, KeyName()),
                 KELVO_FIELD(difficultyProgress, Private, KeyName()),
                 KELVO_FIELD(difficultyProgressLast, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
