#pragma once
// Keyframed float curve: keys of time, value and in/out tangents (slopes, value
// per unit of time). Between two keys the value follows the cubic Hermite segment
// set by the keys' values and tangents; before the first key and after the last
// it is held constant at that key's value. One key gives a constant, no key gives
// 0. An infinite tangent makes its segment a step that holds the left key's value.

#include <cstddef>
#include <vector>

namespace Engine
{

struct CurveKey
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    bool operator==(const CurveKey&) const = default;
};

class Curve
{
public:
    Curve() = default;
    // Keys are kept sorted by time (stable for equal times).
    explicit Curve(std::vector<CurveKey> keys);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Curve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    const std::vector<CurveKey>& Keys() const { return keys; }
    void SetKeys(std::vector<CurveKey> newKeys);
    // Inserts the key in time order; returns its index.
    int AddKey(CurveKey key);
    int AddKey(float time, float value) { return AddKey(CurveKey{time, value, 0.0f, 0.0f}); }
    std::size_t Length() const { return keys.size(); }
    // The time of the last key, which is how long a curve played from 0
    // lasts; 0 without keys.
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    bool operator==(const Curve&) const = default;

private:
    std::vector<CurveKey> keys;
};

} // namespace Engine
