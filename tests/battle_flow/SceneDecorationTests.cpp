// Scene decoration: the strip mesh generator, the texture animators and the
// rotators, alone and in the battle scene.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "battle/flow/decoration/HeightMeshGenerator.h"
#include "battle/flow/decoration/MaterialAnimators.h"
#include "battle/flow/decoration/Rotators.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace
{

using Engine::Vector2;
using Engine::Vector3;

// Two rotations turn the forward and up axes to the same directions.
::testing::AssertionResult SameTurn(Engine::Quaternion a, Engine::Quaternion b)
{
    // Two directions that are not parallel fix a rotation, whereas one axis alone would miss a
    // spin around itself. Comparing turned vectors also treats a quaternion and its negative as
    // equal, which they are as rotations.
    for (Vector3 axis : {Vector3(0, 0, 1), Vector3(0, 1, 0)})
        if ((a * axis - b * axis).Magnitude() > 1e-4f)
            return ::testing::AssertionFailure() << "they turn (" << axis.x << ", " << axis.y << ", " << axis.z
                                                 << ") differently";
    return ::testing::AssertionSuccess();
}

// Vertices a test plants to see whether an update rewrote them.
const Vector3 Planted(-7, -7, -7);

TEST(SceneDecoration, AStripIsCutIntoUnitQuadsWithAShortenedTexturedLastOne)
{
    struct Case
    {
        float length;
        size_t quads;
        float lastZ, lastV;
    };
    // The quad count is the length rounded up. For 2.25 that is 3 quads, the last reaching from z
    // 2 to 2.25 with its texture cut at 0.25. A whole length such as 3 ends on a full quad and
    // adds no empty fourth one.
    for (const Case& c : std::vector<Case>{{2.25f, 3, 2.25f, 0.25f}, {3, 3, 3, 1}, {0.5f, 1, 0.5f, 0.5f}, {1, 1, 1, 1}})
    {
        HeightMeshGenerator::Generator gen;
        Engine::Mesh mesh;
        gen.Update(c.length, &mesh);
        const std::string at = "length " + Engine::ToText(c.length);
        // Neighbouring quads share no vertices, because the texture coordinate starts again at 0
        // in each. The size checks are fatal since the indexing below relies on them.
        ASSERT_EQ(mesh.Vertices().size(), 4 * c.quads) << at;
        ASSERT_EQ(mesh.UVs().size(), 4 * c.quads) << at;
        ASSERT_EQ(mesh.Triangles().size(), 6 * c.quads) << at;
        // First vertex of the last quad: with 3 quads it is 8, and that quad starts at z 2.
        const size_t last = 4 * (c.quads - 1);
        const float lastStart = float(c.quads - 1);
        EXPECT_EQ(mesh.Vertices()[last], Vector3(0, 0, lastStart)) << at;
        EXPECT_EQ(mesh.Vertices()[last + 1], Vector3(1, 0, lastStart)) << at;
        // Within a quad the near edge comes first and the far edge second, each from x 0 to x 1.
        EXPECT_EQ(mesh.Vertices()[last + 2], Vector3(0, 0, c.lastZ)) << at;
        EXPECT_EQ(mesh.Vertices()[last + 3], Vector3(1, 0, c.lastZ)) << at;
        EXPECT_EQ(mesh.UVs()[last], Vector2(0, 0)) << at;
        EXPECT_EQ(mesh.UVs()[last + 3], Vector2(1, c.lastV)) << at;
        // Two triangles a quad: (1, 0, 2) and (1, 2, 3) from the quad's first vertex.
        const int32_t base = int32_t(last);
        // For 3 quads the base is 8, so the last six indices are 9, 8, 10 and 9, 10, 11.
        EXPECT_EQ(std::vector<int32_t>(mesh.Triangles().end() - 6, mesh.Triangles().end()),
                  (std::vector<int32_t>{base + 1, base, base + 2, base + 1, base + 2, base + 3}))
            << at;
        // With a single quad, vertex 2 belongs to the shortened last one and need not lie at z 1.
        if (c.quads > 1)
        {
            EXPECT_EQ(mesh.Vertices()[2], Vector3(0, 0, 1)) << at << ": a full quad ends a unit on";
        }
    }
}

TEST(SceneDecoration, ANewLengthRewritesFromTheFormerLastQuadOnAndTheSameLengthTouchesNothing)
{
    HeightMeshGenerator::Generator gen;
    Engine::Mesh mesh;
    gen.Update(2.25f, &mesh);
    // Write count after the first build, the baseline for telling a skipped update from a real
    // one.
    const int64_t writes = mesh.Writes();
    gen.Update(2.25f, &mesh);
    EXPECT_EQ(mesh.Writes(), writes);

    // 2.25 to 2.5: the same 12 vertices, rewritten from vertex 6 (4 x 3 - 6) on.
    gen.vertices[5] = gen.vertices[6] = Planted;
    // The marks sit in the generator's own list, not in the mesh. The one at 5 must survive and
    // reach the mesh, the one at 6 must be computed again.
    gen.Update(2.5f, &mesh);
    ASSERT_EQ(mesh.Vertices().size(), 12u);
    EXPECT_EQ(mesh.Vertices()[5], Planted);
    // Vertex 6 is a far corner of the second quad (4 to 7), so its proper place is z 2, where the
    // third quad begins.
    EXPECT_EQ(mesh.Vertices()[6], Vector3(0, 0, 2));
    EXPECT_EQ(mesh.Vertices()[11], Vector3(1, 0, 2.5f));
    EXPECT_EQ(mesh.UVs()[11], Vector2(1, 0.5f));
    EXPECT_GT(mesh.Writes(), writes);

    // 2.5 to 4.5: quads 3 and 4 appended, again rewritten from vertex 6 on.
    gen.vertices[6] = Planted;
    gen.Update(4.5f, &mesh);
    // 4.5 units make 5 quads, with 4 vertices and 6 indices each.
    ASSERT_EQ(mesh.Vertices().size(), 20u);
    ASSERT_EQ(mesh.Triangles().size(), 30u);
    // Still the mark planted before the previous update, so neither update has touched anything
    // below vertex 6.
    EXPECT_EQ(mesh.Vertices()[5], Planted);
    EXPECT_EQ(mesh.Vertices()[6], Vector3(0, 0, 2));
    // This corner lay at z 2.5 while the third quad was the short one; without rewriting the old
    // last quad, a gap would stay before the fourth.
    EXPECT_EQ(mesh.Vertices()[10], Vector3(0, 0, 3)) << "the former short quad is a full one now";
    EXPECT_EQ(mesh.UVs()[11], Vector2(1, 1));
    EXPECT_EQ(mesh.Vertices()[19], Vector3(1, 0, 4.5f));
    // The fifth quad starts at vertex 16, and its last index is 16 + 3.
    EXPECT_EQ(mesh.Triangles()[29], 19);

    // Down to 0, and below it (taken as 0): an empty mesh.
    gen.Update(0, &mesh);
    EXPECT_TRUE(mesh.Vertices().empty() && mesh.UVs().empty() && mesh.Triangles().empty());
    // Builds a strip again first, so that the negative length has something to empty.
    gen.Update(1.5f, &mesh);
    gen.Update(-3, &mesh);
    EXPECT_TRUE(mesh.Vertices().empty() && mesh.Triangles().empty());
    EXPECT_EQ(gen.lastQuads, 0);
}

// Runs the components in a bare runtime without a battle, with the log captured so that tests can
// check for errors.
struct SceneDecorationFrames : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    void SetUp() override { runtime.Start(); }
    void Seconds(double seconds, double step = 1.0 / 60)
    {
        // Rounds to the nearest whole number of steps, because the division can fall just short of
        // it: half a second at 1/60 has to be 30 steps, not 29.
        for (int i = 0, n = int(std::lround(seconds / step)); i < n; ++i)
            runtime.Step(step);
    }
};

