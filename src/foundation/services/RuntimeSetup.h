#pragma once
// A persistent object that applies the runtime's log setting when it is created
// and again on its first frame.

#include "platform/engine/Component.h"

namespace Ravik
{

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

} // namespace Ravik
