// Light flashes: a server on the scene's light plays one flash at a time on
// battle time, clients on effect objects ask for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/flow/decoration/LightFlasher.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "battle_flow/support/CardDrag.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"

namespace
{

using Ravik::Battle::LightFlasherClient;
using Ravik::Battle::LightFlasherServer;
using Ravik::Battle::LightFlasherSettingsSO;

// Up to 1 at the middle and back to 0.
Engine::Curve Bump() { return Engine::Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}); }

// Runs on a bare runtime without a battle scene. The light pointer stays null until Server has
// been called, and then points to a component the runtime's object owns.
struct LightFlashes : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    Engine::Light* light = nullptr;

    // Intensity and colour are set before the server joins the same object, so they are the base
    // its first flash starts from.
    LightFlasherServer* Server(float intensity = 1, Engine::Color color = Engine::Color::White())
    {
        Engine::Object* sun = runtime.CreateObject("Directional Light");
        light = sun->AddComponent<Engine::Light>();
        light->SetIntensity(intensity);
        light->SetColor(color);
        return sun->AddComponent<LightFlasherServer>();
    }
    // Only the curve is replaced. With the other defaults a flash lasts one second and peaks at an
    // intensity of 2, which the numbers in these tests rely on.
    static LightFlasherSettingsSO Settings(Engine::Curve curve = Bump())
    {
        LightFlasherSettingsSO settings;
        settings.curveNormilized = std::move(curve);
        return settings;
    }
    void Seconds(double seconds, double step = 0.05)
    {
        // Adding 0.05 ten times may end just under 0.5, and the margin keeps that rounding from
        // causing an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += step)
            runtime.Step(step);
    }
};

