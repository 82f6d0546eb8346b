// Record mapping against nlohmann::json on the same shapes:
// - a progress-shaped document (~2,000 items: owned items, skills, quest
//   states with enum-keyed dictionaries, task counters), to a tree and back;
// - the same through text (tree + compact text, parse + tree);
// - a deep copy of an effect-shaped record (Utils::Clone vs to_json + get).
// Run: build/bench/mapping/bench_mapping

#include <benchmark/benchmark.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"
#include "foundation/json/JSONValue.h"
#include "foundation/json/Utils.h"

namespace Shapes
{

// The numbers matter, since the nlohmann side writes an enum as its integer and builds dictionary
// keys from it, so renumbering an enumerator changes the output. Rarity starts at 1, which is why
// MakeProgress adds 1 before casting.
enum class Rarity : int32_t { Normal = 1, Magic = 2, Rare = 3, Unique = 4, Legendary = 5 };
enum class Difficulty : int32_t { Normal = 0, Nightmare = 1, Hell = 2 };
enum class UnlockState : int32_t { Locked = 0, Unlocked = 1, Seen = 2 };
enum class ItemType : int32_t { Gold = 0, Gems = 1, Equipment = 2, Material = 3, Chest = 4, Token = 5 };

// A member added to one of these records belongs in its KELVO_RECORD list and in the handwritten
// to_json and from_json below. Otherwise the two libraries no longer carry the same data and their
// timings can't be compared.
struct OwnedItem
{
    std::string id;
    std::string itemID;
    int32_t level = 0;
    Rarity rarity = Rarity::Normal;
    int32_t stars = 0;
    int32_t starExp = 0;
    int32_t count = 0;
    bool isNew = false;
    KELVO_RECORD(OwnedItem, KELVO_FIELD(id), KELVO_FIELD(itemID), KELVO_FIELD(level), KELVO_FIELD(rarity),
                 KELVO_FIELD(stars), KELVO_FIELD(starExp), KELVO_FIELD(count), KELVO_FIELD(isNew))
};

// MakeProgress fills this record from a positional brace list, so the order of id, level, exp and
// state is part of its use.
struct SkillState
{
    std::string id;
    int32_t level = 1;
    int32_t exp = 0;
    UnlockState state = UnlockState::Locked;
    KELVO_RECORD(SkillState, KELVO_FIELD(id), KELVO_FIELD(level), KELVO_FIELD(exp), KELVO_FIELD(state))
};

struct QuestState
{
    std::string levelID;
    bool completed = false;
    // JSON object keys are strings, so the nlohmann side stores these enum keys as decimal text:
    // Difficulty::Hell becomes "2".
    Kelvo::JSON::Dictionary<Difficulty, int32_t> stars;
    Kelvo::JSON::Dictionary<Difficulty, int64_t> bestTime;
    KELVO_RECORD(QuestState, KELVO_FIELD(levelID), KELVO_FIELD(completed), KELVO_FIELD(stars), KELVO_FIELD(bestTime))
};

// MakeProgress assigns this record from five positional values. Reordering the numeric members
// could still compile while putting the values under the wrong names.
struct Economy
{
    int32_t gold = 0;
    int32_t gems = 0;
    int32_t stamina = 0;
    // Needs 64 bits: the sample value 638712864000000000 is far beyond the int32_t range.
    int64_t staminaTicks = 0;
    double experience = 0;
    KELVO_RECORD(Economy, KELVO_FIELD(gold), KELVO_FIELD(gems), KELVO_FIELD(stamina), KELVO_FIELD(staminaTicks),
                 KELVO_FIELD(experience))
};

struct Progress
{
    int32_t generation = 0;
    std::string userId;
    Economy economy;
    std::vector<OwnedItem> items;
    std::vector<SkillState> skills;
    std::vector<QuestState> quests;
    Kelvo::JSON::Dictionary<ItemType, int32_t> counters;
    Kelvo::JSON::Dictionary<std::string, int32_t> tasks;
    KELVO_RECORD(Progress, KELVO_FIELD(generation), KELVO_FIELD(userId), KELVO_FIELD(economy), KELVO_FIELD(items),
                 KELVO_FIELD(skills), KELVO_FIELD(quests), KELVO_FIELD(counters), KELVO_FIELD(tasks))
};

struct SynergyItem
{
    int32_t mode = 0;
    std::string skillID;
    std::string effectID;
    std::string rocketParameter;
    int32_t changeMode = 0;
    // Carries a type tag beside an optional raw value, so the nlohmann side writes it as a nested
    // object instead of a plain number.
    Kelvo::JSON::JSONValue value{Kelvo::JSON::JSONValueType::Float};
    int32_t sortOrder = 0;
    bool valueIsPercent = false;
    KELVO_RECORD(SynergyItem, KELVO_FIELD(mode), KELVO_FIELD(skillID), KELVO_FIELD(effectID),
                 KELVO_FIELD(rocketParameter), KELVO_FIELD(changeMode), KELVO_FIELD(value), KELVO_FIELD(sortOrder),
                 KELVO_FIELD(valueIsPercent))
};

struct Effect
{
    // At 36 characters this default is longer than the usual small-string buffers, so copying an
    // Effect includes at least one heap allocation for it.
    std::string id = "0b6f7c8e-2d1a-4c3b-9e8f-7a6b5c4d3e2f";
    bool used = true;
    std::string tag;
    int32_t type = 0, property = 0, target = 0;
    float duration = 0, value = 0;
    int32_t source = 0, stackType = 0, stackCount = 1;
    std::string rocket;
    int32_t rocketPosition = 0;
    float range = 0;
    bool ignoreSilence = false;
    float chanceToExecute = 1, chanceForGetHit = 0;
    int32_t condition = 0, conditionTarget = 0, conditionSource = 0, conditionSourceIn = 0;
    // The one member that may be absent. It is left out of EFFECT_FIELDS and handled by hand in
    // both nlohmann functions, because its key is written only when a value is present.
    std::optional<std::string> conditionEffectID;
    std::string summonID;
    float summonLifeSpan = 0;
    bool summonOnSpawnBone = false;
    int32_t summonCount = 1, summonsMax = 1;
    bool summonDieOnParentDeath = true, summonIgnoreParentRadius = false, summonUseParentTeam = true;
    int32_t summonTeam = 1;
    std::string skillID;
    int32_t cds_slot = 0;
    std::vector<SynergyItem> synergies;
    std::string desc;
    std::vector<std::string> descParams;
    KELVO_RECORD(Effect, KELVO_FIELD(id), KELVO_FIELD(used), KELVO_FIELD(tag), KELVO_FIELD(type),
                 KELVO_FIELD(property), KELVO_FIELD(target), KELVO_FIELD(duration), KELVO_FIELD(value),
                 KELVO_FIELD(source), KELVO_FIELD(stackType), KELVO_FIELD(stackCount), KELVO_FIELD(rocket),
                 KELVO_FIELD(rocketPosition), KELVO_FIELD(range), KELVO_FIELD(ignoreSilence),
                 KELVO_FIELD(chanceToExecute), KELVO_FIELD(chanceForGetHit), KELVO_FIELD(condition),
                 KELVO_FIELD(conditionTarget), KELVO_FIELD(conditionSource), KELVO_FIELD(conditionSourceIn),
                 KELVO_FIELD(conditionEffectID), KELVO_FIELD(summonID), KELVO_FIELD(summonLifeSpan),
                 KELVO_FIELD(summonOnSpawnBone), KELVO_FIELD(summonCount), KELVO_FIELD(summonsMax),
                 KELVO_FIELD(summonDieOnParentDeath), KELVO_FIELD(summonIgnoreParentRadius),
                 KELVO_FIELD(summonUseParentTeam), KELVO_FIELD(summonTeam), KELVO_FIELD(skillID),
                 KELVO_FIELD(cds_slot), KELVO_FIELD(synergies), KELVO_FIELD(desc), KELVO_FIELD(descParams))
};

// ---- the same shapes for nlohmann, written out the usual way ---------------

template <class Map>
void MapToJson(nlohmann::json& j, const char* key, const Map& m)
{
    using K = typename Map::key_type;
    // Starting from an explicit object makes an empty map come out as {} and not as null.
    nlohmann::json o = nlohmann::json::object();
    for (const auto& [k, v] : m)
    {
        // The choice has to be made at compile time: an enum can't index a JSON object, and a
        // std::string key can't be cast to int32_t, so the branch not taken must not be
        // instantiated.
        if constexpr (std::is_enum_v<K>)
            o[std::to_string(static_cast<int32_t>(k))] = v;
        else
            o[k] = v;
    }
    // Here j must be an object or null, because operator[] with a string key throws on other JSON
    // types. The callers therefore build their plain fields first.
    j[key] = std::move(o);
}

// Counterpart of MapToJson. A missing key leaves the map empty, unlike the plain fields, which
// keep their current value when their key is missing.
template <class Map>
void MapFromJson(const nlohmann::json& j, const char* key, Map& m)
{
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    // Clearing comes before the lookup, so entries already in the target disappear even if the
    // document has no such key.
    m.clear();
    auto it = j.find(key);
    if (it == j.end())
        return;
    for (const auto& [k, v] : it->items())
    {
        // Reverses the decimal text: "2" becomes 2 and then Difficulty::Hell. std::stoi throws on
        // a key that doesn't start with a number, and the cast doesn't check that the number names
        // an enumerator.
        if constexpr (std::is_enum_v<K>)
            m.emplace(static_cast<K>(std::stoi(k)), v.template get<V>());
        else
            m.emplace(k, v.template get<V>());
    }
}

// nlohmann finds these overloads by argument-dependent lookup, so they have to stay in the same
// namespace as the record types.
void to_json(nlohmann::json& j, const OwnedItem& v)
{
    // A brace list in which each element is a pair starting with a string becomes a JSON object.
    // An element of another shape would turn the whole list into an array.
    j = {{"id", v.id},       {"itemID", v.itemID},   {"level", v.level}, {"rarity", v.rarity},
         {"stars", v.stars}, {"starExp", v.starExp}, {"count", v.count}, {"isNew", v.isNew}};
}
void from_json(const nlohmann::json& j, OwnedItem& v)
{
    // Passing the member itself as the default means a missing key leaves it unchanged. A key that
    // is present with an incompatible type still throws.
    v.id = j.value("id", v.id);
    v.itemID = j.value("itemID", v.itemID);
    v.level = j.value("level", v.level);
    v.rarity = j.value("rarity", v.rarity);
    v.stars = j.value("stars", v.stars);
    v.starExp = j.value("starExp", v.starExp);
    v.count = j.value("count", v.count);
    v.isNew = j.value("isNew", v.isNew);
}
void to_json(nlohmann::json& j, const SkillState& v)
{
    j = {{"id", v.id}, {"level", v.level}, {"exp", v.exp}, {"state", v.state}};
}
void from_json(const nlohmann::json& j, SkillState& v)
{
    v.id = j.value("id", v.id);
    v.level = j.value("level", v.level);
    v.exp = j.value("exp", v.exp);
    v.state = j.value("state", v.state);
}
void to_json(nlohmann::json& j, const QuestState& v)
{
    // This assignment replaces the whole of j, so it must come before the two MapToJson calls or
    // their entries would be lost.
    j = {{"levelID", v.levelID}, {"completed", v.completed}};
    MapToJson(j, "stars", v.stars);
    MapToJson(j, "bestTime", v.bestTime);
}
void from_json(const nlohmann::json& j, QuestState& v)
{
    v.levelID = j.value("levelID", v.levelID);
    v.completed = j.value("completed", v.completed);
    MapFromJson(j, "stars", v.stars);
    MapFromJson(j, "bestTime", v.bestTime);
}
void to_json(nlohmann::json& j, const Economy& v)
{
    j = {{"gold", v.gold},
         {"gems", v.gems},
         {"stamina", v.stamina},
         {"staminaTicks", v.staminaTicks},
         {"experience", v.experience}};
}
void from_json(const nlohmann::json& j, Economy& v)
{
    v.gold = j.value("gold", v.gold);
    v.gems = j.value("gems", v.gems);
    v.stamina = j.value("stamina", v.stamina);
    v.staminaTicks = j.value("staminaTicks", v.staminaTicks);
    v.experience = j.value("experience", v.experience);
}
void to_json(nlohmann::json& j, const Progress& v)
{
    // The nested record and the vectors are converted through the to_json overloads of their own
    // types, so this one assignment builds most of the tree.
    j = {{"generation", v.generation}, {"userId", v.userId}, {"economy", v.economy},
         {"items", v.items},           {"skills", v.skills}, {"quests", v.quests}};
    MapToJson(j, "counters", v.counters);
    MapToJson(j, "tasks", v.tasks);
}
void from_json(const nlohmann::json& j, Progress& v)
{
    v.generation = j.value("generation", v.generation);
    v.userId = j.value("userId", v.userId);
    // Nested records and lists use find and get_to, which read into the existing member. Calling
    // value() here would need the whole current member as a default argument and would return
    // another copy.
    if (auto it = j.find("economy"); it != j.end())
        it->get_to(v.economy);
    if (auto it = j.find("items"); it != j.end())
        it->get_to(v.items);
    if (auto it = j.find("skills"); it != j.end())
        it->get_to(v.skills);
    if (auto it = j.find("quests"); it != j.end())
        it->get_to(v.quests);
    MapFromJson(j, "counters", v.counters);
    MapFromJson(j, "tasks", v.tasks);
}

void to_json(nlohmann::json& j, const SynergyItem& v)
{
    // The double braces matter: the outer list holds one key-value pair, which gives an object
    // with a single "type" member.
    nlohmann::json value = {{"type", static_cast<int32_t>(v.value.Type())}};
    // The key is left out when there is no raw value, so the reader has to cope with its absence.
    if (v.value.RowValue())
        value["rowValue"] = *v.value.RowValue();
    j = {{"mode", v.mode},           {"skillID", v.skillID},       {"effectID", v.effectID},
         {"rocketParameter", v.rocketParameter}, {"changeMode", v.changeMode}, {"value", std::move(value)},
         {"sortOrder", v.sortOrder}, {"valueIsPercent", v.valueIsPercent}};
}
void from_json(const nlohmann::json& j, SynergyItem& v)
{
    v.mode = j.value("mode", v.mode);
    v.skillID = j.value("skillID", v.skillID);
    v.effectID = j.value("effectID", v.effectID);
    v.rocketParameter = j.value("rocketParameter", v.rocketParameter);
    v.changeMode = j.value("changeMode", v.changeMode);
    // Type and raw text are set together in one call. A missing "type" reads as 0, and the string
    // literal default makes value() return a std::string.
    if (auto it = j.find("value"); it != j.end())
        v.value.Set(static_cast<Kelvo::JSON::JSONValueType>(it->value("type", 0)), it->value("rowValue", ""));
    v.sortOrder = j.value("sortOrder", v.sortOrder);
    v.valueIsPercent = j.value("valueIsPercent", v.valueIsPercent);
}

// The # operator turns the member name into the key, so NL_TO(tag) becomes j["tag"] = v.tag; with
// its semicolon included. Both macros expect locals named j and v where they are expanded.
#define NL_TO(name) j[#name] = v.name;
#define NL_FROM(name) v.name = j.value(#name, v.name);
// One list drives both directions: passing NL_TO writes each named member and passing NL_FROM
// reads it, so the two can't drift apart. A new plain Effect member goes here as well as into
// KELVO_RECORD.
#define EFFECT_FIELDS(X)                                                                                             \
    X(id) X(used) X(tag) X(type) X(property) X(target) X(duration) X(value) X(source) X(stackType) X(stackCount)    \
        X(rocket) X(rocketPosition) X(range) X(ignoreSilence) X(chanceToExecute) X(chanceForGetHit) X(condition)    \
            X(conditionTarget) X(conditionSource) X(conditionSourceIn) X(summonID) X(summonLifeSpan)                 \
                X(summonOnSpawnBone) X(summonCount) X(summonsMax) X(summonDieOnParentDeath)                          \
                    X(summonIgnoreParentRadius) X(summonUseParentTeam) X(summonTeam) X(skillID) X(cds_slot)          \
                        X(synergies) X(desc) X(descParams)

void to_json(nlohmann::json& j, const Effect& v)
{
    // Drops whatever j held before, so no stale key survives beside the fields written next.
    j = nlohmann::json::object();
    EFFECT_FIELDS(NL_TO)
    if (v.conditionEffectID)
        j["conditionEffectID"] = *v.conditionEffectID;
}
void from_json(const nlohmann::json& j, Effect& v)
{
    // A missing conditionEffectID leaves the optional untouched, which means empty in a freshly
    // constructed Effect.
    EFFECT_FIELDS(NL_FROM)
    if (auto it = j.find("conditionEffectID"); it != j.end())
        v.conditionEffectID = it->get<std::string>();
}

// Everything is derived from the loop index with no randomness, so each call builds an identical
// document and both libraries get the same input. The 1000 items, 300 skills, 500 quests and 200
// tasks make up the 2,000 entries.
Progress MakeProgress()
{
    Progress p;
    p.generation = 812;
    p.userId = "eu-west-1:2b9f64d0-5c7e-4a31-8d2e-6f1a0b3c9d47";
    p.economy = {123456, 789, 42, 638712864000000000, 12345.5};
    for (int i = 0; i < 1000; ++i)
    {
        OwnedItem item;
        // The 12-digit base keeps the suffix at a fixed width, so each id has 36 characters: i = 5
        // ends in 100000000005.
        item.id = "a1b2c3d4-0000-4000-8000-" + std::to_string(100000000000 + i);
        // The remainder binds before the addition, giving 97 distinct item ids that repeat: i = 98
        // ends in 200000000001, the same as i = 1.
        item.itemID = "e5f6a7b8-1111-4111-9111-" + std::to_string(200000000000 + i % 97);
        item.level = i % 30;
        item.rarity = static_cast<Rarity>(1 + i % 5);
        item.stars = i % 4;
        // Evaluated left to right as (i * 7) % 100, so i = 15 gives 105 and then 5.
        item.starExp = i * 7 % 100;
        item.count = 1 + i % 3;
        item.isNew = i % 11 == 0;
        p.items.push_back(std::move(item));
    }
    for (int i = 0; i < 300; ++i)
        p.skills.push_back({"skill_" + std::to_string(i), 1 + i % 20, i * 13, static_cast<UnlockState>(i % 3)});
    for (int i = 0; i < 500; ++i)
    {
        QuestState q;
        q.levelID = "level_" + std::to_string(i);
        q.completed = i % 2 == 0;
        // For i = 5 the stars are 3, 1 and 1, stored by the nlohmann side under "0", "1" and "2".
        q.stars = {{Difficulty::Normal, 3}, {Difficulty::Nightmare, i % 4}, {Difficulty::Hell, i % 2}};
        q.bestTime = {{Difficulty::Normal, 1200000000 + i}};
        p.quests.push_back(std::move(q));
    }
    // Indices 0 to 5 cover every ItemType from Gold to Token, so a new enumerator needs a higher
    // bound to be included.
    for (int i = 0; i < 6; ++i)
        p.counters[static_cast<ItemType>(i)] = i * 100;
    for (int i = 0; i < 200; ++i)
        p.tasks["task_" + std::to_string(i)] = i;
    return p;
}

// Members not set here keep their defaults and are still written, so the copy covers the full
// width of the record. Setting conditionEffectID makes the optional's branch run too.
Effect MakeEffect()
{
    Effect e;
    e.tag = "burn";
    e.type = 2;
    e.duration = 3.5f;
    e.value = -0.25f;
    e.rocket = "fx_burn";
    e.desc = "effect_burn_desc";
    e.descParams = {"value", "duration", "chanceToExecute"};
    e.conditionEffectID = "child-effect";
    for (int i = 0; i < 4; ++i)
    {
        SynergyItem s;
        s.mode = i;
        s.skillID = "skill_" + std::to_string(i);
        s.effectID = "effect_" + std::to_string(i);
        s.value.Set(Kelvo::JSON::JSONValueType::Float, "1.25");
        s.sortOrder = i;
        e.synergies.push_back(std::move(s));
    }
    return e;
}

} // namespace Shapes

