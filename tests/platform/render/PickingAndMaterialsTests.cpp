/*
 * Checks how a screen point becomes a ray, what that ray hits and how a tap reaches a click
 * handler, and then what renderers, property blocks, materials and lines keep. The picking tests
 * go from camera to ray to collider, and a tap takes the same way once the camera has a raycaster.
 * The later tests mostly set a value on one object and confirm that another sharing its material,
 * or copied from it, is unaffected. Property blocks are compared by content, except that textures
 * count as equal only when they are the same object.
 */
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/PointerInput.h"

using namespace Engine;

namespace
{

// Sits on the same object as the collider, so a tap that hits the capsule is delivered here.
class Clicks : public Component, public IClickHandler
{
  public:
    int count = 0;
    void OnPointerClick(PointerEventData&) override { ++count; }
};

} // namespace

TEST(Picking, ScreenRayThroughTheCentreHitsTheCapsuleInFrontAndATapReachesItsHandler)
{
    Runtime runtime;
    Object* eye = runtime.CreateObject("Camera");
    Camera* camera = eye->AddComponent<Camera>();
    camera->SetPixelSize(Vector2(800, 600));
    eye->SetPosition(Vector3(0, 1, -10));

    // The middle of the 800 by 600 target looks straight along the camera's axis, and the ray
    // begins on the near plane rather than at the camera.
    const Ray centre = camera->ScreenPointToRay(Vector2(400, 300));
    EXPECT_EQ(centre.direction, Vector3::Forward());
    EXPECT_NEAR(centre.origin.z, -10 + camera->NearClip(), 1e-5f);
    const Ray corner = camera->ScreenPointToRay(Vector2(800, 600));
    EXPECT_GT(corner.direction.x, 0);
    EXPECT_GT(corner.direction.y, 0);

    Object* unit = runtime.CreateObject("Unit");
    unit->SetPosition(Vector3(0, 0, 0));
    CapsuleCollider* capsule = unit->AddComponent<CapsuleCollider>();
    // Raised to the camera's height of 1, so the centre ray runs through the middle of the
    // capsule.
    capsule->SetCenter(Vector3(0, 1, 0));
    Clicks* clicks = unit->AddComponent<Clicks>();

    PhysicsHit hit;
    ASSERT_TRUE(Physics::Raycast(centre, hit));
    EXPECT_EQ(hit.collider, capsule);
    // The camera is 10 away and the capsule's front is at z -0.5, which leaves 9.5. The near
    // distance comes off because the ray starts that much further on.
    EXPECT_NEAR(hit.distance, 9.5f - camera->NearClip(), 1e-4f);
    // The corner ray spreads up and to the right and has left the capsule behind by the time it
    // gets that far.
    EXPECT_FALSE(Physics::Raycast(corner, hit));

    // Pointer state is shared between tests, so it is reset before the first tap and again at the
    // end.
    PointerInput::Reset();
    PointerInput::Tap(Vector2(400, 300));
    EXPECT_EQ(clicks->count, 0); // the camera does not pick the world without a raycaster
    eye->AddComponent<PhysicsRaycaster>();
    PointerInput::Tap(Vector2(400, 300));
    EXPECT_EQ(clicks->count, 1);
    // A disabled collider is no longer found by the ray, so the next tap leaves the count at 1.
    capsule->SetEnabled(false);
    PointerInput::Tap(Vector2(400, 300));
    EXPECT_EQ(clicks->count, 1);
    PointerInput::Reset();
}

TEST(Picking, CapsuleSideAndCapsAreHitAndMissedByTheirShape)
{
    Runtime runtime;
    CapsuleCollider* capsule = runtime.CreateObject("Unit")->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f); // axis from y -1 to 1, caps to +-1.5
    struct Case
    {
        Ray ray;
        float distance; // negative: a miss
    };
    // The side hit is 5 - 0.5 = 4.5 and the top hit 5 - 1.5 = 3.5. The third ray passes the upper
    // cap's centre at y 1 by 0.45 in height and 0.3 in depth, about 0.54 in all, which is just
    // over the radius of 0.5. A plain box around the capsule would count it as a hit.
    const Case cases[] = {
        {{Vector3(-5, 0.9f, 0), Vector3::Right()}, 4.5f},          // side
        {{Vector3(0, 5, 0), Vector3::Down()}, 3.5f},                // top cap
        {{Vector3(-5, 1.45f, 0.3f), Vector3::Right()}, -1.0f},      // beside the rounded cap
        {{Vector3(-5, 0, 0.6f), Vector3::Right()}, -1.0f},          // past the side
        {{Vector3(5, 0, 0), Vector3::Right()}, -1.0f},              // pointing away
    };
    for (const Case& c : cases)
    {
        const float d = capsule->RaycastDistance(c.ray);
        if (c.distance < 0)
            EXPECT_LT(d, 0) << c.ray.origin.x << "," << c.ray.origin.y;
        else
            EXPECT_NEAR(d, c.distance, 1e-4f) << c.ray.origin.x << "," << c.ray.origin.y;
    }
}

