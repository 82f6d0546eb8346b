/*
 * Holds the damped spring step and the conversions from float to integer.
 */
#include "platform/math/Math.h"

#include "platform/Numbers.h"

namespace Engine::Math
{

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed)
{
    if (deltaTime <= 0.0f)
        return current;
    // The floor keeps omega finite when the smooth time is zero or negative.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x): x = 1 gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the working target below moves closer to match,
    // while originalTarget stays for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

int32_t RoundToInt(float f) { return Numbers::RoundToInt(static_cast<double>(f)); }
// Truncation goes toward zero, so the floor must come first: -1.5 becomes -2, not -1.
int32_t FloorToInt(float f) { return Numbers::TruncateToInt(std::floor(static_cast<double>(f))); }
int32_t CeilToInt(float f) { return Numbers::TruncateToInt(std::ceil(static_cast<double>(f))); }

} // namespace Engine::Math
