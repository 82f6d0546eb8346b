#pragma once
// Facts about the device and the build that the game asks the platform for:
// which platform runs, editor / play-mode / build flags, the device's unique id
// and system language, the screen (size, dots per inch, safe area), the screen
// sleep setting, and the requests to open an external link or to quit, which
// the headless host records (tests read them; the host stops on a quit).
// Everything is settable so tests and the host choose the device. Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rect.h"

namespace Engine
{

// Kinds of running platform, numbered as the engine numbers them.
enum class RuntimePlatform
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

// The device's language, numbered as the engine numbers it (content data stores these).
enum class SystemLanguage
{
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 43,
};

// The screen sleep settings besides a number of seconds.
namespace SleepTimeout
{
constexpr int32_t NeverSleep = -1;
constexpr int32_t SystemSetting = -2;
} // namespace SleepTimeout

// "Android", "IPhonePlayer", "OSXEditor", ...
std::string_view RuntimePlatformName(RuntimePlatform platform);
std::string ToText(RuntimePlatform platform);
std::string ToText(SystemLanguage language);

class PlatformInfo
{
  public:
    // Defaults: an Android phone build in play mode, not a development or debug
    // build, English, 1080 x 1920 at 420 dots per inch, the whole screen safe,
    // the system's sleep setting.
    static void Reset();

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static std::string_view PlatformName() { return RuntimePlatformName(Platform()); }
    // True for the editor kinds (OSXEditor, WindowsEditor, LinuxEditor).
    static bool IsEditor();
    static bool IsMobilePlatform();
    // In a player build always true; in the editor only while in play mode.
    static bool IsPlaying();
    static void SetIsPlaying(bool playing);
    // A debug build: one flag, answered under both names and set by both
    // setters, so the readers of either never disagree.
    static bool IsDebugBuild();
    static void SetDebugBuild(bool value);
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool value);

    static const std::string& DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    static Engine::SystemLanguage SystemLanguage();
    static void SetSystemLanguage(Engine::SystemLanguage language);

    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
    // Also resets the safe area to the whole screen unless one was set.
    static void SetScreenSize(int32_t width, int32_t height);
    static float Dpi();
    static void SetDpi(float dpi);
    // In pixels, origin at the bottom left; the whole screen unless set.
    static Rect SafeArea();
    static void SetSafeArea(Rect area);
    static void ClearSafeArea();

    // Seconds, or SleepTimeout::NeverSleep / SleepTimeout::SystemSetting.
    static int32_t SleepTimeoutSetting();
    static void SetSleepTimeout(int32_t value);

    // Recorded in order; nothing is opened.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& OpenedURLs();
    static void Quit(int32_t exitCode = 0);
    static bool QuitRequested();
    static int32_t QuitExitCode();
};

} // namespace Engine
