/*
 * Answers questions about the device, screen, build and application state from one in-memory set
 * of facts that setters can change. Nothing here queries the operating system: the getters read
 * the shared Facts object, and a few derive their answer from it, such as the editor and mobile
 * checks or the default safe area. OpenURL and Quit only record the request for other code to
 * read. The facts have no lock, and Reset puts them all back to their defaults.
 */
#include "platform/PlatformInfo.h"

#include <optional>

namespace Engine
{

namespace
{

// The headless host stands in for one device; a real id comes from the host.
constexpr const char* DefaultDeviceId = "ravik-headless-device";

// The initialisers are also what Reset restores, so a new field needs its default here.
struct Facts
{
    RuntimePlatform platform = RuntimePlatform::Android;
    bool playing = true;
    // One fact: the engine's development builds are its debug builds.
    bool debugBuild = false;
    std::string deviceId = DefaultDeviceId;
    Engine::SystemLanguage language = Engine::SystemLanguage::English;
    int32_t screenWidth = 1080;
    int32_t screenHeight = 1920;
    float dpi = 420.0f;
    // Empty means no area was set, and SafeArea then follows the screen size.
    std::optional<Rect> safeArea;
    int32_t sleepTimeout = SleepTimeout::SystemSetting;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int32_t quitExitCode = 0;
};

Facts& State()
{
    static Facts facts;
    return facts;
}

// ToText indexes this list by the enum's numeric value, so the order must match SystemLanguage and
// entries must not be sorted or inserted midway. Index 10 is "English"; "Hindi" comes last, after
// "Unknown", at index 43.
constexpr const char* LanguageNames[] = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
    "Hindi",
};

} // namespace

std::string_view RuntimePlatformName(RuntimePlatform platform)
{
    switch (platform)
    {
    case RuntimePlatform::OSXEditor:
        return "OSXEditor";
    case RuntimePlatform::OSXPlayer:
        return "OSXPlayer";
    case RuntimePlatform::WindowsPlayer:
        return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
        return "WindowsEditor";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
        return "LinuxEditor";
    }
    // Catches a numeric value that matches none of the cases above.
    return "Unknown";
}

std::string ToText(RuntimePlatform platform)
{
    return std::string(RuntimePlatformName(platform));
}

std::string ToText(SystemLanguage language)
{
    // A negative value turns into a huge unsigned index, so the single bound check below covers
    // both ends. A value without a name is written as its number, for example "44" or "-1".
    auto index = static_cast<size_t>(language);
    return index < std::size(LanguageNames) ? LanguageNames[index]
                                            : std::to_string(static_cast<int>(language));
}

void PlatformInfo::Reset()
{
    // Also drops the recorded URLs and any quit request. The object is assigned over, not
    // recreated, so references handed out earlier stay valid but show the new contents.
    State() = Facts{};
}

RuntimePlatform PlatformInfo::Platform()
{
    return State().platform;
}
void PlatformInfo::SetPlatform(RuntimePlatform platform)
{
    State().platform = platform;
}

// Derived from the current platform, so SetPlatform changes this answer as well.
bool PlatformInfo::IsEditor()
{
    RuntimePlatform p = State().platform;
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::LinuxEditor;
}

bool PlatformInfo::IsMobilePlatform()
{
    return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}

bool PlatformInfo::IsPlaying()
{
    return State().playing;
}
void PlatformInfo::SetIsPlaying(bool playing)
{
    State().playing = playing;
}
bool PlatformInfo::IsDevelopmentBuild()
{
    // Reads the same field as IsDebugBuild; setting either one changes both.
    return State().debugBuild;
}
void PlatformInfo::SetDevelopmentBuild(bool value)
{
    State().debugBuild = value;
}
bool PlatformInfo::IsDebugBuild()
{
    return State().debugBuild;
}
void PlatformInfo::SetDebugBuild(bool value)
{
    State().debugBuild = value;
}

const std::string& PlatformInfo::DeviceUniqueIdentifier()
{
    // The reference is to the live string, so copy it if the old id must survive a later set or
    // Reset.
    return State().deviceId;
}
void PlatformInfo::SetDeviceUniqueIdentifier(std::string id)
{
    State().deviceId = std::move(id);
}
SystemLanguage PlatformInfo::SystemLanguage()
{
    return State().language;
}
// The parameter type is qualified because, inside the class, the plain name finds the member
// function SystemLanguage instead of the enum.
void PlatformInfo::SetSystemLanguage(Engine::SystemLanguage language)
{
    State().language = language;
}

int32_t PlatformInfo::ScreenWidth()
{
    return State().screenWidth;
}
int32_t PlatformInfo::ScreenHeight()
{
    return State().screenHeight;
}
void PlatformInfo::SetScreenSize(int32_t width, int32_t height)
{
    State().screenWidth = width;
    State().screenHeight = height;
}
float PlatformInfo::Dpi()
{
    return State().dpi;
}
void PlatformInfo::SetDpi(float dpi)
{
    State().dpi = dpi;
}

Rect PlatformInfo::SafeArea()
{
    // An area set explicitly wins and does not change with the screen size. Otherwise the whole
    // screen is returned, which with the defaults is a rectangle at 0, 0 of 1080 by 1920.
    if (State().safeArea) return *State().safeArea;
    return Rect(0.0f, 0.0f, static_cast<float>(State().screenWidth),
                static_cast<float>(State().screenHeight));
}
void PlatformInfo::SetSafeArea(Rect area)
{
    State().safeArea = area;
}
void PlatformInfo::ClearSafeArea()
{
    State().safeArea.reset();
}

int32_t PlatformInfo::SleepTimeoutSetting()
{
    return State().sleepTimeout;
}
void PlatformInfo::SetSleepTimeout(int32_t value)
{
    State().sleepTimeout = value;
}

void PlatformInfo::OpenURL(std::string_view url)
{
    // Requests are kept in call order, repeats included, and no browser is started.
    State().openedUrls.emplace_back(url);
}
const std::vector<std::string>& PlatformInfo::OpenedURLs()
{
    return State().openedUrls;
}

// Returns to the caller and does not end the process; whoever runs the application must look at
// QuitRequested. After Quit(3) and then Quit(0) the exit code is still 3.
void PlatformInfo::Quit(int32_t exitCode)
{
    // The first request decides the exit status.
    if (!State().quitRequested) State().quitExitCode = exitCode;
    State().quitRequested = true;
}
bool PlatformInfo::QuitRequested()
{
    return State().quitRequested;
}
// Also 0 before any request, so only QuitRequested tells a clean exit from no exit at all.
int32_t PlatformInfo::QuitExitCode()
{
    return State().quitExitCode;
}

} // namespace Engine
