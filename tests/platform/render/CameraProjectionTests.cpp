/*
 * Checks conversions between world, viewport and screen points, partly against values worked out
 * by hand and partly by converting there and back. The tests start from one shared camera pose and
 * choose the projection, then compare results within a small tolerance. The third component of a
 * converted point is its depth along the view direction, counted from the camera, so it is
 * negative behind it. The last test lays a UI canvas on a plane in front of the camera and follows
 * a rectangle from pixels to world corners, then a screen point back into the rectangle.
 */
#include <gtest/gtest.h>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;

namespace
{

// The tolerance is absolute on each axis, so it is the same for pixels in the hundreds as for
// viewport fractions between 0 and 1.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Both the orthographic size and the field of view are set, so the flag alone decides which one
// counts. The 800 by 400 target gives the aspect of 2 that the expected values rely on.
Camera* MakeCamera(Runtime& runtime, bool orthographic)
{
    Object* object = runtime.CreateObject("Camera");
    object->SetPosition(Vector3(1, 2, -10));
    Camera* camera = object->AddComponent<Camera>();
    camera->SetPixelSize(Vector2(800, 400));
    camera->SetOrthographic(orthographic);
    camera->SetOrthographicSize(5);
    camera->SetFieldOfView(90);
    return camera;
}

} // namespace

TEST(CameraProjection, OrthographicMapsTheViewToTheViewportWithDistanceAsDepth)
{
    Runtime runtime;
    Camera* camera = MakeCamera(runtime, true);
    // Half height 5, aspect 2: the view spans x -9..11 and y -3..7 around the camera.
    ExpectNear(camera->WorldToViewportPoint(Vector3(11, 7, 0)), Vector3(1, 1, 10));
    // The point is 10 behind the camera at z -10, so its depth is -10. Its x is (-9 - 1) / 10 = -1
    // half widths, the left edge, and distance does not change that in this projection.
    ExpectNear(camera->WorldToViewportPoint(Vector3(-9, -3, -20)), Vector3(0, 0, -10));
    ExpectNear(camera->WorldToScreenPoint(Vector3(1, 2, 5)), Vector3(400, 200, 15));
    // A HUD point brought in at depth -10 lies that far behind the camera plane.
    ExpectNear(camera->ViewportToWorldPoint(Vector3(0.75f, 0.5f, -10)), Vector3(6, 2, -20));

    const Ray ray = camera->ScreenPointToRay(Vector2(800, 400));
    ExpectNear(ray.origin, Vector3(11, 7, -10 + camera->NearClip()));
    ExpectNear(ray.direction, Vector3(0, 0, 1));
}

TEST(CameraProjection, ConversionsRoundTripForBothProjectionsAndAnyPose)
{
    Runtime runtime;
    for (bool orthographic : {false, true})
    {
        Camera* camera = MakeCamera(runtime, orthographic);
        // A turn about all three axes mixes x, y and z, so a conversion that left out the rotation
        // could not pass by luck.
        camera->GetObject()->SetRotation(Quaternion::Euler(30, -20, 10));
        // The last point lies behind the camera, so the round trip also needs the sign of the
        // depth to survive.
        for (Vector3 world : {Vector3(3, -1, 4), Vector3(-2, 5, 12), Vector3(0, 0, -30)})
        {
            ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world);
            ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world);
        }
        // The ray through a screen point passes the world point at that depth.
        const Vector3 screen(200, 300, 7);
        const Ray ray = camera->ScreenPointToRay(Vector2(screen.x, screen.y));
        const Vector3 target = camera->ScreenToWorldPoint(screen);
        // Depth 7 has to lie beyond the ray's origin, or this difference would point backwards
        // along the ray.
        const Vector3 toTarget = (target - ray.origin).Normalized();
        ExpectNear(toTarget, ray.direction);
    }
}

TEST(CameraProjection, PerspectiveWidensWithDistance)
{
    Runtime runtime;
    Camera* camera = MakeCamera(runtime, false);
    // Field of view 90: at distance 10 the half height is 10, the half width 20.
    ExpectNear(camera->ViewportToWorldPoint(Vector3(1, 1, 10)), Vector3(21, 12, 0));
    // At half the distance the half height is 5 and the half width 10, giving 1 + 10, 2 + 5 and
    // -10 + 5.
    ExpectNear(camera->ViewportToWorldPoint(Vector3(1, 1, 5)), Vector3(11, 7, -5));
    ExpectNear(camera->WorldToViewportPoint(Vector3(1, 2, 0)), Vector3(0.5f, 0.5f, 10));
}

TEST(CameraProjection, CameraCanvasLiesOnItsPlaneAndConvertsScreenPointsThroughTheCamera)
{
    Runtime runtime;
    Camera* camera = MakeCamera(runtime, true);
    camera->SetPixelSize(Vector2(1080, 1920)); // the default portrait screen
    // Half height 9.6 makes 19.2 units out of 1920 pixels, so 100 pixels are one world unit.
    camera->SetOrthographicSize(9.6f);
    camera->GetObject()->SetPosition(Vector3(0, 0, 0));
    Object* canvasObject = RectTransform::Create("Canvas")->GetObject();
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(10);
    EXPECT_EQ(canvas->EventCamera(), camera);

    RectTransform* rect = RectTransform::Create("Bar", canvasObject);
    // With anchors and pivot in the lower left corner, the anchored position counts pixels from
    // the canvas corner, and corner 0 lies exactly there.
    rect->SetAnchors(Vector2(0, 0), Vector2(0, 0));
    rect->SetPivot(Vector2(0, 0));
    rect->SetAnchoredPosition(Vector2(540, 960)); // the screen's centre
    rect->SetSizeDelta(Vector2(108, 192));
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    ExpectNear(corners[0], Vector3(0, 0, 10));
    // Corner 2 is the opposite one: 108 by 192 pixels at 100 per unit.
    ExpectNear(corners[2], Vector3(1.08f, 1.92f, 10));

    Vector2 local;
    // Local points count from the pivot in canvas pixels: 594 - 540 = 54 and 1056 - 960 = 96.
    ASSERT_TRUE(rect->ScreenPointToLocalPoint(Vector2(594, 1056), camera, local));
    EXPECT_NEAR(local.x, 54, 1e-2f);
    EXPECT_NEAR(local.y, 96, 1e-2f);

    // Turned away, the camera's rays never meet the canvas plane.
    canvas->SetPlaneDistance(-10);
    // Values no hit would give here, to show that a failed conversion leaves the output untouched.
    local = Vector2(-1, -1);
    EXPECT_FALSE(rect->ScreenPointToLocalPoint(Vector2(594, 1056), camera, local));
    EXPECT_EQ(local, Vector2(-1, -1));

    // Without a camera the canvas behaves as an overlay: corners in pixels.
    canvas->SetWorldCamera(nullptr);
    rect->GetWorldCorners(corners);
    ExpectNear(corners[0], Vector3(540, 960, 0));
}
