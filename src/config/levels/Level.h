#pragma once
// The battle content of one quest level: timed wave slots, each playing one of
// the wave templates its formula allows; templates of monster sets; difficulty
// effects put on every spawned monster; mutations; skip settings and the
// level's own ambient music.
//
// Wave formula: a comma-separated list of 1-based template numbers and ranges,
// "1,3-5,7" allows templates 1, 3, 4, 5 and 7. Empty pieces between commas are
// ignored. A range must not run backwards ("4-2" is an error): it would allow
// no template and the pick from it would fail.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/battle/Effect.h"
#include "config/enums/EnumText.h"
#include "config/enums/Lane.h"
#include "config/levels/LevelMutation.h"
#include "config/levels/LevelWaveMusicOverride.h"
#include "config/levels/WaveSkipSettings.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"

namespace Data
{

class Monster;

class Level : public Asset, public Kelvo::JSON::IFeedback
{
  public:
    static constexpr const char* BadFormulaText =
        "Level[{0}] wave slot {1}: formula [{2}] is {3} for {4} templates!";
    static constexpr const char* NoLaneText = "Level[{0}] wave template [{1}]: a monster set has no lane!";
    static constexpr const char* LimiterText =
        "Level[{0}] wave template [{1}]: a monster set's sequenceLimiter {2} is not below its {3} lanes!";
    static constexpr const char* BadRangeText =
        "Level[{0}] wave template [{1}]: a monster set's range {2}-{3} runs backwards!";
    // The formula separators.
    static constexpr char splitComma = ',';
    static constexpr char splitLine = '-';
    static constexpr const char* NoTemplateText =
        "Level.ExecuteFormulaAndGetRandomIndex({0}) yields no template!";

    enum class WaveFlag : int32_t
    {
        Empty = 0,
        SpecialEncounter = 1,
        BossEncounter = 2,
        Last_Not_Used = 1073741824,
    };

    enum class DifficultyType : int32_t
    {
        Stats = 0,
    };

    // OutOfBounds is never produced; kept for the stored numbering.
    enum class FormulaState : int32_t
    {
        OK = 0,
        Empty = 1,
        Error = 2,
        OutOfBounds = 3,
    };

    class MonsterSet
    {
      public:
        RecordRef<Monster> monster;
        // The count spawned is drawn from rangeMin..rangeMax inclusive.
        int32_t rangeMin = 0;
        int32_t rangeMax = 0;
        // Seconds after the slot starts before the first unit.
        float delayStart = 0;
        // Seconds between units.
        float delayStep = 0;
        // A lane is not chosen again while among the last this-many of the set.
        int32_t sequenceLimiter = 0;
        // Must not be empty.
        ::Lane lanes = ::Lane::None;
        // Unused sets are neither spawned nor counted.
        bool used = true;

        KELVO_RECORD(MonsterSet, KELVO_FIELD(monster), KELVO_FIELD(rangeMin), KELVO_FIELD(rangeMax),
                     KELVO_FIELD(delayStart), KELVO_FIELD(delayStep), KELVO_FIELD(sequenceLimiter),
                     KELVO_FIELD(lanes), KELVO_FIELD(used))
    };

    class WaveTemplate
    {
      public:
        WaveTemplate();

        std::string id;
        // Authored, read by nothing.
        float weight = 1;
        std::vector<MonsterSet> monsters;

        // A member-wise copy.
        WaveTemplate Clone() const { return *this; }
        // Over the used sets with a monster: the sums of powerRating x rangeMin
        // and of powerRating x rangeMax.
        void CalculateMonstersPower(int32_t& min, int32_t& max) const;

        KELVO_RECORD(WaveTemplate, KELVO_FIELD(id), KELVO_FIELD(weight), KELVO_FIELD(monsters))
    };

    class WaveSlot
    {
      public:
        // Second of the level clock at which the slot starts.
        int32_t time = 0;
        WaveFlag flags = WaveFlag::Empty;
        // Which templates may be played in the slot.
        std::string formula;
        RecordRef<Ravik::WaveSkipSettings> skipSettings;
        RecordRef<LevelWaveMusicOverride> music;

        bool HasFlag(WaveFlag flag) const { return (int32_t(flags) & int32_t(flag)) == int32_t(flag); }
        // The least of the allowed templates' minima and the greatest of their
        // maxima; 0 and 0 when the formula is not OK for the level's templates.
        void CalculateMonstersPower(const Level& level, int32_t& min, int32_t& max) const;

