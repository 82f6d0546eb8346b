/*
 * Checks the content hash, the CRC and the path rules against known values and tables of good and
 * bad input. Hash texts and bundle paths can both end up in file paths, so the tests insist that
 * malformed ones are refused and not repaired.
 */
#include <gtest/gtest.h>

#include "platform/content/ContentHash.h"
#include "platform/content/ContentPath.h"

using namespace Engine;

namespace
{

std::vector<uint8_t> Bytes(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace

TEST(ContentHash, IsTheFirst128BitsOfSha256AsLowercaseHex)
{
    // SHA-256("abc") = ba7816bf8f01cfea414140de5dae2223 b00361a396177a9cb410ff61f20015ad
    EXPECT_EQ(Hash128::Of(Bytes("abc")).ToText(), "ba7816bf8f01cfea414140de5dae2223");
    // Parsing accepts upper case, but the text form is always lower case, so equal hashes have
    // equal texts.
    auto parsed = Hash128::Parse("BA7816BF8F01CFEA414140DE5DAE2223");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, Hash128::Of(Bytes("abc")));
    EXPECT_EQ(parsed->ToText(), "ba7816bf8f01cfea414140de5dae2223");

    // The second and third are one digit too short and one too long; the fourth has the right
    // length but starts with a letter outside hexadecimal.
    for (const char* bad : {"", "ba7816bf8f01cfea414140de5dae222", "ba7816bf8f01cfea414140de5dae22230",
                            "gadd87090bee878f83528304672d6106", "../../../../../../../../etc/passw"})
        EXPECT_FALSE(Hash128::Parse(bad)) << bad;
    // A default hash is the unset state and can be told apart from a real one.
    EXPECT_FALSE(Hash128().IsValid());
}

TEST(ContentHash, Crc32IsZlibs)
{
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
    auto whole = Bytes("123456789");
    // The CRC of "1234" is passed as the start value for "56789", so data can be summed in pieces
    // with the same result as in one go.
    EXPECT_EQ(Crc32(std::span(whole).subspan(4), Crc32(std::span(whole).first(4))), 0xCBF43926u);
}

TEST(ContentPath, OnlyRelativePathsThatStayInsideAreSafe)
{
    struct Case
    {
        const char* path;
        bool safe;
    };
    // Only a segment that is exactly ".." climbs, so "..x/y.." is accepted. "a/.." is refused
    // although it would stay inside: paths are judged as written, not simplified first.
    const Case cases[] = {
        {"Maelon/Data/Misc/LocalizationSettings.json", true},
        {"a", true},
        {"a/b.c.d", true},
        {"..x/y..", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"./a", false},
        {"a//b", false},
        {"a/", false},
        {"a\\..\\b", false},
        {"C:/x", false},
        {"a\nb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentPath::IsSafe(c.path), c.safe) << c.path;
    // The length is given because a view made from the bare literal would stop at the null and see
    // just "a", which is accepted.
    EXPECT_FALSE(ContentPath::IsSafe(std::string_view("a\0b", 3)));
    EXPECT_TRUE(ContentPath::IsSafeSegment("settings"));
    EXPECT_FALSE(ContentPath::IsSafeSegment("a/b"));
    EXPECT_FALSE(ContentPath::IsSafeSegment(".."));
    EXPECT_FALSE(ContentPath::Resolve("/root", "../x"));
    EXPECT_EQ(ContentPath::Extension("a.b/c.json"), ".json");
    // A dot in a folder name does not count as the start of an extension.
    EXPECT_EQ(ContentPath::Extension("a.b/c"), "");
}
