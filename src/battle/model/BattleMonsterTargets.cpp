// The unit's target and target point: the change rule, the nearest-target
// searches, the range tests of the Main skill and the lane constraint.

#include <algorithm>
#include <limits>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

using Data::SkillTargeting;

namespace
{
Engine::Vector3 PositionOf(const BattleMonster& unit)
{
    // A unit without a body reads as a default vector, so code that must not measure from there
    // checks transform() first, as SeekTarget does for its candidates.
    const Engine::Object* body = unit.transform();
    return body ? body->Position() : Engine::Vector3{};
}

float RadiusOf(const BattleMonster& unit)
{
    return unit.info() ? unit.info()->radius : 0.0f;
}
} // namespace

// A refused change leaves the old target in place without a word. Null skips the alive and
// validity tests, so it clears the target, but without a Main skill even that does nothing.
void BattleMonster::SetTarget(BattleMonster* value)
{
    BattleSkill* main = SkillMain();
    if (!main) return;
    if (target.Get() == value) return;
    if (value && (!value->IsAlive() || !main->IsValidTarget(value))) return;
    // Stored before the callback runs, so a listener already finds the new value in target.
    target = value;
    Callback_OnChangeTarget(value);
}

bool BattleMonster::HasTargetAlive() const
{
    const BattleMonster* current = Target();
    return current && current->IsAlive();
}

// A living target is kept unless forceChange is set. When no candidate passes, best stays null and
// the final SetTarget clears the old target.
void BattleMonster::SeekTarget(Engine::Vector3 center, float maxDistance, bool forceChange)
{
    if (!forceChange && HasTargetAlive()) return;
    BattleMonster* best = nullptr;
    float bestDistance = 0;
    if (BattleSkill* main = SkillMain())
    {
        for (BattleMonster* candidate : bodies)
        {
            if (!candidate->IsAlive() || !candidate->transform() || !main->IsValidTarget(candidate)) continue;
            // Measured from center to the candidate's edge: 5 away with radius 1.5 counts as 3.5.
            // A center inside the radius counts as 0, not as a negative distance.
            const float d = std::max(0.0f, Engine::Vector3::Distance(center, PositionOf(*candidate)) -
                                               RadiusOf(*candidate));
            if (d > maxDistance) continue;
            // Strictly nearer only: ties go to the unit initialised first.
            if (!best || d < bestDistance)
            {
                best = candidate;
                bestDistance = d;
            }
        }
    }
    SetTarget(best);
}

void BattleMonster::SeekTargetWithinCameraFrustum(bool forceChange)
{
    // With an infinite limit the distance test rejects no candidate.
    SeekTarget(PositionOf(*this), std::numeric_limits<float>::infinity(), forceChange);
}

bool BattleMonster::SkillMainReady() const
{
    const BattleSkill* main = SkillMain();
    return main && main->Cooldown() == 0;
}

bool BattleMonster::TargetInMainRange() const
{
    const BattleSkill* main = SkillMain();
    if (!main) return false;
    if (main->targeting() == SkillTargeting::Free) return true;
    const BattleMonster* current = Target();
    if (!current || !current->IsAlive()) return false;
    const float distance = Engine::Vector3::Distance(PositionOf(*this), PositionOf(*current));
    // Edge to edge: a cast range of 3 with radii 1 and 0.5 reaches a target whose center is up to
    // 4.5 away.
    return main->castRange() >= distance - (RadiusOf(*this) + RadiusOf(*current));
}

bool BattleMonster::TargetInRangeOffset() const
{
    const BattleSkill* main = SkillMain();
    if (!main) return false;
    const SkillTargeting targeting = main->targeting();
    const BattleMonster* current = Target();
    if (targeting == SkillTargeting::Free) return true;
    if ((targeting == SkillTargeting::AutoTarget || targeting == SkillTargeting::Target) && !current)
        return false;
    // Point passes without a target, which is why this stands before the null test below.
    // TargetInMainRange, by contrast, wants a living target for Point too.
    if (targeting == SkillTargeting::Point) return true;
    if (!current) return false;
    const float distance = Engine::Vector3::Distance(PositionOf(*this), PositionOf(*current));
    // The extra 0.5 is slack: range 3 with radii 1 and 0.5 passes up to 5 instead of 4.5.
    return main->castRange() >= distance - (RadiusOf(*this) + RadiusOf(*current) + 0.5f);
}

bool BattleMonster::CanAutoAttackTarget() const
{
    const BattleSkill* main = SkillMain();
    // Free returns before the cooldown is looked at, so true here does not tell the caller that
    // the skill is ready.
    if (main && main->targeting() == SkillTargeting::Free) return true;
    return Target() && TargetInMainRange() && SkillMainReady();
}

Engine::Vector3 BattleMonster::ConstraintToLane(const BattleMonster& unit, Engine::Vector3 point)
{
    if (const LaneController* controller = LevelController::GetLane(unit.Lane()))
        return controller->ConstraintPosition(point);
    // Without a lane the point comes back unconstrained and only a warning is logged.
    Engine::Log::Warning(Engine::Format(NoLaneText, unit.info() ? unit.info()->id : "", unit.Lane()));
    return point;
}

} // namespace BattleCore
