#pragma once
// Moving one HUD rectangle onto another: the moved rectangle's pivot goes to
// the target's pivot, whatever parents the two have (both under one root
// canvas), by changing only the moved one's anchored position.

namespace Engine
{
class RectTransform;
}

namespace Ravik::UI
{

void PlaceOnPivotOf(Engine::RectTransform& moved, const Engine::RectTransform& target);

} // namespace Ravik::UI

#include "platform/math/Vector3.h"

namespace Ravik::UI
{

// The world point of a HUD rectangle's centre: on the canvas plane before the
// canvas's camera, or screen pixels at z 0 on an overlay canvas.
Engine::Vector3 WorldCentreOf(const Engine::RectTransform& rect);

} // namespace Ravik::UI
