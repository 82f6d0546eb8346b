#pragma once
// Ear-clipping triangulation of a simple 2D polygon (the water mesh pieces of the
// battle scenes). Works for either winding; a polygon that is not simple stops
// after a bounded number of fruitless steps with the triangles found so far.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Vector2.h"

namespace Ravik
{

class Triangulator
{
public:
    explicit Triangulator(std::span<const Engine::Vector2> points);

    // Vertex indices, three per triangle; empty for fewer than three points.
    std::vector<int32_t> Triangulate() const;
    // Signed area by the shoelace formula; positive for counter-clockwise order.
    float Area() const;
    // Whether the corner at V[v] between V[u] and V[w] is an ear among the first n entries of V.
    bool Snip(int32_t u, int32_t v, int32_t w, int32_t n, std::span<const int32_t> V) const;
    // P inside or on triangle A B C.
    static bool InsideTriangle(Engine::Vector2 A, Engine::Vector2 B, Engine::Vector2 C, Engine::Vector2 P);

    std::vector<Engine::Vector2> m_points;
};

} // namespace Ravik
