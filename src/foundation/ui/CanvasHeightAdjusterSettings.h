#pragma once
// Shared settings of the canvas height adjusters: the reference height at the
// base aspect and the range of aspects (width / height) that the adjustment
// follows. baseAspect x baseHeight (1008 by default) is the canvas width that
// stays fixed when the canvas scaler matches the screen height.

#include <cstdint>

#include "foundation/json/Record.h"

namespace Kelvo::UI
{

class CanvasHeightAdjusterSettings
{
  public:
    int32_t baseHeight = 1792;
    float baseAspect = 0.5625f;
    float aspectMin = 0.4285f;
    float aspectMax = 0.625f;

    KELVO_RECORD(CanvasHeightAdjusterSettings, KELVO_FIELD(baseHeight), KELVO_FIELD(baseAspect),
                 KELVO_FIELD(aspectMin), KELVO_FIELD(aspectMax))
};

} // namespace Kelvo::UI
