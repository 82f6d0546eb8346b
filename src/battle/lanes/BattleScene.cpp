/*
 * Keeps track of which monsters stand on which lane, which level and player are current, and when
 * the player's unit changes or dies. Walk-ins add a monster to its lane and watch it; death,
 * disposal or walk-out takes it off again, and events fire when a lane gains its first monster or
 * loses its last. Towers find their lane through the current level, so a level must be active
 * before they can see targets. The player controller follows one unit's life and reports its
 * health and mana by polling.
 */
#include "battle/lanes/BattleScene.h"

#include <algorithm>

#include "battle/model/BattleMonster.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

namespace
{
// Plain pointers: each controller clears itself when it deactivates or is
// destroyed, so a stale one is never read.
LevelController* currentLevel = nullptr;
PlayerController* currentPlayer = nullptr;
} // namespace

// --- LaneController ---

LaneController::LaneController(const LaneController& other)
    : Component(other), lane(other.lane), size(other.size), pointStart(other.pointStart), pointEnd(other.pointEnd)
{
}

// Looks the path up once and keeps the result, even a miss. An empty path, a path that leads
// nowhere or a point that is gone all give the lane's own object, so callers never get null from a
// failed lookup.
Engine::Object* LaneController::Point(const std::string& path, Engine::Handle<Engine::Object>& object,
                                      bool& resolved) const
{
    if (!resolved)
    {
        resolved = true;
        object = path.empty() ? GetObject() : GetObject()->Find(path);
    }
    Engine::Object* point = object.Get();
    return point ? point : GetObject();
}

Engine::Object* LaneController::PointStart() const
{
    return Point(pointStart, pointStartObject, pointStartResolved);
}

Engine::Object* LaneController::PointEnd() const
{
    return Point(pointEnd, pointEndObject, pointEndResolved);
}

Engine::Bounds LaneController::Bounds() const
{
    return Engine::Bounds::FromCenterSize(GetObject()->Position(), size);
}

// Clamps each axis on its own: with the lane centred at x 5 and 2 wide, an x of 7.5 becomes 6
// while y and z keep their own limits.
Engine::Vector3 LaneController::ConstraintPosition(Engine::Vector3 point) const
{
    Engine::Bounds box = Bounds();
    Engine::Vector3 lo = box.Min(), hi = box.Max();
    return {std::clamp(point.x, lo.x, hi.x), std::clamp(point.y, lo.y, hi.y), std::clamp(point.z, lo.z, hi.z)};
}

LaneController::Geometry LaneController::GetGeometry() const
{
    return {PointEnd()->Position().z, Depth()};
}

float LaneController::GetDistanceOnLane(Engine::Vector3 point) const
{
    return GetGeometry().DistanceOnLane(point);
}

float LaneController::GetDistanceToTower(Engine::Vector3 point) const
{
    return GetGeometry().DistanceToTower(point);
}

// Distance counts towards the end point, where it equals the depth: with the end at z 0 and a
// depth of 20, distance 5 gives z 15 and distance 20 gives z 0. Values outside that range are not
// clamped.
Engine::Vector3 LaneController::GetPositionForDistanceOnLane(float distance) const
{
    Engine::Vector3 end = PointEnd()->Position();
    return {end.x, end.y, end.z + (Depth() - distance)};
}

BattleMonster* LaneController::GetMonster(int32_t index) const
{
    if (index < 0 || index >= MonstersCount()) return nullptr;
    return monsters[static_cast<size_t>(index)];
}

namespace
{
// How a monster is named in the lane's logs: its unit's object.
std::string NameOf(BattleMonster* monster)
{
    BattleUnit* unit = monster ? monster->Behaviour() : nullptr;
    return unit ? unit->GetObject()->Name() : std::string();
}
} // namespace

// True only when the monster is newly on the lane; null and duplicates are refused. The unit
// learns its lane before the event, which fires only on the step from zero to one monster.
bool LaneController::MonsterAdd(BattleMonster* monster)
{
    if (!monster) return false;
    if (std::find(monsters.begin(), monsters.end(), monster) != monsters.end())
    {
        Engine::Log::Error(Engine::Format(AlreadyOnLaneText, NameOf(monster), lane));
        return false;
    }
    if (BattleUnit* unit = monster->Behaviour()) unit->SetLane(lane);
    monsters.push_back(monster);
    if (monsters.size() == 1) onMonstersOnLane.Raise();
    return true;
}

