/*
 * Places the markers that follow a single lane or a line from the caster. The lane shapes share
 * PlaceOnCurrentLane, which reads the lane from SkillCardItem and reports whether a band could be
 * placed. The trap first overrides that lane from the aim point, while the missile also keeps a
 * launch pose per lane and passes it to the skill on a confirmed cast. The line shape instead
 * hangs on the caster and turns and stretches toward the aim.
 */
#include "battle/abilities/targeting/LaneShapes.h"

#include <algorithm>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleUnit;
using BattleCore::LaneController;

// --- Orlut_Lane ---

bool Orlut_Lane::PlaceOnCurrentLane(Engine::Vector3 pos)
{
    LaneController* lane = SkillCardItem::CurrentLane();
    // Without a lane or a skill the band stays where it was, and callers must not go on to
    // lane-dependent work.
    if (!lane || !skill()) return false;
    const Engine::Bounds box = lane->Bounds();
    PlaceBand(box, pos, skill()->radius() > box.Size().z);
    return true;
}

void Orlut_Lane::SetPosition(Engine::Vector3 pos) { PlaceOnCurrentLane(pos); }

// --- Orlut_LaneTrap ---

void Orlut_LaneTrap::SetPosition(Engine::Vector3 pos)
{
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    // The override comes first because CurrentLane is read just below and again inside
    // PlaceOnCurrentLane. A point outside the lanes gives a null override.
    SkillCardItem::OverrideCurrentLane(level ? level->FindLaneByPoint(pos) : nullptr);
    LaneController* lane = SkillCardItem::CurrentLane();
    if (!lane) return;
    // The hit point snaps to the middle of the lane in x only: with a lane centred on x = 3, an
    // aim at (3.7, 0, 8) becomes (3, 0, 8).
    SkillCardItem::OverrideCurrentHitPoint(Engine::Vector3(lane->Bounds().center.x, pos.y, pos.z));
    PlaceOnCurrentLane(pos);
}

// --- Orlut_LaneMissile ---

void Orlut_LaneMissile::Enable(BattleCore::BattleSkill* aimed)
{
    Orlut_Lane::Enable(aimed);
    // Forgetting the lane makes the next aim draw a launch point anew; until then the pose waits
    // at HiddenPose.
    lastLane = Lane::None;
    posePosition = HiddenPose;
    poseRotation = Engine::Quaternion::Identity();
    KeepPose();
}

void Orlut_LaneMissile::KeepPose()
{
    // The pose is a child of the sliding band but stands still in the world.
    if (Engine::Object* pose = RocketPose())
    {
        pose->SetPosition(posePosition);
        pose->SetRotation(poseRotation);
    }
}

void Orlut_LaneMissile::SetPosition(Engine::Vector3 pos)
{
    if (!PlaceOnCurrentLane(pos)) return;
    // The pose is written back even when the lane is unchanged, since placing the band has just
    // carried its child along.
    SetRocketPosition();
    KeepPose();
}

void Orlut_LaneMissile::SetRocketPosition()
{
    const LaneController* lane = SkillCardItem::CurrentLane();
    // One draw per lane entered: dragging within the lane keeps the chosen launch point instead of
    // jumping between points.
    if (!lane || lane->lane == lastLane) return;
    lastLane = lane->lane;
    Engine::Vector3 viewport;
    for (const LaunchPointConfig& config : launchPoints)
        if (config.laneTarget == lastLane)
        {
            if (!config.launchPoints.empty())
                viewport = config.launchPoints[static_cast<size_t>(
                    Engine::Random::Range(0, static_cast<int32_t>(config.launchPoints.size())))];
            // Only the first entry for the lane counts, even if its list is empty; the viewport
            // point then keeps its default.
            break;
        }
    const Engine::Camera* camera = BattleCamera3D::Camera();
    if (!camera) return;
    // The result is stored in world space, so later camera movement does not shift it. A point at
    // (0, 10, -10) faces along (0, -10, 10); a point at the origin has no direction and gets the
    // identity.
    posePosition = camera->ViewportToWorldPoint(viewport);
    // Looks from the launch point toward the world's origin.
    poseRotation = posePosition.SqrMagnitude() > 0 ? Engine::Quaternion::LookRotation(-posePosition)
                                                   : Engine::Quaternion::Identity();
}

void Orlut_LaneMissile::Disable(bool castCancelled)
{
    // A cancelled aim leaves the skill's arguments and targets untouched. The units are gathered
    // before the base Disable runs, so the result does not depend on what that does to the list.
    if (!castCancelled && skill())
    {
        BattleCore::BattleSkill& aimed = *skill();
        aimed.SetArg(keyRocketLane, lastLane);
        aimed.SetArg(keyRocketPosition, posePosition);
        aimed.SetArg(keyRocketForward, poseRotation * Engine::Vector3::Forward());
        std::vector<BattleCore::BattleMonster*> monsters;
        for (BattleUnit* unit : inside.Units())
            if (unit->Brain()) monsters.push_back(unit->Brain());
        aimed.SetPreselectedTargets(std::move(monsters));
    }
    BandShape::Disable(castCancelled);
}

// --- Orlut_AlongTheLine ---

void Orlut_AlongTheLine::Enable(BattleCore::BattleSkill* aimed)
{
    SkillTargetingProjectile::Enable(aimed);
    const BattleCore::BattleMonster* caster = aimed ? aimed->Caster() : nullptr;
    const Engine::Object* casterObject = caster ? caster->transform() : nullptr;
    const BattleUnit* unit = casterObject ? casterObject->GetComponent<BattleUnit>() : nullptr;
    if (Engine::Object* anchor = unit ? unit->TransformEffectsBottom() : nullptr)
    {
        // As a child of the anchor the marker moves with the caster, so SetPosition can use its
        // own position as the start of the line. If a link in the chain above is null, it keeps
        // its current parent.
        GetObject()->SetParent(anchor, false);
        GetObject()->SetLocalPosition(Engine::Vector3());
    }
}

void Orlut_AlongTheLine::SetPosition(Engine::Vector3 pos)
{
    const Engine::Vector3 from = GetObject()->Position();
    const Engine::Vector2 d(pos.x - from.x, pos.z - from.z);
    const float length = d.Magnitude();
    // Unsigned from +z (0 for an aim at the unit itself), signed by the side.
    float angle = Engine::Vector2::Angle(Engine::Vector2(0, 1), d);
    // An offset of (3, 0) gives 90 degrees and (-3, 0) gives -90. Height is ignored.
    if (d.x <= 0) angle = -angle;
    if (Engine::Object* turned = FindPart(GetObject(), root))
        turned->SetLocalRotation(Engine::Quaternion::Euler(90, angle, 0));
    const float range = skill() ? skill()->castRange() : 0;
    // An aim 12 away with a cast range of 8 shows 8, times pixelsPerUnit. Without a skill the
    // range is 0 and minHeight alone sets the length.
    const float shown = Engine::Math::Clamp(length, 0.0f, range);
    if (auto* line = FindPartComponent<Engine::RectTransform>(GetObject(), ricon))
        line->SetSize(Engine::Vector2(line->Width(), std::max(shown * pixelsPerUnit, static_cast<float>(minHeight))));
}

} // namespace Ravik::Battle::Abilities
