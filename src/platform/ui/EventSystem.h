#pragma once
// The input event system of a scene: pointer input reaches the canvases and the
// world through the current one. Scenes may each bring their own (their
// switching is the game's); the current one is the first switched on (active
// and enabled) of those still on, in the order they were switched on, so a
// second one switched on later waits until the first goes off. A runtime that
// has no event system at all (tests, tools) delivers pointer input directly;
// one that has some, all switched off, delivers none (see PointerInput.h).

#include <vector>

#include "platform/engine/Component.h"

namespace Engine
{

class EventSystem : public Component
{
  public:
    EventSystem() = default;
    EventSystem(const EventSystem&) = default;

    // The current one of the current runtime; null when none is switched on.
    static EventSystem* Current();
    // Whether pointer notifications are delivered now: through the current
    // event system, or directly when the runtime has none (templates aside).
    static bool DeliversInput();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace Engine
