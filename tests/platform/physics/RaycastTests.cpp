/*
 * Casts rays through a small scene and checks which collider is struck, at what distance, and
 * which ones are passed over. Each test builds its own Row, whose constructor fills a runtime with
 * three shapes; the casts are static calls that are not handed that runtime. The tests then vary
 * the distance limit, the layer mask or the state of the colliders. The last one reaches the same
 * shapes through pointer taps and a camera instead of a direct cast.
 */
#include <gtest/gtest.h>

#include "platform/Layers.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerInput.h"

using namespace Engine;

namespace
{

// A box, a sphere and a capsule in a row along +z, each on a layer of its own,
// cast at from the origin along +z.
struct Row
{
    Runtime runtime;
    // Borrowed pointers to components on the runtime's objects; one is no longer usable once its
    // object is destroyed.
    Collider* box = nullptr;
    SphereCollider* sphere = nullptr;
    CapsuleCollider* capsule = nullptr;

    Row()
    {
        Object* b = runtime.CreateObject("Box");
        b->SetPosition(Vector3(0, 0, 5));
        b->SetLayer(8);
        // The second vector is a half size: the box spans z 4 to 6, so a ray from the origin meets
        // it at distance 4.
        box = b->AddComponent<Collider>(Bounds{Vector3(), Vector3(1, 1, 1)});
        Object* s = runtime.CreateObject("Sphere");
        s->SetPosition(Vector3(0, 0, 10));
        s->SetLayer(9);
        sphere = s->AddComponent<SphereCollider>();
        // Radius 2 around z = 10 puts the near side at 8.
        sphere->SetRadius(2);
        sphere->SetTrigger(true);
        Object* c = runtime.CreateObject("Capsule");
        c->SetPosition(Vector3(0, 0, 20));
        c->SetLayer(11);
        capsule = c->AddComponent<CapsuleCollider>();
    }
};

const Ray AlongZ{Vector3(), Vector3::Forward()};

} // namespace

TEST(Physics, RaycastFindsTheNearestShapeOfTheMaskWithinTheDistance)
{
    Row row;
    const uint32_t box = Layers::MaskOf(8), sphere = Layers::MaskOf(9), capsule = Layers::MaskOf(11);
    struct Case
    {
        const char* what;
        float maxDistance;
        uint32_t mask;
        Collider* expected; // null: no hit
        float distance;
    };
    // The limit is inclusive: 4 still reaches the face at 4, while 3.99 misses. The capsule keeps
    // its default radius, and its side at 19.5 implies 0.5.
    const Case cases[] = {
        {"every layer: the box's near face", Physics::NoLimit, Physics::AllLayers, row.box, 4},
        {"the sphere, a trigger, behind the box", Physics::NoLimit, sphere | capsule, row.sphere, 8},
        {"the capsule's side", Physics::NoLimit, capsule, row.capsule, 19.5f},
        {"a limit just short of the box", 3.99f, Physics::AllLayers, nullptr, 0},
        {"a limit on the box's face", 4, box, row.box, 4},
        {"a limit short of the capsule", 19, capsule, nullptr, 0},
        {"no layer", Physics::NoLimit, 0, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        PhysicsHit hit;
        // A distance no cast can return, so an untouched hit can be told from a written one.
        hit.distance = -7;
        const bool found = Physics::Raycast(AlongZ, hit, c.maxDistance, c.mask);
        EXPECT_EQ(found, c.expected != nullptr) << c.what;
        // The overload without a hit must agree with the full one for every limit and mask.
        EXPECT_EQ(Physics::Raycast(AlongZ, c.maxDistance, c.mask), found) << c.what << " (any hit)";
        if (!c.expected)
        {
            EXPECT_EQ(hit.distance, -7) << c.what << ": a miss leaves the hit as it was";
            continue;
        }
        EXPECT_EQ(hit.collider, c.expected) << c.what;
        EXPECT_EQ(hit.object, c.expected->GetObject()) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        // The ray starts at the origin with unit direction +z, so the point's z equals the
        // distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f) << c.what;
    }
}

TEST(Physics, RaycastSkipsDisabledCollidersAndInactiveObjectsAndHitsFromInside)
{
    Row row;
    PhysicsHit hit;
    row.box->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.collider, row.sphere);
    row.sphere->GetObject()->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.collider, row.capsule);
    row.runtime.Destroy(row.capsule->GetObject());
    // A zero-length step runs after Destroy and before the next cast, which must find nothing: the
    // box is disabled, the sphere inactive and the capsule destroyed.
    row.runtime.Step(0);
    EXPECT_FALSE(Physics::Raycast(AlongZ, hit));
    EXPECT_FALSE(Physics::Raycast(AlongZ, Physics::NoLimit, Physics::AllLayers));

    row.box->SetEnabled(true);
    // Starts within the box (x 0.5 of -1 to 1), so the hit is reported at distance 0 and not at
    // the exit face.
    const Ray inside{Vector3(0.5f, 0, 5), Vector3::Right()};
    ASSERT_TRUE(Physics::Raycast(inside, hit));
    EXPECT_EQ(hit.collider, row.box);
    EXPECT_EQ(hit.distance, 0);
    // The direction has no x or y part, so only the origin can rule the box out: y = 1.5 lies
    // above its top at 1.
    const Ray beside{Vector3(0, 1.5f, 0), Vector3::Forward()};
    EXPECT_FALSE(Physics::Raycast(beside, hit)) << "parallel to the box's faces and above it";
}

