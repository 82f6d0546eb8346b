#pragma once
// The battle's install call: installs the battle model as the configuration's
// battle services and the raid player's builder as progress's raid services,
// and registers the battle clock's start-up hook, so every engine runtime
// creates the clock before its first scene loads.

namespace BattleCore
{

class BattleHooks
{
  public:
    // Idempotent.
    static void Install();
    // Removes the hook and the services again (tests).
    static void Uninstall();
    static bool Installed();
};

} // namespace BattleCore
