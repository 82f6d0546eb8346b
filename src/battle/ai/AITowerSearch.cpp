/*
 * Picks a tower's target and works out how its turning part gets there. Cone scans the shared list
 * of battle bodies using the tower's main skill and turn limit, while Lane scans a single lane's
 * monsters; both give null when nothing qualifies. A chosen target's position goes to Aim, whose
 * optional rotation then feeds Turn for the step and Synced for the arrival test. Nothing is kept
 * between calls, so the caller has to hold the target and the aim.
 */
#include "battle/ai/AITowerSearch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "config/Monster.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillTargetingHelper.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"

namespace BattleCore
{

namespace
{
using Engine::Quaternion;
using Engine::Vector3;

// Cone relies on this axis too, since it reads v.z as the part of an offset that lies straight
// ahead; changing one means changing the other.
const Vector3 Forward(0, 0, 1);

// Height is dropped so that a raised body changes neither the distance nor the angle.
Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }

// The tower's main skill definition; none without one.
const Data::Skill* MainSkill(const BattleMonster& tower)
{
    const auto& info = tower.info();
    if (!info) return nullptr;
    const Data::SkillSlots::Slot* slot = info->skillsActive[Data::SkillSlot::Main];
    // The raw pointer shares no ownership, so use it only while the definition still holds the
    // skill.
    return slot ? slot->skill.Get().get() : nullptr;
}
} // namespace

LaneController* AITowerSearch::LaneOf(const BattleMonster& unit)
{
    Engine::Object* t = unit.transform();
    BattleUnitAIHelper* helper = t ? t->GetComponent<BattleUnitAIHelper>() : nullptr;
    return helper ? helper->laneController() : nullptr;
}

float AITowerSearch::DistanceOnLane(const BattleMonster& unit)
{
    LaneController* lane = LaneOf(unit);
    // The -1 fails an "at least 0" test, so a unit without a lane is rejected like one before the
    // lane's start.
    return lane && unit.transform() ? lane->GetDistanceOnLane(unit.transform()->Position()) : -1.0f;
}

BattleMonster* AITowerSearch::Cone(const BattleMonster& tower, float angleTurnExtend)
{
    if (!tower.transform()) return nullptr;
    const Data::Skill* main = MainSkill(tower);
    if (!main) return nullptr;
    const Vector3 p = Flat(tower.transform()->Position());
    BattleMonster* best = nullptr;
    float bestDistance = 0;
    // Within the angle from straight ahead, compared by cosine (no arc cosine per unit).
    const float cosLimit = std::cos(std::clamp(angleTurnExtend, 0.0f, 180.0f) * Engine::Math::Deg2Rad);
    // Each lane's end is read once per search, not once per body.
    struct Known
    {
        const LaneController* lane;
        LaneController::Geometry geometry;
    };
    std::array<Known, 4> known{};
    size_t knownCount = 0;
    auto geometryOf = [&](const LaneController& lane) {
        for (size_t k = 0; k < knownCount; ++k)
            if (known[k].lane == &lane) return known[k].geometry;
        const LaneController::Geometry g = lane.GetGeometry();
        // A lane beyond the four slots is not stored but still gets a right answer, read again for
        // each body.
        if (knownCount < known.size()) known[knownCount++] = {&lane, g};
        return g;
    };
    for (BattleMonster* unit : BattleMonster::bodies)
    {
        if (!unit->IsAlive() || unit->towerTargetable != 0) continue;
        Engine::Object* body = unit->transform();
        if (!body) continue;
        const Vector3 at = body->Position();
        const Vector3 q = Flat(at);
        const Vector3 v = q - p;
        // With a limit of 60 degrees the cosine is 0.5: an offset of (3, 0, 4) has d = 5 and
        // passes as 4 >= 2.5, while (12, 0, 5) has d = 13 and fails as 5 < 6.5.
        const float d = v.Magnitude();
        // A unit standing on the tower counts as straight ahead.
        if (d > 1e-15f && v.z < cosLimit * d) continue;
        // Only a nearer body can win (ties keep the first), so the costlier
        // checks below run for those alone.
        if (best && !(d < bestDistance)) continue;
        if (!Data::SkillTargetingHelper::IsValidTarget(main->target, tower, *unit)) continue;
        LaneController* lane = LaneOf(*unit);
        if (!lane || geometryOf(*lane).DistanceOnLane(at) < 0) continue;
        best = unit;
        bestDistance = d;
    }
    return best;
}

BattleMonster* AITowerSearch::Lane(const LaneController& lane)
{
    BattleMonster* best = nullptr;
    float bestDistance = 0;
    const LaneController::Geometry geometry = lane.GetGeometry();
    for (int32_t i = 0; i < lane.MonstersCount(); ++i)
    {
        BattleMonster* unit = lane.GetMonster(i);
        if (!unit || unit->towerTargetable != 0) continue;
        const Engine::Object* body = unit->transform();
        if (!body) continue;
        const Vector3 at = body->Position();
        if (geometry.DistanceOnLane(at) < 0) continue;
        // Unlike Cone, this search applies neither the turn limit nor the skill's target rule.
        const float d = geometry.DistanceToTower(at);
        if (!best || d < bestDistance)
        {
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<Quaternion> AITowerSearch::Aim(Vector3 tower, Vector3 target, float angleTurnExtend)
{
    const Vector3 d = Flat(target - tower);
    const float a = Vector3::SignedAngle(Forward, d, Vector3::Up());
    // The sign only tells the side, so the limit holds both ways: a target 45 degrees off gives no
    // aim at a limit of 30.
    if (std::fabs(a) > angleTurnExtend) return std::nullopt;
    return Quaternion::AngleAxis(a, Vector3::Up());
}

Quaternion AITowerSearch::Turn(Quaternion local, const std::optional<Quaternion>& aim, float maxDegrees)
{
    // Without an aim the part swings back to its unrotated local pose, still at the limited speed.
    return Quaternion::RotateTowards(local, aim.value_or(Quaternion::Identity()), maxDegrees);
}

bool AITowerSearch::Synced(Quaternion local, const std::optional<Quaternion>& aim)
{
    // Uses the same fallback as Turn, so a part back at rest counts as synced when there is no
    // aim.
    return aim.value_or(Quaternion::Identity()) == local;
}

} // namespace BattleCore
