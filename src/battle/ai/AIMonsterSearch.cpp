/*
 * Works out the units, lengths, lanes and points that monster behaviours cast at. The heal search
 * walks the whole body list on each call, while the push search reads one static per-lane index
 * that its calls share and that is refilled on demand. The other functions keep no state and
 * combine their arguments with a random draw or the lane. The tower lies toward -Z, so a move
 * forward subtracts from Z.
 */
#include "battle/ai/AIMonsterSearch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/ai/AITowerSearch.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/navigation/LaneHelper.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillTargetingHelper.h"
#include "platform/Random.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace BattleCore
{

namespace
{
using Engine::Vector3;

// Each lane's units in order of their distance along it, rebuilt at most once a frame.
struct LaneIndex
{
    struct Entry
    {
        float distance;
        // Place in BattleMonster::bodies at build time; it settles ties in the sort, decides which
        // push candidate wins and lets PushTarget check that the slot still holds this unit.
        size_t bodyIndex;
        // Generation-checked: a unit disposed since the index was built reads
        // null even when a new one took its address.
        Engine::Handle<BattleMonster> unit;
    };
    int64_t frame = -1;
    size_t bodies = 0;
    std::vector<std::pair<const LaneController*, std::vector<Entry>>> lanes;

    // The returned pointer leads into lanes and holds only until the next rebuild, which clears
    // the entries and may reallocate the outer vector. Null means no unit has been indexed on that
    // lane so far; a lane whose units have gone gives an empty list.
    const std::vector<Entry>* For(const LaneController* lane)
    {
        const int64_t now = Engine::Time::FrameCount();
        // A changed body count forces a rebuild even within a frame, since adding or removing
        // units can shift the stored indices.
        if (now != frame || bodies != BattleMonster::bodies.size())
        {
            frame = now;
            bodies = BattleMonster::bodies.size();
            for (auto& [l, entries] : lanes)
                entries.clear();
            for (size_t i = 0; i < BattleMonster::bodies.size(); ++i)
            {
                BattleMonster* unit = BattleMonster::bodies[i];
                const LaneController* on = unit->transform() ? AITowerSearch::LaneOf(*unit) : nullptr;
                if (!on) continue;
                auto it = std::find_if(lanes.begin(), lanes.end(), [&](const auto& p) { return p.first == on; });
                if (it == lanes.end()) it = lanes.insert(lanes.end(), {on, {}});
                it->second.push_back({on->GetDistanceOnLane(unit->transform()->Position()), i, unit});
            }
            // Nearest first, ties in the bodies' order (the order entries
            // were added in): what a stable sort by distance gives, in place,
            // without the buffer a stable sort takes every frame.
            for (auto& [l, entries] : lanes)
                std::sort(entries.begin(), entries.end(),
                          [](const Entry& a, const Entry& b)
                          {
                              if (a.distance < b.distance) return true;
                              if (b.distance < a.distance) return false;
                              return a.bodyIndex < b.bodyIndex;
                          });
        }
        for (const auto& [l, entries] : lanes)
            if (l == lane) return &entries;
        return nullptr;
    }
};

LaneIndex& Index()
{
    static LaneIndex index;
    return index;
}
} // namespace

BattleMonster* AIMonsterSearch::HealTarget(const Data::Skill& heal, const BattleMonster& caster, float below)
{
    BattleMonster* best = nullptr;
    for (BattleMonster* unit : BattleMonster::bodies)
    {
        if (!unit->IsAlive() || !Data::SkillTargetingHelper::IsValidTarget(heal.target, caster, *unit)) continue;
        const float fraction = unit->HPFraction();
        if (fraction > below) continue;
        if (!best || fraction <= best->HPFraction()) best = unit;
    }
    return best;
}

BattleMonster* AIMonsterSearch::PushTarget(const Data::Skill& push, const BattleMonster& mammoth, float minForward,
                                           float maxForward)
{
    const LaneController* lane = AITowerSearch::LaneOf(mammoth);
    if (!lane || !mammoth.transform()) return nullptr;
    const std::vector<LaneIndex::Entry>* entries = Index().For(lane);
    if (!entries) return nullptr;
    const float own = lane->GetDistanceOnLane(mammoth.transform()->Position());
    // With own 10, minForward 2 and maxForward 5, entries at 11, 12, 14 and 15 start the scan at
    // 12 and end it at 15, leaving 12 and 14.
    auto from = std::lower_bound(entries->begin(), entries->end(), own + minForward,
                                 [](const LaneIndex::Entry& e, float d) { return e.distance < d; });
    const LaneIndex::Entry* first = nullptr;
    for (auto it = from; it != entries->end(); ++it)
    {
        const float ahead = it->distance - own;
        if (ahead >= maxForward) break;
        // Adding minForward to own and subtracting own from a distance can round differently, so
        // the lower limit is tested again on the difference.
        if (ahead < minForward) continue;
        // A unit disposed since the index was built is no longer at its place.
        BattleMonster* unit = it->unit.Get();
        // A removal matched by an addition leaves the body count unchanged and the index in place,
        // so the slot itself is compared.
        if (!unit || it->bodyIndex >= BattleMonster::bodies.size() || BattleMonster::bodies[it->bodyIndex] != unit)
            continue;
        if (!unit->IsAlive() || !unit->transform() || !Data::SkillTargetingHelper::IsValidTarget(push.target, mammoth, *unit))
            continue;
        // Entries come in distance order, so the scan has to cover the whole window to find the
        // lowest body index.
        if (!first || it->bodyIndex < first->bodyIndex) first = &*it;
    }
    return first ? first->unit.Get() : nullptr;
}

float AIMonsterSearch::BlinkLength(float distanceToTower, float forwardMin, float forwardMax, float distanceToTowerMax)
{
    // A draw of 6 at distance 10 with distanceToTowerMax 7 gives 3. Nearer than distanceToTowerMax
    // the difference, and so the result, is negative.
    return std::min(Engine::Random::Range(forwardMin, forwardMax), distanceToTower - distanceToTowerMax);
}

Vector3 AIMonsterSearch::BlinkPoint(Vector3 position, float length, const LaneController& lane)
{
    return lane.ConstraintPosition(position - Vector3(0, 0, length));
}

Lane AIMonsterSearch::ThrowLane(Lane own, float distanceOnLane, float castBehindFrom)
{
    return LaneHelper::GetRandomLaneExcluding(distanceOnLane <= castBehindFrom ? own : Lane::None);
}

Vector3 AIMonsterSearch::ThrowPoint(const LaneController& lane, float dragonZ, float minThrow)
{
    const Engine::Bounds box = lane.Bounds();
    return Vector3(box.center.x, 0, Engine::Random::Range(dragonZ + minThrow, box.Max().z));
}

Vector3 AIMonsterSearch::JumpPoint(Vector3 frog, const LaneController& lane, float forwardMin, float forwardMax)
{
    Engine::Object* end = lane.PointEnd();
    const float x = end ? end->Position().x : frog.x;
    // The limits are negated and swapped to keep the lower one first: forwardMin 2 and forwardMax
    // 5 draw from -5 to -2, taking a frog at Z 20 to between 15 and 18.
    return Vector3(x, frog.y, frog.z + Engine::Random::Range(-forwardMax, -forwardMin));
}

} // namespace BattleCore
