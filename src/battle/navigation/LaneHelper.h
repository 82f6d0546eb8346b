#pragma once
// Lane flags and random lane choices for the wave spawner and lane-jumping AIs.
// Every draw comes from the engine's seeded random.

#include <array>
#include <cstdint>

#include "config/enums/Lane.h"

namespace BattleCore
{

class LaneHelper
{
  public:
    static constexpr const char* RandomZeroText = "LaneHelper.GetRandom({0}) is zero!";
    static constexpr const char* ExcludingNotFoundText = "LaneHelper.GetOneRandomLaneExcluding({0}) value NOT found!";

    // None, Lane_I .. Lane_IV in ascending order.
    static const std::array<Lane, 5>& values();
    // How many of the four lane flags the mask holds.
    static int32_t Count(Lane lane);
    // One of the mask's lanes, uniformly; None (logged) for an empty mask.
    static Lane GetRandom(Lane lane);
    // One of the lanes not excluded, uniformly; None (logged) when all four are.
    static Lane GetRandomLaneExcluding(Lane excluding);
};

} // namespace BattleCore
