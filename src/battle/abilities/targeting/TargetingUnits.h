#pragma once
// What the targeting shapes share: the units a shape's trigger holds and marks
// (listed on entering while their monster may be struck by the aimed skill,
// dropped on leaving), the band that spans a box across its width at the
// aim's depth, and the two bases built on them (a marking shape, a band). The
// list keeps handles, so a unit gone back to its pool while listed is skipped
// instead of touched.

#include <string>
#include <vector>

#include "battle/projectiles/SkillTargetingProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Collider;
class Object;
class RectTransform;
} // namespace Engine

namespace BattleCore
{
class BattleSkill;
} // namespace BattleCore

namespace Ravik::Battle::Abilities
{

class TargetingUnits
{
  public:
    // The unit of the touching collider (or of its parents) when its monster
    // is initialised, alive and a valid target of the skill; null otherwise.
    static BattleCore::BattleUnit* Markable(Engine::Collider& other, const BattleCore::BattleSkill* skill);
    // The unit of the touching collider or its parents, whatever its state.
    static BattleCore::BattleUnit* UnitOf(Engine::Collider& other);

    // Appends a unit not yet listed, marked when mark is set; whether it was added.
    bool Add(BattleCore::BattleUnit* unit, bool mark);
    // Takes a listed unit off the list and unmarks it.
    void Remove(BattleCore::BattleUnit* unit);
    // Unmarks every listed unit and empties the list.
    void Clear();
    // Marks or unmarks one unit, calling it only when its mark changes.
    static void SetMark(BattleCore::BattleUnit* unit, bool marked);

    // The listed units still in play, in listing order.
    std::vector<BattleCore::BattleUnit*> Units() const;
    std::vector<Engine::Handle<BattleCore::BattleUnit>>& Handles() { return list; }

  private:
    std::vector<Engine::Handle<BattleCore::BattleUnit>> list;
};

// The object at a path below root (empty: root itself); null when absent.
Engine::Object* FindPart(Engine::Object* root, const std::string& path);
template <typename T> T* FindPartComponent(Engine::Object* root, const std::string& path);

// The band across box at the aim point: as wide as the box, radius deep (at
// most the box's depth), at the aim's z kept radius / 2 inside the box's ends,
// or at the box's centre when centred (each shape says when).
struct Band
{
    Engine::Vector3 position;
    float width = 0;
    float depth = 0;
};
Band BandAt(const Engine::Bounds& box, Engine::Vector3 aim, float radius, bool centred);
// The aimed skill's radius; 0 before a skill is aimed.
float SkillRadius(const BattleCore::SkillTargetingProjectile& shape);
// The battlefield's box; an empty box outside a battle.
Engine::Bounds BattlefieldBounds();
// Gives a trigger box a width by depth footprint, keeping its own height.
void SetFootprint(Engine::Collider* box, float width, float depth);
// Sizes the band's picture and trigger box (keeping the box's own height) and
// moves the marker there.
void ShowBand(Engine::Object* marker, Engine::RectTransform* rect, Engine::Collider* box, const Band& band);

// A shape whose trigger lists the valid units that enter it (marking them at
// once unless MarksOnEnter says otherwise) and drops those that leave.
class MarkingShape : public BattleCore::SkillTargetingProjectile
{
  public:
    MarkingShape() = default;
    MarkingShape(const MarkingShape& other) : SkillTargetingProjectile(other) {}

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    // The units inside, in entering order (sorted, for the preselecting circle).
    std::vector<BattleCore::BattleUnit*> units() const { return inside.Units(); }

    KELVO_RECORD_DERIVED(MarkingShape, SkillTargetingProjectile)

  protected:
    virtual bool MarksOnEnter() const { return true; }
    TargetingUnits inside;
};

// A band with its picture (`rect`) and trigger box (`boxCollider`); its end
// unmarks every unit inside, then deactivates.
class BandShape : public MarkingShape
{
  public:
    BandShape() = default;
    BandShape(const BandShape& other) : MarkingShape(other), boxCollider(other.boxCollider), rect(other.rect) {}

    std::string boxCollider;
    std::string rect;

    void Disable(bool castCancelled) override;

    KELVO_RECORD_DERIVED(BandShape, MarkingShape, KELVO_FIELD(boxCollider), KELVO_FIELD(rect))

  protected:
    // Band placement across box at the aim point.
    void PlaceBand(const Engine::Bounds& box, Engine::Vector3 aim, bool centred);
};

} // namespace Ravik::Battle::Abilities

#include "platform/engine/Object.h"

namespace Ravik::Battle::Abilities
{
template <typename T> T* FindPartComponent(Engine::Object* root, const std::string& path)
{
    Engine::Object* part = FindPart(root, path);
    return part ? part->GetComponent<T>() : nullptr;
}
} // namespace Ravik::Battle::Abilities
