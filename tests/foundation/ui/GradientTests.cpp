/*
 * Checks the vertex colours that UIGradientEffect writes into a UI mesh. The effect splits the
 * rectangle into two triangles along the diagonal from top left to bottom right, works out a
 * point's weights within its triangle, and mixes the three corner colours by them, times the
 * graphic's colour. Tests either rebuild the image's own mesh or send a single vertex through
 * OnMeshModify. The weight functions and the GradientItem presets are also checked on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "foundation/ui/GradientItem.h"
#include "foundation/ui/UIGradientEffect.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Color32.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;
using Kelvo::UI::GradientItem;
using Kelvo::UI::UIGradientEffect;

namespace
{

// Four different colours, so a swapped corner shows up. The last has half alpha, so that channel
// is checked too.
const Color TL{1.0f, 0.0f, 0.0f, 1.0f};
const Color TR{0.0f, 1.0f, 0.0f, 1.0f};
const Color BL{0.0f, 0.0f, 1.0f, 1.0f};
const Color BR{1.0f, 1.0f, 1.0f, 0.5f};

// A 100 x 100 image (rectangle -50..50 on both axes) with the effect beside it.
struct GradientFixture : ::testing::Test
{
    // The members are initialised in this order and each needs the one before: the runtime holds
    // the object, which then receives the image and the effect.
    Runtime runtime;
    RectTransform* rect = RectTransform::Create("Image");
    Image* image = rect->GetObject()->AddComponent<Image>();
    UIGradientEffect* effect = rect->GetObject()->AddComponent<UIGradientEffect>();
    GradientFixture() { effect->target = image; }

    static Color32 At(const VertexHelper& vh, int i) { return vh.Vertices()[static_cast<size_t>(i)].color; }
    // One vertex at (x, y) in `colour`, run through the effect.
    Color32 Recolour(float x, float y, Color32 colour = {9, 9, 9, 9})
    {
        VertexHelper vh;
        vh.AddVert({x, y, 0}, colour, {0, 0});
        effect->OnMeshModify(vh);
        return At(vh, 0);
    }
};

} // namespace

TEST_F(GradientFixture, AllWhiteCornersAndGraphicMakeEveryVertexWhite)
{
    const Color32 white{255, 255, 255, 255};
    // The point (80, 120) gets weights outside 0 to 1, but they still add up to one, so four equal
    // corners give the same white there. The vertex's own colour is replaced, not mixed in.
    for (auto p : {Vector2(-50, -50), Vector2(0, 0), Vector2(30, -10), Vector2(80, 120)}) // outside too
        EXPECT_EQ(Recolour(p.x, p.y, {10, 20, 30, 40}), white);
}

TEST_F(GradientFixture, CornerVertexTakesItsCornerTimesTheGraphicColour)
{
    const Color tint{0.5f, 1.0f, 1.0f, 1.0f};
    image->SetColor(tint);
    effect->SetItem(TL, TR, BL, BR); // the top pair first
    // The image's quad: lower-left, upper-left, upper-right, lower-right.
    const VertexHelper& mesh = image->Mesh();
    ASSERT_EQ(mesh.CurrentVertCount(), 4);
    // The tint halves red alone: the top-left (1, 0, 0, 1) becomes (0.5, 0, 0, 1), while the blue
    // bottom-left stays as it is.
    EXPECT_EQ(At(mesh, 0), Color32::FromColor(BL * tint));
    EXPECT_EQ(At(mesh, 1), Color32::FromColor(TL * tint));
    EXPECT_EQ(At(mesh, 2), Color32::FromColor(TR * tint));
    EXPECT_EQ(At(mesh, 3), Color32::FromColor(BR * tint));
}

TEST_F(GradientFixture, CentreOfASquareIsTheMeanOfTopLeftAndBottomRight)
{
    effect->SetItem(TL, TR, BL, BR);
    // The centre lies exactly on the diagonal and counts as left. Both diagonal corners weigh one
    // half there and the third corner nothing, which gives (1, 0.5, 0.5, 0.75).
    EXPECT_TRUE(effect->leftTriangle({0, 0, 0}));
    EXPECT_EQ(Recolour(0, 0), Color32::FromColor((TL + BR) * 0.5f));
    // Just past the diagonal the right triangle, with the top-right corner, takes over.
    EXPECT_FALSE(effect->leftTriangle({1, 1, 0}));
    EXPECT_EQ(Recolour(50, 50), Color32::FromColor(TR));
}

TEST_F(GradientFixture, TopAndBottomColoursBlendVertically)
{
    // Building the mesh clears the dirty flag, so the flag seen after SetItem can only come from
    // SetItem.
    image->Mesh();
    EXPECT_FALSE(image->VerticesDirty());
    effect->SetItem(Color::Red(), Color::Blue());
    EXPECT_TRUE(image->VerticesDirty()); // the graphic rebuilds with the new colours
    const VertexHelper& mesh = image->Mesh();
    const Color32 red{255, 0, 0, 255};
    const Color32 blue{0, 0, 255, 255};
    EXPECT_EQ(At(mesh, 0), blue);
    EXPECT_EQ(At(mesh, 1), red);
    EXPECT_EQ(At(mesh, 2), red);
    EXPECT_EQ(At(mesh, 3), blue);
    // Halfway up, each colour contributes 127.5, which rounds to 128. Both edges are tested
    // because the left and right points fall in different triangles.
    EXPECT_EQ(Recolour(-50, 0), Color32(128, 0, 128, 255));
    EXPECT_EQ(Recolour(50, 0), Color32(128, 0, 128, 255));
    // At y = 25 the point is 75 of 100 units up: red is 0.75 x 255 = 191.25, stored as 191, and
    // blue is 63.75, stored as 64.
    EXPECT_EQ(Recolour(0, 25), Color32(191, 0, 64, 255));

    effect->SetItem(GradientItem(Color::Green(), Color::Black()));
    EXPECT_EQ(At(image->Mesh(), 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(image->Mesh(), 0), Color32(0, 0, 0, 255));
}

TEST_F(GradientFixture, RectangleWithoutAreaGivesCornerColoursNotNaN)
{
    // With no width both triangles have zero area, and dividing by it would give NaN. The left and
    // right corners coincide here, and the left one's colour is used.
    rect->SetSizeDelta({0, 100});
    effect->SetItem(TL, TR, BL, BR);
    EXPECT_EQ(Recolour(0, -50), Color32::FromColor(BL));
    // Three points on one line have no area either, so the first corner takes the full weight
    // wherever the point is.
    Vector3 w = UIGradientEffect::calcFactorsV2({0, 0}, {0, 1}, {0, 2}, {5, 5});
    EXPECT_EQ(w, Vector3(1, 0, 0));
}

TEST(GradientWeights, BothFormsAgreeAndExtrapolateOutsideTheTriangle)
{
    Vector2 a{0, 0}, b{0, 10}, c{10, 0};
    for (Vector2 p : {Vector2(0, 0), Vector2(2, 3), Vector2(5, 5), Vector2(20, -5)})
    {
        Vector3 v2 = UIGradientEffect::calcFactorsV2(a, b, c, p);
        Vector3 v1 = UIGradientEffect::calcFactorsV1(a, b, c, p);
        // The two forms return the same weights in a different order. For (2, 3) they are a = 0.5,
        // b = 0.3 and c = 0.2, so V2 gives (0.5, 0.3, 0.2) and V1 (0.3, 0.2, 0.5).
        EXPECT_NEAR(v2.x, v1.z, 1e-5f); // weight of a
        EXPECT_NEAR(v2.y, v1.x, 1e-5f); // weight of b
        EXPECT_NEAR(v2.z, v1.y, 1e-5f); // weight of c
    }
    // Weights aren't clamped: at x = 20, twice the distance to c, its weight is 2 and the other
    // two are -0.5 each.
    Vector3 outside = UIGradientEffect::calcFactorsV2(a, b, c, {20, -5});
    EXPECT_GT(outside.z, 1.0f);
}

TEST(GradientItemPresets, ConvertFromEightBitChannelsAndRandomPicksEach)
{
    const GradientItem& d = GradientItem::Default();
    // Compares addresses: the default is the first preset itself, not a copy with equal values.
    EXPECT_EQ(&d, &GradientItem::rand_colors()[0]);
    EXPECT_FLOAT_EQ(d.bottom_left.g, 144.0f / 255.0f);
    EXPECT_FLOAT_EQ(d.top_right.r, 69.0f / 255.0f);
    EXPECT_FLOAT_EQ(GradientItem::rand_colors()[1].bottom_right.g, 126.0f / 255.0f);
    EXPECT_FLOAT_EQ(GradientItem::rand_colors()[2].top_left.b, 102.0f / 255.0f);
    EXPECT_FLOAT_EQ(GradientItem::rand_colors()[3].bottom_left.a, 1.0f);

    GradientItem two(Color::Red(), Color::Blue());
    EXPECT_EQ(two.top_right, Color::Red());
    EXPECT_EQ(two.bottom_left, Color::Blue());
    EXPECT_EQ(GradientItem().top_left, Color::Clear());

    // A fixed seed makes the 200 draws repeatable. The green of the top-left corner differs
    // between the four presets, so four distinct values mean that each was picked.
    Engine::Random::InitState(7);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(GradientItem::Random().top_left.g);
    EXPECT_EQ(seen.size(), 4u);
    // The random source is shared by the whole process, so later tests shouldn't continue from
    // this seed.
    Engine::Random::ResetSource();
}
