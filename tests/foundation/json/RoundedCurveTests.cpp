/*
 * Checks how RoundedCurve samples a curve and rounds the sample. In Int mode the sample is cut to
 * a whole number and the percentage then decides how many leading digits survive, while in Float
 * mode the approximation gives the number of decimals. The tests start with the static digit
 * rounding, go on to Evaluate, which builds on it, and end with the defaults and the trip through
 * JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "foundation/helpers/Mathg.h"
#include "foundation/json/RoundedCurve.h"
#include "foundation/json/Utils.h"
#include "platform/Log.h"

using Kelvo::RoundedCurve;
using Kelvo::RoundedCurveMode;

TEST(RoundedCurve, RoundIntKeepsTheShareOfDigits)
{
    struct Case
    {
        int32_t value;
        float fraction;
        int32_t result;
    };
    // 12345 has five digits and half of that is 2.5, which becomes 3 kept digits and gives 12300.
    // Ties go to the even digit: 125 gives 120, but 135 gives 140. 29, 57 and 58 are here because
    // products such as 0.29 * 100 land just below the whole number in binary floating point, so a
    // truncating calculation would lose one.
    const Case cases[] = {
        {12345, 1, 12345}, {12345, 0.5f, 12300}, {987, 0.5f, 990}, {125, 0.5f, 120}, {135, 0.5f, 140},
        {7, 0.5f, 7},      {29, 1, 29},          {57, 1, 57},      {58, 1, 58},      {-987, 0.5f, -990},
        {12345, 0, 0},     {100, 0.5f, 100},     {10, 0.5f, 10},   {0, 0.5f, 0},     {1000000000, 0.5f, 1000000000},
        {999999999, 0.5f, 1000000000},           {-12345, 0.5f, -12300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundedCurve::RoundInt(c.value, c.fraction), c.result) << c.value << " " << c.fraction;
}

TEST(RoundedCurve, RoundIntLeavesHugeValuesAndKeepsBetweenNoneAndAllDigits)
{
    Engine::LogCapture log;
    EXPECT_EQ(RoundedCurve::RoundInt(2000000000, 0.5f), 2000000000);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int. It
    // has no positive counterpart either, so code that takes the absolute value first would
    // overflow.
    EXPECT_EQ(RoundedCurve::RoundInt(-2147483647 - 1, 0.5f), -2147483647 - 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "RoundedCurve.RoundInt(2000000000, 0.5) Not rounded!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "RoundedCurve.RoundInt(-2147483648, 0.5) Not rounded!"));


    // Fractions outside 0..1 keep none or all of the digits; the helpers'
    // other RoundInt is the same body.
    struct Case
    {
        int32_t value;
        float fraction;
        int32_t result;
    };
    // With no digits kept, a value goes to zero or to the next power of ten: 12345 is 0.12345 of
    // 100000 and gives 0, 56789 is 0.56789 of it and gives 100000. NAN counts as no digits.
    const Case cases[] = {{12345, -1, 0},        {56789, -1, 100000},    {12345, 3.5f, 12345},
                          {12345, 3.0f, 12345},  {12345, NAN, 0},        {-987, 2, -987},
                          {999999999, 7, 999999999}, {125, 0.5f, 120}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(RoundedCurve::RoundInt(c.value, c.fraction), c.result) << c.value << " " << c.fraction;
        EXPECT_EQ(Ravik::Mathg::RoundInt(c.value, c.fraction), c.result) << c.value << " " << c.fraction;
    }
}

TEST(RoundedCurve, EvaluatesByMode)
{
    RoundedCurve intCurve; // Int mode, all digits
    intCurve.curve = Engine::Curve::Constant(0, 10, 29.9f);
    // The sample is truncated before its digits are rounded; rounding 29.9 to the nearest whole
    // number would give 30.
    EXPECT_EQ(intCurve.Evaluate(3), 29.0f);
    intCurve.curve = Engine::Curve::Linear(0, 0, 10, 9870);
    intCurve.percentage = 0.5f;
    // The line passes through 987 at time 1, and half of three digits keeps two.
    EXPECT_EQ(intCurve.Evaluate(1), 990.0f);
    EXPECT_EQ(intCurve.Evaluate(1.0f), 990.0f);

    RoundedCurve floatCurve(RoundedCurveMode::Float);
    floatCurve.approximation = 2;
    floatCurve.curve = Engine::Curve::Constant(0, 1, 2.345f); // held slightly above 2.345: no tie
    EXPECT_FLOAT_EQ(floatCurve.Evaluate(0), 2.35f);
    floatCurve.curve = Engine::Curve::Constant(0, 1, 0.125f); // exact tie: to even
    EXPECT_FLOAT_EQ(floatCurve.Evaluate(0), 0.12f);
    floatCurve.approximation = 16;
    // Assigning the field does not check it; the range error comes from Evaluate.
    EXPECT_THROW(floatCurve.Evaluate(0), std::out_of_range);
    floatCurve.approximation = -1;
    EXPECT_THROW(floatCurve.Evaluate(0), std::out_of_range);

    RoundedCurve other;
    other.curve = Engine::Curve::Constant(0, 1, 5);
    other.mode = static_cast<RoundedCurveMode>(2);
    // A mode outside the enum yields 0, not the curve's 5.
    EXPECT_EQ(other.Evaluate(0), 0.0f);
}

TEST(RoundedCurve, DefaultsMatchTheContentDefaults)
{
    RoundedCurve c;
    EXPECT_EQ(c.mode, RoundedCurveMode::Int);
    EXPECT_EQ(c.percentage, 1.0f);
    EXPECT_EQ(c.approximation, 1);
    EXPECT_EQ(c.Evaluate(4), 0.0f); // no keys
    EXPECT_EQ(RoundedCurve(RoundedCurveMode::Float).mode, RoundedCurveMode::Float);
}

TEST(RoundedCurve, ReadsFromContentAndClones)
{
    // The tangents between the keys equal the slope 1000 / 10, so the segment is a straight line.
    auto curve = Kelvo::JSON::Deserializer::Deserialize<RoundedCurve>(std::string_view(
        R"({"curve":{"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":100},)"
        R"({"time":10,"value":1000,"inTangent":100,"outTangent":0}]},"mode":0,"percentage":0.5})"));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->approximation, 1); // missing: default
    EXPECT_EQ(curve->Evaluate(5), 500.0f);
    // The sample is about 987, and even 986 after truncation would round to 990.
    EXPECT_EQ(curve->Evaluate(9.87f), 990.0f);

    RoundedCurve copy = Kelvo::JSON::Utils::Clone(*curve);
    EXPECT_EQ(copy.curve, curve->curve);
    // The text is compared exactly, so field order matters, and the approximation missing from the
    // input is written out with its default.
    EXPECT_EQ(Kelvo::JSON::Serializer::Serialize(copy)->ToString(),
              R"({"curve":{"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":100},)"
              R"({"time":10,"value":1000,"inTangent":100,"outTangent":0}]},"mode":0,"percentage":0.5,)"
              R"("approximation":1})");
}
