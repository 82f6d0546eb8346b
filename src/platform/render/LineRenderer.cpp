/*
 * Keeps the line's points in one list whose size is the position count; single reads and writes
 * check the index against it.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

namespace Engine
{

void LineRenderer::SetPositionCount(int32_t count)
{
    // Clamped before the cast, since -1 as size_t would ask for a huge list.
    positions.resize(static_cast<size_t>(std::max(0, count)));
}

Vector3 LineRenderer::GetPosition(int32_t index) const
{
    if (index < 0 || index >= PositionCount()) return Vector3();
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int32_t index, Vector3 value)
{
    if (index < 0 || index >= PositionCount()) return;
    positions[static_cast<size_t>(index)] = value;
}

void LineRenderer::SetPositions(const Vector3* values, size_t count)
{
    // With 3 points and a count of 5, only 3 values are copied.
    std::copy_n(values, std::min(count, positions.size()), positions.begin());
}

} // namespace Engine
