#pragma once
// The battle scene's lane geometry and scene statics that units, projectiles
// and AI read: one LaneController per lane area, the LevelController that holds
// the scene's lanes, the PlayerController with the player's unit, one
// TowerController per tower object and the TowerTurnMarker on a tower's turning
// part. Here they hold what the battle model asks of them and the lanes'
// bookkeeping; the battle flow's trigger volumes, wave director and setup
// drive them.
//
// A lane runs along Z: its end point (the tower side) is the lowest Z, and a
// monster entering at the far end stands at end + depth. The static accessors
// are installable: a controller becomes current when it activates (unless one
// already is) and stops being so when it deactivates; tests and the battle
// setup may also install one directly.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/battle/AI.h"
#include "config/enums/Lane.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleMonster;
class BattleUnit;
class TowerController;

class LaneController : public Engine::Component
{
  public:
    LaneController() = default;
    LaneController(const LaneController& other);

    // From data: the lane's flag, the size of its box (Z is the lane's depth)
    // and the paths of the start-point and end-point objects below the lane
    // (empty: the lane's own object).
    Lane lane = Lane::None;
    Engine::Vector3 size;
    std::string pointStart;
    std::string pointEnd;

    // The transform where the lane's monsters appear.
    Engine::Object* PointStart() const;
    // The transform at the lane's end (the tower side).
    Engine::Object* PointEnd() const;
    // The lane's box centred on the lane object's current position.
    Engine::Bounds Bounds() const;
    float Depth() const { return size.z; }

    // The point with each coordinate clamped into the lane's box.
    Engine::Vector3 ConstraintPosition(Engine::Vector3 point) const;
    // How far a point has come along the lane: depth minus its Z offset from
    // the end point, the offset clamped to [0, depth + 1] (so negative before
    // the lane).
    float GetDistanceOnLane(Engine::Vector3 point) const;
    // The point's Z offset from the end point, clamped to [0, depth].
    float GetDistanceToTower(Engine::Vector3 point) const;
    // The end point moved along +Z by depth minus distance.
    Engine::Vector3 GetPositionForDistanceOnLane(float distance) const;
    // The end point's Z and the depth, read once for a walk over many points:
    // its distances are those of GetDistanceOnLane and GetDistanceToTower.
    struct Geometry
    {
        float endZ;
        float depth;
        float DistanceOnLane(Engine::Vector3 point) const
        {
            return depth - std::clamp(point.z - endZ, 0.0f, std::max(0.0f, depth + 1.0f));
        }
        float DistanceToTower(Engine::Vector3 point) const
        {
            return std::clamp(point.z - endZ, 0.0f, std::max(0.0f, depth));
        }
    };
    Geometry GetGeometry() const;

    static constexpr const char* AlreadyOnLaneText = "LaneController.MonsterAdd({0}) already on lane[{1}]!";
    static constexpr const char* RemoveFromEmptyText =
        "LaneController.MonsterRemove({0}) trying to remove from a lane with 0 monster count!";

    // A monster unit has reached the end of any lane (after its death).
    static inline Engine::Event<BattleUnit*> OnMonsterReachedTower;

    // The lane's tower, set by the battle's setup.
    Engine::Handle<TowerController> tower;
    // The first monster has come onto the empty lane; the last one has left it.
    Engine::Event<> onMonstersOnLane;
    Engine::Event<> onMonstersOffLane;

    // The monsters on the lane, in the order they entered it.
    int32_t MonstersCount() const { return static_cast<int32_t>(monsters.size()); }
    // None outside the list.
    BattleMonster* GetMonster(int32_t index) const;
    // Appends the monster and assigns its unit this lane; a monster already on
    // the lane is logged and left where it is. Whether it was added.
    bool MonsterAdd(BattleMonster* monster);
    // Takes the monster off the lane (nothing when it is not on it); logged on
    // an empty lane.
    void MonsterRemove(BattleMonster* monster);
    // Empties the list without any event (a battle's rig or a test).
    void ClearMonsters();

    // The receivers of the lane's trigger volumes. A monster that walks in
    // stays on the lane until it walks out, dies or goes back to its pool.
    void OnMonsterWalkIn(BattleUnit* unit);
    void OnMonsterWalkOut(BattleUnit* unit);
    // Kills the monster outright (no killing hit: no experience, no drop),
    // then raises OnMonsterReachedTower.
    void OnMonsterReachTower(BattleUnit* unit);

    void OnDestroyed() override;

    KELVO_RECORD(LaneController, KELVO_FIELD(lane), KELVO_FIELD(size), KELVO_FIELD(pointStart),
                 KELVO_FIELD(pointEnd))

  private:
    // What the lane listens to of a monster that walked in.
    struct Watch
    {
        Engine::Handle<BattleMonster> monster;
        Engine::Handle<BattleUnit> unit;
        Engine::ListenerId death = 0;
        Engine::ListenerId disposed = 0;
    };