// Reached from death, disposal and walk-out alike, so a monster that is not listed is passed over
// quietly while others remain; only a removal from an empty lane is logged.
void LaneController::MonsterRemove(BattleMonster* monster)
{
    if (monsters.empty())
    {
        Engine::Log::Error(Engine::Format(RemoveFromEmptyText, NameOf(monster)));
        return;
    }
    // Both subscriptions go before the monster does, so a disposal that follows its death does not
    // come back here.
    Unwatch(monster);
    auto it = std::find(monsters.begin(), monsters.end(), monster);
    if (it == monsters.end()) return;
    monsters.erase(it);
    if (monsters.empty()) onMonstersOffLane.Raise();
}

// Empties the lane without raising onMonstersOffLane. Each pass erases one watch, even one whose
// monster is gone: its handle then gives null, and Unwatch matches null against null, so the loop
// ends.
void LaneController::ClearMonsters()
{
    while (!watches.empty())
        Unwatch(watches.back().monster.Get());
    monsters.clear();
}

void LaneController::Unwatch(BattleMonster* monster)
{
    for (auto it = watches.begin(); it != watches.end(); ++it)
        if (it->monster.Get() == monster)
        {
            if (monster) monster->OnDeathFinal.Remove(it->death);
            if (BattleUnit* unit = it->unit.Get()) unit->OnDispozed.Remove(it->disposed);
            watches.erase(it);
            return;
        }
}

void LaneController::OnMonsterWalkIn(BattleUnit* unit)
{
    BattleMonster* monster = unit ? unit->Brain() : nullptr;
    // Only a successful add is followed: a refused duplicate is already watched.
    if (!MonsterAdd(monster)) return;
    Watch watch;
    watch.monster = monster;
    watch.unit = unit;
    watch.death = monster->OnDeathFinal.Add([this](BattleMonster* dead) { MonsterRemove(dead); });
    // A unit sent back to its pool alive (the level's clear, a despawn) leaves
    // its lane too: its collider goes with it and no walk-out would come.
    watch.disposed = unit->OnDispozed.Add([this, monster](bool) { MonsterRemove(monster); });
    watches.push_back(std::move(watch));
}

void LaneController::OnMonsterWalkOut(BattleUnit* unit)
{
    if (unit) MonsterRemove(unit->Brain());
}

// A unit without a living monster is ignored. The arrival damage is kept before the kill, and
// listeners hear of the arrival last, after both.
void LaneController::OnMonsterReachTower(BattleUnit* unit)
{
    BattleMonster* monster = unit ? unit->Brain() : nullptr;
    if (!monster || !monster->IsAlive()) return;
    if (BattleUnitSkin3D* skin = unit->Skin()) skin->ToggleSFX(false);
    monster->KeepArrivalDamage();
    monster->Kill();
    OnMonsterReachedTower.Raise(unit);
}

void LaneController::OnDestroyed() { ClearMonsters(); }

// --- LevelController ---

LevelController* LevelController::Current() { return currentLevel; }

void LevelController::SetCurrent(LevelController* controller) { currentLevel = controller; }

// Searches the current level only; null without one or without such a lane, and the first match
// wins if two lanes share a value.
LaneController* LevelController::GetLane(Lane lane)
{
    if (!currentLevel) return nullptr;
    for (LaneController* candidate : currentLevel->lanes)
        if (candidate && candidate->lane == lane) return candidate;
    return nullptr;
}

void LevelController::CollectLanes() { lanes = GetObject()->GetComponentsInChildren<LaneController>(true); }

LaneController* LevelController::FindLaneByPoint(Engine::Vector3 point) const
{
    for (LaneController* candidate : lanes)
        if (candidate && candidate->Bounds().Contains(point)) return candidate;
    return nullptr;
}

void LevelController::Play() { Unpause(); }

// Only the wave component is switched off; lanes and their monsters are left as they are.
void LevelController::Pause()
{
    if (LevelWaves* waves = waveController.Get()) waves->SetEnabled(false);
}

void LevelController::Unpause()
{
    if (LevelWaves* waves = waveController.Get()) waves->SetEnabled(true);
}

void LevelController::Stop()
{
    if (LevelWaves* waves = waveController.Get()) waves->Stop();
}

// The first active level stays current: another one activated meanwhile collects its own lanes but
// does not replace it. Lanes added later are missing from the list until it is collected again.
void LevelController::OnActivate()
{
    CollectLanes();
    waveController = GetObject()->GetComponent<LevelWaves>();
    if (!currentLevel) currentLevel = this;
}

void LevelController::OnDeactivate()
{
    if (currentLevel == this) currentLevel = nullptr;
}