TEST(RendererState, MaterialsBlocksAndShadowsArePerRenderer)
{
    Runtime runtime;
    Renderer* a = runtime.CreateObject("A")->AddComponent<Renderer>();
    Renderer* b = runtime.CreateObject("B")->AddComponent<Renderer>();
    auto stone = std::make_shared<const Material>(Material{"stone"});
    // The same material twice still makes two slots, as duplicates are not merged.
    a->SetSharedMaterials({stone, stone});
    EXPECT_EQ(a->SharedMaterials().size(), 2u);
    EXPECT_TRUE(b->SharedMaterials().empty());

    MaterialPropertyBlock block;
    const int32_t dissolve = Shader::PropertyToID("_DissolveAmount");
    block.SetFloat(dissolve, 0.4f);
    a->SetPropertyBlock(block);
    block.SetFloat(dissolve, 0.9f); // the renderer kept its own copy
    EXPECT_FLOAT_EQ(a->PropertyBlock().GetFloat(dissolve), 0.4f);
    EXPECT_FALSE(b->PropertyBlock().HasFloat(dissolve));

    EXPECT_EQ(a->ShadowCasting(), ShadowCastingMode::On);
    a->SetShadowCasting(ShadowCastingMode::Off);
    EXPECT_EQ(b->ShadowCasting(), ShadowCastingMode::On);
}

TEST(RendererState, BlockFloatsCompareInAnyOrderAndManyAreKept)
{
    // A few floats, then more than a block keeps inline.
    for (int count : {2, 9})
    {
        MaterialPropertyBlock forward;
        MaterialPropertyBlock backward;
        for (int i = 0; i < count; ++i)
        {
            forward.SetFloat(100 + i, 0.5f * float(i));
            // The same ids and values in reverse order. For a count of 2, one block gets 100 then
            // 101 and the other 101 then 100, and they must compare equal.
            backward.SetFloat(100 + count - 1 - i, 0.5f * float(count - 1 - i));
        }
        EXPECT_TRUE(forward == backward) << count;
        forward.SetFloat(100, 7); // set again: replaced, not added
        EXPECT_FLOAT_EQ(forward.GetFloat(100), 7) << count;
        EXPECT_FALSE(forward == backward) << count;
        // With id 100 put back to 0 in the next line, the extra float is the only difference left,
        // so equality has to notice a differing number of entries.
        backward.SetFloat(100 + count, 1);
        forward.SetFloat(100, 0);
        EXPECT_FALSE(forward == backward) << "one more float: " << count;

        // A renderer without an object or runtime is enough here, since only its stored block is
        // used.
        Renderer copy;
        copy.SetPropertyBlock(backward);
        EXPECT_TRUE(copy.PropertyBlock() == backward) << count;
        // The last id shows that nothing was cut off: for a count of 9 it is 108, with the value
        // 4.
        EXPECT_FLOAT_EQ(copy.PropertyBlock().GetFloat(100 + count - 1), 0.5f * float(count - 1)) << count;
        // Id 99 is just below the first one used. It is absent and reads as 0, so only the Has
        // call tells absent from a stored zero.
        EXPECT_FALSE(copy.PropertyBlock().HasFloat(99)) << count;
        EXPECT_EQ(copy.PropertyBlock().GetFloat(99), 0) << count;
        backward.Clear();
        EXPECT_TRUE(backward.IsEmpty()) << count;
        EXPECT_FALSE(backward.HasFloat(100)) << count;
    }
}

TEST(Materials, ACopyKeepsTheSharedMaterialsFloatsAndTakesItsOwnFromThenOn)
{
    const int32_t level = Shader::PropertyToID("_Level");
    auto shared = std::make_shared<Material>("dissolve");
    shared->SetFloat(level, 0.5f);
    // The copy takes over the name and the floats as they are now. Setting the level to 1 on it
    // must leave the source at 0.5.
    std::shared_ptr<Material> copy = Material::Instantiate(*shared);
    EXPECT_EQ(copy->name, "dissolve");
    EXPECT_EQ(copy->GetFloat(level), 0.5f);
    copy->SetFloat(level, 1);
    EXPECT_EQ(shared->GetFloat(level), 0.5f);
    EXPECT_EQ(copy->GetFloat(level), 1);
    EXPECT_FALSE(copy->HasFloat(Shader::PropertyToID("_Other")));
}

