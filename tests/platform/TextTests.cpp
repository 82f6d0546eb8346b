/*
 * Checks the text helpers: number formatting and rounding, placeholder filling, GUID text and log
 * capture. The current locale and the GUID source are global, so tests that replace them put the
 * default back at the end.
 */
#include <gtest/gtest.h>

#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using namespace Engine;

TEST(GeneralFormat, MatchesInvariantGeneralForm)
{
    struct Case
    {
        double value;
        int precision;
        const char* text;
    };
    // The precision counts significant digits. With 7, 1234567 still fits, while 12345678 has
    // eight digits and becomes 1.234568E+07. On the small side 0.0001 stays plain and 0.00001
    // turns into 1E-05.
    const Case cases[] = {
        {0.1f, 7, "0.1"},
        {3.14159274f, 7, "3.141593"},
        {12345678, 7, "1.234568E+07"},
        {0.00001, 7, "1E-05"},
        {0.0001, 7, "0.0001"},
        {1234567, 7, "1234567"},
        {-2.5, 7, "-2.5"},
        {0, 7, "0"},
        {0.1, 15, "0.1"},
        {1e15, 15, "1E+15"},
        {123456789012345.0, 15, "123456789012345"},
        {1.0 / 3.0, 15, "0.333333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Numbers::General(c.value, c.precision), c.text) << c.value;
    EXPECT_EQ(Numbers::General(std::numeric_limits<double>::quiet_NaN(), 7), "NaN");
    EXPECT_EQ(Numbers::General(-std::numeric_limits<double>::infinity(), 7), "-Infinity");
}

TEST(Rounding, HalvesGoToEven)
{
    EXPECT_EQ(Numbers::RoundHalfEven(1.5), 2);
    EXPECT_EQ(Numbers::RoundHalfEven(2.5), 2);
    EXPECT_EQ(Numbers::RoundHalfEven(-2.5), -2);
    // 0.125 scales to 12.5 and goes down to 12; 0.135 scales to 13.5 and goes up to 14, the even
    // neighbour each time.
    EXPECT_DOUBLE_EQ(Numbers::RoundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(Numbers::RoundHalfEven(0.135, 2), 0.14);
    EXPECT_EQ(Numbers::TruncateToInt(12.9), 12);
    EXPECT_EQ(Numbers::TruncateToInt(-0.5), 0);
    // Values beyond the int range stop at its limit; a plain cast would be undefined.
    EXPECT_EQ(Numbers::TruncateToInt(1e20), 2147483647);
}

TEST(LocaleFormat, UsesTheCurrentSeparators)
{
    Numbers::SetCurrentLocale(NumberLocale::Comma());
    EXPECT_EQ(Numbers::LocalGeneral(-1.5, 7), "-1,5");
    // General keeps the point whatever the locale, so its text can be read back anywhere.
    EXPECT_EQ(Numbers::General(-1.5, 7), "-1.5");
    Numbers::SetCurrentLocale(NumberLocale::Invariant());
    EXPECT_EQ(Numbers::LocalGeneral(-1.5, 7), "-1.5");
}

TEST(FormatText, FillsPlaceholdersInOrder)
{
    EXPECT_EQ(Format("Utils.RoundInt({0}, {1}) Not rounded!", 2000000000, 0.5f),
              "Utils.RoundInt(2000000000, 0.5) Not rounded!");
    // A placeholder without a matching argument stays in the text as it is.
    EXPECT_EQ(Format("{1}-{0}-{2}", "a", true), "True-a-{2}");
    // Doubled braces give literal ones and use up no argument.
    EXPECT_EQ(Format("{{0}} {0}", 1), "{0} 1");
}

TEST(GuidText, IsLowercaseVersion4)
{
    auto g = Guid::NewText();
    EXPECT_TRUE(Guid::IsGuidText(g));
    // Index 14 follows 8 + 1 + 4 + 1 characters and holds the version digit.
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(g, Guid::NewText());
    Guid::SetSource(Guid::CountingSource());
    EXPECT_EQ(Guid::NewText(), "00000000-0000-4000-8000-000000000001");
    Guid::ResetSource();
}

TEST(LogCaptureTest, RecordsLevelsAndTexts)
{
    LogCapture capture;
    Log::Error("a");
    Log::Message("b");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "a"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "b"));
    // Without a level, the texts of all levels come back in the order logged.
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"a", "b"}));
}
