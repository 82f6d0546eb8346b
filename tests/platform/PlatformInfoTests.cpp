/*
 * Checks the static description of the platform that the rest of the engine asks: platform kind,
 * build flags, language, screen and requests to open links or quit. Values set by one test would
 * be seen by the next, so the fixture resets them before and after each. The defaults matter
 * beyond this file, because code that sets nothing runs as an Android player build.
 */
#include <gtest/gtest.h>

#include "platform/PlatformInfo.h"
#include "platform/Text.h"

using namespace Engine;

namespace
{

class PlatformInfoTest : public ::testing::Test
{
  protected:
    void SetUp() override { PlatformInfo::Reset(); }
    void TearDown() override { PlatformInfo::Reset(); }
};

} // namespace

TEST_F(PlatformInfoTest, DefaultsAreAnAndroidPlayerBuild)
{
    // Nothing is set in this test, so these are the values that a reset leaves behind.
    EXPECT_EQ(PlatformInfo::Platform(), RuntimePlatform::Android);
    EXPECT_EQ(PlatformInfo::PlatformName(), "Android");
    EXPECT_FALSE(PlatformInfo::IsEditor());
    EXPECT_TRUE(PlatformInfo::IsMobilePlatform());
    EXPECT_TRUE(PlatformInfo::IsPlaying());
    EXPECT_FALSE(PlatformInfo::IsDevelopmentBuild());
    EXPECT_FALSE(PlatformInfo::IsDebugBuild());
    EXPECT_EQ(PlatformInfo::SystemLanguage(), SystemLanguage::English);
    EXPECT_EQ(PlatformInfo::SleepTimeoutSetting(), SleepTimeout::SystemSetting);
    EXPECT_FALSE(PlatformInfo::DeviceUniqueIdentifier().empty());
    EXPECT_FALSE(PlatformInfo::QuitRequested());
}

TEST_F(PlatformInfoTest, PlatformKindsAndFlags)
{
    struct Case
    {
        RuntimePlatform platform;
        const char* name;
        bool editor;
        bool mobile;
    };
    // Editor and mobile are not opposites: LinuxPlayer is neither, so code must not derive one
    // from the other.
    const Case cases[] = {
        {RuntimePlatform::Android, "Android", false, true},
        {RuntimePlatform::IPhonePlayer, "IPhonePlayer", false, true},
        {RuntimePlatform::OSXEditor, "OSXEditor", true, false},
        {RuntimePlatform::WindowsEditor, "WindowsEditor", true, false},
        {RuntimePlatform::LinuxEditor, "LinuxEditor", true, false},
        {RuntimePlatform::LinuxPlayer, "LinuxPlayer", false, false},
    };
    for (const Case& c : cases)
    {
        PlatformInfo::SetPlatform(c.platform);
        EXPECT_EQ(PlatformInfo::PlatformName(), c.name);
        EXPECT_EQ(PlatformInfo::IsEditor(), c.editor) << c.name;
        EXPECT_EQ(PlatformInfo::IsMobilePlatform(), c.mobile) << c.name;
    }
    // The numeric values are fixed too, so reordering the enums or inserting a value in front of
    // these fails here.
    EXPECT_EQ(static_cast<int>(RuntimePlatform::Android), 11);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    // Enums are formatted by name, not by number.
    EXPECT_EQ(Format("{0} {1}", RuntimePlatform::IPhonePlayer, SystemLanguage::German),
              "IPhonePlayer German");

    // A debug build is one fact: either setter sets it, both names answer it.
    for (auto set : {&PlatformInfo::SetDevelopmentBuild, &PlatformInfo::SetDebugBuild})
    {
        set(true);
        EXPECT_TRUE(PlatformInfo::IsDevelopmentBuild());
        EXPECT_TRUE(PlatformInfo::IsDebugBuild());
        set(false);
        EXPECT_FALSE(PlatformInfo::IsDevelopmentBuild());
        EXPECT_FALSE(PlatformInfo::IsDebugBuild());
    }

    PlatformInfo::SetIsPlaying(false);
    PlatformInfo::SetDeviceUniqueIdentifier("device-42");
    PlatformInfo::SetSystemLanguage(SystemLanguage::French);
    EXPECT_FALSE(PlatformInfo::IsPlaying());
    EXPECT_EQ(PlatformInfo::DeviceUniqueIdentifier(), "device-42");
    EXPECT_EQ(PlatformInfo::SystemLanguage(), SystemLanguage::French);
}

TEST_F(PlatformInfoTest, ScreenAndSafeArea)
{
    // With no safe area set, it covers the whole screen and follows the screen size.
    PlatformInfo::SetScreenSize(1170, 2532);
    PlatformInfo::SetDpi(460.0f);
    EXPECT_EQ(PlatformInfo::ScreenWidth(), 1170);
    EXPECT_EQ(PlatformInfo::ScreenHeight(), 2532);
    EXPECT_EQ(PlatformInfo::Dpi(), 460.0f);
    Rect whole = PlatformInfo::SafeArea();
    EXPECT_EQ(whole.width, 1170.0f);
    EXPECT_EQ(whole.height, 2532.0f);

    // Leaves 102 free at one end and 2532 - 102 - 2361 = 69 at the other.
    PlatformInfo::SetSafeArea(Rect(0, 102, 1170, 2361));
    PlatformInfo::SetScreenSize(1080, 1920); // an explicit safe area stays
    EXPECT_EQ(PlatformInfo::SafeArea().y, 102.0f);
    PlatformInfo::ClearSafeArea();
    // After clearing, the area follows the current screen again: 1920 from the second size, not
    // 2532 from the first.
    EXPECT_EQ(PlatformInfo::SafeArea().height, 1920.0f);

    PlatformInfo::SetSleepTimeout(SleepTimeout::NeverSleep);
    // The setting compares as a plain number, and NeverSleep is -1.
    EXPECT_EQ(PlatformInfo::SleepTimeoutSetting(), -1);
}

TEST_F(PlatformInfoTest, OpenURLAndQuitAreRecorded)
{
    PlatformInfo::OpenURL("https://example.com/privacy");
    PlatformInfo::OpenURL("market://details?id=x");
    // Addresses are kept in call order and unchanged, whatever their scheme.
    EXPECT_EQ(PlatformInfo::OpenedURLs(),
              (std::vector<std::string>{"https://example.com/privacy", "market://details?id=x"}));
    PlatformInfo::Quit(3);
    PlatformInfo::Quit(0);
    EXPECT_TRUE(PlatformInfo::QuitRequested());
    // The first request wins: the later Quit(0) does not replace exit code 3.
    EXPECT_EQ(PlatformInfo::QuitExitCode(), 3);
}
