/*
 * Checks the state that decides what is drawn and how: camera stacks, global shader values,
 * ambient lighting and the time of a timeline player. Cameras and the player belong to a runtime
 * made in the test, whereas shader globals and render settings are shared by the whole process.
 * Tests of the shared state therefore reset it first, and their expected write and lookup counts
 * start from that reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/TimelinePlayer.h"

using namespace Engine;

namespace
{

// Cameras made here start switched on, so a test turns off only those it wants left out.
Camera* MakeCamera(Runtime& runtime, const char* name, CameraRenderType type)
{
    Camera* camera = runtime.CreateObject(name)->AddComponent<Camera>();
    camera->SetRenderType(type);
    return camera;
}

} // namespace

TEST(RenderState, BaseCameraDrawsItselfThenItsSwitchedOnOverlays)
{
    Runtime runtime;
    Camera* root = MakeCamera(runtime, "Root", CameraRenderType::Base);
    Camera* a = MakeCamera(runtime, "A", CameraRenderType::Overlay);
    Camera* b = MakeCamera(runtime, "B", CameraRenderType::Overlay);
    Camera* c = MakeCamera(runtime, "C", CameraRenderType::Overlay);
    // The order differs from the order of creation, so the draw list can only match if it follows
    // the stack.
    root->Stack() = {b, a, c};
    a->SetEnabled(false);
    EXPECT_EQ(root->DrawList(), (std::vector<Camera*>{root, b, c}));
    EXPECT_TRUE(a->DrawList().empty()); // an overlay draws only through a stack
    // Being switched off only skips the overlay when drawing; it stays a member of the stack.
    EXPECT_TRUE(root->StackContains(a));

    runtime.Destroy(b->GetObject());
    // The stack and the list of cameras are read after a step, by which time the destroyed camera
    // has gone from both without being taken out by hand. The one that is switched off remains in
    // both.
    runtime.Step(0.016);
    EXPECT_EQ(root->StackCameras(), (std::vector<Camera*>{a, c}));
    EXPECT_EQ(Camera::All(), (std::vector<Camera*>{root, a, c}));

    root->SetEnabled(false);
    EXPECT_TRUE(root->DrawList().empty());
}

TEST(RenderState, CopiedCameraTreeStacksItsOwnCopies)
{
    Runtime runtime;
    Object* rig = runtime.CreateObject("Rig");
    Camera* root = rig->AddComponent<Camera>();
    Camera* overlay = runtime.CreateObject("Overlay", rig)->AddComponent<Camera>();
    overlay->SetRenderType(CameraRenderType::Overlay);
    root->Stack().push_back(overlay);

    // The stack entry refers to a camera inside the copied tree, so it has to be redirected to the
    // matching copy. Otherwise the new root would draw the original's overlay.
    Object* copy = runtime.Instantiate(*rig);
    Camera* copiedRoot = copy->GetComponent<Camera>();
    Camera* copiedOverlay = copy->Child(0)->GetComponent<Camera>();
    EXPECT_EQ(copiedRoot->StackCameras(), (std::vector<Camera*>{copiedOverlay}));
}

TEST(RenderState, ShaderGlobalsByIdAndName)
{
    Shader::ResetGlobals();
    int32_t id = Shader::PropertyToID("CustomLightDir_");
    EXPECT_NE(id, 0);
    EXPECT_EQ(Shader::PropertyToID("CustomLightDir_"), id);
    EXPECT_NE(Shader::PropertyToID("_Tint"), id);
    // Three calls so far, two for one name and one for the other. A repeated name returns the same
    // id but still counts.
    EXPECT_EQ(Shader::PropertyLookups(), 3);

    EXPECT_FALSE(Shader::HasGlobal(id));
    // An unset global reads as zero, so HasGlobal is needed to tell it from one that was set to
    // zero.
    EXPECT_EQ(Shader::GetGlobalVector(id), Vector4::Zero());
    Shader::SetGlobalVector(id, {1, 2, 3, 0});
    EXPECT_EQ(Shader::GetGlobalVector("CustomLightDir_"), Vector4(1, 2, 3, 0));

    // A colour is the same global as a vector of that name.
    Shader::SetGlobalColor("_Tint", Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(Shader::GetGlobalVector("_Tint"), Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    // One write for the vector and one for the colour; reads add nothing.
    EXPECT_EQ(Shader::GlobalWrites(), 2);
    EXPECT_EQ(Shader::PropertyLookups(), 3); // by-name access does not count

    Shader::ResetGlobals();
    EXPECT_FALSE(Shader::HasGlobal(id));
    EXPECT_EQ(Shader::PropertyToID("CustomLightDir_"), id); // ids survive a reset
}

TEST(RenderState, AmbientLightingKeepsModeColoursAndIntensity)
{
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::GetAmbientMode(), AmbientMode::Skybox);
    EXPECT_EQ(RenderSettings::AmbientIntensity(), 1.0f);
    // Pins the number behind the name, so reordering the modes would fail here.
    EXPECT_EQ(static_cast<int>(AmbientMode::Flat), 3);

    RenderSettings::SetAmbientMode(AmbientMode::Flat);
    RenderSettings::SetAmbientLight(Color::Red());
    // The ambient light and the sky colour are one value, written through either name.
    EXPECT_EQ(RenderSettings::AmbientSkyColor(), Color::Red());
    RenderSettings::SetAmbientEquatorColor(Color::Green());
    RenderSettings::SetAmbientGroundColor(Color::Blue());
    RenderSettings::SetAmbientIntensity(0.5f);
    EXPECT_EQ(RenderSettings::AmbientEquatorColor(), Color::Green());
    EXPECT_EQ(RenderSettings::AmbientGroundColor(), Color::Blue());
    // Mode, light, equator, ground and intensity make five writes.
    EXPECT_EQ(RenderSettings::Writes(), 5);

    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::Writes(), 0);
    EXPECT_EQ(RenderSettings::AmbientIntensity(), 1.0f);
}

TEST(RenderState, TimelinePlayerTimeIsSettableAndRefusesNonFinite)
{
    Runtime runtime;
    // Has to exist before the refused call below, so that its error is captured.
    LogCapture log;
    auto* player = runtime.CreateObject("Director")->AddComponent<TimelinePlayer>();
    player->SetTime(1.25);
    EXPECT_EQ(player->CurrentTime(), 1.25);
    player->SetTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(player->CurrentTime(), 1.25);
    // The refused value keeps the earlier time, is not counted as a write and logs one error.
    EXPECT_EQ(player->TimeWrites(), 1);
    // Stops the test when the count is wrong, so the entry is not read from an empty list.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
}
