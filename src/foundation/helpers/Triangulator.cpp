/*
 * Cuts a polygon into triangles by repeatedly clipping one corner whose triangle holds no other
 * remaining vertex. Triangulate keeps a shrinking list of vertex indices, ordered
 * counter-clockwise with the help of Area, and asks Snip about each corner in turn; Snip relies on
 * InsideTriangle. The points are copied at construction, and the results index into that copy.
 */
#include "foundation/helpers/Triangulator.h"

#include <algorithm>

#include "platform/math/Math.h"

namespace Ravik
{

using Engine::Vector2;

Triangulator::Triangulator(std::span<const Vector2> points) : m_points(points.begin(), points.end()) {}

std::vector<int32_t> Triangulator::Triangulate() const
{
    std::vector<int32_t> indices;
    int32_t n = static_cast<int32_t>(m_points.size());
    if (n < 3)
        return indices;

    std::vector<int32_t> V(n);
    bool counterClockwise = Area() > 0.0f;
    for (int32_t k = 0; k < n; ++k)
        V[k] = counterClockwise ? k : n - 1 - k;

    int32_t nv = n;
    // Allows two rounds over the remaining corners, and starts afresh after each clipped ear.
    int32_t count = 2 * nv;
    for (int32_t v = nv - 1; nv > 2;)
    {
        // No ear found in a whole round: not a simple polygon. Keep what was found.
        if ((count--) <= 0)
            return indices;
        // After a clip v may equal the reduced nv, so u needs the wrap as well.
        int32_t u = v;
        if (nv <= u)
            u = 0;
        v = u + 1;
        if (nv <= v)
            v = 0;
        int32_t w = v + 1;
        if (nv <= w)
            w = 0;
        if (Snip(u, v, w, nv, V))
        {
            indices.push_back(V[u]);
            indices.push_back(V[v]);
            indices.push_back(V[w]);
            for (int32_t s = v, t = v + 1; t < nv; ++s, ++t)
                V[s] = V[t];
            --nv;
            count = 2 * nv;
        }
    }
    // Reversing the whole list also flips each triangle to clockwise: a counter-clockwise unit
    // square gives 3,0,1,1,2,3 and leaves as 3,2,1,1,0,3.
    std::reverse(indices.begin(), indices.end());
    return indices;
}

float Triangulator::Area() const
{
    size_t n = m_points.size();
    float a = 0.0f;
    // Starting p at the last point includes the closing edge. With no points p wraps around, but
    // the loop never runs.
    for (size_t p = n - 1, q = 0; q < n; p = q++)
        a += m_points[p].x * m_points[q].y - m_points[q].x * m_points[p].y;
    return a * 0.5f;
}

bool Triangulator::Snip(int32_t u, int32_t v, int32_t w, int32_t n, std::span<const int32_t> V) const
{
    Vector2 A = m_points[V[u]];
    Vector2 B = m_points[V[v]];
    Vector2 C = m_points[V[w]];
    // The cross product is twice the signed area, so reflex, flat and nearly flat corners are
    // refused.
    if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < Engine::Math::Epsilon)
        return false;
    for (int32_t p = 0; p < n; ++p)
    {
        if (p == u || p == v || p == w)
            continue;
        if (InsideTriangle(A, B, C, m_points[V[p]]))
            return false;
    }
    return true;
}

// Expects A, B, C counter-clockwise, which Snip has established by then; for a clockwise triangle
// an inner point gives negative products and false.
bool Triangulator::InsideTriangle(Vector2 A, Vector2 B, Vector2 C, Vector2 P)
{
    float ax = C.x - B.x, ay = C.y - B.y;
    float bx = A.x - C.x, by = A.y - C.y;
    float cx = B.x - A.x, cy = B.y - A.y;
    float apx = P.x - A.x, apy = P.y - A.y;
    float bpx = P.x - B.x, bpy = P.y - B.y;
    float cpx = P.x - C.x, cpy = P.y - C.y;
    float aCrossBp = ax * bpy - ay * bpx;
    float cCrossAp = cx * apy - cy * apx;
    float bCrossCp = bx * cpy - by * cpx;
    return aCrossBp >= 0.0f && cCrossAp >= 0.0f && bCrossCp >= 0.0f;
}

} // namespace Ravik