TEST(Physics, LayerNumbersByNameAndTheirMasks)
{
    const char* names[] = {"LaneSkillTargeting", "LanesAllSkillTargeting", "Rocket", "Monster",
                           "SkillCastBlocking"};
    // The names are listed in layer order, from 8 to 12.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Layers::NameToLayer(names[i]), 8 + i) << names[i];
        EXPECT_EQ(Layers::MaskOf(8 + i), uint32_t{1} << (8 + i)) << names[i];
    }
    // The layer number wraps modulo 32, so -1 gives bit 31 and 32 gives bit 0.
    EXPECT_EQ(Layers::MaskOf(-1), uint32_t{1} << 31) << "a missing layer's -1 is layer 31";
    EXPECT_EQ(Layers::MaskOf(32), 1u);

    Row row;
    row.capsule->GetObject()->SetLayer(31);
    PhysicsHit hit;
    // The box and sphere stand nearer but are not on layer 31, so the ray passes them.
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit, Physics::NoLimit, Layers::MaskOf(-1)));
    EXPECT_EQ(hit.collider, row.capsule);
}

TEST(Physics, RaycasterReachesOnlyTheCollidersOfItsEventMask)
{
    struct Tapped : Component, IClickHandler
    {
        int taps = 0;
        void OnPointerClick(PointerEventData&) override { ++taps; }
    };
    Row row;
    Object* eye = row.runtime.CreateObject("Camera");
    Camera* camera = eye->AddComponent<Camera>();
    eye->SetPosition(Vector3(0, 0, -1));
    Tapped* box = row.box->GetObject()->AddComponent<Tapped>();
    Tapped* sphere = row.sphere->GetObject()->AddComponent<Tapped>();
    PhysicsRaycaster* raycaster = eye->AddComponent<PhysicsRaycaster>();
    const Vector2 centre = camera->PixelSize() * 0.5f;

    // Pointer state is static and outlives a test, so it is cleared before the first tap and again
    // at the end.
    PointerInput::Reset();
    PointerInput::Tap(centre);
    EXPECT_EQ(box->taps, 1) << "every layer by default: the box in front";
    // Only bit 9 remains, so the box in front neither receives the tap nor blocks it.
    raycaster->SetEventMask(Layers::MaskOf(9));
    PointerInput::Tap(centre);
    EXPECT_EQ(box->taps, 1);
    EXPECT_EQ(sphere->taps, 1) << "the trigger sphere behind it, on the mask";
    PointerInput::Reset();
}