    Engine::Object* Point(const std::string& path, Engine::Handle<Engine::Object>& object, bool& resolved) const;
    void Unwatch(BattleMonster* monster);

    mutable Engine::Handle<Engine::Object> pointStartObject;
    mutable Engine::Handle<Engine::Object> pointEndObject;
    mutable bool pointStartResolved = false;
    mutable bool pointEndResolved = false;
    std::vector<BattleMonster*> monsters;
    std::vector<Watch> watches;
};

// What the level controller asks of its wave director (the battle flow's).
class LevelWaves : public Engine::Component
{
  public:
    LevelWaves() = default;
    LevelWaves(const LevelWaves& other) : Component(other) {}
    // Ends the level's activity.
    virtual void Stop() = 0;
};

class LevelController : public Engine::Component
{
  public:
    LevelController() = default;
    LevelController(const LevelController& other) : Component(), bounds(other.bounds) {}

    // The current battle scene's level controller; none outside a battle.
    static LevelController* Current();
    // Installs a controller (none: no battle scene).
    static void SetCurrent(LevelController* controller);
    // The current controller's lane whose flag equals the argument; none
    // without a current controller or a match.
    static LaneController* GetLane(Lane lane);

    // From data: the battlefield's box.
    Engine::Bounds bounds;
    Engine::Bounds Bounds() const { return bounds; }
    // The lane controllers of the scene: those below this object, in child
    // order, gathered when it activates (CollectLanes gathers them again).
    std::vector<LaneController*> lanes;
    void CollectLanes();
    // The first lane, in list order, whose box holds the point; none otherwise.
    LaneController* FindLaneByPoint(Engine::Vector3 point) const;

    // The wave director on this object, found when it activates.
    Engine::Handle<LevelWaves> waveController;
    LevelWaves* WaveController() const { return waveController.Get(); }
    // Play and Unpause enable the director, Pause disables it, Stop ends it.
    void Play();
    void Pause();
    void Unpause();
    void Stop();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(LevelController, KELVO_FIELD(bounds))
};

class PlayerController : public Engine::Component
{
  public:
    PlayerController() = default;
    PlayerController(const PlayerController&) : Component() {}

    // The battle's player controller; none outside a battle.
    static PlayerController* Instance();
    static void SetInstance(PlayerController* controller);

    static constexpr const char* PlayerLostText = "Player Lost!";

    // Raised for the HUD, the tutorial and skills: the base unit has been
    // initialised; its HP or mana (current, maximum) changed since the last
    // frame's report.
    static inline Engine::Event<> OnInitialized;
    static inline Engine::Event<float, float> OnHPUpdate;
    static inline Engine::Event<float, float> OnManaUpdate;

    // The player's scene unit (the base). Set it through SetUnit, which
    // follows the unit's life.
    BattleUnit* unit = nullptr;
    void SetUnit(BattleUnit* value);
    // The base has died; raised once per life of its unit.
    Engine::Event<> onTriggerLose;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(PlayerController)

  private:
    void Subscribe();
    void Unsubscribe();
    void UnitInitialized();
    void UnitDisposed();
    void BaseDied();

    BattleUnit* subscribedUnit = nullptr;
    BattleMonster* subscribedMonster = nullptr;
    Engine::ListenerId initializedToken = 0;
    Engine::ListenerId disposedToken = 0;
    Engine::ListenerId deathToken = 0;
    // Last reported values; -1 so that the first frame reports both.
    float hpCurrent = -1, hpMax = -1;
    float manaCurrent = -1, manaMax = -1;
};

// The tower object at the end of one lane.
class TowerController : public Engine::Component
{
  public:
    TowerController() = default;
    TowerController(const TowerController& other);

    // From data: the flag of the lane this tower guards.
    Lane laneType = Lane::None;
    bool simulateShooting = false;
    bool forceSilent = false;

    // Its lane controller: set by the battle set-up, else found by laneType
    // through the current level controller on first use.
    LaneController* lane = nullptr;
    LaneController* GetLane();
    // True while monsters are on its lane: read from the lane's list, so it
    // holds whoever fills or empties the list.
    bool hasTargetsOnLane();

    // The tower's unit: taken from the unit pool and initialised by the
    // battle's setup, which puts it below this object.
    Engine::Handle<BattleUnit> unit;
    BattleUnit* Unit() const;

    // The tower behaviour sets itself here.
    const Data::AI* ai = nullptr;
    void SetAI(const Data::AI* value) { ai = value; }

    KELVO_RECORD(TowerController, KELVO_FIELD(laneType), KELVO_FIELD(simulateShooting), KELVO_FIELD(forceSilent))
};

// An empty marker on the turning part of a tower template.
class TowerTurnMarker : public Engine::Component
{
  public:
    TowerTurnMarker() = default;
    TowerTurnMarker(const TowerTurnMarker&) = default;

    KELVO_RECORD(TowerTurnMarker)
};

} // namespace BattleCore
