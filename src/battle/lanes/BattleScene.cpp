#include "battle/lanes/BattleScene.h"

#include <algorithm>

#include "battle/unit/BattleUnit.h"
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

void LaneController::AddMonster(BattleMonster* monster)
{
    if (!monster || std::find(monsters.begin(), monsters.end(), monster) != monsters.end()) return;
    monsters.push_back(monster);
}

void LaneController::RemoveMonster(BattleMonster* monster)
{
    auto it = std::find(monsters.begin(), monsters.end(), monster);
    if (it != monsters.end()) monsters.erase(it);
}

// --- LevelController ---

LevelController* LevelController::Current() { return currentLevel; }

void LevelController::SetCurrent(LevelController* controller) { currentLevel = controller; }

LaneController* LevelController::GetLane(Lane lane)
{
    if (!currentLevel) return nullptr;
    for (LaneController* candidate : currentLevel->lanes)
        if (candidate && candidate->lane == lane) return candidate;
    return nullptr;
}

void LevelController::CollectLanes() { lanes = GetObject()->GetComponentsInChildren<LaneController>(true); }

void LevelController::OnActivate()
{
    CollectLanes();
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
    if (currentPlayer == this) currentPlayer = nullptr;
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
