/*
 * Builds keyframed curves and samples them. Both SetKeys and AddKey leave the keys ordered by
 * time, and Evaluate relies on that order for its end checks and its binary search.
 */
#include "platform/math/Curve.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

bool EarlierTime(const CurveKey& a, const CurveKey& b) { return a.time < b.time; }

} // namespace

Curve::Curve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Equal times would make the slope below divide by zero, so a single key holds the end value.
    if (timeStart == timeEnd)
        return Curve({CurveKey{timeStart, valueEnd, 0.0f, 0.0f}});
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return Curve({CurveKey{timeStart, valueStart, 0.0f, slope}, CurveKey{timeEnd, valueEnd, slope, 0.0f}});
}

Curve Curve::Constant(float timeStart, float timeEnd, float value)
{
    return Curve({CurveKey{timeStart, value, 0.0f, 0.0f}, CurveKey{timeEnd, value, 0.0f, 0.0f}});
}

void Curve::SetKeys(std::vector<CurveKey> newKeys)
{
    keys = std::move(newKeys);
    std::stable_sort(keys.begin(), keys.end(), EarlierTime);
}

int Curve::AddKey(CurveKey key)
{
    // The upper bound places a new key after those with the same time, as the stable sort does:
    // into times 0, 1, 1, 2 a key at 1 goes in at index 3.
    auto at = std::upper_bound(keys.begin(), keys.end(), key, EarlierTime);
    at = keys.insert(at, key);
    return static_cast<int>(at - keys.begin());
}

float Curve::Evaluate(float time) const
{
    if (keys.empty())
        return 0.0f;
    // NaN fails every comparison, so it would pass both end checks and the search would return
    // end().
    if (std::isnan(time))
        return keys.front().value;
    if (keys.size() == 1 || time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;

    // First key strictly after time; the segment is [next - 1, next].
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    // The end checks leave time strictly between the first and last key, so both neighbours exist.
    const CurveKey& k0 = *(next - 1);
    const CurveKey& k1 = *next;
    float dt = k1.time - k0.time;
    if (dt <= 0.0f)
        return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;

    double s = (static_cast<double>(time) - k0.time) / dt;
    double s2 = s * s;
    double s3 = s2 * s;
    double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    double h10 = s3 - 2.0 * s2 + s;
    double h01 = -2.0 * s3 + 3.0 * s2;
    double h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs over 0..1, so they are scaled by the
    // segment's length. Keys (0, 0) and (2, 4) with slope 2 give m0 = m1 = 4, and time 1 gives 0.5
    // + 2 - 0.5 = 2.
    double m0 = static_cast<double>(k0.outTangent) * dt;
    double m1 = static_cast<double>(k1.inTangent) * dt;
    return static_cast<float>(h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1);
}

} // namespace Engine
