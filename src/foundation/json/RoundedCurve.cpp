/*
 * Samples a curve and rounds the sample. Both Evaluate overloads hand it to Round, which picks a
 * path by mode. Either path ends in RoundToDecimals; RoundInt first scales the whole number to a
 * magnitude of at most 1.
 */
#include "foundation/json/RoundedCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Kelvo
{

namespace
{

constexpr const char* DigitsOutOfRangeMessage = "RoundedCurve: {0} decimal places are outside 0..15";
constexpr int MaxDecimals = 15;

// value * 10^d rounded to the nearest whole number (ties to even) and divided
// back. Deliberately without any tolerance around the tie.
double RoundToDecimals(double value, int decimals)
{
    if (decimals < 0 || decimals > MaxDecimals)
        throw std::out_of_range(Engine::Format(DigitsOutOfRangeMessage, decimals));
    double scale = std::pow(10.0, decimals);
    // nearbyint follows the current floating-point rounding mode, so ties go to even only under
    // the default one.
    return std::nearbyint(value * scale) / scale;
}

} // namespace

float RoundedCurve::Evaluate(int32_t x) const
{
    return Round(curve.Evaluate(static_cast<float>(x)));
}

float RoundedCurve::Evaluate(float x) const
{
    return Round(curve.Evaluate(x));
}

float RoundedCurve::Round(float y) const
{
    switch (mode)
    {
    case RoundedCurveMode::Float:
        return static_cast<float>(RoundToDecimals(static_cast<double>(y), approximation));
    case RoundedCurveMode::Int:
        // The fraction is dropped before the digits are rounded: 19.9 enters as 19.
        return static_cast<float>(RoundInt(Engine::Numbers::TruncateToInt(y), percentage));
    }
    return 0.0f;
}

int32_t RoundedCurve::RoundInt(int32_t value, float fraction, const char* notRoundedText)
{
    // Widened first, because the magnitude of INT32_MIN does not fit 32 bits.
    const int64_t a = std::llabs(static_cast<int64_t>(value));
    int64_t p = 1;
    for (int i = 1; i <= 9; ++i)
    {
        p *= 10;
        if (a > p)
            continue;
        // More places than the value has change nothing; fewer than none are none.
        const float product = static_cast<float>(i) * fraction;
        // NaN is tested first: clamp would pass it on, and converting it to int is undefined.
        const int digits = std::isnan(product) ? 0 : static_cast<int>(std::clamp(std::ceil(product), 0.0f, static_cast<float>(i)));
        // 1234 at 0.5: p = 10000, digits = 2, 0.1234 becomes 0.12, giving 1200.
        const double r = RoundToDecimals(static_cast<double>(value) / static_cast<double>(p), digits);
        return Engine::Numbers::RoundToInt(r * static_cast<double>(p));
    }
    Engine::Log::Error(Engine::Format(notRoundedText, value, fraction));
    return value;
}

} // namespace Kelvo
