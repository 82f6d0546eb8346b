// The visual-effect showcase scene and its drivers, loaded from the sample
// content through the asset system as the game loads scenes, and played with
// the keyboard and the pointer.

#include <gtest/gtest.h>

#include <string>

#include "assets/Assets.h"
#include "battle/flow/FlowComponents.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/decoration/ShowcaseDrivers.h"
#include "battle/support/SampleBattleFixture.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Keyboard.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/PointerInput.h"

namespace
{

using Engine::Key;
using Engine::Object;
using Engine::Vector2;
using Engine::Vector3;

struct SceneDecorationShowcase : BattleTest::SampleBattleFixture
{
    static constexpr const char* SceneName = "Showcase";
    // The showcase camera looks at the middle of the target from here.
    static constexpr Vector2 Centre{640, 360};
    // Where the ray through the centre meets the target's top face.
    static constexpr Vector3 Hit{0, 0.05f, -0.05f};

    Engine::Light* light = nullptr;

    void SetUp() override
    {
        SampleBattleFixture::SetUp();
        Ravik::Battle::RegisterComponents();
        Engine::Keyboard::Reset();
        Engine::Keyboard::SetConnected(true);
        Engine::PointerInput::Reset();
        Kelvo::AssetSystem::Assets::LoadScene(SceneName);
        Step();
        ASSERT_NE(Find("VFXController"), nullptr);
        light = Find("Directional Light")->GetComponent<Engine::Light>();
        log.Clear();
    }
    void TearDown() override
    {
        Engine::Keyboard::Reset();
        Engine::PointerInput::Reset();
        SampleBattleFixture::TearDown();
    }

    Object* Find(const std::string& name) const { return runtime->FindObject(name); }
    // The copy of a Misc template in the scene (named after the template's
    // asset), or null.
    Object* Made(const std::string& templateName) const
    {
        const std::string asset = "/" + templateName + ".json";
        Engine::Scene* scene = runtime->ActiveScene();
        for (int i = 0; i < scene->RootCount(); ++i)
        {
            Object* root = scene->Root(i);
            const std::string& name = root->Name();
            if (!root->IsDestroying() && name.size() >= asset.size() &&
                name.compare(name.size() - asset.size(), asset.size(), asset) == 0)
                return root;
        }
        return nullptr;
    }
    void Press(Key key, Vector2 at = Centre)
    {
        Engine::PointerInput::Move(at);
        Engine::Keyboard::Press(key);
        Step();
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    template <class Done> bool FramesUntil(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done()) return true;
            Step();
        }
        return done();
    }
    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }
};

