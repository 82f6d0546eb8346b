#pragma once
// Axis-aligned 2D rectangle by its corner (x, y), width and height (UI layout,
// screen safe areas). Setting x or y moves it and keeps the size.

#include <utility>

#include "platform/math/Vector2.h"

namespace Engine
{

struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax)
    {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Inside when min <= p < max on both axes (the far edges are outside, so
    // adjacent rectangles never both contain a point). A rectangle with a negative
    // width or height contains nothing unless allowInverse is set.
    constexpr bool Contains(Vector2 p, bool allowInverse = false) const
    {
        float x0 = x, x1 = x + width, y0 = y, y1 = y + height;
        if (allowInverse)
        {
            if (x1 < x0)
                std::swap(x0, x1);
            if (y1 < y0)
                std::swap(y0, y1);
        }
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    // True when the two rectangles share some area (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Engine
