/*
 * Holds the working parts of the scene's glue components: animation events are matched by function
 * name and passed to value triggers, a rectangle is placed between two positions, and event system
 * controllers pass one active role among themselves. The controllers share a static list and a
 * static active handle: activation joins the list and claims a free role, deactivation leaves it
 * and hands the role on.
 */
#include "battle/flow/hud/UiRelays.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/EventSystem.h"

namespace Ravik::Battle
{

// The two general events are not copied either, so a copy raises nothing until it gets bindings of
// its own.
AnimatorEventProxy::AnimatorEventProxy(const AnimatorEventProxy& other) : Component(other), AnimationEventReceiver(other)
{
    // The triggers' values come along; their bindings are the scene's.
    for (const IntEventTrigger& trigger : other.intEventTriggers)
    {
        IntEventTrigger& copy = intEventTriggers.emplace_back();
        copy.id = trigger.id;
        copy.value = trigger.value;
    }
    for (const StringEventTrigger& trigger : other.stringEventTriggers)
    {
        StringEventTrigger& copy = stringEventTriggers.emplace_back();
        copy.id = trigger.id;
        copy.value = trigger.value;
    }
}

void AnimatorEventProxy::IntegerEvent(int32_t value)
{
    onIntegerEvent.Raise(value);
    for (const IntEventTrigger& trigger : intEventTriggers)
        if (trigger.value == value) trigger.callback.Raise();
}

void AnimatorEventProxy::StringEvent(const std::string& value)
{
    onStringEvent.Raise(value);
    for (const StringEventTrigger& trigger : stringEventTriggers)
        if (trigger.value == value) trigger.callback.Raise();
}

void AnimatorEventProxy::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    // An animation event with any other function name is ignored.
    if (event.function == IntegerEventName)
        IntegerEvent(event.intParameter);
    else if (event.function == StringEventName)
        StringEvent(event.stringParameter);
}

void AnimatorRectTransformAnchorPosition::OnFrame()
{
    // With x going from 0 to 100, progress 0.25 gives 25, and 1.2 is clamped to 1 and gives 100.
    if (Engine::RectTransform* own = Engine::RectTransform::Of(GetObject()))
        own->SetAnchoredPosition(position1 + (position2 - position1) * Engine::Math::Clamp01(progress));
}

} // namespace Ravik::Battle

void EventSystemController::OnCreate()
{
    // The search below includes inactive objects, since a system may still be switched off when
    // its controller is created.
    if (goEventSystem) return;
    if (Engine::EventSystem* system = GetObject()->GetComponentInChildren<Engine::EventSystem>(true))
        goEventSystem = Engine::Handle<Engine::Object>(system->GetObject());
}

void EventSystemController::SetActive()
{
    active = Engine::Handle<EventSystemController>(this);
    if (Engine::Object* system = goEventSystem.Get()) system->SetActive(true);
}

void EventSystemController::OnActivate()
{
    instances.emplace_back(this);
    if (!active) SetActive();
}

void EventSystemController::OnDeactivate()
{
    // This controller must leave the list before front() is read below, or it could hand the role
    // to itself. Handles that have lapsed go too, so front() is a live one.
    std::erase_if(instances, [this](const Engine::Handle<EventSystemController>& h) { return !h || h.Get() == this; });
    if (active.Get() != this) return;
    active.Reset();
    if (!instances.empty()) instances.front()->SetActive();
}
