/*
 * Positions and sizes the markers for circles, the whole battlefield, a tower and a single monster
 * while the player aims. Enable fits a marker to the skill, SetPosition follows each aim point,
 * and Disable ends the aim, with castCancelled telling whether a cast follows. The circle shapes
 * work on the shared list of units inside, which the preselecting one reorders by distance and
 * turns into the skill's targets.
 */
#include "battle/abilities/targeting/AreaShapes.h"

#include <algorithm>

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/math/Vector2.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleUnit;

// --- Orlut_Area ---

void Orlut_Area::Enable(BattleCore::BattleSkill* aimed)
{
    MarkingShape::Enable(aimed);
    const float r = SkillRadius(*this);
    if (auto* picture = FindPartComponent<Engine::RectTransform>(GetObject(), rect))
        picture->SetSize(Engine::Vector2(2 * r, 2 * r));
    if (auto* trigger = FindPartComponent<Engine::SphereCollider>(GetObject(), sc)) trigger->SetRadius(r);
    // The limit is inclusive: with radiusSmallMax 2, a radius of 2 shows the small image and a 4
    // by 4 picture, and 2.1 shows the big one.
    const bool small = r <= radiusSmallMax;
    if (Engine::Object* image = FindPart(GetObject(), imageSmall)) image->SetActive(small);
    if (Engine::Object* image = FindPart(GetObject(), imageBig)) image->SetActive(!small);
}

Engine::Vector3 Orlut_Area::PlaceCircle(Engine::Vector3 pos)
{
    const Engine::Bounds box = BattlefieldBounds();
    const Engine::Vector3 lo = box.Min(), hi = box.Max();
    // Each axis is clamped alone, so an aim beyond one edge still slides along it.
    const Engine::Vector3 centre(Engine::Math::Clamp(pos.x, lo.x, hi.x), Engine::Math::Clamp(pos.y, lo.y, hi.y),
                                 Engine::Math::Clamp(pos.z, lo.z, hi.z));
    GetObject()->SetPosition(centre);
    return centre;
}

void Orlut_Area::SetPosition(Engine::Vector3 pos) { PlaceCircle(pos); }

void Orlut_Area::Disable(bool castCancelled)
{
    MarkingShape::Disable(castCancelled);
    inside.Clear();
}

// --- Orlut_AreaPreSelectTargets ---

void Orlut_AreaPreSelectTargets::SetPosition(Engine::Vector3 pos)
{
    // The clamped centre, not the raw aim, must be stored before sorting, since the distances are
    // measured from it.
    lastPosition = PlaceCircle(pos);
    SortTargets();
}

void Orlut_AreaPreSelectTargets::SortTargets()
{
    // This is the live list, not a copy: it is emptied and refilled in sorted order below, and
    // units that no longer exist drop out.
    auto& handles = inside.Handles();
    keyed.clear();
    for (const auto& handle : handles)
        if (BattleUnit* unit = handle.Get())
            keyed.push_back({(unit->Trans()->Position() - lastPosition).SqrMagnitude(), handle});
    // A strict order on the distances themselves: ties keep their listing order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.distance < b.distance; });
    handles.clear();
    // A negative maxTargets would turn into a huge size_t, hence the floor of 0. With five units
    // and maxTargets 3, indices 0 to 2 are marked and 3 and 4 are unmarked, including any marked
    // by an earlier sort.
    const size_t marked = static_cast<size_t>(std::max(0, skill() ? skill()->maxTargets() : 0));
    for (size_t i = 0; i < keyed.size(); ++i)
    {
        handles.push_back(keyed[i].unit);
        TargetingUnits::SetMark(keyed[i].unit.Get(), i < marked);
    }
}

void Orlut_AreaPreSelectTargets::Disable(bool castCancelled)
{
    // Skips Orlut_Area::Disable on purpose: that one empties the list of units inside, which is
    // still needed for the targets below.
    MarkingShape::Disable(castCancelled);
    if (!castCancelled && skill())
    {
        // Units may have moved or entered since the last aim event, and entering marks nothing
        // here, so the marks are renewed before IsTargeted is read.
        SortTargets();
        std::vector<BattleCore::BattleMonster*> monsters;
        for (BattleUnit* unit : inside.Units())
            if (unit->IsTargeted() && unit->Brain()) monsters.push_back(unit->Brain());
        skill()->SetPreselectedTargets(std::move(monsters));
    }
    inside.Clear();
}

// --- Orlut_Battlefield ---

void Orlut_Battlefield::SetPosition(Engine::Vector3 pos)
{
    const Engine::Bounds box = BattlefieldBounds();
    // The last argument is true once the band's full depth covers the field: a field 10 deep and a
    // radius of 5 give 10 <= 10.
    PlaceBand(box, pos, box.Size().z <= 2 * SkillRadius(*this));
}

// --- Orlut_Self ---

void Orlut_Self::SetPosition(Engine::Vector3 pos)
{
    (void)pos;
    const Engine::Bounds box = BattlefieldBounds();
    const Band band = BandAt(box, box.center, SkillRadius(*this), true);
    ShowBand(GetObject(), FindPartComponent<Engine::RectTransform>(GetObject(), rect), nullptr, band);
}

// --- Orlut_Tower ---

void Orlut_Tower::Enable(BattleCore::BattleSkill* aimed)
{
    SkillTargetingProjectile::Enable(aimed);
    // Disable leaves the handle set, so without this reset a second aim at the same tower would
    // take the early return in SetPosition and stay unmarked.
    marked.Reset();
}

void Orlut_Tower::SetPosition(Engine::Vector3 pos)
{
    (void)pos;
    BattleCore::LaneController* lane = SkillCardItem::CurrentLane();
    if (!lane) return;
    BattleCore::TowerController* tower = lane->tower.Get();
    BattleUnit* unit = tower ? tower->Unit() : nullptr;
    // Repeated aim events on one lane end here. Beyond this point the old tower loses its mark
    // first, and a lane without a tower leaves none marked.
    if (unit == marked.Get()) return;
    TargetingUnits::SetMark(marked.Get(), false);
    marked = unit;
    if (!unit) return;
    TargetingUnits::SetMark(unit, true);
    GetObject()->SetPosition(unit->Trans()->Position());
}

void Orlut_Tower::Disable(bool castCancelled)
{
    SkillTargetingProjectile::Disable(castCancelled);
    TargetingUnits::SetMark(marked.Get(), false);
}

// --- Orlut_Monster ---

void Orlut_Monster::Enable(BattleCore::BattleSkill* aimed)
{
    SkillTargetingProjectile::Enable(aimed);
    const float r = SkillRadius(*this);
    if (Engine::Object* picture = FindPart(GetObject(), sphere)) picture->SetLocalScale(Engine::Vector3(r, r, r));
}

void Orlut_Monster::SetPosition(Engine::Vector3 pos) { GetObject()->SetPosition(pos); }

} // namespace Ravik::Battle::Abilities
