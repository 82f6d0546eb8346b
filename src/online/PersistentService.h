#pragma once
// The shape of the online services that live on a persistent object of their
// own for the whole run (T::ObjectName, kept across scene loads): one instance,
// made by the start-up hook or on first use while an engine runtime runs, and
// forgotten when its object goes with the runtime. Main thread.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

template <class T> class PersistentService : public Engine::Component
{
  public:
    // The live instance, made when a runtime runs; null without one.
    static T* Instance()
    {
        if (instance) return instance;
        Engine::Runtime* runtime = Engine::Runtime::Current();
        return runtime ? runtime->EnsureSingleton<T>(T::ObjectName) : nullptr;
    }

    void OnCreate() override
    {
        if (!instance) instance = static_cast<T*>(this);
    }
    void OnDestroyed() override
    {
        if (instance == this) instance = nullptr;
    }

  protected:
    // The instance when it exists, without making one.
    static T* Existing() { return instance; }

  private:
    static inline T* instance = nullptr;
};

} // namespace Ravik
