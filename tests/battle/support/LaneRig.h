#pragma once
// Lane areas as a battle scene holds them, built by code for tests and
// benchmarks that don't load a scene: a box centred on the lane object, its end
// point (the tower side) on the box's lowest-Z face.

#include <vector>

#include "battle/lanes/BattleScene.h"
#include "config/enums/Lane.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Vector3.h"

namespace BattleTest
{

inline BattleCore::LaneController* AddLane(Engine::Runtime& runtime, Engine::Object* parent, Lane flag,
                                           Engine::Vector3 centre, Engine::Vector3 size)
{
    Engine::Object* o = runtime.CreateObject("Lane", parent);
    o->SetPosition(centre);
    auto* lane = o->AddComponent<BattleCore::LaneController>();
    lane->lane = flag;
    lane->size = size;
    runtime.CreateObject("End", o)->SetLocalPosition(Engine::Vector3(0, 0, -size.z / 2));
    lane->pointEnd = "End";
    return lane;
}

// The lanes I, II, III, IV (as many as asked) side by side under a new level
// object installed as the current one: lane i centred at
// (firstX + i × spacing, 0, size.z / 2), so every end point lies at Z 0.
inline std::vector<BattleCore::LaneController*> InstallLevel(Engine::Runtime& runtime, int count, float firstX,
                                                             float spacing, Engine::Vector3 size)
{
    const Lane flags[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};
    Engine::Object* level = runtime.CreateObject("Level");
    std::vector<BattleCore::LaneController*> lanes;
    for (int i = 0; i < count && i < 4; ++i)
        lanes.push_back(AddLane(runtime, level, flags[i], Engine::Vector3(firstX + i * spacing, 0, size.z / 2), size));
    BattleCore::LevelController::SetCurrent(level->AddComponent<BattleCore::LevelController>());
    BattleCore::LevelController::Current()->CollectLanes();
    return lanes;
}

} // namespace BattleTest
