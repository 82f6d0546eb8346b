#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/json/Jiujitsu.h"
#include "support/TestSupport.h"

using Kelvo::Jiujitsu;

TEST(Jiujitsu, SwapsTheBytesOfEveryUnit)
{
    const std::u16string expected = {0x7B00, 0x2200, 0x6100, 0x2200, 0x3A00, 0x3100, 0x7D00};
    EXPECT_EQ(Jiujitsu::Teach(std::u16string_view(u"{\"a\":1}")), expected);
    EXPECT_EQ(Jiujitsu::ToUnits(Jiujitsu::Teach(std::string_view("{\"a\":1}"))), expected);
    EXPECT_EQ(Jiujitsu::Teach(std::string_view(Jiujitsu::Teach(std::string_view("{\"a\":1}")))), "{\"a\":1}");
    EXPECT_EQ(Jiujitsu::PushUp(u'A'), 0x4100);
    EXPECT_EQ(Jiujitsu::PushUp(0x4100), u'A');
    EXPECT_EQ(Jiujitsu::Teach(std::string_view("")), "");
    EXPECT_THROW(Jiujitsu::Teach(static_cast<const char*>(nullptr)), Kelvo::JiujitsuError);
}

// Texts whose swapped units fall into the surrogate range ('Ü' 0x00DC -> 0xDC00,
// 'Ø' 0x00D8 -> 0xD800, and both orders of the two) must come back whole after
// going through a file, as must characters outside the basic plane.
TEST(Jiujitsu, EveryTextSurvivesAFile)
{
    RavikTest::TempDir dir;
    const std::string texts[] = {
        "{\"name\":\"J\xC3\x9Crgen\"}",               // Ü alone: unpaired low surrogate
        "\xC3\x98\xC3\x9C and \xC3\x9C\xC3\x98",      // ØÜ swaps into a valid pair, ÜØ does not
        "\xC3\x9F\xC3\x9E\xC3\x9D\xC3\x99",           // ß Þ Ý Ù
        "\xF0\x9F\x98\x80 \xE4\xB8\xAD \xD0\x96",     // 😀 中 Ж
        std::string("nul\0inside", 10),
    };
    for (const auto& text : texts)
    {
        const auto path = dir.Path() / "storage.txt";
        {
            std::ofstream file(path, std::ios::binary);
            file << Jiujitsu::Teach(std::string_view(text));
        }
        std::ifstream file(path, std::ios::binary);
        std::stringstream read;
        read << file.rdbuf();
        EXPECT_EQ(Jiujitsu::Teach(std::string_view(read.str())), text);
        EXPECT_EQ(Jiujitsu::ToUnits(Jiujitsu::Teach(std::string_view(text))).size(), Jiujitsu::ToUnits(text).size());
    }
}

TEST(Jiujitsu, UnpairedUnitsUseTheThreeByteForm)
{
    // 'Ü' becomes 0xDC00, written ED B0 80; a plain UTF-8 file would have lost it.
    EXPECT_EQ(Jiujitsu::Teach(std::string_view("\xC3\x9C")), "\xED\xB0\x80");
    // Files written before (plain UTF-8, no unpaired units) read as they always did.
    EXPECT_EQ(Jiujitsu::ToUnits("\xE4\xB8\xAD"), std::u16string(u"\u4E2D"));
}

TEST(Jiujitsu, RejectsBytesThatAreNotText)
{
    for (std::string bad : {"\xFF", "\xC3", "\xE4\xB8", "\x80", "\xC0\x80", "\xF4\x90\x80\x80", "\xE4\xB8\"}",
                            "{\"a\":\xC3}", "ok\x80"})
        EXPECT_THROW(Jiujitsu::Teach(std::string_view(bad)), Kelvo::JiujitsuError) << bad;
}

// Text of every kind around ASCII (control bytes whose swap takes two bytes,
// the nul, surrogate-making letters next to quotes) gives what swapping its
// units one by one gives.
TEST(Jiujitsu, TextTeachesAsItsUnitsDo)
{
    const std::string texts[] = {
        std::string("\0\x01\x07\x08\x7F", 5),
        "{\"n\":\"\xC3\x98\xC3\x9C\"}",
        "\xC3\x9C\"\xC3\x98",
        "a\xF0\x9F\x98\x80" "b\xE4\xB8\xAD",
        "\xED\xB0\x80x\xED\xA0\x80",
    };
    for (const auto& text : texts)
        EXPECT_EQ(Jiujitsu::Teach(std::string_view(text)),
                  Jiujitsu::FromUnits(Jiujitsu::Teach(std::u16string_view(Jiujitsu::ToUnits(text)))))
            << text;
}
