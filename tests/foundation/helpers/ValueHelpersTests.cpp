/*
 * Covers the small value helpers for vectors, rectangles, bounds, colours, layers, arrays, lists
 * and shuffling. A theme running through the tests is whether a helper changes its argument or
 * returns a changed copy: collection versions such as Add edit in place and return the same vector
 * for chaining, while single-value versions leave their argument alone. Other checks fix the
 * result for empty input or no match. The layer test edits the shared engine layer table, so it
 * resets it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/helpers/ArraysHelpers.h"
#include "foundation/helpers/BoundsHelper.h"
#include "foundation/helpers/ColorHelper.h"
#include "foundation/helpers/FormatError.h"
#include "foundation/helpers/LayerHelper.h"
#include "foundation/helpers/ListHelper.h"
#include "foundation/helpers/RandomHelper.h"
#include "foundation/helpers/RectHelper.h"
#include "foundation/helpers/StringArrayHelper.h"
#include "foundation/helpers/VectorHelper.h"
#include "platform/Layers.h"

using namespace Engine;
using namespace Kelvo;

TEST(VectorHelper, PointSets)
{
    const float big = std::numeric_limits<float>::max();
    std::vector<Vector2> none2;
    std::vector<Vector3> none3;
    // An empty set leaves the search's starting values in place: Min gives the largest float and
    // Max the lowest. Size subtracts them, and -max - max overflows to negative infinity, so
    // callers have to check for emptiness first.
    EXPECT_EQ(VectorHelper::Min(none2).x, big);
    EXPECT_EQ(VectorHelper::Max(none2).y, -big);
    EXPECT_EQ(VectorHelper::Size(none3).z, -std::numeric_limits<float>::infinity());

    std::vector<Vector3> pts{{1, 5, -2}, {4, 1, 0}, {4, 5, 2}};
    EXPECT_EQ(VectorHelper::Min(pts), Vector3(1, 1, -2));
    EXPECT_EQ(VectorHelper::Max(pts), Vector3(4, 5, 2));
    EXPECT_EQ(VectorHelper::Size(pts), Vector3(3, 4, 4));
    // Distance is the length of the open path through the points in order. The steps are (3,-4,2)
    // and (0,4,2), so the squared lengths are 29 and 20; there is no closing step back to the
    // start.
    EXPECT_FLOAT_EQ(VectorHelper::Distance(pts), std::sqrt(29.0f) + std::sqrt(20.0f));
    EXPECT_EQ(VectorHelper::Distance(std::vector<Vector3>{{3, 3, 3}}), 0.0f);

    EXPECT_EQ(VectorHelper::IndexOf(pts, Vector3(4, 1, 0.000001f)), 1); // squared distance 1e-12
    EXPECT_EQ(VectorHelper::IndexOf(pts, Vector3(4, 1, 0.001f)), -1);
    // ToXZArray converts either way depending on its argument: Vector3 loses y, and Vector2 gets y
    // = 0, so a round trip does not bring the heights back.
    std::vector<Vector2> flat = VectorHelper::ToXZArray(pts);
    EXPECT_EQ(flat[0], Vector2(1, -2));
    EXPECT_EQ(VectorHelper::IndexOf(flat, Vector2(4, 2)), 2);
    EXPECT_EQ(VectorHelper::ToXZArray(flat)[0], Vector3(1, 0, -2));

    EXPECT_TRUE(VectorHelper::IsBetween({1, 1, 1}, {2, 0, 2}, {0, 2, 0})); // either order
    EXPECT_FALSE(VectorHelper::IsBetween({1, 3, 1}, {2, 0, 2}, {0, 2, 0}));
    EXPECT_TRUE(VectorHelper::IsZero({0, -0.0f, 0}));
    // The zero test is exact. Squaring 1e-30 in float would underflow to 0, so a check by squared
    // length would wrongly pass here.
    EXPECT_FALSE(VectorHelper::IsZero({0, 1e-30f, 0}));
}

TEST(VectorHelper, CopiesAndInPlaceChanges)
{
    std::vector<Vector3> pts{{1, 2, 3}, {4, 5, 6}};
    std::vector<Vector3>& same = VectorHelper::Add(pts, {1, 1, 1});
    EXPECT_EQ(&same, &pts);
    EXPECT_EQ(pts[1], Vector3(5, 6, 7));
    // SetX returns the vector it changed, so SetY works on the same elements. After the Add above,
    // the first point goes from (2,3,4) to (0,9,4).
    VectorHelper::SetY(VectorHelper::SetX(pts, 0), 9);
    EXPECT_EQ(pts[0], Vector3(0, 9, 4));

    Vector3 v(1, 2, 3);
    EXPECT_EQ(VectorHelper::SetXZ(v, 7, 8), Vector3(7, 2, 8));
    EXPECT_EQ(VectorHelper::SetXY(v, 7, 8), Vector3(7, 8, 3));
    EXPECT_EQ(VectorHelper::AddZ(v, 1), Vector3(1, 2, 4));
    EXPECT_EQ(v, Vector3(1, 2, 3)); // arguments are left alone
    EXPECT_EQ(VectorHelper::AddY(Vector2(1, 2), 3), Vector2(1, 5));
    // Conversion cuts toward zero instead of rounding down, so -1.9 becomes -1.
    EXPECT_EQ(VectorHelper::ToVector3Int({1.9f, -1.9f, 0.5f}), Vector3Int(1, -1, 0));
    EXPECT_EQ(VectorHelper::ToVector3XZ({1, 2}), Vector3(1, 0, 2));
    EXPECT_EQ(VectorHelper::Vector2FromXZ({1, 2, 3}), Vector2(1, 3));

    EXPECT_EQ(RectHelper::SetX(Rect(1, 2, 3, 4), 10), Rect(10, 2, 3, 4));
    EXPECT_EQ(RectHelper::AddY(Rect(1, 2, 3, 4), 10), Rect(1, 12, 3, 4));
    EXPECT_EQ(RectHelper::SetHeight(Rect(1, 2, 3, 4), 10), Rect(1, 2, 3, 10));

    // The bounds are given as centre and half size. Right, up and forward are the positive x, y
    // and z sides.
    Bounds b{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(BoundsHelper::CornerUpLeftBack(b), Vector3(-1, 2, -3));
    EXPECT_EQ(BoundsHelper::CornerDownRightForward(b), Vector3(1, -2, 3));
    EXPECT_EQ(BoundsHelper::CornerUpRightForward(b), b.Max());
    EXPECT_EQ(BoundsHelper::CornerDownLeftBack(b), b.Min());
}

TEST(ColorHelper, HexTextBothWays)
{
    EXPECT_EQ(ColorHelper::ToHex(Color(1, 0.5f, 0, 1)), "#FF8000FF"); // 127.5 goes to the even 128
    EXPECT_EQ(ColorHelper::ToHex(Color::White()), "#FFFFFFFF");
    // Channels are clamped to 0..1 before scaling: 2 becomes FF, -1 becomes 00, and 0.2 * 255 = 51
    // is 33.
    EXPECT_EQ(ColorHelper::ToHex(Color(2, -1, 0.2f, 0)), "#FF003300");

    const Color orange(1, 128 / 255.0f, 0, 1);
    // Either prefix, both in a row or none is accepted, and letter case does not matter.
    for (const char* text : {"#FF8000", "0xFF8000", "FF8000FF", "ff8000", "#0xFF8000"})
        EXPECT_EQ(ColorHelper::ToColor(text), orange) << text;
    EXPECT_EQ(ColorHelper::ToColor("FF800080").a, 128 / 255.0f);
    EXPECT_EQ(ColorHelper::ToColor("FF8000F").a, 1.0f); // alpha only with exactly eight digits
    // These channels are the whole bytes 51, 102, 153 and 204, so no precision is lost through the
    // text.
    EXPECT_EQ(ColorHelper::ToColor(ColorHelper::ToHex(Color(0.2f, 0.4f, 0.6f, 0.8f))),
              Color(0.2f, 0.4f, 0.6f, 0.8f));

    // After the prefix at least six hex digits are required. "FF-000" makes sure that a minus sign
    // inside a digit pair is not taken as part of a number.
    for (const char* bad : {"#FF80", "", "0x", "GG8000", "FF-000"})
        EXPECT_THROW(ColorHelper::ToColor(bad), FormatError) << bad;
    EXPECT_EQ(ColorHelper::SetA(orange, 0.5f).a, 0.5f);
}

TEST(LayerHelper, NamesAndEngineIndices)
{
    Engine::Layers::Reset();
    EXPECT_EQ(LayerHelper::Name(Kelvo::Layers::Rocket), "Rocket");
    EXPECT_EQ(LayerHelper::Name(Kelvo::Layers::SkillCastBlocking), "SkillCastBlocking");
    // A number that matches no enumerator has no name, and Int reports it as -1.
    EXPECT_EQ(LayerHelper::Name(static_cast<Kelvo::Layers>(5)), std::nullopt);
    EXPECT_EQ(LayerHelper::Name(static_cast<Kelvo::Layers>(-1)), std::nullopt);
    EXPECT_EQ(LayerHelper::Int(Kelvo::Layers::Monster), Engine::Layers::NameToLayer("Monster"));
    EXPECT_GE(LayerHelper::Int(Kelvo::Layers::LaneSkillTargeting), 0);
    EXPECT_EQ(LayerHelper::Int(static_cast<Kelvo::Layers>(9)), -1);
    // Blanking the engine's name makes the index -1, which shows that Int looks the layer up by
    // name at call time and does not return a remembered number.
    Engine::Layers::SetName(Engine::Layers::NameToLayer("Rocket"), "");
    EXPECT_EQ(LayerHelper::Int(Kelvo::Layers::Rocket), -1);
    Engine::Layers::Reset();
}

namespace
{

// The values differ from any position in the test's list, so IndexOf cannot pass by returning the
// enumerator's value.
enum class Lane
{
    A = 1,
    B = 2,
    C = 4,
};

// A minimal type with a name member, which is what IndexOfName compares.
struct Clip
{
    std::string name;
};

} // namespace

TEST(ArraysHelpers, LookupsAndCopies)
{
    std::vector<Lane> lanes{Lane::C, Lane::A, Lane::C};
    // With duplicates the first position wins.
    EXPECT_EQ(ArraysHelpers::IndexOf(lanes, Lane::C), 0);
    EXPECT_EQ(ArraysHelpers::IndexOf(lanes, Lane::B), -1);
    std::vector<Clip> clips{{"idle"}, {"attack"}};
    EXPECT_EQ(ArraysHelpers::IndexOfName(std::span<const Clip>(clips), "attack"), 1);
    EXPECT_EQ(ArraysHelpers::IndexOfName(std::span<const Clip>(clips), "Attack"), -1);
    std::vector<int32_t> numbers{3, 8, 12};
    EXPECT_EQ(ArraysHelpers::Find(numbers, [](int32_t n) { return n > 5; }), 8);
    // No match gives the element type's default value, which cannot be told apart from a found 0.
    EXPECT_EQ(ArraysHelpers::Find(numbers, [](int32_t n) { return n > 50; }), 0);

    std::vector<int32_t> copy = ArraysHelpers::AddAllAsNew(numbers, 1);
    EXPECT_EQ(copy, (std::vector<int32_t>{4, 9, 13}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{3, 8, 12}));
    EXPECT_EQ(&ArraysHelpers::AddAll(numbers, -3), &numbers);
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 5, 9}));

    EXPECT_EQ(ArraysHelpers::Stringify(std::vector<int32_t>{-1, 20}), "-1,20");
    EXPECT_EQ(ArraysHelpers::Stringify(std::vector<int32_t>{}), "");
    // Inner lists are joined in order, and an empty one adds no element.
    EXPECT_EQ(ArraysHelpers::Join<std::string>({{"a", "b"}, {"c"}, {}, {"d", "e"}}),
              (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    std::vector<std::string> texts{"x", "", "X"};
    EXPECT_EQ(StringArrayHelper::IndexOf(texts, "X"), 2);
    EXPECT_EQ(StringArrayHelper::IndexOf(texts, "y"), -1);
    std::vector<std::optional<std::string>> maybe{"a", std::nullopt, ""};
    // A missing text and an empty text are different values, so each finds its own position.
    EXPECT_EQ(StringArrayHelper::IndexOf(maybe, std::nullopt), 1);
    EXPECT_EQ(StringArrayHelper::IndexOf(maybe, std::string("")), 2);
}

TEST(ListHelper, CountIterateAppend)
{
    std::vector<int32_t> list{1, 2, 3, 4};
    EXPECT_EQ(ListHelper::FindCount(list, [](int32_t n) { return n % 2 == 0; }), 2);

    // The count is read anew each step: elements added during the walk are visited.
    std::vector<int32_t> seen;
    ListHelper::Iterate(list,
                        [&](int32_t n)
                        {
                            seen.push_back(n);
                            // The push may reallocate the list, so Iterate must not hold an
                            // iterator across the callback. Taking n by value keeps it valid here.
                            // The added 5 is not 2, so the walk ends.
                            if (n == 2)
                                list.push_back(5);
                        });
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5}));

    std::vector<int32_t> extra{7, 8};
    ListHelper::AppendArrayToList(list, &extra);
    ListHelper::AppendArrayToList<int32_t>(list, nullptr);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8}));
}

TEST(RandomHelper, ShuffleDrawsFromTheGivenGenerator)
{
    // The test keeps a handle on the source it gives to the generator, so it can count the draws.
    auto source = std::make_shared<SequenceSource>(std::vector<uint32_t>{0u});
    RandomGenerator rng(source);
    std::vector<char> empty, one{'a'};
    RandomHelper::Shuffle(rng, empty);
    RandomHelper::Shuffle(rng, one);
    // Lists of zero or one element consume no random numbers, so shuffling them does not shift the
    // sequence for later users of the generator.
    EXPECT_EQ(source->Draws(), 0u);
    EXPECT_EQ(one, std::vector<char>{'a'});

    // Always drawing 0: swap(3, 0), swap(2, 0), swap(1, 0).
    std::vector<char> four{'a', 'b', 'c', 'd'};
    RandomHelper::Shuffle(rng, four);
    // Step by step: abcd, dbca, cbda, bcda. Four elements take three draws.
    EXPECT_EQ(four, (std::vector<char>{'b', 'c', 'd', 'a'}));
    EXPECT_EQ(source->Draws(), 3u);

    // The same seed gives the same order.
    std::vector<int32_t> x{1, 2, 3, 4, 5, 6, 7, 8}, y = x;
    RandomGenerator r1(77), r2(77);
    RandomHelper::Shuffle(r1, x);
    RandomHelper::Shuffle(r2, y);
    EXPECT_EQ(x, y);
}
