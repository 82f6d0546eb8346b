/*
 * Computes over arrays of 2D and 3D points and tests single vectors. The read-only calls take
 * spans and return new values, so the caller's points stay as they were, while Add, SetX, SetY and
 * SetZ write through the reference they receive and hand it back for chaining. Size is built on
 * Max and Min, and nothing is kept between calls.
 */
#include "foundation/helpers/VectorHelper.h"

#include <cmath>

#include "platform/math/Math.h"

namespace Kelvo
{

using Engine::Vector2;
using Engine::Vector3;

namespace
{

constexpr float Largest = Engine::Math::MaxValue;

} // namespace

std::vector<Vector3> VectorHelper::ToXZArray(std::span<const Vector2> arr)
{
    std::vector<Vector3> out;
    out.reserve(arr.size());
    for (Vector2 v : arr)
        out.push_back(ToVector3XZ(v));
    return out;
}

std::vector<Vector2> VectorHelper::ToXZArray(std::span<const Vector3> arr)
{
    std::vector<Vector2> out;
    out.reserve(arr.size());
    for (Vector3 v : arr)
        out.push_back(Vector2FromXZ(v));
    return out;
}

Vector2 VectorHelper::Min(std::span<const Vector2> arr)
{
    Vector2 m(Largest, Largest);
    // std::fmin returns the other operand when one is NaN, so a NaN component is passed over
    // instead of spreading into the result.
    for (Vector2 v : arr)
        m = {std::fmin(m.x, v.x), std::fmin(m.y, v.y)};
    return m;
}

Vector3 VectorHelper::Min(std::span<const Vector3> arr)
{
    Vector3 m(Largest, Largest, Largest);
    for (Vector3 v : arr)
        m = {std::fmin(m.x, v.x), std::fmin(m.y, v.y), std::fmin(m.z, v.z)};
    return m;
}

Vector2 VectorHelper::Max(std::span<const Vector2> arr)
{
    // Starting at 0 would be wrong for all-negative points: -3 and -7 must give -3, not 0.
    Vector2 m(-Largest, -Largest);
    for (Vector2 v : arr)
        m = {std::fmax(m.x, v.x), std::fmax(m.y, v.y)};
    return m;
}

Vector3 VectorHelper::Max(std::span<const Vector3> arr)
{
    Vector3 m(-Largest, -Largest, -Largest);
    for (Vector3 v : arr)
        m = {std::fmax(m.x, v.x), std::fmax(m.y, v.y), std::fmax(m.z, v.z)};
    return m;
}

Vector3 VectorHelper::Size(std::span<const Vector3> arr) { return Max(arr) - Min(arr); }

float VectorHelper::Distance(std::span<const Vector3> arr)
{
    float total = 0.0f;
    // Starting at 1 pairs each point with the one before it and never computes size() - 1, which
    // would wrap for an empty span.
    for (size_t i = 1; i < arr.size(); ++i)
        total += Vector3::Distance(arr[i - 1], arr[i]);
    return total;
}

int32_t VectorHelper::IndexOf(std::span<const Vector2> arr, Vector2 v)
{
    for (size_t i = 0; i < arr.size(); ++i)
        if (arr[i] == v)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t VectorHelper::IndexOf(std::span<const Vector3> arr, Vector3 v)
{
    for (size_t i = 0; i < arr.size(); ++i)
        if (arr[i] == v)
            return static_cast<int32_t>(i);
    return -1;
}

bool VectorHelper::IsBetween(Vector3 v, Vector3 min, Vector3 max)
{
    // Ordering the bounds here lets x = 2 pass with a = 5 and b = 1, since 1 <= 2 <= 5.
    auto between = [](float x, float a, float b) { return x >= std::fmin(a, b) && x <= std::fmax(a, b); };
    return between(v.x, min.x, max.x) && between(v.y, min.y, max.y) && between(v.z, min.z, max.z);
}

bool VectorHelper::IsZero(Vector3 v)
{
    using Engine::Math::Approximately;
    return Approximately(v.x, 0.0f) && Approximately(v.y, 0.0f) && Approximately(v.z, 0.0f);
}

std::vector<Vector3>& VectorHelper::Add(std::vector<Vector3>& arr, Vector3 add)
{
    // The addend is a copy, so passing an element of arr adds its old value throughout.
    for (Vector3& v : arr)
        v += add;
    return arr;
}

std::vector<Vector3>& VectorHelper::SetX(std::vector<Vector3>& arr, float x)
{
    for (Vector3& v : arr)
        v.x = x;
    return arr;
}

std::vector<Vector3>& VectorHelper::SetY(std::vector<Vector3>& arr, float y)
{
    for (Vector3& v : arr)
        v.y = y;
    return arr;
}

std::vector<Vector3>& VectorHelper::SetZ(std::vector<Vector3>& arr, float z)
{
    for (Vector3& v : arr)
        v.z = z;
    return arr;
}

} // namespace Kelvo
