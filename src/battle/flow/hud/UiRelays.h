#pragma once
// Small glue components of the battle scene, the HUD and the templates: they
// relay engine notifications (trigger contacts, animation events, a UI
// rectangle's resize) into events bound by the scene, keep rectangles in step
// and drive a rectangle's anchored position from an animated value.

#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "foundation/ui/UIRectTransformSync.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class Collider;
}

// Trigger contacts of this object's collider as events with the other collider.
class PhysicsTriggerCallbacks : public Engine::Component
{
  public:
    using ColliderEvent = Engine::Event<Engine::Collider&>;

    PhysicsTriggerCallbacks() = default;
    PhysicsTriggerCallbacks(const PhysicsTriggerCallbacks& other) : Component(other) {}

    ColliderEvent onEnter;
    ColliderEvent onExit;

    void OnTriggerEnter(Engine::Collider& other) override { onEnter.Raise(other); }
    void OnTriggerExit(Engine::Collider& other) override { onExit.Raise(other); }

    KELVO_RECORD(PhysicsTriggerCallbacks)
};

// Components without behaviour in the game, kept so scenes and templates that
// carry them load: a pool marker, a frame-rate view and an asset previewer.
class Pool : public Engine::Component
{
  public:
    Pool() = default;
    Pool(const Pool& other) : Component(other) {}
    KELVO_RECORD(Pool)
};
class FPSView : public Engine::Component
{
  public:
    FPSView() = default;
    FPSView(const FPSView& other) : Component(other) {}
    KELVO_RECORD(FPSView)
};
class AssetPreviewer : public Engine::Component
{
  public:
    AssetPreviewer() = default;
    AssetPreviewer(const AssetPreviewer& other) : Component(other) {}
    KELVO_RECORD(AssetPreviewer)
};

namespace Ravik::Battle
{

// Animation events "IntegerEvent" and "StringEvent" of this object's animator:
// the general event first, then, in array order, every trigger of that value.
class AnimatorEventProxy : public Engine::Component, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* IntegerEventName = "IntegerEvent";
    static constexpr const char* StringEventName = "StringEvent";

    using IntEvent = Engine::Event<int32_t>;
    using StrEvent = Engine::Event<const std::string&>;
    struct IntEventTrigger
    {
        std::string id; // a label for authoring
        int32_t value = 0;
        Engine::Event<> callback;
        KELVO_RECORD(IntEventTrigger, KELVO_FIELD(id), KELVO_FIELD(value))
    };
    struct StringEventTrigger
    {
        std::string id;
        std::string value;
        Engine::Event<> callback;
        KELVO_RECORD(StringEventTrigger, KELVO_FIELD(id), KELVO_FIELD(value))
    };

    AnimatorEventProxy() = default;
    AnimatorEventProxy(const AnimatorEventProxy& other);

    IntEvent onIntegerEvent;
    std::vector<IntEventTrigger> intEventTriggers;
    StrEvent onStringEvent;
    std::vector<StringEventTrigger> stringEventTriggers;

    void IntegerEvent(int32_t value);
    void StringEvent(const std::string& value);
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD(AnimatorEventProxy, KELVO_FIELD(intEventTriggers), KELVO_FIELD(stringEventTriggers))
};

// Raises onDimensionsChange whenever its rectangle changes its size.
class RectTransformDimensionsChange : public Engine::Component, public Engine::IResizeHandler
{
  public:
    RectTransformDimensionsChange() = default;
    RectTransformDimensionsChange(const RectTransformDimensionsChange& other) : Component(other), IResizeHandler(other) {}

    Engine::Event<> onDimensionsChange;

    void OnResized() override { onDimensionsChange.Raise(); }

    KELVO_RECORD(RectTransformDimensionsChange)
};

// Gives its targets its own width and / or height (each with its current
// anchors) when it becomes active, at its first frame and at every resize;
// unset targets are skipped. The foundation's rectangle sync under the names
// the battle's scenes use.
class SyncRectTransform : public Kelvo::UI::UIRectTransformSync
{
  public:
    SyncRectTransform() = default;
    SyncRectTransform(const SyncRectTransform& other) = default;

    void OnFirstFrame() override { Refresh(); }

    KELVO_RECORD(SyncRectTransform, Field("syncSizeDeltaWidth", &SyncRectTransform::syncWidth),
                 Field("syncSizeDeltaHeight", &SyncRectTransform::syncHeight))
};

// Every frame: its rectangle's anchored position = Lerp(position1, position2,
// Clamp01(progress)), progress being driven by an animation.
class AnimatorRectTransformAnchorPosition : public Engine::Component
{
  public:
    AnimatorRectTransformAnchorPosition() = default;
    AnimatorRectTransformAnchorPosition(const AnimatorRectTransformAnchorPosition& other)
        : Component(other), position1(other.position1), position2(other.position2), progress(other.progress)
    {
    }

    Engine::Vector2 position1;
    Engine::Vector2 position2;
    float progress = 0;

    void OnFrame() override;

    KELVO_RECORD(AnimatorRectTransformAnchorPosition, KELVO_FIELD(position1), KELVO_FIELD(position2),
                 KELVO_FIELD(progress))
};

} // namespace Ravik::Battle

// Keeps exactly one input event system switched on while several scenes bring
// their own: the first controller enabled switches its system on; when the
// active one goes, the first remaining one takes over. The leaving one's
// system is not switched off here (it goes with its scene).
class EventSystemController : public Engine::Component
{
  public:
    EventSystemController() = default;
    EventSystemController(const EventSystemController& other) : Component(other) {}

    // The object holding the event system (the first below this one, itself
    // included, when unset).
    Engine::Handle<Engine::Object> goEventSystem;

    static EventSystemController* Active() { return active.Get(); }
    void SetActive();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    KELVO_RECORD(EventSystemController)

  private:
    static inline std::vector<Engine::Handle<EventSystemController>> instances;
    static inline Engine::Handle<EventSystemController> active;
};
