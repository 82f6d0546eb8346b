/*
 * Runs three rendering components through Engine::Runtime frames and checks what they leave in
 * shader globals, a settings object and a timeline player. Each test builds its own Runtime, adds
 * components to objects and calls Step() before checking their effect. Shader globals, the cached
 * property id and the time scale are reached through static calls, so the light test resets the
 * first two before it measures anything.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/render/CustomLightDirectionHandler.h"
#include "foundation/render/GlobalTintSystemBehaviour.h"
#include "foundation/render/TimelineCustomTimeController.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Shader.h"

using namespace Ravik;

namespace
{

struct CountingTint : IGlobalTintSettings
{
    mutable int applied = 0;
    void Apply() const override { ++applied; }
};

} // namespace

TEST(RenderHelpers, LightDirectionFollowsTheTransformEveryFrame)
{
    Engine::Shader::ResetGlobals();
    CustomLightDirectionHandler::ResetCache();
    int64_t lookups = Engine::Shader::PropertyLookups();
    int32_t id = CustomLightDirectionHandler::CustomLightDirID();
    EXPECT_EQ(id, Engine::Shader::PropertyToID("CustomLightDir_"));
    CustomLightDirectionHandler::CustomLightDirID();
    EXPECT_EQ(Engine::Shader::PropertyLookups(), lookups + 2); // one for the cache, one above

    // No handler has been added yet, so Refresh() publishes the fallback (1, 1, 1, 0).
    CustomLightDirectionHandler::Refresh();
    EXPECT_EQ(Engine::Shader::GetGlobalVector(id), Engine::Vector4(1, 1, 1, 0));

    Engine::Runtime runtime;
    Engine::Object* light = runtime.CreateObject("Light");
    // A yaw of 90 degrees turns the forward axis (0, 0, 1) into (1, 0, 0). The tolerance absorbs
    // trigonometric rounding, while w must be exactly 0.
    light->SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    light->AddComponent<CustomLightDirectionHandler>();
    runtime.Step(0.016);
    Engine::Vector4 v = Engine::Shader::GetGlobalVector(id);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    EXPECT_EQ(v.w, 0.0f);

    light->SetLocalRotation(Engine::Quaternion::Euler(-90, 0, 0)); // pointing up
    runtime.Step(0.016);
    EXPECT_NEAR(Engine::Shader::GetGlobalVector(id).y, 1.0f, 1e-5f);
}

TEST(RenderHelpers, TintSettingsApplyOnceBeforeTheFirstFrame)
{
    Engine::Runtime runtime;
    auto tint = std::make_shared<CountingTint>();
    // AddComponent() returns before settings is assigned, so the settings can only be picked up
    // later, in the first Step().
    runtime.CreateObject("Tint")->AddComponent<GlobalTintSystemBehaviour>()->settings = tint;
    runtime.CreateObject("Empty")->AddComponent<GlobalTintSystemBehaviour>(); // no settings: nothing
    EXPECT_EQ(tint->applied, 0);
    runtime.Step(0.016);
    runtime.Step(0.016);
    EXPECT_EQ(tint->applied, 1);
}

TEST(RenderHelpers, TimelineRunsOnUnscaledTimeAndStopsWhilePaused)
{
    Engine::Runtime runtime;
    Engine::Object* object = runtime.CreateObject("Cutscene");
    auto* player = object->AddComponent<Engine::TimelinePlayer>();
    player->SetTime(7.0); // reset to 0 at the first frame
    auto* controller = object->AddComponent<TimelineCustomTimeController>();
    ASSERT_EQ(controller->director.Get(), player);
    Engine::Time::SetTimeScale(0.25);
    // Three frames of 0.1 s give 0.3 although the scale is 0.25; scaled time would have given
    // 0.075.
    runtime.Step(0.1);
    runtime.Step(0.1);
    runtime.Step(0.1);
    EXPECT_NEAR(player->CurrentTime(), 0.3, 1e-12);

    controller->pause = true;
    runtime.Step(0.1);
    EXPECT_NEAR(player->CurrentTime(), 0.3, 1e-12);
    controller->pause = false;
    Engine::Time::SetTimeScale(0);
    // The paused 0.1 s is not caught up: 0.3 + 0.05 = 0.35, even at a time scale of 0.
    runtime.Step(0.05);
    EXPECT_NEAR(player->CurrentTime(), 0.35, 1e-12);
}