TEST_F(SceneDecorationFrames, TheGeneratorRunsOnItsFlagsAndClearStartsTheNextStripFromEmptyLists)
{
    Engine::Object* strip = runtime.CreateObject("Strip");
    auto* filter = strip->AddComponent<Engine::MeshFilter>();
    filter->SetSharedMesh(std::make_shared<Engine::Mesh>("strip"));
    auto* generator = strip->AddComponent<HeightMeshGenerator>();
    generator->height = 2.25f;
    runtime.Step(0.1);
    // The component is active and has a height, yet the mesh stays unwritten until one of its
    // flags is set.
    EXPECT_EQ(filter->SharedMesh()->Writes(), 0) << "nothing asked";

    generator->generate = true;
    runtime.Step(0.1);
    // The flag is a one-time request: the component takes it back after building.
    EXPECT_FALSE(generator->generate);
    EXPECT_EQ(filter->SharedMesh()->Vertices().size(), 12u);
    const int64_t writes = filter->SharedMesh()->Writes();

    // With this flag the strip follows the height without further requests, but an unchanged
    // length still causes no write.
    generator->continuous = true;
    runtime.Step(0.1);
    EXPECT_EQ(filter->SharedMesh()->Writes(), writes) << "the same length again";
    generator->height = 1;
    runtime.Step(0.1);
    EXPECT_EQ(filter->SharedMesh()->Vertices().size(), 4u);

    // Switched off before the clear, so that the next step shows the effect of the clear alone.
    generator->continuous = false;
    generator->clear = true;
    runtime.Step(0.1);
    EXPECT_EQ(generator->gen, nullptr);
    EXPECT_FALSE(generator->clear);
    generator->generate = true;
    runtime.Step(0.1);
    // The clear left no generator, so this one was made by the new request and knows only the
    // length 1.
    EXPECT_EQ(generator->gen->lastLength, 1);
    EXPECT_EQ(filter->SharedMesh()->Vertices().size(), 4u);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SceneDecorationFrames, AFlipBookCyclesOnScaledTimeAndWithoutFramesSaysSoOnce)
{
    const int32_t mainTex = Engine::Shader::PropertyToID("_MainTex");
    auto* book = runtime.CreateObject("Fire")->AddComponent<MaterialFrameAnimator>();
    book->mat = "fire_book";
    book->mat_field_name = "_MainTex";
    for (int i = 0; i < 10; ++i)
        book->frames.push_back("fire_" + std::to_string(i));
    // Looked up by the name given to the animator, so this is the material whose texture it
    // changes.
    const auto material = Engine::Material::Shared("fire_book");
    std::vector<std::string> shown;
    auto record = [&] { shown.push_back(material->GetTexture(mainTex) ? material->GetTexture(mainTex)->name : "none"); };
    // 30 frames a second: a new frame every other 1/60 s step (read half-way
    // through each), the ten once a third of a second.
    for (int step = 0; step < 23; ++step)
    {
        runtime.Step(1.0 / 60);
        // Reads at steps 2, 4 and so on up to 22, which gives eleven names: fire_1 to fire_9, then
        // the wrap to fire_0 and fire_1.
        if (step >= 2 && step % 2 == 0) record();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"fire_1", "fire_2", "fire_3", "fire_4", "fire_5", "fire_6", "fire_7",
                                               "fire_8", "fire_9", "fire_0", "fire_1"}));
    Engine::Time::SetTimeScale(0);
    // Thirty steps still run here, but at time scale 0 they add no scaled time; on real time the
    // book would have gone through fifteen frames.
    Seconds(0.5);
    EXPECT_EQ(material->GetTexture(mainTex)->name, "fire_1") << "a paused battle holds the frame";
    // The time scale is global, and the second book below needs it running again.
    Engine::Time::SetTimeScale(1);

    auto* empty = runtime.CreateObject("Smoke")->AddComponent<MaterialFrameAnimator>();
    empty->mat = "smoke_book";
    Seconds(0.5);
    // Thirty steps without frames must leave a single message. The whole error list is compared,
    // so this also shows that the first book logged nothing.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{Engine::Format(MaterialFrameAnimator::NoFramesText, "Smoke")});
    EXPECT_EQ(Engine::Material::Shared("smoke_book")->GetTexture(mainTex), nullptr);
}