TEST_F(LightFlashes, ADefaultFlashRisesToItsPeakAtHalfTimeAndReturnsToTheBase)
{
    LightFlasherServer* server = Server();
    ASSERT_EQ(LightFlasherServer::instance(), server);
    LightFlasherServer::AnimateStatic(Settings());
    Seconds(0.5);
    // The curve is at 1 halfway: 1 + 1 × (2 − 1) = 2.
    EXPECT_NEAR(light->Intensity(), 2, 1e-4);
    EXPECT_TRUE(server->IsFlashing());
    Seconds(0.5);
    EXPECT_NEAR(light->Intensity(), 1, 1e-4);
    EXPECT_FALSE(server->IsFlashing());
    EXPECT_EQ(light->GetColor(), Engine::Color::White()); // no tint asked

    Engine::Destroy(server->GetObject());
    // The step lets the destruction take effect before the instance is checked.
    runtime.Step(0.05);
    EXPECT_EQ(LightFlasherServer::instance(), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(LightFlashes, StoppedBattleTimeHoldsTheFlashAndATintBlendsPerChannel)
{
    Server(1, Engine::Color(0.2f, 0.4f, 0.6f, 1));
    // A straight line makes the intensity follow the elapsed time directly: after a quarter, 1 +
    // 0.25 × (2 − 1) = 1.25.
    LightFlasherSettingsSO settings = Settings(Engine::Curve::Linear(0, 0, 1, 1));
    settings.applyColor = true;
    settings.maxColor = Engine::Color(1, 0, 0.6f, 0);
    settings.colorCurveNormilized = Engine::Curve::Linear(0, 0, 1, 2); // beyond 1: not clamped
    LightFlasherServer::AnimateStatic(settings);
    Seconds(0.25);
    const float held = light->Intensity();
    EXPECT_NEAR(held, 1.25f, 1e-4);
    // The runtime is still stepped for another second, but scaled time stands, so the flash must
    // neither advance nor end.
    Engine::Time::SetTimeScale(0);
    Seconds(1);
    EXPECT_FLOAT_EQ(light->Intensity(), held);
    Engine::Time::SetTimeScale(1);
    Seconds(0.75);
    EXPECT_NEAR(light->Intensity(), 2, 1e-4);
    // k = 2 at the end: base + 2 × (peak − base), per channel.
    const Engine::Color tint = light->GetColor();
    // Red: 0.2 + 2 × 0.8 = 1.8. Green: 0.4 − 2 × 0.4 = −0.4. Blue has equal base and peak and
    // stays. Alpha: 1 − 2 × 1 = −1. A clamp anywhere would change three of the four.
    EXPECT_NEAR(tint.r, 1.8f, 1e-4);
    EXPECT_NEAR(tint.g, -0.4f, 1e-4);
    EXPECT_NEAR(tint.b, 0.6f, 1e-4);
    EXPECT_NEAR(tint.a, -1.0f, 1e-4);
}

TEST_F(LightFlashes, AnInterruptingFlashStartsFromTheInterruptedBaseAndAnOpenEndBecomesTheNextBase)
{
    LightFlasherServer* server = Server();
    LightFlasherSettingsSO rising = Settings(Engine::Curve::Linear(0, 0, 1, 1));
    // Halfway from 1 to 3 the light shows 2, a value clearly different from the base when the
    // second flash interrupts.
    rising.maxIntensity = 3;
    LightFlasherServer::AnimateStatic(rising);
    Seconds(0.5);
    EXPECT_NEAR(light->Intensity(), 2, 1e-4);
    // From the base 1, not from the 2 the light shows now.
    LightFlasherServer::AnimateStatic(rising);
    EXPECT_FLOAT_EQ(server->initialIntensity, 1);
    Seconds(0.25);
    // 1 + 0.25 × (3 − 1) = 1.5. Starting from the shown 2 would have given 2.25.
    EXPECT_NEAR(light->Intensity(), 1.5f, 1e-4);
    Seconds(0.75);
    EXPECT_NEAR(light->Intensity(), 3, 1e-4);
    // The curve ended at 1: the light stays at 3, which the next flash starts from.
    EXPECT_FLOAT_EQ(server->initialIntensity, 3);
    LightFlasherServer::AnimateStatic(Settings()); // peak 2, below the base
    Seconds(0.5);
    // The peak is not a maximum but a target: from the base 3 the light dips to 2 at the middle
    // and comes back.
    EXPECT_NEAR(light->Intensity(), 2, 1e-4);
    Seconds(0.5);
    EXPECT_NEAR(light->Intensity(), 3, 1e-4);
}

TEST_F(LightFlashes, AFlashCutByDeactivationLeavesTheNextOneItsBaseInIntensityAndColour)
{
    const Engine::Color base(0.2f, 0.4f, 0.6f, 1);
    LightFlasherServer* server = Server(1, base);
    LightFlasherSettingsSO tinted = Settings();
    tinted.applyColor = true;
    tinted.maxColor = Engine::Color(1, 0, 0, 1);
    tinted.colorCurveNormilized = Bump();
    LightFlasherServer::AnimateStatic(tinted);
    // A quarter in, intensity and colour are both away from the base, so a next flash that took
    // them as its start would end at the wrong values.
    Seconds(0.25);
    // Deactivation cuts the flash short of its end, so the curve does not bring the light back by
    // itself.
    server->GetObject()->SetActive(false);
    server->GetObject()->SetActive(true);
    LightFlasherServer::AnimateStatic(tinted);
    Seconds(1);
    EXPECT_FALSE(server->IsFlashing());
    EXPECT_NEAR(light->Intensity(), 1, 1e-4);
    const Engine::Color after = light->GetColor();
    EXPECT_NEAR(after.r, base.r, 1e-4);
    EXPECT_NEAR(after.g, base.g, 1e-4);
    EXPECT_NEAR(after.b, base.b, 1e-4);
}

TEST_F(LightFlashes, AClientAsksForItsFlashByNameItsDelayAfterActivation)
{
    Engine::Object* effect = runtime.CreateObject("Meteor");
    // Inactive while it is filled in, so that activation finds settings, delay and playOnEnable
    // already set.
    effect->SetActive(false);
    auto* client = effect->AddComponent<LightFlasherClient>();
    client->settings = std::make_shared<LightFlasherSettingsSO>(Settings());
    client->playOnEnable = true;
    client->delay = 0.2f;

    // No server: the client's request changes nothing.
    effect->SetActive(true);
    EXPECT_TRUE(client->IsInvoking("InvokeAnimation"));
    // Longer than the delay of 0.2, so the pending request comes due while there is no server. The
    // direct call after it covers the other way in.
    Seconds(0.5);
    client->LightFlash(client->settings.get());
    EXPECT_FALSE(client->IsInvoking("InvokeAnimation"));

    LightFlasherServer* server = Server();
    // Switching off and on again begins a new delay, this time with a server present.
    effect->SetActive(false);
    effect->SetActive(true);
    Seconds(0.15);
    EXPECT_FALSE(server->IsFlashing());
    // 0.25 s since activation, past the delay of 0.2.
    Seconds(0.1);
    EXPECT_TRUE(server->IsFlashing());
    Seconds(0.45); // 0.5 s into the flash
    // The flash may begin a step away from the exact delay, hence the wider tolerance. The curve
    // is flat at its peak, so a step changes little.
    EXPECT_NEAR(light->Intensity(), 2, 0.05);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(LightFlashes, TheLightSearchFindsEveryLightOfTheLoadedScenesInSceneOrder)
{
    Engine::Object* a = runtime.CreateObject("A");
    Engine::Object* child = runtime.CreateObject("Lamp", a);
    auto* first = child->AddComponent<Engine::Light>();
    Engine::Object* off = runtime.CreateObject("Off");
    auto* hidden = off->AddComponent<Engine::Light>();
    off->SetActive(false);
    Engine::Object* kept = runtime.CreateObject("Kept");
    kept->MarkSurviveSceneLoads();
    auto* persistent = kept->AddComponent<Engine::Light>();
    // Without the argument a light on an inactive object is left out. The light that survives
    // scene loads comes after the scene's own.
    EXPECT_EQ(Engine::Light::FindAll(), (std::vector<Engine::Light*>{first, persistent}));
    EXPECT_EQ(Engine::Light::FindAll(true), (std::vector<Engine::Light*>{first, hidden, persistent}));
}

} // namespace

// The sample battle scene's light carries the server; the meteor's fall
// flashes it at the impact.
namespace
{

namespace Drag = FlowTest::CardDrag;

// Adds nothing to the abilities fixture and only gives these tests a suite name of their own.
struct LightFlashesInBattle : AbilitiesTest::ShapesFixture
{
};

TEST_F(LightFlashesInBattle, TheScenesLightFlashesAtAMeteorsImpact)
{
    LightFlasherServer* server = LightFlasherServer::instance();
    ASSERT_NE(server, nullptr);
    Engine::Light* light = server->light.Get();
    ASSERT_NE(light, nullptr);
    // The flash can be judged by this light alone because it is the only active one.
    ASSERT_EQ(Engine::Light::FindAll(), std::vector<Engine::Light*>{light});
    const float base = light->Intensity();

    // The goblin stands exactly where the card is dropped, so its recorded hit marks the moment of
    // the impact.
    BattleUnit* goblin = MonsterAt(Engine::Vector3(2.5f, 0, 12));
    Watch(goblin);
    SkillCardItem* card = Deal(AbilitiesTest::MeteorCard);
    ASSERT_NE(card, nullptr);
    Drag::DragCard(*card, Drag::WorldPoint(Engine::Vector3(2.5f, 0, 12)));
    ASSERT_TRUE(FrameUntil([&] { return server->IsFlashing(); }, 300));
    // The flash starts on the frame of the strike.
    ASSERT_EQ(hits[goblin->Brain()].size(), 1u);
    // Both times come from the same clock within one frame, so they must match exactly.
    EXPECT_DOUBLE_EQ(hits[goblin->Brain()][0], Engine::Time::TimeSinceStart());
    float peak = base;
    ASSERT_TRUE(FrameUntil(
        [&]
        {
            // The condition runs every frame until the flash ends and so doubles as the sampler of
            // the highest intensity.
            peak = std::max(peak, light->Intensity());
            return !server->IsFlashing();
        },
        120));
    EXPECT_GT(peak, base * 1.5f);
    EXPECT_NEAR(light->Intensity(), base, 1e-4);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

} // namespace
