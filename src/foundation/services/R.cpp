/*
 * Reads and writes the runtime switches in the stored settings. Boolean getters go through Switch,
 * which decides whether the stored value counts in this build and which default applies; setters
 * go through Store, which writes and flushes. The login mode bypasses Switch and is read directly.
 */
#include "foundation/services/R.h"

#include "platform/PlatformInfo.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

namespace
{
using Engine::StoredSettings;

int32_t Bool(bool value)
{
    return value ? 1 : 0;
}

// A developer switch: the stored value where honoured, else the release default.
bool Switch(const char* key, bool developerDefault, bool releaseDefault)
{
    if (!R::DeveloperSwitchesHonoured()) return releaseDefault;
    // The default applies only when the key is absent. A stored 2 reads as false even where the
    // default is true.
    return StoredSettings::GetInt(key, Bool(developerDefault)) == 1;
}

bool Switch(const char* key, bool defaultValue)
{
    return Switch(key, defaultValue, defaultValue);
}

void Store(const char* key, int32_t value)
{
    StoredSettings::SetInt(key, value);
    StoredSettings::Flush();
}
} // namespace

bool R::DeveloperSwitchesHonoured()
{
    return Engine::PlatformInfo::IsDebugBuild() || Engine::PlatformInfo::IsEditor();
}

ScreenID R::OverrideScreen()
{
    // The number is the enumeration's own value, so renumbering ScreenID changes what a stored
    // override means.
    if (!DeveloperSwitchesHonoured()) return ScreenID::None;
    return static_cast<ScreenID>(StoredSettings::GetInt(ScreenOverrideKey, 0));
}

void R::SetOverrideScreen(ScreenID value)
{
    // Compares the raw stored number, not OverrideScreen(), which returns None in a release build.
    // With 5 stored there, setting None would otherwise look like no change and leave the 5.
    if (StoredSettings::GetInt(ScreenOverrideKey, 0) == static_cast<int32_t>(value)) return;
    Store(ScreenOverrideKey, static_cast<int32_t>(value));
}

bool R::AutoCompleteTutorials()
{
    return Switch(AutoCompleteTutorialsKey, false);
}
void R::SetAutoCompleteTutorials(bool value)
{
    Store(AutoCompleteTutorialsKey, Bool(value));
}

bool R::AutoViewUnlocks()
{
    return Switch(AutoViewUnlocksKey, false);
}
void R::SetAutoViewUnlocks(bool value)
{
    Store(AutoViewUnlocksKey, Bool(value));
}

bool R::AutoVisitUnlocks()
{
    return Switch(AutoVisitUnlocksKey, false);
}
void R::SetAutoVisitUnlocks(bool value)
{
    Store(AutoVisitUnlocksKey, Bool(value));
}

bool R::ServerSyncReadWrite()
{
    // A build that ignores the switches is never the editor, so its release default works out as
    // true.
    return Switch(ServerSyncProgressKey, !Engine::PlatformInfo::IsEditor());
}
void R::SetServerSyncReadWrite(bool value)
{
    Store(ServerSyncProgressKey, Bool(value));
}

bool R::ServerSyncWrite()
{
    // Read from its own key; ServerSyncReadWrite is not consulted here.
    return Switch(ServerSyncWriteKey, true);
}
void R::SetServerSyncWrite(bool value)
{
    Store(ServerSyncWriteKey, Bool(value));
}

bool R::BattleIgnoreDamage()
{
    return Switch(DebugIgnoreDamageKey, false);
}
void R::SetBattleIgnoreDamage(bool value)
{
    Store(DebugIgnoreDamageKey, Bool(value));
}

bool R::RunHiddenDebugMenu()
{
    // The one switch whose two defaults differ, so it uses the three-argument form.
    return Switch(HiddenDebugMenuKey, true, false);
}
void R::SetRunHiddenDebugMenu(bool value)
{
    Store(HiddenDebugMenuKey, Bool(value));
}

bool R::IgnorePauseMenuOnBattleLooseFocus()
{
    // On in the editor by default; a release build gets false, since it is not the editor.
    return Switch(IgnorePauseMenuKey, Engine::PlatformInfo::IsEditor());
}
void R::SetIgnorePauseMenuOnBattleLooseFocus(bool value)
{
    Store(IgnorePauseMenuKey, Bool(value));
}

// Inside R the plain name LoginMode means this method, so the enumeration needs its namespace. An
// absent key reads 0, Unselected.
Ravik::LoginMode R::LoginMode()
{
    return static_cast<Ravik::LoginMode>(StoredSettings::GetInt(LoginModeKey, 0));
}
void R::SetLoginMode(Ravik::LoginMode value)
{
    Store(LoginModeKey, static_cast<int32_t>(value));
}

} // namespace Ravik
