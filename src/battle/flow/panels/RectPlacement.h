#pragma once
// Where HUD rectangles stand: one rectangle moved onto another's pivot
// whatever parents the two have (both under one root canvas), by changing
// only the moved one's anchored position; and the world point of a
// rectangle's centre (on the canvas plane before the canvas's camera, or
// screen pixels at z 0 on an overlay canvas).

#include "platform/math/Vector3.h"

namespace Engine
{
class RectTransform;
}

namespace Ravik::UI
{

void PlaceOnPivotOf(Engine::RectTransform& moved, const Engine::RectTransform& target);
Engine::Vector3 WorldCentreOf(const Engine::RectTransform& rect);

} // namespace Ravik::UI
