#pragma once
// Pointer notifications of the UI: what a press, a move and a release of one
// pointer (a finger or the mouse) carry, and the handler interfaces a component
// implements to receive them. PointerInput finds the receiver of each kind of
// notification as the nearest object, from the one under the pointer upwards,
// with an active and enabled component handling that kind, and calls every such
// component of that object.

#include <functional>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector2.h"

namespace Engine
{

struct PointerEventData
{
    int pointerId = 0;
    Vector2 position;      // screen pixels, origin at the bottom left
    Vector2 pressPosition; // where the press was
    Vector2 delta;         // the pointer's movement since the last notification
    bool dragging = false;
    bool eligibleForClick = false;
    Handle<Object> pointerCurrent; // the object under the pointer (top ray-cast hit)
    Handle<Object> pointerPress;   // the object that received the press
    Handle<Object> rawPointerPress;
    Handle<Object> pointerDrag; // the object that handles the drag
};

class IPressHandler
{
  public:
    virtual ~IPressHandler() = default;
    virtual void OnPress(PointerEventData& data) = 0;
};

class IReleaseHandler
{
  public:
    virtual ~IReleaseHandler() = default;
    virtual void OnRelease(PointerEventData& data) = 0;
};

// A press and a release on the same object without a drag in between.
class IClickHandler
{
  public:
    virtual ~IClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

// Sent at the press to the object that would handle a drag.
class IDragPendingHandler
{
  public:
    virtual ~IDragPendingHandler() = default;
    virtual void OnDragPending(PointerEventData& data) = 0;
};

class IDragStartHandler
{
  public:
    virtual ~IDragStartHandler() = default;
    virtual void OnDragStart(PointerEventData& data) = 0;
};

class IDragStepHandler
{
  public:
    virtual ~IDragStepHandler() = default;
    virtual void OnDragStep(PointerEventData& data) = 0;
};

class IDragFinishHandler
{
  public:
    virtual ~IDragFinishHandler() = default;
    virtual void OnDragFinish(PointerEventData& data) = 0;
};

namespace PointerEvents
{

// Whether the object has an active and enabled component implementing H.
template <typename H> bool Handles(const Object* object)
{
    if (!object) return false;
    for (H* h : object->GetComponents<H>())
        if (auto* c = dynamic_cast<Component*>(h); c && c->IsActiveAndEnabled()) return true;
    return false;
}

// The nearest object from `from` upwards that handles H, or null.
template <typename H> Object* FindHandler(Object* from)
{
    for (Object* o = from; o; o = o->Parent())
        if (Handles<H>(o)) return o;
    return nullptr;
}

// Calls `call` on every active and enabled H of the object; false when none.
template <typename H> bool Execute(Object* object, const std::function<void(H&)>& call)
{
    if (!object) return false;
    bool any = false;
    for (H* h : object->GetComponents<H>())
        if (auto* c = dynamic_cast<Component*>(h); c && c->IsActiveAndEnabled())
        {
            any = true;
            call(*h);
        }
    return any;
}

// Executes on the nearest handler from `from` upwards; returns that object or null.
template <typename H> Object* ExecuteHierarchy(Object* from, const std::function<void(H&)>& call)
{
    Object* target = FindHandler<H>(from);
    if (target) Execute<H>(target, call);
    return target;
}

// Passes a drag notification from a control on to its parent's nearest handler
// (so a list containing the control still scrolls).
inline void PassDragPendingToParent(Object* self, PointerEventData& d)
{
    ExecuteHierarchy<IDragPendingHandler>(self->Parent(),
                                          [&](IDragPendingHandler& h) { h.OnDragPending(d); });
}
inline void PassDragStartToParent(Object* self, PointerEventData& d)
{
    ExecuteHierarchy<IDragStartHandler>(self->Parent(), [&](IDragStartHandler& h) { h.OnDragStart(d); });
}
inline void PassDragStepToParent(Object* self, PointerEventData& d)
{
    ExecuteHierarchy<IDragStepHandler>(self->Parent(), [&](IDragStepHandler& h) { h.OnDragStep(d); });
}
inline void PassDragFinishToParent(Object* self, PointerEventData& d)
{
    ExecuteHierarchy<IDragFinishHandler>(self->Parent(), [&](IDragFinishHandler& h) { h.OnDragFinish(d); });
}

} // namespace PointerEvents

} // namespace Engine