TEST(RendererState, BlockTexturesChangeOneRendererOfASharedMaterial)
{
    Runtime runtime;
    auto arrow = std::make_shared<const Material>(Material{"arrow"});
    Renderer* first = runtime.CreateObject("First")->AddComponent<Renderer>();
    Renderer* second = runtime.CreateObject("Second")->AddComponent<Renderer>();
    first->SetSharedMaterials({arrow});
    second->SetSharedMaterials({arrow});
    const int32_t baseMap = Shader::PropertyToID("_BaseMap");
    auto fire = std::make_shared<const Texture>(Texture{"arrow_fire"});

    MaterialPropertyBlock block;
    // Reading the block, changing it and setting it back is the way to add one override. Here
    // nothing was set before, so the block comes back without a texture.
    first->GetPropertyBlock(block);
    EXPECT_FALSE(block.HasTexture(baseMap));
    EXPECT_EQ(block.GetTexture(baseMap), nullptr);
    block.SetTexture(baseMap, fire);
    first->SetPropertyBlock(block);
    EXPECT_EQ(first->PropertyBlock().GetTexture(baseMap), fire);
    EXPECT_FALSE(second->PropertyBlock().HasTexture(baseMap));
    // Both slots still point to one material, so the override lives in the renderer alone.
    EXPECT_EQ(first->SharedMaterials().at(0), second->SharedMaterials().at(0)) << "no material copy";

    MaterialPropertyBlock same;
    same.SetTexture(baseMap, fire);
    EXPECT_TRUE(same == first->PropertyBlock());
    // Equal name, different object: comparison goes by the texture's identity.
    same.SetTexture(baseMap, std::make_shared<const Texture>(Texture{"arrow_fire"}));
    EXPECT_FALSE(same == first->PropertyBlock()) << "another texture of the same name";
    same.Clear();
    EXPECT_TRUE(same.IsEmpty());
}

TEST(RendererState, BlockVectorsAreKeptByIdAndCompared)
{
    Runtime runtime;
    LineRenderer* line = runtime.CreateObject("Chain")->AddComponent<LineRenderer>();
    const int32_t st = Shader::PropertyToID("_MainTex_ST");
    const int32_t tint = Shader::PropertyToID("_Tint");
    MaterialPropertyBlock block;
    EXPECT_FALSE(block.HasVector(st));
    // A vector that was never set reads as zero.
    EXPECT_EQ(block.GetVector(st), Vector4::Zero());
    block.SetVector(st, Vector4(1, 1, 0, 0));
    // Replaces the vector above, because one id holds one value.
    block.SetVector(st, Vector4(1, 1, 0.25f, 0));
    block.SetFloat(tint, 2);
    EXPECT_FALSE(block.IsEmpty());
    line->SetPropertyBlock(block);
    EXPECT_EQ(line->PropertyBlock().GetVector(st), Vector4(1, 1, 0.25f, 0)) << "set twice, kept once";
    EXPECT_TRUE(line->PropertyBlock() == block);

    MaterialPropertyBlock other;
    other.SetFloat(tint, 2);
    EXPECT_FALSE(other == block) << "a vector missing";
    // Differs from the other block only in the third component, 0.5 against 0.25.
    other.SetVector(st, Vector4(1, 1, 0.5f, 0));
    EXPECT_FALSE(other == block) << "a vector moved";
    other.Clear();
    EXPECT_TRUE(other.IsEmpty());
}

TEST(RendererState, LinePointsFollowTheCountAndIgnoreIndicesOutside)
{
    Runtime runtime;
    LineRenderer* line = runtime.CreateObject("Chain")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->PositionCount(), 0);
    // Valid indices are now 0 to 2, so the writes at 3 and -1 below are dropped and do not
    // lengthen the line.
    line->SetPositionCount(3);
    line->SetPosition(1, Vector3(1, 2, 3));
    line->SetPosition(3, Vector3(9, 9, 9));
    line->SetPosition(-1, Vector3(9, 9, 9));
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    // Reading outside the range gives a default vector instead of failing.
    EXPECT_EQ(line->GetPosition(3), Vector3());
    const Vector3 points[] = {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(4, 0, 0)};
    // Four points are offered to three places: the first three are stored and the fourth is
    // ignored.
    line->SetPositions(points, 4);
    EXPECT_EQ(line->PositionCount(), 3) << "the count is set on its own";
    EXPECT_EQ(line->GetPosition(2), Vector3(3, 0, 0));
    line->SetPositionCount(1);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 0, 0)) << "kept points stay";
    // A negative count is taken as 0.
    line->SetPositionCount(-2);
    EXPECT_EQ(line->PositionCount(), 0);
}
