/*
 * Tracks the units inside a targeting marker and lays its band over the battlefield. A trigger
 * contact is resolved to a unit through the collider's parents; an entering unit that passes the
 * skill's test joins the list and, by default, is marked, and a leaving one is dropped and
 * unmarked. For a band, the box, the aim and the skill's radius give one width and depth that size
 * both picture and trigger box, so what is shown matches what is marked.
 */
#include "battle/abilities/targeting/TargetingUnits.h"

#include <algorithm>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleUnit;

BattleUnit* TargetingUnits::UnitOf(Engine::Collider& other)
{
    return other.GetObject()->GetComponentInParent<BattleUnit>(true);
}

BattleUnit* TargetingUnits::Markable(Engine::Collider& other, const BattleCore::BattleSkill* skill)
{
    BattleUnit* unit = UnitOf(other);
    if (!unit || !skill) return nullptr;
    const BattleCore::BattleMonster* brain = unit->Brain();
    if (!brain || !brain->Initialized() || brain->IsDead() || !skill->IsValidTarget(brain)) return nullptr;
    return unit;
}

bool TargetingUnits::Add(BattleUnit* unit, bool mark)
{
    if (!unit) return false;
    // A second entry for the same unit would survive Remove, which erases a single entry.
    for (const auto& listed : list)
        if (listed.Get() == unit) return false;
    list.emplace_back(unit);
    if (mark) SetMark(unit, true);
    return true;
}

void TargetingUnits::Remove(BattleUnit* unit)
{
    auto it = std::find_if(list.begin(), list.end(), [unit](const auto& listed) { return listed.Get() == unit; });
    // A unit that was not listed keeps its mark untouched; OnTriggerExit passes on units without
    // knowing whether they were ever added.
    if (it == list.end()) return;
    list.erase(it);
    SetMark(unit, false);
}

void TargetingUnits::Clear()
{
    for (const auto& listed : list)
        SetMark(listed.Get(), false);
    list.clear();
}

void TargetingUnits::SetMark(BattleUnit* unit, bool marked)
{
    if (unit && unit->IsTargeted() != marked) unit->SetTargeted(marked);
}

std::vector<BattleUnit*> TargetingUnits::Units() const
{
    std::vector<BattleUnit*> units;
    units.reserve(list.size());
    for (const auto& listed : list)
        if (BattleUnit* unit = listed.Get()) units.push_back(unit);
    return units;
}

void MarkingShape::OnTriggerEnter(Engine::Collider& other)
{
    // Markable gives null for a collider without a valid target, and Add turns null away, so no
    // check is needed between them.
    if (Active()) inside.Add(TargetingUnits::Markable(other, skill()), MarksOnEnter());
}

void MarkingShape::OnTriggerExit(Engine::Collider& other)
{
    // Validity is not asked again: a monster that died inside would now fail Markable, yet its
    // unit must still leave the list.
    if (BattleUnit* unit = TargetingUnits::UnitOf(other)) inside.Remove(unit);
}

void BandShape::Disable(bool castCancelled)
{
    inside.Clear();
    MarkingShape::Disable(castCancelled);
}

void BandShape::PlaceBand(const Engine::Bounds& box, Engine::Vector3 aim, bool centred)
{
    ShowBand(GetObject(), FindPartComponent<Engine::RectTransform>(GetObject(), rect),
             FindPartComponent<Engine::Collider>(GetObject(), boxCollider),
             BandAt(box, aim, SkillRadius(*this), centred));
}

Engine::Object* FindPart(Engine::Object* root, const std::string& path)
{
    if (!root) return nullptr;
    return path.empty() ? root : root->Find(path);
}

Band BandAt(const Engine::Bounds& box, Engine::Vector3 aim, float radius, bool centred)
{
    const Engine::Vector3 size = box.Size();
    Band band;
    band.width = size.x;
    band.depth = std::min(radius, size.z);
    const Engine::Vector3 centre = box.center;
    // Half the radius is kept free at both ends so the band stays in the box: with z from 0 to 20
    // and radius 4, an aim at 19 is held at 18 and the band covers 16 to 20.
    const float z = centred ? centre.z
                            : Engine::Math::Clamp(aim.z, box.Min().z + radius / 2, box.Max().z - radius / 2);
    band.position = Engine::Vector3(centre.x, centre.y, z);
    return band;
}

float SkillRadius(const BattleCore::SkillTargetingProjectile& shape)
{
    return shape.skill() ? shape.skill()->radius() : 0.0f;
}

Engine::Bounds BattlefieldBounds()
{
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    return level ? level->Bounds() : Engine::Bounds{};
}

void SetFootprint(Engine::Collider* box, float width, float depth)
{
    if (!box) return;
    Engine::Bounds local = box->LocalBounds();
    // Extents are half sizes, so a width of 6 is stored as 3.
    local.extents = Engine::Vector3(width / 2, local.extents.y, depth / 2);
    box->SetLocalBounds(local);
}

void ShowBand(Engine::Object* marker, Engine::RectTransform* rect, Engine::Collider* box, const Band& band)
{
    if (rect) rect->SetSize(Engine::Vector2(band.width, band.depth));
    SetFootprint(box, band.width, band.depth);
    if (marker) marker->SetPosition(band.position);
}

} // namespace Ravik::Battle::Abilities
