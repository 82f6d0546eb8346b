#pragma once
// Axis-aligned 3D box by its centre and extents (half the size). Brace
// initialisation takes {centre, extents}; FromCenterSize and FromMinMax build the
// other forms. Contains is inclusive on every face.

#include "platform/math/Vector3.h"

namespace Engine
{

struct Bounds
{
    Vector3 center;
    Vector3 extents;

    static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max)
    {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr Vector3 Size() const { return extents * 2.0f; }
    void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }

    constexpr bool Contains(Vector3 p) const
    {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Grows the box just enough to hold the point or box.
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    void Encapsulate(const Bounds& b)
    {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    // Grows the size by amount on every axis (extents by half of it).
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    // True when the boxes touch or overlap (inclusive).
    constexpr bool Intersects(const Bounds& b) const
    {
        Vector3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

} // namespace Engine
