#pragma once
// Start-up shims of the runtime: the stack-trace setting of the log, the
// single-touch input of the main loader, the rate prompt and the tracking
// permission, which do nothing on this platform.

#include "platform/engine/Component.h"

namespace Ravik
{

// A persistent object that applies the runtime's log setting when created and
// again on its first frame.
class RuntimeSetup : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "RuntimeSetup";

    // Stack traces for messages and warnings: on inside the editor, off on a
    // device. Errors and exceptions keep theirs.
    static void Apply();
    // The start-up hook: the persistent "RuntimeSetup" object with this component.
    static RuntimeSetup* Initialize();
    // Registers Initialize as an engine start-up hook (before the first scene);
    // returns the hook's token.
    static int InstallStartupHook();

    void OnFirstFrame() override { Apply(); }
};

// Placed in the main scene: only one touch is reported.
class MainLoader : public Engine::Component
{
  public:
    void OnCreate() override;
};

// The rate prompt. Its object is created on first use and not kept across scenes.
class RateUsManager : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "RateUsManager";

    // The live instance; creates it when there is none (null when no runtime is alive).
    static RateUsManager* instance();
    static void Rate();
    // Nothing to ask on this platform.
    void RateOnPlatform() {}
};

class UserTrackingManager
{
  public:
    // Always true on this platform.
    static bool IsUserTrackingAllowed() { return true; }
    // Nothing to request on this platform.
    static void RequestUserTracking() {}
};

} // namespace Ravik
