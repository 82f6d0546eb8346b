#pragma once
// Float helpers with the semantics game code expects of its engine: clamped and
// unclamped interpolation, approximate comparison, angle wrapping, stepping
// toward a target. Rounding to integers is to the nearest with halves to even.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine::Math
{

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
// The smallest positive float (a denormal), used where geometry needs "strictly positive".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float MaxValue = std::numeric_limits<float>::max();

// True when a and b differ by less than the larger of 1e-6 times the larger
// magnitude and 8 * Epsilon (in practice: exactly equal near zero).
inline bool Approximately(float a, float b)
{
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(0.000001f * scale, Epsilon * 8.0f);
}

inline float Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
inline int32_t Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// t is clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where value lies between a and b, clamped to 0..1; 0 when a equals b.
inline float InverseLerp(float a, float b, float value)
{
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Moves current toward target by at most maxDelta (a negative maxDelta moves away).
inline float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

// t wrapped into 0..length.
inline float Repeat(float t, float length)
{
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference between two angles in degrees, in -180..180.
inline float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Hermite ease between from and to, t clamped to 0..1.
inline float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring toward target; velocity is carried by the caller.
// deltaTime is passed explicitly (no hidden clock); a deltaTime of 0 returns current.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);

// Nearest integer with halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), saturating.
int32_t RoundToInt(float f);
inline float Round(float f) { return static_cast<float>(std::nearbyint(static_cast<double>(f))); }
int32_t FloorToInt(float f);
int32_t CeilToInt(float f);

} // namespace Engine::Math
