/*
 * Computes eased progress with one closed formula per curve. Evaluate clamps its input and returns
 * both ends directly, so the formulas matter only in between. The in-out curves join two halves at
 * 0.5, and the bounce curves all derive from OutBounce by mirroring and rescaling.
 */
#include "platform/engine/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine
{
namespace
{
constexpr double Pi = std::numbers::pi;
constexpr double BackC1 = 1.70158;
constexpr double BackC2 = BackC1 * 1.525;
// The cubic weight is one more than the quadratic one so that InBack ends at 1: 2.70158 - 1.70158.
constexpr double BackC3 = BackC1 + 1;
// With t multiplied by 10 in the sine, one oscillation takes 0.3 of the progress; ElasticC5 with a
// factor of 20 gives 0.225.
constexpr double ElasticC4 = 2 * Pi / 3;
constexpr double ElasticC5 = 2 * Pi / 4.5;

// Four parabolas of equal steepness that meet at height 1. Each later one shifts t to its own
// centre and lifts its lowest point: at t = 2 / 2.75 the second gives 7.5625 * (0.5 / 2.75)^2 +
// 0.75 = 0.25 + 0.75 = 1.
double OutBounce(double t)
{
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d)
    {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d)
    {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
} // namespace

double Evaluate(Ease ease, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Without this InExpo would start at 2^-10, about 0.001, instead of 0.
    if (t == 0 || t == 1) return t; // exact ends for every curve
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * Pi / 2);
    case Ease::OutSine:
        return std::sin(t * Pi / 2);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        // The second half is the first one turned around the midpoint: 0.25 gives 0.125 and 0.75
        // gives 0.875.
        return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic:
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart:
        return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InExpo:
        return std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InBack:
        // Dips below 0 before rising: at 0.5 it gives about 0.338 - 0.425 = -0.088.
        return BackC3 * t * t * t - BackC1 * t * t;
    case Ease::OutBack:
        return 1 + BackC3 * std::pow(t - 1, 3) + BackC1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
        return t < 0.5 ? (std::pow(2 * t, 2) * ((BackC2 + 1) * 2 * t - BackC2)) / 2
                       : (std::pow(2 * t - 2, 2) * ((BackC2 + 1) * (t * 2 - 2) + BackC2) + 2) / 2;
    case Ease::InElastic:
        return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * ElasticC4);
    case Ease::OutElastic:
        return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * ElasticC4) + 1;
    case Ease::InOutElastic:
        return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * ElasticC5)) / 2
                       : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * ElasticC5)) / 2 + 1;
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half runs a whole bounce at half height: t = 0.25 takes OutBounce(0.5) = 0.765625
        // and gives about 0.117.
        return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no named curve, which then acts as Linear.
    return t;
}

} // namespace Engine
