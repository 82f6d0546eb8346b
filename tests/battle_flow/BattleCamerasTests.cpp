// The battle cameras: the statics they publish, the intro, the shakes, the
// fitting to the HUD's play area and the audio listener switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cameras/ScreenPlayArea.h"
#include "battle_flow/support/FlowFixture.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"

namespace
{

using Ravik::Battle::BattleCamera2D;
using Ravik::Battle::BattleCamera3D;
using Ravik::Battle::CameraShakeOptions;
using Ravik::Battle::ScreenPlayAreaCalculator;

// A bare runtime with no game content. The random generator is static state, so SetUp seeds it for
// repeatable shake directions and TearDown puts its source back for the tests that follow.
struct BattleCameras : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    void SetUp() override { Engine::Random::InitState(3); }
    void TearDown() override { Engine::Random::ResetSource(); }
    void Frame(int frames = 1, double seconds = 1.0 / 60)
    {
        for (int i = 0; i < frames; ++i)
            runtime.Step(seconds);
    }
    // A battlefield camera at a 45° tilt, size 10, with or without its intro.
    BattleCamera3D* Camera3D(bool ignoreIntro)
    {
        // The pose and the Engine::Camera must be in place before BattleCamera3D is added. Adding
        // it publishes the statics and records initialPosition at once, as the first test shows by
        // reading them before a frame has run.
        Engine::Object* eye = runtime.CreateObject("BattleCamera3D");
        eye->SetPosition(Engine::Vector3(1, 20, -5));
        eye->SetRotation(Engine::Quaternion::Euler(45, 0, 0));
        Engine::Camera* camera = eye->AddComponent<Engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(10);
        auto* battle = eye->AddComponent<BattleCamera3D>();
        // These fields are set after the component is added and still take effect, because the
        // intro takes its start pose on the first frame. The intro has to cover 6 units of size (4
        // to 10) and 40 degrees of tilt (85 down to 45).
        battle->ignoreIntro = ignoreIntro;
        battle->cameraStartSize = 4;
        battle->cameraStartXRotation = 85;
        return battle;
    }
};

TEST_F(BattleCameras, BothCamerasArePublishedOnCreationAndClearedWhenDestroyed)
{
    // A camera left published by an earlier test would show up here.
    EXPECT_EQ(BattleCamera3D::Camera(), nullptr);
    BattleCamera3D* battle = Camera3D(true);
    Engine::Object* hud = runtime.CreateObject("BattleCamera2D");
    Engine::Camera* uiCamera = hud->AddComponent<Engine::Camera>();
    hud->AddComponent<BattleCamera2D>();
    EXPECT_EQ(BattleCamera3D::Camera(), battle->GetComponent<Engine::Camera>());
    EXPECT_EQ(BattleCamera3D::Transform(), battle->GetObject());
    EXPECT_EQ(BattleCamera3D::instance(), battle);
    EXPECT_EQ(BattleCamera2D::Camera(), uiCamera);
    EXPECT_EQ(battle->initialPosition, Engine::Vector3(1, 20, -5));

    // The statics are read only after a frame has run, which carries out the destruction.
    Engine::Destroy(battle->GetObject());
    Engine::Destroy(hud);
    Frame();
    EXPECT_EQ(BattleCamera3D::Camera(), nullptr);
    EXPECT_EQ(BattleCamera3D::Transform(), nullptr);
    EXPECT_EQ(BattleCamera3D::instance(), nullptr);
    EXPECT_EQ(BattleCamera2D::Camera(), nullptr);
}