void LevelController::OnDestroyed()
{
    if (currentLevel == this) currentLevel = nullptr;
}

// --- PlayerController ---

PlayerController* PlayerController::Instance() { return currentPlayer; }

void PlayerController::SetInstance(PlayerController* controller) { currentPlayer = controller; }

// Creation takes the current place over from any other player, while activation only fills an
// empty one. Templates stay out of both the place and the unit's events.
void PlayerController::OnCreate()
{
    if (GetObject()->IsTemplate()) return;
    currentPlayer = this;
    Subscribe();
}

void PlayerController::OnActivate()
{
    if (!currentPlayer) currentPlayer = this;
}

void PlayerController::OnDeactivate()
{
    if (currentPlayer == this) currentPlayer = nullptr;
}

void PlayerController::OnDestroyed()
{
    Unsubscribe();
    if (currentPlayer == this) currentPlayer = nullptr;
}

// The second comparison matters when the unit is already set but not yet subscribed to: the call
// then goes on and subscribes. Repeating a unit that is followed already changes nothing.
void PlayerController::SetUnit(BattleUnit* value)
{
    if (value == unit && value == subscribedUnit) return;
    Unsubscribe();
    unit = value;
    Subscribe();
    // Setup may hand over a unit that came to life before it was ours.
    if (unit && unit->Initialized() && !deathToken) UnitInitialized();
}

void PlayerController::Subscribe()
{
    if (!unit || subscribedUnit) return;
    subscribedUnit = unit;
    initializedToken = unit->OnInitialized.Add([this] { UnitInitialized(); });
    disposedToken = unit->OnDispozed.Add([this](bool) { UnitDisposed(); });
}

// The death listener goes first, since it hangs on the monster and not on the unit, and may need
// removing on its own.
void PlayerController::Unsubscribe()
{
    UnitDisposed();
    if (!subscribedUnit) return;
    subscribedUnit->OnInitialized.Remove(initializedToken);
    subscribedUnit->OnDispozed.Remove(disposedToken);
    subscribedUnit = nullptr;
    initializedToken = disposedToken = 0;
}

// Runs each time the unit is initialised. The former monster's death listener is dropped before
// the new one is added, so one death is not reported twice.
void PlayerController::UnitInitialized()
{
    OnInitialized.Raise();
    UnitDisposed();
    subscribedMonster = unit ? unit->Brain() : nullptr;
    if (subscribedMonster) deathToken = subscribedMonster->OnDeathEmpty.Add([this] { BaseDied(); });
}

void PlayerController::UnitDisposed()
{
    if (subscribedMonster) subscribedMonster->OnDeathEmpty.Remove(deathToken);
    subscribedMonster = nullptr;
    deathToken = 0;
}

void PlayerController::BaseDied()
{
    // Off first, so the loss is reported once even if a listener kills again.
    UnitDisposed();
    Engine::Log::Message(PlayerLostText);
    onTriggerLose.Raise();
}

// Raises an event only when the value or its maximum differs from the last frame seen: 80 of 100
// falling to 75 raises it once, and so does a maximum growing to 120. The new values are stored
// before listeners run.
void PlayerController::OnFrame()
{
    const BattleMonster* monster = unit ? unit->Brain() : nullptr;
    if (!monster) return;
    const float hp = monster->HPActualFloat(), hpTop = monster->HPMaxFloat();
    if (hp != hpCurrent || hpTop != hpMax)
    {
        hpCurrent = hp;
        hpMax = hpTop;
        OnHPUpdate.Raise(hp, hpTop);
    }
    const float mana = monster->ManaActualFloat(), manaTop = monster->ManaMaxFloat();
    if (mana != manaCurrent || manaTop != manaMax)
    {
        manaCurrent = mana;
        manaMax = manaTop;
        OnManaUpdate.Raise(mana, manaTop);
    }
}

// --- TowerController ---

TowerController::TowerController(const TowerController& other)
    : Component(other), laneType(other.laneType), simulateShooting(other.simulateShooting),
      forceSilent(other.forceSilent)
{
}

BattleUnit* TowerController::Unit() const
{
    return unit.Get();
}

// A miss is not kept, so a tower that asks before its level is current finds the lane on a later
// call.
LaneController* TowerController::GetLane()
{
    if (!lane) lane = LevelController::GetLane(laneType);
    return lane;
}

bool TowerController::hasTargetsOnLane()
{
    LaneController* own = GetLane();
    return own && own->MonstersCount() > 0;
}

} // namespace BattleCore