TEST_F(SceneDecorationFrames, OffsetsAndRotationsFollowTheirClocks)
{
    Engine::Object* water = runtime.CreateObject("Water");
    auto* scaled = water->AddComponent<UVOffsetAnimate>();
    scaled->mat = "water_scaled";
    scaled->speed = Vector2(0.5f, -1);
    // A second animator on the same object, with its own material and clock, so the two offsets
    // can be compared after one run.
    auto* unscaled = water->AddComponent<UVOffsetAnimate>();
    unscaled->mat = "water_unscaled";
    unscaled->speed = Vector2(1, 0);
    unscaled->timeScaled = false;

    const Engine::Quaternion tilted = Engine::Quaternion::Euler(0, 90, 0);
    Engine::Object* fan = runtime.CreateObject("Fan");
    Engine::Object* blades = runtime.CreateObject("Blades", fan);
    // The blades start tilted so that turning about their own z and about the parent's z give
    // different results.
    blades->SetLocalRotation(tilted);
    auto* rotate = fan->AddComponent<Rotate>();
    // Names the child to turn, while the component itself sits on the parent. The wheel below
    // gives no name and turns its own object.
    rotate->transform = "Blades";
    rotate->rotationSpeed = Vector3(0, 0, 90);
    Engine::Object* wheel = runtime.CreateObject("Wheel");
    auto* spinner = wheel->AddComponent<Rotate>();
    spinner->rotationSpeed = Vector3(0, 0, 90);
    spinner->unscaledDeltaTime = true;
    Engine::Object* gear = runtime.CreateObject("Gear");
    gear->AddComponent<GearRotator>();

    runtime.Step(0); // the first frame, with no time
    Engine::Time::SetTimeScale(0.5);
    // One real second at scale 0.5 gives the scaled clocks 0.5 s and the unscaled ones 1 s.
    Seconds(1);

    // Speed times elapsed time: 0.5 x 0.5 = 0.25 and -1 x 0.5 = -0.5 on scaled time, 1 x 1 = 1 on
    // unscaled time.
    EXPECT_NEAR(scaled->Material()->MainTextureOffset().x, 0.25f, 1e-4);
    EXPECT_NEAR(scaled->Material()->MainTextureOffset().y, -0.5f, 1e-4);
    EXPECT_NEAR(unscaled->Material()->MainTextureOffset().x, 1, 1e-4);
    // About its own z: after its own y turn, so not the world's z.
    const Engine::Quaternion expected = tilted * Engine::Quaternion::Euler(0, 0, 45);
    EXPECT_TRUE(SameTurn(blades->LocalRotation(), expected));
    // The reversed product is a turn about the parent's z. It must not match, otherwise the check
    // above could not tell the two apart.
    EXPECT_FALSE(SameTurn(blades->LocalRotation(), Engine::Quaternion::Euler(0, 0, 45) * tilted));
    // The same 90 degrees a second as the blades, but on unscaled time, so a full 90 and not 45.
    EXPECT_TRUE(SameTurn(wheel->LocalRotation(), Engine::Quaternion::Euler(0, 0, 90)));
    // 50 degrees a second x 0.5 s of scaled time x the scale 0.5 again.
    EXPECT_TRUE(SameTurn(gear->LocalRotation(), Engine::Quaternion::Euler(0, 0, 12.5f)));
    Engine::Time::SetTimeScale(1);
}

} // namespace

