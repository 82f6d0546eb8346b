/*
 * Keeps the overlay cameras of the active layer components stacked on the root camera and switches
 * them as the game moves between layers. The shared State holds the component list and the order
 * entries, which OnActivate fills and OnDeactivate clears, and the last and current layers, which
 * TransitionToLayer moves on. RefreshCameraStack does the stacking; it runs when a component joins
 * and, once Init has subscribed, when the root camera changes. A camera without an order entry is
 * neither added nor moved by it.
 */
#include "foundation/render/CameraLayer.h"

#include <algorithm>

#include "foundation/render/RootCameraController.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace Ravik
{

namespace
{
struct State
{
    std::vector<Engine::Handle<CameraLayer>> instances;
    std::vector<CameraLayer::CameraOrder> orders;
    CameraLayer::Layer lastLayer = CameraLayer::Layer::None;
    CameraLayer::Layer currentLayer = CameraLayer::Layer::None;
    // 0 means not subscribed, which is what Init and ResetState test.
    Engine::ListenerId subscription = 0;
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

void Switch(CameraLayer::Layer layer, bool force, bool on)
{
    Prune();
    // A copy: switching a camera may run callbacks that change the list.
    std::vector<Engine::Handle<CameraLayer>> list = S().instances;
    for (const auto& h : list)
    {
        CameraLayer* c = h.Get();
        // The null test is needed although the list was just pruned: a callback from an earlier
        // switch in this loop may have destroyed the component.
        if (!c || c->layer != layer || (c->ignoreTransitions && !force)) continue;
        if (Engine::Camera* cam = c->camera.Get()) cam->SetEnabled(on);
    }
}
} // namespace

// joined and joinedCamera are left at their defaults, so deactivating a copy that never joined
// does not remove the original's entries.
CameraLayer::CameraLayer(const CameraLayer& other)
    : Component(other), camera(other.camera), layer(other.layer), order(other.order),
      ignoreTransitions(other.ignoreTransitions)
{
}

std::string_view CameraLayer::LayerName(Layer value)
{
    switch (value)
    {
    case Layer::None:
        return "None";
    case Layer::Main:
        return "Main";
    case Layer::Battle:
        return "Battle";
    case Layer::LootBox:
        return "LootBox";
    }
    return "Unknown";
}

const std::vector<Engine::Handle<CameraLayer>>& CameraLayer::instances()
{
    Prune();
    return S().instances;
}

const std::vector<CameraLayer::CameraOrder>& CameraLayer::instancesCameraOrders()
{
    return S().orders;
}

std::optional<int32_t> CameraLayer::OrderOf(const Engine::Camera* cam)
{
    // Without this test, null would match an entry whose camera has been destroyed.
    if (!cam) return std::nullopt;
    for (const CameraOrder& entry : S().orders)
        if (entry.camera.Get() == cam) return entry.order;
    return std::nullopt;
}

CameraLayer::Layer CameraLayer::lastLayer()
{
    return S().lastLayer;
}
CameraLayer::Layer CameraLayer::currentLayer()
{
    return S().currentLayer;
}

void CameraLayer::TransitionToLayer(Layer target)
{
    State& s = S();
    if (target == s.currentLayer)
    {
        Engine::Log::Message(Engine::Format(AlreadyOnLayerText, LayerName(target)));
        return;
    }
    // Going from Main to Battle stores Main as the last layer, switches Main's cameras off, makes
    // Battle current and switches its cameras on. TransitionBack then targets Main and stores
    // Battle here, which is why two calls alternate.
    s.lastLayer = s.currentLayer;
    DisableLayer(s.currentLayer, false);
    s.currentLayer = target;
    EnableLayer(target, false);
}

void CameraLayer::TransitionBack()
{
    // Before the first transition both layers are None, so this only logs.
    TransitionToLayer(S().lastLayer);
}

void CameraLayer::EnableLayer(Layer target, bool force)
{
    Switch(target, force, true);
}

void CameraLayer::DisableLayer(Layer target, bool force)
{
    Switch(target, force, false);
}

void CameraLayer::RefreshCameraStack(Engine::Camera* root)
{
    if (!root) return;
    auto& stack = root->Stack();
    // instances() drops expired handles first, so h can be dereferenced without a test.
    for (const auto& h : instances())
    {
        Engine::Camera* cam = h->camera.Get();
        if (cam && cam != root && !root->StackContains(cam) && OrderOf(cam)) stack.emplace_back(cam);
    }
    // Only the cameras with an order move, among the places they hold; the rest
    // (authored stack entries, cameras of deactivated layers) stay where they are.
    // This is a consistent ordering, so the sort is well defined.
    std::vector<size_t> places;
    std::vector<std::pair<int32_t, Engine::Handle<Engine::Camera>>> ordered;
    for (size_t i = 0; i < stack.size(); ++i)
        if (auto o = OrderOf(stack[i].Get()))
        {
            places.push_back(i);
            ordered.emplace_back(*o, stack[i]);
        }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The sorted cameras go back into the collected slots only. A stack of A (order 5), X (no
    // order) and B (order 1) gives places 0 and 2 and the sorted list B, A, so it ends as B, X, A.
    for (size_t k = 0; k < places.size(); ++k)
        stack[places[k]] = ordered[k].second;
}

void CameraLayer::Init()
{
    State& s = S();
    if (s.subscription != 0) return;
    s.subscription = RootCameraController::OnRootCameraChanged().Add([](Engine::Camera* root)
                                                                     { RefreshCameraStack(root); });
}

void CameraLayer::ResetState()
{
    State& s = S();
    // Must come before the assignment below, which resets the id that the removal needs.
    if (s.subscription != 0) RootCameraController::OnRootCameraChanged().Remove(s.subscription);
    s = State{};
}

void CameraLayer::OnCreate()
{
    if (!camera) camera = GetComponent<Engine::Camera>();
    Engine::Camera* cam = camera.Get();
    // A camera starts switched off unless its layer is current. One that ignores transitions
    // starts off even then, and waits for a forced enable.
    if (cam && (ignoreTransitions || layer != currentLayer())) cam->SetEnabled(false);
    // Only an overlay camera can join a root camera's stack; a missing camera is
    // no overlay camera either.
    if (!cam || cam->RenderType() != Engine::CameraRenderType::Overlay)
    {
        Engine::Log::Message(NotOverlayText);
        GetObject()->SetActive(false);
    }
}

void CameraLayer::OnActivate()
{
    Engine::Camera* cam = camera.Get();
    if (!cam) return;
    if (OrderOf(cam))
    {
        // Two layer components on one camera is an authoring error: the first keeps it.
        Engine::Log::Error(Engine::Format(DuplicateCameraText, GetObject()->Name()));
        return;
    }
    S().instances.push_back(this);
    // The entry has to exist before RefreshCameraStack runs, because that appends only cameras for
    // which OrderOf finds an order.
    S().orders.push_back({cam, order});
    joinedCamera = cam;
    joined = true;
    RefreshCameraStack(RootCameraController::Camera());
}

void CameraLayer::OnDeactivate()
{
    // A component turned away in OnActivate, for a missing or already claimed camera, has nothing
    // to take out; going on would risk removing the entry of the component that holds the camera.
    if (!joined) return;
    joined = false;
    auto& list = S().instances;
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](const auto& h) { return !h || h.Get() == this; }),
        list.end());
    auto& orders = S().orders;
    // Uses the camera recorded on joining, since the public camera field may have been changed in
    // the meantime.
    Engine::Camera* cam = joinedCamera.Get();
    orders.erase(std::remove_if(orders.begin(), orders.end(),
                                [cam](const CameraOrder& e) { return !e.camera || e.camera.Get() == cam; }),
                 orders.end());
    joinedCamera.Reset();
}

void CameraLayer::RemapReferences(const Engine::CloneMap& map)
{
    camera = map.Remap(camera);
}

} // namespace Ravik
