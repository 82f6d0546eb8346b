/*
 * Runs the layer and root camera components inside a small engine runtime and checks which cameras
 * are on, which one is the root and how overlays are stacked on it. Root cameras announce a
 * change, the layers react by stacking their overlay cameras on the new root, and layer
 * transitions switch cameras on and off. Current layer, current root and the subscriptions are
 * static state shared by the tests, so the fixture resets them before and after each one. Cameras
 * are built as templates and then instantiated, so that their settings are in place when they
 * become active.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/render/CameraLayer.h"
#include "foundation/render/RenderHooks.h"
#include "foundation/render/RootCameraController.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"

using namespace Ravik;
using Engine::Camera;
using Engine::CameraRenderType;
using Layer = CameraLayer::Layer;

namespace
{

// Owns the runtime and records root camera announcements. The component pointers its helpers
// return belong to objects in that runtime and must not be used after it is reset.
struct CameraLayerFixture : ::testing::Test
{
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    // Announced root cameras, oldest first; the tests read its size to prove that something was
    // not announced.
    std::vector<Camera*> changes;
    Engine::ListenerId listener = 0;

    CameraLayerFixture()
    {
        Engine::PlatformInfo::Reset();
        CameraLayer::ResetState();
        RootCameraController::ResetState();
        // Has to follow CameraLayer::ResetState, which drops the subscription that this call
        // makes.
        CameraLayer::Init();
        listener =
            RootCameraController::OnRootCameraChanged().Add([this](Camera* c) { changes.push_back(c); });
    }
    ~CameraLayerFixture() override
    {
        // The runtime goes first, so components shutting down still find the static state they
        // registered in. The listener captures this fixture and must be removed before the fixture
        // is gone.
        runtime.reset();
        RootCameraController::OnRootCameraChanged().Remove(listener);
        CameraLayer::ResetState();
        RootCameraController::ResetState();
        Engine::PlatformInfo::Reset();
    }

    // A base camera with a root camera controller.
    RootCameraController* Root(const std::string& name, bool active = true)
    {
        Engine::Object* object = runtime->CreateTemplate(name);
        object->AddComponent<Camera>();
        object->AddComponent<RootCameraController>();
        object->SetActive(active);
        // Returns the component of the new instance, not the one on the template.
        return runtime->Instantiate(name)->GetComponent<RootCameraController>();
    }
    // A camera with a layer component, configured before its creation as scene data is.
    CameraLayer* Overlay(const std::string& name, Layer layer, int order, bool ignore = false,
                         CameraRenderType type = CameraRenderType::Overlay)
    {
        Engine::Object* object = runtime->CreateTemplate(name);
        // The render type is set on the template because a layer component checks it on
        // activation; an Overlay type set after that would come too late.
        object->AddComponent<Camera>()->SetRenderType(type);
        auto* component = object->AddComponent<CameraLayer>();
        component->layer = layer;
        component->order = order;
        component->ignoreTransitions = ignore;
        return runtime->Instantiate(name)->GetComponent<CameraLayer>();
    }
    static bool On(CameraLayer* c) { return c->camera->Enabled(); }
    static Camera* Cam(CameraLayer* c) { return c->camera.Get(); }
};

} // namespace

TEST_F(CameraLayerFixture, TransitionSwitchesLayersAndLeavesIgnoredCamerasAlone)
{
    Root("Root");
    CameraLayer* menu = Overlay("Menu", Layer::Main, 10);
    CameraLayer* menuFixed = Overlay("MenuFixed", Layer::Main, 20, true);
    CameraLayer* lanes = Overlay("Lanes", Layer::Battle, 5);
    CameraLayer* lanesFixed = Overlay("LanesFixed", Layer::Battle, 6, true);
    CameraLayer* neutral = Overlay("Neutral", Layer::None, 1);
    // Until the first transition only layer-None cameras stay on.
    EXPECT_FALSE(On(menu) || On(menuFixed) || On(lanes) || On(lanesFixed));
    EXPECT_TRUE(On(neutral));

    // Leaves layer None, the starting layer, which is why the neutral camera goes off while the
    // menu comes on.
    CameraLayer::TransitionToLayer(Layer::Main);
    EXPECT_TRUE(On(menu));
    EXPECT_FALSE(On(menuFixed)); // only a forced enable switches it
    EXPECT_FALSE(On(neutral));
    CameraLayer::EnableLayer(Layer::Main, true);
    EXPECT_TRUE(On(menuFixed));

    {
        // Captured in its own scope so that the exact comparison sees just the message of this
        // repeated transition.
        Engine::LogCapture log;
        CameraLayer::TransitionToLayer(Layer::Main);
        EXPECT_EQ(log.Texts(Engine::LogLevel::Message),
                  std::vector<std::string>{"CameraLayer.TransitionToLayer(Main) already on this layer"});
        // Repeating the current layer must not copy it into the last layer, or TransitionBack
        // would have nowhere to return to.
        EXPECT_EQ(CameraLayer::lastLayer(), Layer::None);
        EXPECT_TRUE(On(menu));
    }

    CameraLayer::TransitionToLayer(Layer::Battle);
    EXPECT_FALSE(On(menu));
    // Cameras that ignore transitions keep their state in both directions: this one was forced on
    // and stays on, while the battle one was never forced and stays off.
    EXPECT_TRUE(On(menuFixed));
    EXPECT_TRUE(On(lanes));
    EXPECT_FALSE(On(lanesFixed));
    EXPECT_EQ(CameraLayer::lastLayer(), Layer::Main);
    EXPECT_EQ(CameraLayer::currentLayer(), Layer::Battle);

    CameraLayer::DisableLayer(Layer::Main, true);
    EXPECT_FALSE(On(menuFixed));
}

TEST_F(CameraLayerFixture, LootBoxAndBackReturnsToThePreviousLayer)
{
    CameraLayer* lanes = Overlay("Lanes", Layer::Battle, 5);
    CameraLayer* chest = Overlay("Chest", Layer::LootBox, 50);
    CameraLayer::TransitionToLayer(Layer::Battle);
    CameraLayer::TransitionToLayer(Layer::LootBox);
    EXPECT_FALSE(On(lanes));
    EXPECT_TRUE(On(chest));

    // Going back is a transition to the last layer, so current and last swap places: Battle with
    // last LootBox, then LootBox with last Battle.
    CameraLayer::TransitionBack();
    EXPECT_EQ(CameraLayer::currentLayer(), Layer::Battle);
    EXPECT_EQ(CameraLayer::lastLayer(), Layer::LootBox);
    EXPECT_TRUE(On(lanes));
    EXPECT_FALSE(On(chest));
    CameraLayer::TransitionBack(); // two in a row alternate
    EXPECT_EQ(CameraLayer::currentLayer(), Layer::LootBox);
    EXPECT_TRUE(On(chest));
}

TEST_F(CameraLayerFixture, OverlaysStackOnTheRootCameraByOrder)
{
    CameraLayer* early = Overlay("Early", Layer::None, 30); // before any root camera
    Camera* root = Root("Root")->camera.Get();
    // The overlay existed before there was a root, so it gets stacked when the root is announced.
    EXPECT_EQ(root->StackCameras(), std::vector<Camera*>{Cam(early)});

    // An authored stack entry without a layer keeps its place.
    Camera* authored = runtime->CreateObject("Authored")->AddComponent<Camera>();
    authored->SetRenderType(CameraRenderType::Overlay);
    root->Stack().insert(root->Stack().begin(), authored);

    CameraLayer* twenty = Overlay("Twenty", Layer::None, 20);
    CameraLayer* ten = Overlay("Ten", Layer::None, 10);
    CameraLayer* tenToo = Overlay("TenToo", Layer::None, 10);
    // The authored camera has no order and holds index 0, while the others are sorted in the
    // places after it. Ten and TenToo share order 10 and stay in order of arrival.
    EXPECT_EQ(root->StackCameras(),
              (std::vector<Camera*>{authored, Cam(ten), Cam(tenToo), Cam(twenty), Cam(early)}));
    EXPECT_EQ(CameraLayer::OrderOf(Cam(twenty)), 20);

    // A deactivated layer camera stays in the stack without an order.
    twenty->GetObject()->SetActive(false);
    EXPECT_FALSE(CameraLayer::OrderOf(Cam(twenty)));
    // Early, Ten and TenToo remain; the deactivated camera has left the registry although it is
    // still in the stack.
    EXPECT_EQ(CameraLayer::instances().size(), 3u);
    // Five joins at the end, behind authored, Ten, TenToo, Twenty and Early. Entries without an
    // order hold their index, here authored at 0 and Twenty at 3, and the ordered ones are sorted
    // into the free places 1, 2, 4 and 5. That gives Five, Ten, TenToo and Early, with Twenty left
    // between the two tens.
    Overlay("Five", Layer::None, 5);
    std::vector<Camera*> stack = root->StackCameras();
    // Stops the test on a wrong size, since the lines below index into the vector.
    ASSERT_EQ(stack.size(), 6u);
    EXPECT_EQ(stack[0], authored);
    EXPECT_EQ(stack[3], Cam(twenty));
    EXPECT_EQ(stack[1]->GetObject()->Name(), "Five");
    EXPECT_EQ(stack[2], Cam(ten));
    EXPECT_EQ(stack[4], Cam(tenToo));
    EXPECT_EQ(stack[5], Cam(early));

    CameraLayer::RefreshCameraStack(nullptr); // nothing to do
}

TEST_F(CameraLayerFixture, BaseCameraWithALayerIsDeactivatedAndNeverStacked)
{
    Camera* root = Root("Root")->camera.Get();
    Engine::LogCapture log;
    CameraLayer* wrong = Overlay("Wrong", Layer::None, 1, false, CameraRenderType::Base);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message), std::vector<std::string>{"Camera is not Overlay type!"});
    // The whole object is switched off, not just the layer component, and nothing gets registered
    // or stacked.
    EXPECT_FALSE(wrong->GetObject()->ActiveSelf());
    EXPECT_TRUE(CameraLayer::instances().empty());
    EXPECT_TRUE(root->Stack().empty());
}

TEST_F(CameraLayerFixture, TwoLayerComponentsOnOneCameraKeepTheFirst)
{
    Engine::Object* object = runtime->CreateTemplate("Twice");
    object->AddComponent<Camera>()->SetRenderType(CameraRenderType::Overlay);
    object->AddComponent<CameraLayer>()->order = 3;
    object->AddComponent<CameraLayer>()->order = 4;
    Engine::LogCapture log;
    Engine::Object* live = runtime->Instantiate("Twice");
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{
                  "CameraLayer.OnActivate() camera of Twice already has an active layer component!"});
    Camera* cam = live->GetComponent<Camera>();
    EXPECT_EQ(CameraLayer::OrderOf(cam), 3);
    // Disabling the refused component must not erase the order registered by the first, although
    // both refer to the same camera.
    live->GetComponents<CameraLayer>()[1]->SetEnabled(false); // the refused one leaves nothing behind
    EXPECT_EQ(CameraLayer::OrderOf(cam), 3);
    live->GetComponents<CameraLayer>()[0]->SetEnabled(false);
    EXPECT_FALSE(CameraLayer::OrderOf(cam));
}

TEST_F(CameraLayerFixture, RootCameraPassesToTheLatestRemainingController)
{
    CameraLayer* overlay = Overlay("Overlay", Layer::None, 1);
    RootCameraController* first = Root("First");
    RootCameraController* second = Root("Second");
    RootCameraController* third = Root("Third");
    // The first controller to arrive stays current; later ones only register and have their
    // cameras switched off.
    EXPECT_EQ(RootCameraController::current(), first);
    EXPECT_TRUE(first->camera->Enabled());
    EXPECT_FALSE(second->camera->Enabled());
    EXPECT_EQ(changes, std::vector<Camera*>{first->camera.Get()});

    first->GetObject()->SetActive(false);
    // The successor is the newest controller still active, so Third is chosen over Second.
    EXPECT_EQ(RootCameraController::current(), third);
    EXPECT_FALSE(first->camera->Enabled());
    EXPECT_TRUE(third->camera->Enabled());
    EXPECT_EQ(changes.back(), third->camera.Get());
    // The overlay follows the announcement onto the new root.
    EXPECT_EQ(third->camera->StackCameras(), std::vector<Camera*>{Cam(overlay)});

    // Select makes a controller current without switching the other off or announcing it.
    second->Select();
    EXPECT_EQ(RootCameraController::Camera(), second->camera.Get());
    EXPECT_TRUE(second->camera->Enabled());
    EXPECT_TRUE(third->camera->Enabled());
    // Still two entries, for First and Third: Select added none.
    EXPECT_EQ(changes.size(), 2u);

    // In the editor's edit mode the takeover is not announced.
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    Engine::PlatformInfo::SetIsPlaying(false);
    second->GetObject()->SetActive(false);
    // The takeover itself still happens in edit mode; just the announcement is left out, so the
    // count stays at two.
    EXPECT_EQ(RootCameraController::current(), third);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(CameraLayerFixture, AfterTheOnlyRootCameraGoesTheNextOneBecomesCurrent)
{
    CameraLayer* overlay = Overlay("Overlay", Layer::None, 1);
    RootCameraController* only = Root("Only");
    only->GetObject()->SetActive(false);
    EXPECT_FALSE(only->camera->Enabled());
    // With no controller left the root is null, which lets the next one to arrive become current
    // at once.
    EXPECT_EQ(RootCameraController::Camera(), nullptr); // no switched-off camera passes for the root
    EXPECT_TRUE(RootCameraController::instances().empty());

    RootCameraController* next = Root("Next");
    EXPECT_EQ(RootCameraController::current(), next);
    EXPECT_TRUE(next->camera->Enabled());
    EXPECT_EQ(changes.back(), next->camera.Get());
    EXPECT_EQ(next->camera->StackCameras(), std::vector<Camera*>{Cam(overlay)});

    // The first one coming back does not take over from the current one.
    only->GetObject()->SetActive(true);
    EXPECT_EQ(RootCameraController::current(), next);
    EXPECT_FALSE(only->camera->Enabled());
}

TEST_F(CameraLayerFixture, StartUpHookSubscribesTheLayersOnce)
{
    // Removes the subscription made by the fixture, so that stacking below depends on the
    // installed hook.
    CameraLayer::ResetState(); // no subscription until the runtime starts
    RenderHooks::Install();
    // A second Install adds nothing, and the single Uninstall at the end is enough to undo both.
    RenderHooks::Install();
    runtime.reset(); // runtimes nest: the old one goes before the new one starts
    runtime = std::make_unique<Engine::Runtime>();
    // Starting the runtime runs the hook, which subscribes the layers to root camera changes.
    ASSERT_TRUE(runtime->Start());
    CameraLayer::Init(); // again: still one subscription
    CameraLayer* overlay = Overlay("Overlay", Layer::None, 1);
    Camera* root = Root("Root")->camera.Get();
    // The raw stack is counted as well, so an overlay added twice would show up here.
    EXPECT_EQ(root->Stack().size(), 1u);
    EXPECT_EQ(root->StackCameras(), std::vector<Camera*>{Cam(overlay)});
    RenderHooks::Uninstall();
    EXPECT_FALSE(RenderHooks::Installed());
}
