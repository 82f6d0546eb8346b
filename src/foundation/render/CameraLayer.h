#pragma once
// Puts every overlay camera that belongs to a camera layer into the root camera's
// stack in a fixed order (lower `order` first, drawn under higher ones) and
// switches the cameras of the current layer on and those of the previous layer
// off. The layer state is global for the application's life and starts at None;
// the menus, the battle and the loot-box presentation each bring their cameras.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/Camera.h"

namespace Ravik
{

class CameraLayer : public Engine::Component
{
  public:
    enum class Layer
    {
        None = 0,
        Main = 1, // menus
        Battle = 2,
        LootBox = 3,
    };
    struct CameraOrder
    {
        Engine::Handle<Engine::Camera> camera;
        int32_t order = 0;
    };

    static constexpr const char* AlreadyOnLayerText =
        "CameraLayer.TransitionToLayer({0}) already on this layer";
    static constexpr const char* NotOverlayText = "Camera is not Overlay type!";
    static constexpr const char* DuplicateCameraText =
        "CameraLayer.OnActivate() camera of {0} already has an active layer component!";

    CameraLayer() = default;
    // A copy has not joined the active layer components.
    CameraLayer(const CameraLayer& other);

    // "None", "Main", "Battle", "LootBox".
    static std::string_view LayerName(Layer layer);

    // Active layer components in the order of their activation.
    static const std::vector<Engine::Handle<CameraLayer>>& instances();
    // One entry per active layer component: its camera and order.
    static const std::vector<CameraOrder>& instancesCameraOrders();
    static std::optional<int32_t> OrderOf(const Engine::Camera* camera);
    static Layer lastLayer();
    static Layer currentLayer();

    // Its overlay camera (the one on its own object unless set).
    Engine::Handle<Engine::Camera> camera;
    Layer layer = Layer::None;
    int32_t order = 0;
    // Transitions leave this camera alone; only a forced enable or disable switches it.
    bool ignoreTransitions = false;

    // Switches the game to a layer: the current layer's cameras off, the new
    // one's on. The current layer again: an information log, nothing changes.
    static void TransitionToLayer(Layer layer);
    // Back to the layer before the last transition (two calls alternate).
    static void TransitionBack();
    static void EnableLayer(Layer layer, bool force);
    static void DisableLayer(Layer layer, bool force);
    // Appends the active layer cameras missing from the root camera's stack and
    // orders the stack by `order`. Cameras without an order entry keep their
    // places; equal orders keep their relative order. Null: nothing.
    static void RefreshCameraStack(Engine::Camera* root);
    // Once the first scene is loaded: restack whenever the root camera changes.
    // Repeated calls subscribe once.
    static void Init();
    // Back to layer None with no components and no subscription (tests).
    static void ResetState();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    // The camera this component entered in the order map, while it has joined.
    Engine::Handle<Engine::Camera> joinedCamera;
    bool joined = false;
};

} // namespace Ravik