TEST_F(SceneDecorationShowcase, QCastsALightningOnTheTargetAndTheLightsRestOnceTheCounterRunsOut)
{
    // The counter runs out at the start too (1 at 2 a second).
    Seconds(0.6);
    EXPECT_FLOAT_EQ(light->Intensity(), TriggerVFX::RestingIntensity);

    // Colliders on other layers are not in the way of the cast.
    Object* cover = runtime->CreateObject("Cover");
    cover->SetPosition(Vector3(0, 3, -3));
    cover->AddComponent<Engine::Collider>(Engine::Bounds{Vector3(), Vector3(2, 0.1f, 2)});

    Press(Key::Q);
    Object* bolt = Made("showcase_lightning");
    ASSERT_NE(bolt, nullptr);
    // On the target's top face, under the pointer.
    ExpectNear(bolt->Position(), Hit, 1e-3f, "the bolt at the hit point");
    EXPECT_FLOAT_EQ(light->Intensity(), TriggerVFX::RestingIntensity + 1.5f);
    Step();
    // Its trigger played its particles once and took the request back.
    EXPECT_TRUE(bolt->GetComponent<Engine::ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(bolt->GetComponent<LBTrigger>()->play);

    Seconds(0.4);
    EXPECT_FLOAT_EQ(light->Intensity(), TriggerVFX::RestingIntensity + 1.5f);
    Seconds(0.15);
    EXPECT_FLOAT_EQ(light->Intensity(), TriggerVFX::RestingIntensity);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SceneDecorationShowcase, TheKeysActOnlyOnTheTargetUnderThePointer)
{
    // Something else on the target layer, nearer the camera, on the left.
    Object* blocker = runtime->CreateObject("Blocker");
    blocker->SetLayer(13);
    blocker->SetPosition(Vector3(-6, 0, 0));
    blocker->AddComponent<Engine::Collider>(Engine::Bounds{Vector3(), Vector3(2, 2, 2)});
    const Vector2 onBlocker(runtime->FindObject("ShowcaseCamera")
                                ->GetComponent<Engine::Camera>()
                                ->WorldToScreenPoint(Vector3(-6, 0, 0))
                                .x,
                            360);
    struct Case
    {
        const char* what;
        Vector2 at;
    };
    const Case cases[] = {
        {"above the horizon of the target", Vector2(640, 719)},
        {"on another object of the layer", onBlocker},
    };
    for (const Case& c : cases)
        for (Key key : {Key::Q, Key::W, Key::E})
        {
            Press(key, c.at);
            Step();
            EXPECT_EQ(Made("showcase_lightning"), nullptr) << c.what;
            EXPECT_EQ(Made("showcase_boulder"), nullptr) << c.what;
            EXPECT_EQ(Made("showcase_meteor"), nullptr) << c.what;
        }
    // Without a press nothing is cast either.
    Engine::PointerInput::Move(Centre);
    Step(3);
    EXPECT_EQ(Made("showcase_lightning"), nullptr);
}

TEST_F(SceneDecorationShowcase, WRollsABoulderAwayFromTheHitPoint)
{
    Press(Key::W);
    Object* boulder = Made("showcase_boulder");
    ASSERT_NE(boulder, nullptr);
    ExpectNear(boulder->Position(), Hit, 1e-3f, "created at the hit point");
    Object* rock = boulder->Find("Rock");
    Seconds(1);
    // 3 a second along its forward, its rock rolling about x.
    ExpectNear(boulder->Position(), Hit + Vector3(0, 0, 3), 0.06f, "moved along its forward");
    EXPECT_GT(Engine::Quaternion::Angle(rock->LocalRotation(), Engine::Quaternion::Identity()), 10.0f);
}

TEST_F(SceneDecorationShowcase, EDropsAMeteorThatStopsAtItsFirstCollisionAndLeavesAnImpactForFiveSeconds)
{
    Object* camera = Find(MeteorMove::CameraShakeObjectName);
    auto* shake = camera->GetComponent<Ravik::Battle::CameraShake>();
    const Vector3 cameraRest = camera->LocalPosition();

    Press(Key::E);
    ASSERT_NE(Made("showcase_meteor"), nullptr);
    Step();
    Object* flight = Made("showcase_meteor_flight");
    ASSERT_NE(flight, nullptr);
    const Vector3 start = flight->Position();
    ExpectNear(start, Hit + Vector3(4, 12, -4), 1e-3f, "from the spawn's start point");
    auto* move = flight->GetComponent<MeteorMove>();
    Object* rock = flight->Find("Rock");
    ASSERT_TRUE(FramesUntil([&] { return !rock->ActiveSelf(); }, 120));

    // Stopped on the ground's top, having flown towards the hit point.
    EXPECT_EQ(move->speed, 0);
    const Vector3 stop = flight->Position();
    EXPECT_LT(stop.y, 0.5f + 1e-3f);
    EXPECT_GT(stop.y, 0);
    EXPECT_NEAR((stop - start).Normalized().x, (Hit - start).Normalized().x, 1e-3);
    for (const char* trail : {"Trail", "Sparks"})
        EXPECT_FALSE(flight->Find(trail)->GetComponent<Engine::ParticleSystem>()->IsEmitting()) << trail;
    EXPECT_TRUE(shake->shouldShake);
    Step();
    EXPECT_NE(camera->LocalPosition(), cameraRest);

    // The impact sits on the ground's top under the meteor, upright.
    Object* impact = Made("showcase_meteor_impact");
    ASSERT_NE(impact, nullptr);
    ExpectNear(impact->Position(), Vector3(stop.x, 0, stop.z), 1e-3f, "the contact point");
    EXPECT_LT(Engine::Quaternion::Angle(impact->Rotation(), Engine::Quaternion::Identity()), 0.01f);

    Seconds(1);
    EXPECT_EQ(flight->Position(), stop);
    EXPECT_EQ(camera->LocalPosition(), cameraRest);
    Seconds(3.9);
    EXPECT_NE(Made("showcase_meteor_impact"), nullptr);
    Seconds(0.2);
    EXPECT_EQ(Made("showcase_meteor_impact"), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SceneDecorationShowcase, AMeteorHittingAnythingButTheGroundStopsWithoutAnImpact)
{
    Object* wall = runtime->CreateObject("Wall");
    wall->SetPosition(Vector3(0, 5, 3));
    wall->AddComponent<Engine::Collider>(Engine::Bounds{Vector3(), Vector3(3, 3, 0.5f)});
    Object* flight = Kelvo::ResourceManager::Instantiate("showcase_meteor_flight", Kelvo::ResourceType::MiscTemplate);
    ASSERT_NE(flight, nullptr);
    flight->SetPosition(Vector3(0, 5, -3));
    ASSERT_TRUE(FramesUntil([&] { return !flight->Find("Rock")->ActiveSelf(); }, 60));
    EXPECT_EQ(flight->GetComponent<MeteorMove>()->speed, 0);
    EXPECT_LT(flight->Position().z, 3);
    Step();
    EXPECT_EQ(Made("showcase_meteor_impact"), nullptr);
}

TEST_F(SceneDecorationShowcase, TheBarrageLoopsBetweenItsMarkersAndTheWalkerWalks)
{
    Object* barrage = Find("Barrage");
    Object* walker = Find("Walker");
    const Vector3 walkerStart = walker->Position();
    int jumps = 0;
    float last = barrage->Position().z;
    for (int frame = 0; frame < 60 * 5; ++frame)
    {
        Step();
        const float z = barrage->Position().z;
        EXPECT_GE(z, -8.0f);
        EXPECT_LE(z, 8 + 8.0f / 60 + 1e-3f);
        if (z < last) ++jumps;
        last = z;
    }
    // 16 units at 8 a second: a jump every two seconds.
    EXPECT_EQ(jumps, 2);
    ExpectNear(walker->Position(), walkerStart + Vector3(0, 0, 5), 0.05f, "a unit a second along its forward");
}

TEST_F(SceneDecorationShowcase, LBTriggerPlaysItsParticlesOncePerRequest)
{
    Object* rig = Find("LightningRig");
    auto* trigger = rig->GetComponent<LBTrigger>();
    auto* particles = rig->GetComponent<Engine::ParticleSystem>();
    Seconds(0.5);
    EXPECT_FALSE(particles->IsPlaying());
    for (int request = 0; request < 2; ++request)
    {
        trigger->play = true;
        Step();
        EXPECT_FALSE(trigger->play);
        EXPECT_TRUE(particles->IsPlaying()) << request;
        particles->Stop(true, Engine::ParticleStopBehavior::StopEmittingAndClear);
        Step(5);
        EXPECT_FALSE(particles->IsPlaying()) << "no request, no play: " << request;
    }
}

} // namespace
