#pragma once
// The targeting shapes of a circle, the whole battlefield, the player's own
// unit, a tower and a single monster (taken from the marker pool by the
// template name of the skill's rocketTargetingEffect):
// - Orlut_Area: a circle of the skill's radius at the aim point, kept inside
//   the battlefield; marks every valid unit inside.
// - Orlut_AreaPreSelectTargets: the same circle; marks the maxTargets valid
//   units nearest its centre and hands those monsters, nearest first, to the
//   cast as its preselected targets.
// - Orlut_Battlefield: a band across the whole battlefield at the aim depth;
//   marks every valid unit inside.
// - Orlut_Self: a band across the battlefield at its centre; marks nothing.
// - Orlut_Tower: marks the tower of the aimed lane, one tower at a time.
// - Orlut_Monster: a sphere of the skill's radius at the aim point.
// Template references are paths below the marker's object (empty: the object
// itself); the trigger sits on the marker's own object, which hears its
// contacts.

#include <string>
#include <vector>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"

namespace Ravik::Battle::Abilities
{

class Orlut_Area : public MarkingShape
{
  public:
    static constexpr const char* ComponentName = "Orlut_Area";

    Orlut_Area() = default;
    Orlut_Area(const Orlut_Area& other) = default;

    std::string sc;
    std::string rect;
    std::string imageSmall;
    std::string imageBig;
    float radiusSmallMax = 2;

    void Enable(BattleCore::BattleSkill* aimed) override;
    void SetPosition(Engine::Vector3 pos) override;
    void Disable(bool castCancelled) override;

    KELVO_RECORD_DERIVED(Orlut_Area, MarkingShape, KELVO_FIELD(sc), KELVO_FIELD(rect),
                         KELVO_FIELD(imageSmall), KELVO_FIELD(imageBig), KELVO_FIELD(radiusSmallMax))

  protected:
    // Moves the circle to the battlefield's point nearest pos; the new centre.
    Engine::Vector3 PlaceCircle(Engine::Vector3 pos);
};

class Orlut_AreaPreSelectTargets : public Orlut_Area
{
  public:
    static constexpr const char* ComponentName = "Orlut_AreaPreSelectTargets";

    Orlut_AreaPreSelectTargets() = default;
    Orlut_AreaPreSelectTargets(const Orlut_AreaPreSelectTargets& other) = default;

    void SetPosition(Engine::Vector3 pos) override;
    void Disable(bool castCancelled) override;

    // Nearest to the last centre first (a stable sort of the squared
    // distances), then the first maxTargets marked and the rest unmarked.
    void SortTargets();

    KELVO_RECORD_DERIVED(Orlut_AreaPreSelectTargets, Orlut_Area)

  protected:
    bool MarksOnEnter() const override { return false; }

  private:
    Engine::Vector3 lastPosition;
    // Scratch of SortTargets, kept to spare an allocation per drag event.
    struct Keyed
    {
        float distance;
        Engine::Handle<BattleCore::BattleUnit> unit;
    };
    std::vector<Keyed> keyed;
};

class Orlut_Battlefield : public BandShape
{
  public:
    static constexpr const char* ComponentName = "Orlut_Battlefield";

    Orlut_Battlefield() = default;
    Orlut_Battlefield(const Orlut_Battlefield& other) = default;

    void SetPosition(Engine::Vector3 pos) override;

    KELVO_RECORD_DERIVED(Orlut_Battlefield, BandShape)
};

class Orlut_Self : public BattleCore::SkillTargetingProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlut_Self";

    Orlut_Self() = default;
    Orlut_Self(const Orlut_Self& other) = default;

    std::string rect;

    void SetPosition(Engine::Vector3 pos) override;

    KELVO_RECORD_DERIVED(Orlut_Self, SkillTargetingProjectile, KELVO_FIELD(rect))
};

class Orlut_Tower : public BattleCore::SkillTargetingProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlut_Tower";

    Orlut_Tower() = default;
    Orlut_Tower(const Orlut_Tower& other) : SkillTargetingProjectile(other) {}

    void Enable(BattleCore::BattleSkill* aimed) override;
    void SetPosition(Engine::Vector3 pos) override;
    void Disable(bool castCancelled) override;

    BattleCore::BattleUnit* lastTarget() const { return marked.Get(); }

    KELVO_RECORD_DERIVED(Orlut_Tower, SkillTargetingProjectile)

  private:
    Engine::Handle<BattleCore::BattleUnit> marked;
};

class Orlut_Monster : public BattleCore::SkillTargetingProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlut_Monster";

    Orlut_Monster() = default;
    Orlut_Monster(const Orlut_Monster& other) = default;

    std::string sphere;

    void Enable(BattleCore::BattleSkill* aimed) override;
    void SetPosition(Engine::Vector3 pos) override;

    KELVO_RECORD_DERIVED(Orlut_Monster, SkillTargetingProjectile, KELVO_FIELD(sphere))
};

} // namespace Ravik::Battle::Abilities
