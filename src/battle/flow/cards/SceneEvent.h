#pragma once
// An event a template raises toward the battle scene: code subscribes to
// `listeners`, and the template's data wires `calls`, each naming a scene
// component's type and one of its methods without arguments (a card's cast
// start to the slow-time controller). A template knows nothing of the scene
// it is copied into, so a call finds its component when it is raised: the
// first active one of that type in the loaded scenes. Types offer their
// methods once at start-up (SceneCalls::Register).

#include <functional>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "platform/engine/Runtime.h"

namespace Ravik::Battle
{

struct SceneCall
{
    std::string target;
    std::string method;

    KELVO_RECORD(SceneCall, KELVO_FIELD(target), KELVO_FIELD(method))
};

class SceneCalls
{
  public:
    template <typename T> static void Register(const std::string& target, const std::string& method, void (T::*call)())
    {
        Add(target, method,
            [call]
            {
                const Engine::Runtime* runtime = Engine::Runtime::Current();
                if (T* component = runtime ? runtime->FindComponentOfType<T>() : nullptr) (component->*call)();
            });
    }
    // Whether the call is offered (checked content names only offered calls).
    static bool Exists(const SceneCall& call);
    // Runs the call; an unknown one is logged (InvokerBase::MethodNotFoundLog)
    // and a scene without that component does nothing.
    static void Run(const SceneCall& call);

  private:
    static void Add(const std::string& target, const std::string& method, std::function<void()> run);
};

class SceneEvent
{
  public:
    SceneEvent() = default;
    // A copy takes the wiring of the data, not the code subscribers.
    SceneEvent(const SceneEvent& other) : calls(other.calls) {}
    SceneEvent& operator=(const SceneEvent& other)
    {
        calls = other.calls;
        return *this;
    }

    std::vector<SceneCall> calls;
    Engine::Event<> listeners;

    void Raise() const;

    KELVO_RECORD(SceneEvent, KELVO_FIELD(calls))
};

} // namespace Ravik::Battle