TEST_F(BattleCameras, TheIntroRunsTwoAndAHalfBattleSecondsFromTheStartPoseToTheScenes)
{
    BattleCamera3D* battle = Camera3D(false);
    Engine::Camera* camera = battle->GetComponent<Engine::Camera>();
    Frame(1, 0.5); // the first frame: the start pose
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 4);
    EXPECT_NEAR(battle->GetObject()->LocalRotation().EulerAngles().x, 85, 1e-3);
    // The share of the intro done is 0.5 / 2.5 = 0.2, so the size is 4 + 6 * 0.2 = 5.2 and the
    // tilt is 85 - 40 * 0.2 = 77 degrees.
    Frame(1, 0.5); // 0.5 s in along the linear curve
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 4 + 6 * 0.2f);
    EXPECT_NEAR(battle->GetObject()->LocalRotation().EulerAngles().x, 85 - 40 * 0.2f, 1e-3);
    // Three more half-second frames bring the time used to 2 s. The share is then 2 / 2.5 = 0.8
    // and the size 8.8.
    Frame(3, 0.5);
    // The last pose used 2 s, the time before its own frame's.
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 4 + 6 * 0.8f);
    EXPECT_TRUE(battle->IsMoving());
    Frame(2, 0.5);
    EXPECT_FALSE(battle->IsMoving());
    // The end of the intro writes no further pose: the size stays at the last one applied, 8.8
    // with frames this long.
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 4 + 6 * 0.8f);

    BattleCamera3D* skipped = Camera3D(true);
    Frame(2);
    EXPECT_FALSE(skipped->IsMoving());
    // With ignoreIntro the size set on the scene's camera stays, and cameraStartSize (4) is never
    // applied.
    EXPECT_FLOAT_EQ(skipped->GetComponent<Engine::Camera>()->OrthographicSize(), 10);
}

TEST_F(BattleCameras, TheDefaultShakeSwingsAlongOneGroundDirectionAndEndsExactlyAtRest)
{
    BattleCamera3D* battle = Camera3D(true);
    Engine::Object* eye = battle->GetObject();
    const Engine::Vector3 rest = eye->Position();
    Frame();
    battle->Shake(&CameraShakeOptions::Default());
    std::vector<Engine::Vector3> offsets;
    // The cap of 40 frames, 0.4 s, keeps a shake that never ends from hanging the test. IsShaking
    // is checked after the loop to tell a finished shake from a reached cap.
    for (int i = 0; i < 40 && battle->IsShaking(); ++i)
    {
        Frame(1, 0.01);
        offsets.push_back(eye->Position() - rest);
    }
    EXPECT_FALSE(battle->IsShaking());
    // Compared exactly, without a tolerance: the end must restore the stored rest position and not
    // rely on the sine coming back to zero.
    EXPECT_EQ(eye->Position(), rest);
    ASSERT_GT(offsets.size(), 30u);
    // One direction, on the ground, never more than the amplitude away; the
    // sine's sign changes once per half-wave (8 of them).
    const Engine::Vector3 first = offsets[0];
    int signChanges = 0;
    // Starting at 1 counts no false change, since the first offset's product with itself is
    // positive. The first offset must not be zero, or each side below would be zero and no change
    // would be counted.
    float lastSide = 1;
    for (const Engine::Vector3& offset : offsets)
    {
        EXPECT_FLOAT_EQ(offset.y, 0);
        EXPECT_LE(offset.Magnitude(), 1.0001f);
        // The cross product of two ground vectors is zero when they are parallel, whether they
        // point the same way or opposite ways.
        EXPECT_NEAR(offset.x * first.z - offset.z * first.x, 0, 1e-4);
        // The dot product's sign tells which side of the rest position the eye is on, measured
        // along the first offset.
        const float side = offset.x * first.x + offset.z * first.z;
        // Skipping a node leaves lastSide as it was, so a crossing that lands on zero still counts
        // once, at the next clear sample.
        if (std::fabs(side) < 1e-4f) continue; // a node of the wave
        if (side * lastSide < 0) ++signChanges;
        lastSide = side;
    }
    // Eight half-waves have seven borders between them.
    EXPECT_EQ(signChanges, 7);
}

