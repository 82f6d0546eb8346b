#pragma once
// Registers the start-up hook of the camera layers, so every engine runtime
// subscribes them to root camera changes once its first scene has loaded.

namespace Ravik
{

class RenderHooks
{
  public:
    // Idempotent.
    static void Install();
    // Removes the hook again (tests).
    static void Uninstall();
    static bool Installed();
};

} // namespace Ravik
