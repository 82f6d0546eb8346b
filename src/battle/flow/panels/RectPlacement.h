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