        KELVO_RECORD(WaveSlot, KELVO_FIELD(time), KELVO_FIELD(flags), KELVO_FIELD(formula),
                     KELVO_FIELD(skipSettings), KELVO_FIELD(music))
    };

    class Mutation
    {
      public:
        RecordRef<Ravik::LevelMutation> mutation;
        bool used = true;

        KELVO_RECORD(Mutation, KELVO_FIELD(mutation), KELVO_FIELD(used))
    };

    class DifficultyItem
    {
      public:
        DifficultyType type = DifficultyType::Stats;
        // Put on every spawned monster (rows with used false are skipped).
        std::vector<Effect> effects;
        // Authored, read by nothing.
        std::vector<Effect> effectsConditional;

        KELVO_RECORD(DifficultyItem, KELVO_FIELD(type), KELVO_FIELD(effects), KELVO_FIELD(effectsConditional))
    };

    RecordRef<Ravik::WaveSkipSettings> skipSettings;
    // When not empty, replaces the ambient music controller's clips when the level starts.
    std::vector<Kelvo::AssetSystem::AudioClipRef> ambientMusic;
    std::vector<Mutation> mutations;
    // In time order.
    std::vector<WaveSlot> waveSlots;
    std::vector<WaveTemplate> waveTemplates;
    std::vector<DifficultyItem> difficulties;

    // Validates a formula against a template count: Empty for no text, Error
    // for no piece, a number outside 1..max, a piece that is not a number or a
    // range a-b with a > b; else OK.
    static FormulaState ParseFormula(std::string_view formula, int32_t max);
    // The numbers of a formula in first-seen order without repeats; pieces
    // that do not read are skipped (no validation).
    static std::vector<int32_t> GetFormulaValues(std::string_view formula);
    // One value of the formula, chosen uniformly by the engine's generator,
    // minus 1 (a 0-based template index); -1, after an error, when the formula
    // yields no number.
    static int32_t ExecuteFormulaAndGetRandomIndex(std::string_view formula);

    // Some wave slot has the BossEncounter flag.
    bool IsBossLevel() const;
    // The sums over the wave slots of their power estimates.
    void CalculateMonstersPower(int32_t& min, int32_t& max) const;

    // Reports wave slots whose formula is not OK for the level's templates and
    // monster sets without lanes or with a backward count range (logged; the
    // power estimate counts such slots as 0 and the spawner skips such sets).
    void Deserialized() override;

    KELVO_RECORD_DERIVED(Level, Asset, KELVO_FIELD(skipSettings), KELVO_FIELD(ambientMusic),
                         KELVO_FIELD(mutations), KELVO_FIELD(waveSlots), KELVO_FIELD(waveTemplates),
                         KELVO_FIELD(difficulties))
};

constexpr Ravik::EnumTable<Level::WaveFlag, 4> EnumNames(Level::WaveFlag)
{
    using E = Level::WaveFlag;
    return {true,
            {{{E::Empty, "Empty"},
              {E::SpecialEncounter, "SpecialEncounter"},
              {E::BossEncounter, "BossEncounter"},
              {E::Last_Not_Used, "Last_Not_Used"}}}};
}
inline std::string ToText(Level::WaveFlag value)
{
    return Ravik::EnumText(value);
}
constexpr Level::WaveFlag operator|(Level::WaveFlag a, Level::WaveFlag b)
{
    return Level::WaveFlag(int32_t(a) | int32_t(b));
}

constexpr Ravik::EnumTable<Level::DifficultyType, 1> EnumNames(Level::DifficultyType)
{
    return {false, {{{Level::DifficultyType::Stats, "Stats"}}}};
}
inline std::string ToText(Level::DifficultyType value)
{
    return Ravik::EnumText(value);
}

constexpr Ravik::EnumTable<Level::FormulaState, 4> EnumNames(Level::FormulaState)
{
    using E = Level::FormulaState;
    return {false,
            {{{E::OK, "OK"}, {E::Empty, "Empty"}, {E::Error, "Error"}, {E::OutOfBounds, "OutOfBounds"}}}};
}
inline std::string ToText(Level::FormulaState value)
{
    return Ravik::EnumText(value);
}

} // namespace Data
