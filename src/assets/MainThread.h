#pragma once
// A per-frame event for code outside the scene: OnUpdate runs every frame while
// the application is playing (and from the editor's tick while it is not),
// under a lock that also guards subscribing. Lives on the persistent object
// "MainThread".

#include <functional>
#include <mutex>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Kelvo::AssetSystem
{

class MainThread : public Engine::Component
{
public:
    static constexpr const char* ObjectName = "MainThread";

    // Subscribing and unsubscribing take the lock (any thread).
    static Engine::ListenerId AddOnUpdate(std::function<void()> listener);
    static bool RemoveOnUpdate(Engine::ListenerId id);
    // Creates the host object (start-up).
    static void RuntimeInitialize();
    // The editor's tick: runs OnUpdate while the application is not playing.
    static void EditorUpdate();

    static bool editorInitialized;

    void OnFrame() override;

private:
    static std::recursive_mutex& locker();
    static Engine::Event<>& onUpdate();
};

} // namespace Kelvo::AssetSystem