TEST_F(BattleCameras, AShakeDuringAShakeCompletesItAndStartsFromTheSameRest)
{
    BattleCamera3D* battle = Camera3D(true);
    Engine::Object* eye = battle->GetObject();
    const Engine::Vector3 rest = eye->Position();
    Frame();
    BattleCamera3D::ShakeStatic(8, 0.32f, 1);
    // Eight half-waves in 0.32 s last 0.04 s each, so 0.03 s is still inside the first one and the
    // eye is off its rest position.
    Frame(3, 0.01);
    ASSERT_NE(eye->Position(), rest);
    // The running shake is completed inside this call, before any frame. If the second shake took
    // the displaced position as its rest, the camera would drift a little with each overlap.
    BattleCamera3D::ShakeStatic(4, 0.2f, 2);
    EXPECT_EQ(eye->Position(), rest);
    EXPECT_EQ(battle->initialPosition, rest);
    // 30 frames of 0.01 s make 0.3 s, longer than the second shake's 0.2 s.
    Frame(30, 0.01);
    EXPECT_EQ(eye->Position(), rest);

    // Null options log an error and start nothing.
    battle->Shake(nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, BattleCamera3D::NoShakeOptionsText));
    EXPECT_FALSE(battle->IsShaking());
    Engine::Destroy(eye);
    Frame();
    // Cleared so that the check below, which accepts no text of any level, does not see the error
    // logged above.
    log.Clear();
    BattleCamera3D::ShakeStatic(&CameraShakeOptions::Default()); // no battlefield camera: nothing
    EXPECT_TRUE(log.Texts().empty());
}

using BattleCamerasInContent = FlowTest::FlowFixture;

TEST_F(BattleCamerasInContent, TheFrostEffectsVisualShakesTheBattleCameraWithItsOwnOptions)
{
    // The battle camera comes with the level, so instance() is read only after entering one.
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    BattleCamera3D* battle = BattleCamera3D::instance();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return !battle->IsMoving(); })); // the intro first
    const Engine::Vector3 rest = BattleCamera3D::Transform()->Position();

    // The options expected here come from the loaded effect, so a change to that content changes
    // these numbers too.
    auto* client = Kelvo::ResourceManager::Instantiate<Ravik::Battle::CameraShakeClient>(
        "slow", Kelvo::ResourceType::Projectile_Effect);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->options, nullptr);
    EXPECT_EQ(client->options->waves, 6);
    EXPECT_FLOAT_EQ(client->options->duration, 0.24f);
    EXPECT_FLOAT_EQ(client->options->distanceAmplifier, 0.35f);
    EXPECT_TRUE(client->playOnEnable);
    EXPECT_FALSE(battle->IsShaking()); // its delay first
    ASSERT_TRUE(FrameUntil([&] { return battle->IsShaking(); }, 30));
    // A swing along a random ground direction, never beyond the options' amplitude.
    float widest = 0;
    ASSERT_TRUE(FrameUntil(
        [&]
        {
            // The condition doubles as a sampler: each time it is checked it also keeps the
            // largest distance from rest.
            widest = std::max(widest, (BattleCamera3D::Transform()->Position() - rest).Magnitude());
            return !battle->IsShaking();
        },
        60));
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, 0.35f + 1e-4f);
    EXPECT_EQ(BattleCamera3D::Transform()->Position(), rest);
    Engine::Destroy(client->GetObject());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(BattleCameras, ThePlayAreaSizesAndMovesTheBattlefieldCamera)
{
    Engine::Object* eye = runtime.CreateObject("Eye");
    eye->SetRotation(Engine::Quaternion::Euler(45, 0, 0));
    Engine::Camera* camera = eye->AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    auto* area = eye->AddComponent<ScreenPlayAreaCalculator>();
    // The box is 10 units on each side, centred 10 units ahead of the origin.
    area->levelBounds = Engine::Bounds::FromCenterSize(Engine::Vector3(0, 0, 10), Engine::Vector3(10, 10, 10));
    Frame();

    // A rectangle of the full canvas. The radius is 5 * √2 = 7.0711, half the diagonal of a 10 by
    // 10 face, which is also half the box's height as seen at a 45 degree tilt. The eye goes to
    // the centre of the bounds.
    area->RefreshWithRect(Engine::Rect(0, 0, 1, 1));
    EXPECT_NEAR(area->camDiffAngle, 45, 1e-4);
    EXPECT_NEAR(area->radius, 7.0711f, 1e-3);
    EXPECT_NEAR(area->orthoSize, 7.0711f, 1e-3);
    EXPECT_NEAR(camera->OrthographicSize(), 7.0711f, 1e-3);
    EXPECT_NEAR((eye->Position() - Engine::Vector3(0, 0, 10)).Magnitude(), 0, 1e-4);

    // The rectangle's y is its centre's distance from the canvas's centre, not an edge. At 0.8 of
    // the height the size grows to 7.0711 / 0.8 = 8.839.
    area->RefreshWithRect(Engine::Rect(0, 0.1f, 1, 0.8f));
    EXPECT_NEAR(area->finalOrthoSize, 8.839f, 1e-3);
    const Engine::Vector3 up = eye->Rotation() * Engine::Vector3::Up();
    // An orthographic view is twice its size high, so an offset of 0.1 of the height is 0.2 of the
    // size, here about 1.77 units. The camera moves down for the battlefield to appear higher.
    const Engine::Vector3 moved = Engine::Vector3(0, 0, 10) - up * (0.2f * area->finalOrthoSize);
    EXPECT_NEAR((eye->Position() - moved).Magnitude(), 0, 1e-4);

    // A rectangle with no width or no height is ignored, and the size and position from the last
    // usable one stay.
    for (const Engine::Rect empty : {Engine::Rect(0, 0, 0, 1), Engine::Rect(0, 0, 1, 0)})
    {
        area->RefreshWithRect(empty);
        EXPECT_NEAR(camera->OrthographicSize(), 8.839f, 1e-3);
        EXPECT_NEAR((eye->Position() - moved).Magnitude(), 0, 1e-4);
    }
}

