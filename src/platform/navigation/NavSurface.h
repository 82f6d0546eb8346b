#pragma once
// The walkable ground of a scene as rectangles on the ground plane (x, z). A
// path runs straight from the agent to its destination; both ends are clamped
// to the nearest walkable point. With no surface on, the whole plane is walkable.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace Engine
{

struct NavRect
{
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

class NavSurface : public Component
{
  public:
    NavSurface() = default;
    NavSurface(const NavSurface&) = default;

    std::vector<NavRect>& Rects() { return rects; }
    const std::vector<NavRect>& Rects() const { return rects; }

    // The nearest walkable point of every surface on (creation order decides
    // ties), keeping the point's height; the point itself when none is on.
    static Vector3 ClampToWalkable(Vector3 point);

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    std::vector<NavRect> rects;
};

} // namespace Engine