using namespace Shapes;

// The record is built before the loop, and only the loop is timed. The returned temporary is
// destroyed within each iteration, so its destruction counts as well.
static void Mapping_ProgressToTree(benchmark::State& state)
{
    const Progress p = MakeProgress();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kelvo::JSON::Serializer::Serialize(p));
}
BENCHMARK(Mapping_ProgressToTree)->Unit(benchmark::kMicrosecond);

static void Nlohmann_ProgressToJson(benchmark::State& state)
{
    const Progress p = MakeProgress();
    for (auto _ : state)
    {
        // Initializing from a record calls its to_json. As j lives inside the loop, freeing the
        // tree is timed here too.
        nlohmann::json j = p;
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(Nlohmann_ProgressToJson)->Unit(benchmark::kMicrosecond);

static void Mapping_ProgressFromTree(benchmark::State& state)
{
    // The tree is made once and reused, so the loop measures only the mapping into a new Progress.
    const auto tree = Kelvo::JSON::Serializer::Serialize(MakeProgress());
    for (auto _ : state)
        benchmark::DoNotOptimize(Kelvo::JSON::Deserializer::Deserialize<Progress>(tree));
}
BENCHMARK(Mapping_ProgressFromTree)->Unit(benchmark::kMicrosecond);

static void Nlohmann_ProgressFromJson(benchmark::State& state)
{
    const nlohmann::json j = MakeProgress();
    for (auto _ : state)
        benchmark::DoNotOptimize(j.get<Progress>());
}
BENCHMARK(Nlohmann_ProgressFromJson)->Unit(benchmark::kMicrosecond);

static void Mapping_ProgressToText(benchmark::State& state)
{
    const Progress p = MakeProgress();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kelvo::JSON::Serializer::Serialize(p)->ToString());
}
BENCHMARK(Mapping_ProgressToText)->Unit(benchmark::kMicrosecond);

static void Nlohmann_ProgressToText(benchmark::State& state)
{
    const Progress p = MakeProgress();
    // dump() without an indent argument writes compact text.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json(p).dump());
}
BENCHMARK(Nlohmann_ProgressToText)->Unit(benchmark::kMicrosecond);

static void Mapping_ProgressFromText(benchmark::State& state)
{
    const std::string text = Kelvo::JSON::Serializer::Serialize(MakeProgress())->ToString();
    // The string_view selects reading from text instead of from a tree, so parsing is repeated in
    // each iteration. The text must outlive the loop because the view only refers to it.
    for (auto _ : state)
        benchmark::DoNotOptimize(Kelvo::JSON::Deserializer::Deserialize<Progress>(std::string_view(text)));
}
BENCHMARK(Mapping_ProgressFromText)->Unit(benchmark::kMicrosecond);

static void Nlohmann_ProgressFromText(benchmark::State& state)
{
    // Each library reads text it wrote itself. nlohmann's default object type sorts its keys, so
    // the order of members here needn't match the other benchmark's input.
    const std::string text = nlohmann::json(MakeProgress()).dump();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text).get<Progress>());
}
BENCHMARK(Nlohmann_ProgressFromText)->Unit(benchmark::kMicrosecond);

static void Mapping_CloneEffect(benchmark::State& state)
{
    const Effect e = MakeEffect();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kelvo::JSON::Utils::Clone(e));
}
BENCHMARK(Mapping_CloneEffect)->Unit(benchmark::kMicrosecond);

static void Nlohmann_CloneEffect(benchmark::State& state)
{
    const Effect e = MakeEffect();
    // The copy goes through a temporary tree: to_json builds it, then get default-constructs an
    // Effect and from_json fills it. Building and freeing that tree are both part of the measured
    // cost.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json(e).get<Effect>());
}
BENCHMARK(Nlohmann_CloneEffect)->Unit(benchmark::kMicrosecond);

// Supplies main(), which parses the library's flags, such as --benchmark_filter, and runs the
// benchmarks registered above.
BENCHMARK_MAIN();