TEST_F(BattleCameras, TheReporterMeasuresItsRectangleInCanvasFractionsAndFeedsTheCalculator)
{
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->SetSize(Engine::Vector2(800, 600));
    Engine::RectTransform* play = Engine::RectTransform::Create("Play", canvas);
    // With no size delta the rectangle fills the canvas's upper right quarter, 0.5 to 1 on both
    // axes. Its centre is at 0.75, so x and y come out as 0.75 - 0.5 = 0.25.
    play->SetAnchors(Engine::Vector2(0.5f, 0.5f), Engine::Vector2(1, 1));
    play->SetSizeDelta(Engine::Vector2());
    auto* reporter = play->GetObject()->AddComponent<Ravik::Battle::RectTransformRectInCanvas>();

    Engine::Object* eye = runtime.CreateObject("Eye");
    eye->AddComponent<Engine::Camera>();
    auto* area = eye->AddComponent<ScreenPlayAreaCalculator>();
    Frame();
    EXPECT_NEAR(reporter->rect.width, 0.5f, 1e-5);
    EXPECT_NEAR(reporter->rect.height, 0.5f, 1e-5);
    EXPECT_NEAR(reporter->rect.x, 0.25f, 1e-5);
    EXPECT_NEAR(reporter->rect.y, 0.25f, 1e-5);
    play->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(1, 1));
    // Refresh hands the new rectangle to the calculator at once, with no frame in between. A full
    // stretch is centred, hence x is 0 again.
    reporter->Refresh();
    EXPECT_NEAR(area->screenRect.width, 1, 1e-5);
    EXPECT_NEAR(area->screenRect.x, 0, 1e-5);
}

TEST_F(BattleCameras, TheFirstActivatedSwitcherKeepsTheListenerUntilItGoes)
{
    auto listen = [&](const char* name)
    {
        Engine::Object* object = runtime.CreateObject(name);
        // The listener is added before the switcher, which logs an error when its object has none.
        Engine::AudioListener* listener = object->AddComponent<Engine::AudioListener>();
        object->AddComponent<AudioListenerAutoSwitcher>();
        return listener;
    };
    Engine::AudioListener* a = listen("A");
    Engine::AudioListener* b = listen("B");
    EXPECT_TRUE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    // Deactivating the holder passes the listener on within this call, without a frame.
    a->GetObject()->SetActive(false);
    EXPECT_TRUE(b->Enabled());

    // A switcher without a listener reports it and must not take the role from B.
    runtime.CreateObject("Deaf")->AddComponent<AudioListenerAutoSwitcher>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "AudioListenerAutoSwitcher doesn't have an audio listener!"));
    EXPECT_TRUE(b->Enabled());
}

} // namespace
