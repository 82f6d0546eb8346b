#pragma once
// A line through a list of points, drawn with its materials and the renderer's
// property block (a scrolling texture reads its "_MainTex_ST" there). Headless
// it is state only: the point count and the points, in the space of the line's
// object, kept in a list whose room is reused as the count changes.

#include <cstddef>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace Engine
{

class LineRenderer : public Renderer
{
  public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;

    int32_t PositionCount() const { return static_cast<int32_t>(positions.size()); }
    // A negative count is 0; new points are at the origin, kept ones stay.
    void SetPositionCount(int32_t count);
    // The zero vector outside the points.
    Vector3 GetPosition(int32_t index) const;
    // Nothing outside the points.
    void SetPosition(int32_t index, Vector3 value);
    // Sets the first min(count, PositionCount) points, as the engine does: the
    // count is set on its own.
    void SetPositions(const Vector3* values, size_t count);
    const std::vector<Vector3>& Positions() const { return positions; }
    // The whole list, count included (content data).
    void SetPositionList(std::vector<Vector3> values) { positions = std::move(values); }

  private:
    std::vector<Vector3> positions;
};

} // namespace Engine
