#pragma once
// Keeps track of the root camera among the loaded scenes: every scene that can be
// shown alone brings a base camera with this controller. The first controller
// activated while none is current becomes current, switches its camera on and
// announces it, so the camera layers stack their overlay cameras on it; when the
// current one is deactivated, the most recently activated remaining controller
// takes over. With no controller left there is no root camera, so the next one
// activated becomes current.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/render/Camera.h"

namespace Ravik
{

class RootCameraController : public Engine::Component
{
  public:
    RootCameraController() = default;
    RootCameraController(const RootCameraController&) = default;

    // Raised with the new root camera when a controller becomes current by
    // activation or by the deactivation of the current one.
    static Engine::Event<Engine::Camera*>& OnRootCameraChanged();
    // Active controllers in the order of their activation.
    static const std::vector<Engine::Handle<RootCameraController>>& instances();
    // The controller whose camera is the root camera, or null.
    static RootCameraController* current();
    // The root camera, or null when there is none.
    static Engine::Camera* Camera();

    // Its base camera (the one on its own object unless set).
    Engine::Handle<Engine::Camera> camera;

    // Makes this controller current and switches its camera on, without switching
    // the previous root camera off or raising the event (for control events).
    void Select();
    void Deselect() {}

    // Forgets the controllers and the current one (tests); listeners stay.
    static void ResetState();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    void SwitchCamera(bool on);
};

} // namespace Ravik
