/*
 * Compares positions in a shared space, so differing parents do not matter.
 */
#include "battle/flow/panels/RectPlacement.h"

#include "platform/ui/RectTransform.h"

namespace Ravik::UI
{

void PlaceOnPivotOf(Engine::RectTransform& moved, const Engine::RectTransform& target)
{
    const Engine::Vector2 targetInRoot = target.LocalToRoot(Engine::Vector2());
    const Engine::RectTransform* parent = moved.ParentRect();
    const Engine::Vector2 wanted = parent ? parent->RootToLocal(targetInRoot) : targetInRoot;
    // Moves by the gap, since anchored positions count from the anchors: pivot at 10, wanted 30,
    // anchored 5 gives 25.
    moved.SetAnchoredPosition(moved.AnchoredPosition() + (wanted - moved.PivotInParent()));
}

Engine::Vector3 WorldCentreOf(const Engine::RectTransform& rect)
{
    Engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites.
    return (corners[0] + corners[2]) * 0.5f;
}

} // namespace Ravik::UI
