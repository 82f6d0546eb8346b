#pragma once
// Runtime switches: build constants and the developer switches kept in the
// device's stored settings. Every getter asks the stored settings again (nothing
// is cached); every setter stores the value (booleans as 1 / 0, enumerations as
// their numbers) and flushes at once. A switch reads true only for a stored 1.
//
// The developer switches change how the game plays (no damage, skipped
// tutorials, no cloud sync, the hidden debug menu), and stored settings can be
// edited by whoever holds the device. So they are honoured only in debug builds
// and in the editor; a release build reads each one's release default whatever
// is stored (the setters still store, for a later debug build). The chosen login
// mode is the player's own choice and is honoured in every build.

#include <cstdint>

#include "foundation/services/LoginMode.h"
#include "foundation/services/ScreenID.h"

namespace Ravik
{

class R
{
  public:
    static constexpr const char* ScreenOverrideKey = "screen_override";
    static constexpr const char* AutoCompleteTutorialsKey = "auto_complete_tutorials";
    static constexpr const char* AutoViewUnlocksKey = "auto_view_unlocks";
    static constexpr const char* AutoVisitUnlocksKey = "auto_visit_unlocks";
    static constexpr const char* ServerSyncProgressKey = "server_sync_progress";
    static constexpr const char* ServerSyncWriteKey = "server_sync_write";
    static constexpr const char* DebugIgnoreDamageKey = "debug_ignore_damage";
    static constexpr const char* HiddenDebugMenuKey = "hidden_debug_menu";
    static constexpr const char* IgnorePauseMenuKey = "ignore_pause_menu_on_battle_loose_focus";
    static constexpr const char* LoginModeKey = "r_login_mode";

    // The debug-build switch of the account endpoints, remote configuration row,
    // debug logging and analytics opt-in.
    static constexpr bool IsDebug = false;
    // Period in seconds of the battle clock's effect tick.
    static inline float effectsTimingFrequency = 0.5f;

    // The battle speed button toggles; fixed, the setter does nothing.
    static bool BattleSpeedUpAsToggle() { return true; }
    static void SetBattleSpeedUpAsToggle(bool) {}
    // Monster skins cast shadows; fixed, the setter does nothing.
    static bool MonsterCastShadow() { return true; }
    static void SetMonsterCastShadow(bool) {}

    // True in debug builds and in the editor: the developer switches below read
    // what is stored; otherwise they read their release defaults.
    static bool DeveloperSwitchesHonoured();

    // In the editor a value other than None is the first screen opened. The
    // setter writes and flushes only when the value differs from the stored one
    // (absent counts as None).
    static ScreenID OverrideScreen();
    static void SetOverrideScreen(ScreenID value);
    static bool AutoCompleteTutorials();
    static void SetAutoCompleteTutorials(bool value);
    static bool AutoViewUnlocks();
    static void SetAutoViewUnlocks(bool value);
    static bool AutoVisitUnlocks();
    static void SetAutoVisitUnlocks(bool value);
    // Default: on on a device, off in the editor.
    static bool ServerSyncReadWrite();
    static void SetServerSyncReadWrite(bool value);
    static bool ServerSyncWrite();
    static void SetServerSyncWrite(bool value);
    // The player takes no damage.
    static bool BattleIgnoreDamage();
    static void SetBattleIgnoreDamage(bool value);
    // Default on where developer switches are honoured; always off in a release build.
    static bool RunHiddenDebugMenu();
    static void SetRunHiddenDebugMenu(bool value);
    // Default: on in the editor, off on a device.
    static bool IgnorePauseMenuOnBattleLooseFocus();
    static void SetIgnorePauseMenuOnBattleLooseFocus(bool value);

    static Ravik::LoginMode LoginMode();
    static void SetLoginMode(Ravik::LoginMode value);
};

} // namespace Ravik
