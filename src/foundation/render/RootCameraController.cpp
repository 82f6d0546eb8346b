/*
 * Chooses which active controller's camera is the root camera and tells listeners when activation
 * or deactivation changes it. Controllers join a shared list in OnActivate and leave it in
 * OnDeactivate, and the current one is held beside the list as a handle that reads as null once
 * its controller is gone.
 */
#include "foundation/render/RootCameraController.h"

#include <algorithm>

#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"

namespace Ravik
{

namespace
{
struct State
{
    Engine::Event<Engine::Camera*> changed;
    std::vector<Engine::Handle<RootCameraController>> instances;
    Engine::Handle<RootCameraController> current;
};

State& S()
{
    static State state;
    return state;
}

void Prune()
{
    auto& list = S().instances;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& h) { return !h; }), list.end());
}
} // namespace

Engine::Event<Engine::Camera*>& RootCameraController::OnRootCameraChanged()
{
    return S().changed;
}

const std::vector<Engine::Handle<RootCameraController>>& RootCameraController::instances()
{
    Prune();
    return S().instances;
}

RootCameraController* RootCameraController::current()
{
    return S().current.Get();
}

Engine::Camera* RootCameraController::Camera()
{
    RootCameraController* c = current();
    return c ? c->camera.Get() : nullptr;
}

void RootCameraController::Select()
{
    S().current = this;
    SwitchCamera(true);
}

void RootCameraController::ResetState()
{
    S().instances.clear();
    S().current.Reset();
}

void RootCameraController::SwitchCamera(bool on)
{
    if (Engine::Camera* c = camera.Get()) c->SetEnabled(on);
}

void RootCameraController::OnCreate()
{
    if (!camera) camera = GetComponent<Engine::Camera>();
    // Cameras start off, so a controller that activates while another is current does not add a
    // second enabled root camera.
    SwitchCamera(false);
}

void RootCameraController::OnActivate()
{
    S().instances.push_back(this);
    // A later controller only waits in the list; its camera stays off until it takes over.
    if (current()) return;
    // Set before the event is raised, so a listener that asks Camera() already gets the new root.
    S().current = this;
    SwitchCamera(true);
    OnRootCameraChanged().Raise(camera.Get());
}

void RootCameraController::OnDeactivate()
{
    auto& list = S().instances;
    // Expired handles go as well, so list.back() below is a live controller.
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](const auto& h) { return !h || h.Get() == this; }),
        list.end());
    if (current() != this) return;
    SwitchCamera(false);
    if (list.empty())
    {
        // A switched-off camera is no root camera: clearing it lets the next
        // controller that activates become current and take the overlay stack.
        S().current.Reset();
        return;
    }
    // If A, B and C activated in that order and A was current, C takes over.
    RootCameraController* next = list.back().Get();
    S().current = next;
    next->SwitchCamera(true);
    if (Engine::PlatformInfo::IsPlaying()) OnRootCameraChanged().Raise(next->camera.Get());
}

void RootCameraController::RemapReferences(const Engine::CloneMap& map)
{
    camera = map.Remap(camera);
}

} // namespace Ravik
