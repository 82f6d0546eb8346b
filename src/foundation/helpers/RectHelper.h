#pragma once
// Rectangle copies moved or resized on one value.

#include "platform/math/Rect.h"

namespace Kelvo
{

struct RectHelper
{
    using Rect = Engine::Rect;

    static constexpr Rect AddX(Rect rect, float x) { return {rect.x + x, rect.y, rect.width, rect.height}; }
    static constexpr Rect AddY(Rect rect, float y) { return {rect.x, rect.y + y, rect.width, rect.height}; }
    // Moves the rectangle; width and height are kept.
    static constexpr Rect SetX(Rect rect, float x) { return {x, rect.y, rect.width, rect.height}; }
    static constexpr Rect SetY(Rect rect, float y) { return {rect.x, y, rect.width, rect.height}; }
    static constexpr Rect SetWidth(Rect rect, float width) { return {rect.x, rect.y, width, rect.height}; }
    static constexpr Rect SetHeight(Rect rect, float height) { return {rect.x, rect.y, rect.width, height}; }
};

} // namespace Kelvo
