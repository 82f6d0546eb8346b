#pragma once
// The value type behind every balance number (prices, rewards, strengths by
// level): a keyframed curve authored in content, evaluated at a position and
// rounded so that players see tidy numbers. Int mode keeps a share of the
// significant digits of a whole number (987 -> 990 with half of them kept);
// Float mode rounds to a number of decimal places. Ties go to the even neighbour
// of the double-precision value, with no tolerance: 0.125 -> 0.12, while 0.135
// (held slightly above) -> 0.14.

#include <cstdint>

#include "foundation/json/Record.h"
#include "platform/math/Curve.h"

namespace Kelvo
{

enum class RoundedCurveMode : int32_t
{
    Int = 0,
    Float = 1,
};

class RoundedCurve
{
public:
    Engine::Curve curve;
    RoundedCurveMode mode = RoundedCurveMode::Int;
    // Int mode: the share of significant digits kept (1 keeps all).
    float percentage = 1.0f;
    // Float mode: the decimal places kept.
    int32_t approximation = 1;

    RoundedCurve() = default;
    explicit RoundedCurve(RoundedCurveMode mode) : mode(mode) {}

    static constexpr const char* NotRoundedText = "RoundedCurve.RoundInt({0}, {1}) Not rounded!";

    // The curve's value at x, rounded by the mode; 0 for a mode value that is
    // neither Int nor Float. Throws std::out_of_range when approximation falls
    // outside 0..15 decimal places.
    float Evaluate(int32_t x) const;
    float Evaluate(float x) const;

    // Keeps ceil(i * fraction) of the i significant digits of value (an exact
    // power of ten counts one digit less). Magnitudes above 1,000,000,000 log
    // `notRoundedText` (value, fraction) and come back unchanged. A fraction
    // outside 0..1 keeps between none and all of the digits (NaN: none), never
    // more, so every fraction gives a result. The one body of both RoundInt
    // helpers (Mathg's logs its own text).
    static int32_t RoundInt(int32_t value, float fraction, const char* notRoundedText = NotRoundedText);

private:
    float Round(float y) const;

    KELVO_RECORD(RoundedCurve, KELVO_FIELD(curve), KELVO_FIELD(mode), KELVO_FIELD(percentage),
                 KELVO_FIELD(approximation))
};

} // namespace Kelvo
