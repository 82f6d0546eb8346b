/*
 * Checks numbers in three ways: skill by skill, file by file for minimum and maximum pairs, and
 * across files for boss entrances. The first two run inside one walk over the asset map. The
 * entrance check starts from the monsters, because only a monster ties a skill to the skin whose
 * clip is played, and it runs after that walk together with the campaign checks. All of them
 * report through the same callback and none changes the assets.
 */
#include "NumberChecks.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "CampaignChecks.h"
#include "battle/abilities/strikes/StrikeSpells.h"
#include "battle/abilities/summons/BossEntrances.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/skin/BattleUnitSkin3DModel.h"
#include "config/battle/SkillEnums.h"
#include "config/enums/AnimationEventType.h"
#include "config/enums/AnimationType.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Abilities = Ravik::Battle::Abilities;
using Kelvo::ResourceManager;
using Kelvo::ResourceType;
using Skin = BattleCore::BattleUnitSkin3D;

namespace
{
constexpr const char* ToTargetText = "a skill flying to its target (rocketType {0})";
constexpr const char* ToPointText = "a skill flying towards its point without a rocketLifeSpan (rocketType {0})";
constexpr const char* NoWavesText = "template {0}: a {1} striking from startHitTime {2} s to stopHitTime {3} s in "
                                    "hitWaves {4} cannot pace its waves; it needs waves above 0 and a stop after "
                                    "the start";
constexpr const char* RangeText = "{0} is above {1} {2}: the game draws from the minimum up to the maximum";
constexpr const char* EarlyEndText =
    "a {0} ends after {1} s, before event {2} at {3} s of the clip [{4}] (skin [{5}]) reveals the boss {6}: the "
    "boss would show before its entrance does; keep the rocketLifeSpan above {3}";
// Path prefixes of the assets searched for ranges.
constexpr std::array<const char*, 2> RangeFolders{"Maelon/Data/", "Maelon/Templates/"};

// The slash at the end makes a prefix test match the folder itself and not a longer name that
// begins with it.
std::string Folder(ResourceType type) { return ResourceManager::Path(type) + "/"; }

bool IsNumber(const JSONNodePtr& node) { return node && node->Type() == NodeType::Number; }

// The generic flights of a cast: to the target at rocketMoveSpeed, or towards
// a point for rocketLifeSpan (at its speed) or, without one, at rocketMoveSpeed.
void CheckFlights(const std::string& path, const JSONNodePtr& skill, const CheckFail& fail)
{
    using Data::RocketType;
    if (Text(Member(skill, "rocketCastEffect")).empty()) return; // nothing flies (the template checks report it)
    // An absent rocketType reads as 0 and is judged as the type with that value.
    const auto type = static_cast<RocketType>(static_cast<int32_t>(Number(Member(skill, "rocketType"))));
    if (type == RocketType::CasterToTarget)
        NeedsAbove0(skill, path, "rocketMoveSpeed", Engine::Format(ToTargetText, Data::ToText(type)), fail);
    const bool towardsPoint = type == RocketType::CasterToPoint || type == RocketType::CasterToTargetPosition ||
                              type == RocketType::CasterToLookingDirection || type == RocketType::PointToPoint;
    // An absent life span reads as 0, so leaving the field out and writing 0 both make the flight
    // depend on its speed.
    if (towardsPoint && Number(Member(skill, "rocketLifeSpan")) == 0)
        NeedsAbove0(skill, path, "rocketMoveSpeed", Engine::Format(ToPointText, Data::ToText(type)), fail);
}

void CheckStrikes(const std::map<std::string, JSONNodePtr>& trees, const std::string& path, const JSONNodePtr& skill,
                  const CheckFail& fail)
{
    using Abilities::Orlun_Missile;
    using Abilities::Orlun_VolleyOfArrows;
    // The class name comes back empty when the template has neither component, and then neither
    // test below applies.
    const CastComponent strike =
        CastComponentOf(trees, skill, {Orlun_Missile::ComponentName, Orlun_VolleyOfArrows::ComponentName});
    if (strike.className == Orlun_Missile::ComponentName)
        NeedsAbove0(skill, path, "rocketMoveSpeed", "a " + strike.className, fail);
    if (strike.className != Orlun_VolleyOfArrows::ComponentName) return;
    // Fields the template leaves out take the class's defaults, so the test sees complete numbers
    // even when only one of the three is written.
    const double waves = Number(Member(strike.fields, "hitWaves"), Orlun_VolleyOfArrows::DefaultHitWaves);
    const double start = Number(Member(strike.fields, "startHitTime"), Orlun_VolleyOfArrows::DefaultStartHitTime);
    const double stop = Number(Member(strike.fields, "stopHitTime"), Orlun_VolleyOfArrows::DefaultStopHitTime);
    // The stop must lie strictly after the start: 3 waves from 0.5 s to 0.5 s fail, and so do 0
    // waves over any span.
    if (!(waves > 0 && stop > start))
        fail(path + ": rocketCastEffect",
             Engine::Format(NoWavesText, strike.templatePath, strike.className, static_cast<float>(start),
                            static_cast<float>(stop), static_cast<float>(waves)));
}

// The ranges the game draws from (a value between the two, both ends included):
// a drop row's amount and item level, an AI's spawn, shot and jump distances, a
// summon's forward distance and the boss summoner's row offset. The monster
// sets' count ranges and the laser aim have checks of their own.
constexpr std::array<const char*, 7> DrawnRanges{"dropAmmount",         "level",      "spawnDistanceOnLane",
                                                 "shootDistanceToTower", "jumpForward", "forwardDistance",
                                                 "offsetZ"};

// Walks the whole tree below the node and builds the place as it goes down, so a failure in the
// third element of an array "drops" reads "drops[2].levelMin".
void CheckRanges(const std::string& path, const JSONNodePtr& node, const std::string& where, const CheckFail& fail)
{
    if (!node) return;
    if (node->Type() == NodeType::Array)
        for (int i = 0; i < node->Count(); ++i)
            CheckRanges(path, node[i], where + "[" + std::to_string(i) + "]", fail);
    // Text that begins with a brace is parsed and walked under the same place, so a range inside
    // it is reported as if its members stood there directly: "rocketCustomParams.offsetZMin".
    if (node->Type() == NodeType::String && node->AsString().starts_with("{"))
        try
        {
            CheckRanges(path, JSONNode::Parse(node->AsString()), where, fail); // custom parameters
        }
        catch (const JSONException&)
        {
            // The template checks report text that is no JSON object.
        }
    // Arrays and text have been dealt with above. Only an object has members to pair up.
    if (node->Type() != NodeType::Object) return;
    const std::string prefix = where.empty() ? "" : where + ".";
    for (const char* stem : DrawnRanges)
    {
        const std::string minKey = std::string(stem) + "Min", maxKey = std::string(stem) + "Max";
        const JSONNodePtr min = Member(node, minKey), max = Member(node, maxKey);
        // Both ends must be numbers, so a lone minimum is not compared with anything. Equal ends
        // pass: 5 to 5 is a range of one value, 6 to 5 fails.
        if (IsNumber(min) && IsNumber(max) && min->AsFloat() > max->AsFloat())
            fail(path + ": " + prefix + minKey,
                 Engine::Format(RangeText, min->AsFloat(), maxKey, max->AsFloat()));
    }
    // Runs after the pairs of this object, so outer ranges are reported before those nested inside
    // it.
    for (const auto& [key, value] : *node->AsObject()) CheckRanges(path, value, prefix + key, fail);
}

// The entrances that reveal their boss by an event of the boss's clip: the
// landing's OnHit or CustomEvent_101, as each family stages it.
struct Reveal
{
    const char* className;
    AnimationEventType event;
};
constexpr std::array<Reveal, 6> Reveals{{
    {Abilities::Orlun_MonsterDemonBossSpawn::ComponentName, AnimationEventType::CustomEvent_101},
    {Abilities::Orlun_MonsterGolemBossSpawn::ComponentName, AnimationEventType::CustomEvent_101},
    {Abilities::Orlun_MonsterLaserBotBossSpawn::ComponentName, AnimationEventType::CustomEvent_101},
    {Abilities::Orlun_MonsterMashroomBossSpawn::ComponentName, AnimationEventType::OnHit},
    {Abilities::Orlun_MonsterOgreBossSpawn::ComponentName, AnimationEventType::OnHit},
    {Abilities::Orlun_MonsterZombieBossSpawn::ComponentName, AnimationEventType::OnHit},
}};

// The animator controller of a skin template (the object with states and transitions).
JSONNodePtr ControllerOf(const JSONNodePtr& node)
{
    // Searches depth first and returns the first match, without looking for a second controller.
    if (!node) return {};
    if (node->Type() == NodeType::Array)
        for (int i = 0; i < node->Count(); ++i)
            if (JSONNodePtr found = ControllerOf(node[i])) return found;
    if (node->Type() != NodeType::Object) return {};
    // States must be a list with at least one element, while transitions only have to be present.
    // A match is returned before its own members are searched.
    if (Count(Member(node, "states")) > 0 && Member(node, "transitions")) return node;
    for (const auto& [key, value] : *node->AsObject())
        if (JSONNodePtr found = ControllerOf(value)) return found;
    return {};
}

// The state an any-state transition enters for a cast of that type and clip index.
std::string StateFor(const JSONNodePtr& controller, int32_t type, int32_t index)
{
    // Transitions are tried in their listed order and the first that holds decides, so the order
    // in the asset matters.
    const JSONNodePtr transitions = Member(controller, "transitions");
    for (int t = 0; t < Count(transitions); ++t)
    {
        const JSONNodePtr transition = transitions[t];
        // An empty or absent "from" marks an any-state transition. Those that leave a named state
        // are skipped.
        if (!Text(Member(transition, "from")).empty()) continue;
        const JSONNodePtr conditions = Member(transition, "conditions");
        // The start values differ on purpose: a transition must test the type to hold, but one
        // without an index condition serves every index. With type = 4 alone it holds for indexes
        // 0 and 1, and with index = 1 added it holds for 1 only.
        bool typeHolds = false, indexHolds = true;
        for (int c = 0; c < Count(conditions); ++c)
        {
            const std::string parameter = Text(Member(conditions[c], "parameter"));
            // A condition without a number reads as -1, so it is not mistaken for a test against
            // type 0 or index 0.
            const double equals = Number(Member(conditions[c], "equals"), -1);
            if (parameter == Skin::StateName) typeHolds = equals == type;
            if (parameter == Skin::StateIndexName) indexHolds = equals == index;
        }
        if (typeHolds && indexHolds) return Text(Member(transition, "to"));
    }
    return {};
}

// The time of the state's first event of that type.
std::optional<double> EventTime(const JSONNodePtr& controller, const std::string& state, AnimationEventType event)
{
    const JSONNodePtr states = Member(controller, "states");
    // Stays empty until a matching event is found, which keeps "no such event" apart from an event
    // at 0 s.
    std::optional<double> first;
    for (int s = 0; s < Count(states); ++s)
    {
        if (Text(Member(states[s], "name")) != state) continue;
        const JSONNodePtr events = Member(states[s], "events");
        // An event counts only when both its function name and its number match, since another
        // function may carry the same number with a different meaning.
        for (int e = 0; e < Count(events); ++e)
            if (Text(Member(events[e], "function")) == BattleCore::BattleUnitSkin3DModel::EventFunction &&
                Number(Member(events[e], "intParameter"), -1) == static_cast<double>(event))
            {
                const double time = Number(Member(events[e], "time"));
                // Takes the smallest time, so the events need not be sorted in the asset.
                first = first ? std::min(*first, time) : time;
            }
    }
    return first;
}

// Goes from monster to skin to controller, and from each of the monster's skill slots to the skill
// and its template. The slot supplies the cast type and clip indexes, StateFor turns them into a
// state, and EventTime gives the moment to compare with the life span. A link that is missing on
// the way ends that branch without a report.
void CheckEntrances(const std::map<std::string, JSONNodePtr>& trees, const CheckFail& fail)
{
    const std::string monstersFolder = Folder(ResourceType::Monster);
    for (const auto& [monsterPath, monster] : trees)
    {
        if (!monsterPath.starts_with(monstersFolder)) continue;
        const JSONNodePtr slots = Member(Member(monster, "skillsActive"), "list");
        const std::string skinName = Text(Member(monster, "skinTemplate"));
        const JSONNodePtr* skin = FindTree(trees, AssetPath(skinName, ResourceType::MonsterSkin));
        // Without a skin or a controller this stays null, and the slot loop below does not run at
        // all.
        const JSONNodePtr controller = skin ? ControllerOf(*skin) : JSONNodePtr();
        for (int i = 0; controller && i < Count(slots); ++i)
        {
            const std::string skillPath =
                AssetPath(Text(Member(Member(slots[i], "skill"), "guid")), ResourceType::Skill);
            const JSONNodePtr* skill = FindTree(trees, skillPath);
            if (!skill) continue;
            // Takes the first row whose class is on the template. Most skills match no row and are
            // skipped.
            const auto reveal = std::find_if(Reveals.begin(), Reveals.end(), [&](const Reveal& r) {
                return !CastComponentOf(trees, *skill, {r.className}).className.empty();
            });
            if (reveal == Reveals.end()) continue;
            const double lifeSpan = Number(Member(*skill, "rocketLifeSpan"));
            const auto type = static_cast<int32_t>(Number(Member(slots[i], "anim")));
            const auto mask = static_cast<int64_t>(Number(Member(slots[i], "animMask")));
            // Looks at no more than the lowest 32 bits of the mask, however large the count is.
            const auto clips = std::min<int64_t>(static_cast<int64_t>(Number(Member(slots[i], "animCount"))), 32);
            for (int32_t index = 0; index < clips; ++index)
            {
                // Each set bit is a clip the slot may play: a count of 3 with mask 5 checks
                // indexes 0 and 2.
                if (!(mask & (int64_t(1) << index))) continue;
                const std::string state = StateFor(controller, type, index);
                const std::optional<double> at = state.empty() ? std::nullopt : EventTime(controller, state, reveal->event);
                // The life span must be strictly longer than the event's time: with the event at
                // 1.5 s, 1.5 fails and 1.6 passes. Each clip is compared on its own, so one slot
                // can fail more than once.
                if (at && !(lifeSpan > *at))
                    fail(skillPath + ": rocketLifeSpan",
                         Engine::Format(EarlyEndText, reveal->className, static_cast<float>(lifeSpan),
                                        Ravik::EnumText(reveal->event), static_cast<float>(*at), state, skinName,
                                        monsterPath));
            }
        }
    }
}
} // namespace

void CheckNumbers(const std::map<std::string, JSONNodePtr>& trees, const CheckFail& fail)
{
    const std::string skillsFolder = Folder(ResourceType::Skill);
    for (const auto& [path, tree] : trees)
    {
        if (path.starts_with(skillsFolder))
        {
            CheckFlights(path, tree, fail);
            CheckStrikes(trees, path, tree, fail);
        }
        // Ranges are not tied to skills, so this test stands apart, and a skill file below one of
        // these folders goes through both blocks.
        if (std::any_of(RangeFolders.begin(), RangeFolders.end(), [&](const char* f) { return path.starts_with(f); }))
            CheckRanges(path, tree, "", fail);
    }
    // These two take the whole map and run once, after the checks that look at one file at a time.
    CheckEntrances(trees, fail);
    CheckCampaign(trees, fail);
}

} // namespace Ravik::ContentTool