// The battle scene's decoration: a river strip scrolling its texture and a
// brazier's flip-book, both on the materials their renderers draw.
#include "battle_flow/support/FlowFixture.h"

namespace
{

struct SceneDecorationInBattle : FlowTest::FlowFixture
{
};

TEST_F(SceneDecorationInBattle, TheBattleScenesStripIsBuiltAndItsTexturesMoveWithTheBattle)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    Engine::Object* decoration = runtime->FindObject("Decoration");
    ASSERT_NE(decoration, nullptr);
    Engine::Object* river = decoration->Find("RiverStrip");
    Engine::Object* brazier = decoration->Find("Brazier");
    ASSERT_TRUE(river && brazier);
    const Engine::MeshPtr& strip = river->GetComponent<Engine::MeshFilter>()->SharedMesh();
    ASSERT_NE(strip, nullptr);
    // The test sets no flag itself, so the strip must have been built by the scene while the
    // battle was entered.
    EXPECT_EQ(strip->Vertices().size(), 60u) << "14.5 units: 15 quads";
    EXPECT_EQ(strip->Vertices().back(), Vector3(1, 0, 14.5f));

    // The materials are taken from the renderers, so a texture that moved on some other copy would
    // not count.
    const Engine::MaterialPtr water = river->GetComponent<Engine::MeshRenderer>()->SharedMaterial();
    const Engine::MaterialPtr flame = brazier->GetComponent<Engine::MeshRenderer>()->SharedMaterial();
    const int32_t mainTex = Engine::Shader::PropertyToID("_MainTex");
    // The flame's texture has to be there already, because the loop below reads its name on every
    // frame.
    ASSERT_TRUE(water && flame && flame->GetTexture(mainTex));
    const float offset = water->MainTextureOffset().y;
    // Keeps each texture name once, so its size is the number of different frames seen, however
    // often the book wraps around.
    std::set<std::string> frames;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
        frames.insert(flame->GetTexture(mainTex)->name);
    }
    // The river scrolls towards negative y, so its offset must have dropped below the value read
    // before the loop.
    EXPECT_LT(water->MainTextureOffset().y, offset);
    EXPECT_EQ(frames.size(), 6u) << "a second shows the brazier's six frames";
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    Quit();
}

} // namespace
