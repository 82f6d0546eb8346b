/*
 * Checks how text is classified and converted: emptiness, character and slot counts, and parsing
 * to integer, boolean and float. Most checks run a table of texts against expected results, and
 * the conversions share one contract: text that does not parse raises FormatError instead of
 * giving a default. The float test also switches the current number locale, which is shared state,
 * so it puts the invariant one back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "foundation/helpers/FormatError.h"
#include "foundation/helpers/StringHelper.h"
#include "platform/Numbers.h"

using namespace Kelvo;

TEST(StringHelper, EmptinessAndCounts)
{
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(""));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(" "));
    EXPECT_EQ(StringHelper::FindAll("1.2.3", '.'), 2);
    EXPECT_EQ(StringHelper::FindAll("", '.'), 0);

    struct Slots
    {
        const char* text;
        int32_t max;
        int32_t expected;
    };
    // Slots are counted up from {0} until a number is missing or max is reached, wherever they
    // stand in the text: "{1} then {0}" gives 2, but "only {1}" gives 0 because {0} is absent.
    const Slots slots[] = {
        {"{0}{1}{2}", 2, 2}, {"{0 and more", 5, 0}, {"only {1}", 5, 0}, {"{1} then {0}", 5, 2},
        {"{0}", 0, 0},       {"{}", 5, 0},          {"{0}{1}{2}", 9, 3},
    };
    for (const Slots& s : slots)
        EXPECT_EQ(StringHelper::FindAllParamSlots(s.text, s.max), s.expected) << s.text;
}

TEST(StringHelper, IntegersAndBooleans)
{
    struct Case
    {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"42", 42},           {" -17 ", -17},      {"+5", 5},           {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"1.5", std::nullopt}, {"1,000", std::nullopt},
        {"", std::nullopt},   {"-", std::nullopt}, {"+-5", std::nullopt}, {"12a", std::nullopt},
    };
    for (const Case& c : cases)
    {
        // IsInt has to agree with AsInt on each text, including 2147483648, which is one past the
        // 32-bit maximum.
        EXPECT_EQ(StringHelper::IsInt(c.text), c.value.has_value()) << c.text;
        if (c.value)
            EXPECT_EQ(StringHelper::AsInt(c.text), *c.value) << c.text;
        else
            EXPECT_THROW(StringHelper::AsInt(c.text), FormatError) << c.text;
    }

    EXPECT_TRUE(StringHelper::AsBool(" TRUE "));
    EXPECT_FALSE(StringHelper::AsBool("false"));
    EXPECT_TRUE(StringHelper::IsBool("False"));
    EXPECT_FALSE(StringHelper::IsBool("1"));
    EXPECT_FALSE(StringHelper::IsBool("yes"));
    EXPECT_THROW(StringHelper::AsBool("1"), FormatError);
}

TEST(StringHelper, FloatsInAnyInvariantStyle)
{
    struct Case
    {
        const char* text;
        float value;
    };
    // A trailing minus or parentheses negate. A value too large for a float becomes infinity and
    // one too small becomes 0, neither being an error.
    const Case cases[] = {
        {"1.5", 1.5f},        {"  -2.25  ", -2.25f}, {"2.5-", -2.5f},      {"(3)", -3.0f},
        {"1,234.5", 1234.5f}, {"1e3", 1000.0f},     {"+1.5E-2", 0.015f},  {".5", 0.5f},
        {"5.", 5.0f},         {"\xC2\xA4" "12", 12.0f}, {"0.1", 0.1f},    {"1e60", INFINITY},
        {"-1e60", -INFINITY}, {"1e-60", 0.0f},      {"Infinity", INFINITY}, {"-infinity", -INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper::AsFloat(c.text), c.value) << c.text;
    // NaN is unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(StringHelper::AsFloat("NaN")));

    for (const char* bad : {"", "abc", "1.2.3", ",5", "1e", "--1", "(1", "-(1)", "1,5e", "."})
        EXPECT_THROW(StringHelper::AsFloat(bad), FormatError) << bad;

    // Invariant whatever the player's locale: ',' stays a thousands separator.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    EXPECT_EQ(StringHelper::AsFloat("1,5"), 15.0f);
    EXPECT_EQ(StringHelper::AsFloat("1.5"), 1.5f);
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());
}
