#pragma once
// Registers the start-up hooks of the persistent foundation services, so every
// engine runtime creates them before its first scene loads: the main-thread
// dispatcher and the network clock. The delayed-call scheduler builds itself on
// first use and needs no hook.

namespace Kelvo
{

class ServiceHooks
{
  public:
    // Idempotent.
    static void Install();
    // Removes the hooks again (tests).
    static void Uninstall();
    static bool Installed();
};

} // namespace Kelvo
