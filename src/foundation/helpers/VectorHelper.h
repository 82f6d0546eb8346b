#pragma once
// Vector helpers: XZ-plane conversions, component-wise extremes and sizes of point
// sets, polyline length, look-up under the engine's vector equality, and copies
// with one component replaced or increased. Array forms marked "in place" change
// the array and return it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector3Int.h"

namespace Kelvo
{

struct VectorHelper
{
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Vector3Int = Engine::Vector3Int;

    // (x, y) -> (x, 0, y) and (x, y, z) -> (x, z).
    static std::vector<Vector3> ToXZArray(std::span<const Vector2> arr);
    static std::vector<Vector2> ToXZArray(std::span<const Vector3> arr);
    static constexpr Vector3 ToVector3XZ(Vector2 v) { return {v.x, 0.0f, v.y}; }
    static constexpr Vector2 Vector2FromXZ(Vector3 v) { return {v.x, v.z}; }

    // Component-wise minimum starting from the largest float (returned for an empty array).
    static Vector2 Min(std::span<const Vector2> arr);
    static Vector3 Min(std::span<const Vector3> arr);
    // Component-wise maximum starting from minus the largest float.
    static Vector2 Max(std::span<const Vector2> arr);
    static Vector3 Max(std::span<const Vector3> arr);
    // Max minus Min; minus infinity on every component for an empty array.
    static Vector3 Size(std::span<const Vector3> arr);
    // Length of the polyline; 0 for fewer than two points.
    static float Distance(std::span<const Vector3> arr);

    // First index equal to v under the engine's vector equality; -1.
    static int32_t IndexOf(std::span<const Vector2> arr, Vector2 v);
    static int32_t IndexOf(std::span<const Vector3> arr, Vector3 v);

    // Between min and max on every axis, inclusive, bounds in either order.
    static bool IsBetween(Vector3 v, Vector3 min, Vector3 max);
    // Every component approximately 0 (in practice exactly 0).
    static bool IsZero(Vector3 v);

    // In place.
    static std::vector<Vector3>& Add(std::vector<Vector3>& arr, Vector3 add);
    static std::vector<Vector3>& SetX(std::vector<Vector3>& arr, float x);
    static std::vector<Vector3>& SetY(std::vector<Vector3>& arr, float y);
    static std::vector<Vector3>& SetZ(std::vector<Vector3>& arr, float z);

    static constexpr Vector2 SetX(Vector2 v, float x) { return {x, v.y}; }
    static constexpr Vector2 SetY(Vector2 v, float y) { return {v.x, y}; }
    static constexpr Vector2 AddX(Vector2 v, float x) { return {v.x + x, v.y}; }
    static constexpr Vector2 AddY(Vector2 v, float y) { return {v.x, v.y + y}; }
    static constexpr Vector3 SetX(Vector3 v, float x) { return {x, v.y, v.z}; }
    static constexpr Vector3 SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
    static constexpr Vector3 SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    static constexpr Vector3 SetXY(Vector3 v, float x, float y) { return {x, y, v.z}; }
    static constexpr Vector3 SetXZ(Vector3 v, float x, float z) { return {x, v.y, z}; }
    static constexpr Vector3 AddX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static constexpr Vector3 AddY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static constexpr Vector3 AddZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
    // Each component truncated toward zero.
    static Vector3Int ToVector3Int(Vector3 v) { return Vector3Int::Truncate(v); }
};

} // namespace Kelvo
