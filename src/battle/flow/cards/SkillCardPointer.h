#pragma once
// The selected card's pointer catcher: a UI area over the battlefield that
// forwards a press, the drag steps and the release of a touch as events. In
// tap-to-cast the selected card binds its handlers here; with nobody bound
// the area lets touches through to whatever lies below it.

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{
class Graphic;
}

namespace Ravik::Battle
{

class SkillCardPointer : public Engine::Component,
                         public Engine::IPressHandler,
                         public Engine::IReleaseHandler,
                         public Engine::IDragStepHandler
{
  public:
    using PointerEvent = Engine::Event<const Engine::PointerEventData&>;

    SkillCardPointer() = default;
    SkillCardPointer(const SkillCardPointer& other) : Component(other) {}

    // Press, release and drag step of a touch on the area.
    Engine::ListenerId AddOnDown(PointerEvent::Listener listener) { return Bound(onDown.Add(std::move(listener))); }
    Engine::ListenerId AddOnTap(PointerEvent::Listener listener) { return Bound(onTap.Add(std::move(listener))); }
    Engine::ListenerId AddOnDrag(PointerEvent::Listener listener) { return Bound(onDrag.Add(std::move(listener))); }
    void RemoveOnDown(Engine::ListenerId id) { Unbound(onDown.Remove(id)); }
    void RemoveOnTap(Engine::ListenerId id) { Unbound(onTap.Remove(id)); }
    void RemoveOnDrag(Engine::ListenerId id) { Unbound(onDrag.Remove(id)); }
    bool HasSubscribers() const { return !onDown.Empty() || !onTap.Empty() || !onDrag.Empty(); }

    void OnPress(Engine::PointerEventData& data) override;
    void OnRelease(Engine::PointerEventData& data) override;
    void OnDragStep(Engine::PointerEventData& data) override;

    void OnCreate() override;

    KELVO_RECORD(SkillCardPointer)

  private:
    Engine::ListenerId Bound(Engine::ListenerId id);
    void Unbound(bool removed);
    // The area catches touches only while someone listens.
    void Catch();

    PointerEvent onDown, onTap, onDrag;
    // The area's graphic, on this object.
    Engine::Handle<Engine::Graphic> area;
};

} // namespace Ravik::Battle
