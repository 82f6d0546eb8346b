/*
 * Active surfaces register themselves in a shared list, and ClampToWalkable searches all their
 * rectangles for the point nearest to the given one.
 */
#include "platform/navigation/NavSurface.h"

#include <algorithm>
#include <limits>

namespace Engine
{

namespace
{
// Holds plain pointers without owning them, so a surface must be deactivated before it is
// destroyed.
std::vector<const NavSurface*>& Active()
{
    static std::vector<const NavSurface*> surfaces;
    return surfaces;
}
} // namespace

void NavSurface::OnActivate() { Active().push_back(this); }

void NavSurface::OnDeactivate()
{
    auto& list = Active();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Vector3 NavSurface::ClampToWalkable(Vector3 point)
{
    bool any = false;
    float best = std::numeric_limits<float>::max();
    Vector3 result = point;
    for (const NavSurface* surface : Active())
        for (const NavRect& r : surface->rects)
        {
            any = true;
            // std::clamp needs min <= max on each axis. For a range of 0 to 10, x = 12 becomes 10.
            const Vector3 c(std::clamp(point.x, r.minX, r.maxX), point.y, std::clamp(point.z, r.minZ, r.maxZ));
            const float d = (c - point).SqrMagnitude();
            if (d < best)
            {
                best = d;
                result = c;
            }
        }
    return any ? result : point;
}

} // namespace Engine
