/*
 * Exercises developer switches and player settings against a real settings store in a temporary
 * directory, then the login flag builder and the start-up components. Values go in through a
 * setter or straight into StoredSettings under the switch's key, and come back through getters on
 * R and SettingsManager that combine them with the platform, the debug flag and the default
 * settings. Platform info, the store, the analytics sink, provider names and log settings are
 * process-wide, so the fixture or the test itself puts them back. The music test also follows a
 * setting on to the audio mixer and the recorded analytics calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/audio/AudioManager.h"
#include "foundation/audio/AudioTestSupport.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/LoginModeFlagHelper.h"
#include "foundation/services/MainLoader.h"
#include "foundation/services/R.h"
#include "foundation/services/RateUsManager.h"
#include "foundation/services/RecordingAnalytics.h"
#include "foundation/services/RuntimeSetup.h"
#include "foundation/services/SettingsDefault.h"
#include "foundation/services/SettingsManager.h"
#include "foundation/services/UserTrackingManager.h"
#include "platform/ui/PointerInput.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

using namespace Ravik;
using Engine::PlatformInfo;
using Engine::StoredSettings;

namespace
{

// Gives each test an empty store, a known platform state and a recording analytics sink. The tests
// change static state, so whatever SetUp installs has to be undone in TearDown, or the next test
// would inherit it.
class SwitchesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PlatformInfo::Reset();
        // A failed open ends SetUp here and fails the test, so no assertion runs against a store
        // that isn't there.
        ASSERT_TRUE(StoredSettings::Open(dir.Path()));
        analytics = std::make_shared<RavikTest::RecordingAnalytics>();
        Analytics::SetSink(analytics);
    }
    void TearDown() override
    {
        // Handing back the sink and the defaults source matters because both are held statically:
        // a source left behind would keep supplying one test's defaults to the next.
        Analytics::SetSink(nullptr);
        SettingsDefault::SetSource({});
        // The store is dropped while its directory still exists, because gtest destroys the
        // fixture's members after TearDown returns.
        StoredSettings::Discard();
        PlatformInfo::Reset();
    }

    RavikTest::TempDir dir;
    // Shared with Analytics, so a test can read what was reported while the sink is still
    // installed.
    std::shared_ptr<RavikTest::RecordingAnalytics> analytics;
};

TEST_F(SwitchesTest, DefaultsWithNothingStored)
{
    // One platform and build combination with the three switches whose default depends on it. The
    // other defaults are the same in each row and are asserted directly in the loop.
    struct Case
    {
        Engine::RuntimePlatform platform;
        bool debug;
        bool serverSync, hiddenMenu, ignorePause;
    };
    // The editor row has debug off, yet the hidden menu is on: being in the editor is enough for
    // it. Server sync goes the other way, on for both Android rows and off in the editor.
    const Case cases[] = {
        {Engine::RuntimePlatform::Android, true, true, true, false},
        {Engine::RuntimePlatform::LinuxEditor, false, false, true, true},
        // A release build on a device: the hidden debug menu stays off.
        {Engine::RuntimePlatform::Android, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        PlatformInfo::SetPlatform(c.platform);
        PlatformInfo::SetDebugBuild(c.debug);
        // Names the row in a failure message, since the same assertions run for each of the three
        // cases.
        SCOPED_TRACE(testing::Message() << Engine::ToText(c.platform) << " debug " << c.debug);
        EXPECT_EQ(R::ServerSyncReadWrite(), c.serverSync);
        EXPECT_EQ(R::RunHiddenDebugMenu(), c.hiddenMenu);
        EXPECT_EQ(R::IgnorePauseMenuOnBattleLooseFocus(), c.ignorePause);
        EXPECT_TRUE(R::ServerSyncWrite());
        EXPECT_EQ(R::LoginMode(), LoginMode::Unselected);
        EXPECT_EQ(R::OverrideScreen(), ScreenID::None);
        EXPECT_FALSE(R::AutoCompleteTutorials());
        EXPECT_FALSE(R::AutoViewUnlocks());
        EXPECT_FALSE(R::AutoVisitUnlocks());
        EXPECT_FALSE(R::BattleIgnoreDamage());
    }
    EXPECT_TRUE(R::BattleSpeedUpAsToggle());
    // The getter still answers true after this call, so the setter has no effect on what callers
    // read.
    R::SetMonsterCastShadow(false);
    EXPECT_TRUE(R::MonsterCastShadow());
    EXPECT_FALSE(R::IsDebug);
    EXPECT_FLOAT_EQ(R::effectsTimingFrequency, 0.5f);

    // The player settings fall back to the root settings' defaults.
    auto defaults = std::make_shared<SettingsDefault>();
    // Three fields are changed and the sound effects default is left alone, so SFXOn() below shows
    // the value SettingsDefault starts with.
    defaults->musicOn = false;
    defaults->targetingOffset = 1.25f;
    defaults->speedButtonLeftOrRight = true;
    SettingsDefault::SetSource([defaults] { return defaults; });
    EXPECT_FALSE(SettingsManager::MusicOn());
    EXPECT_TRUE(SettingsManager::SFXOn());
    EXPECT_FLOAT_EQ(SettingsManager::SkillTargetOffsetY(), 1.25f);
    EXPECT_TRUE(SettingsManager::SpeedButtonLeftOrRight());
    // Neither reading a default nor the shadow setter above writes to the store, so a count of
    // zero proves that getters don't save the fallback they return.
    EXPECT_EQ(StoredSettings::FlushCount(), 0);
}

TEST_F(SwitchesTest, StoredValuesSwitchesOnlyOneIsTrueSettingsAnyNonZero)
{
    // Without this the build counts as a release and the stored developer switches would be
    // ignored, whatever their value.
    PlatformInfo::SetDebugBuild(true);
    // The value 2 tells the two rules apart: a switch compares with exactly 1, so 2 reads as off,
    // while a player setting takes any non-zero number as on.
    StoredSettings::SetInt(R::AutoViewUnlocksKey, 2);
    StoredSettings::SetInt(SettingsManager::MusicKey, 2);
    EXPECT_FALSE(R::AutoViewUnlocks());
    EXPECT_TRUE(SettingsManager::MusicOn());
    StoredSettings::SetInt(R::AutoViewUnlocksKey, 1);
    EXPECT_TRUE(R::AutoViewUnlocks());

    // Each setter stores 1 / 0 or the number and flushes at once.
    int flushes = StoredSettings::FlushCount();
    R::SetBattleIgnoreDamage(true);
    R::SetServerSyncReadWrite(false);
    R::SetLoginMode(LoginMode::PlatformSpecific);
    SettingsManager::SetSpeedButtonLeftOrRight(true);
    // Four setters ran, so the count rises by four. One shared flush at the end would give only
    // one and leave the earlier values unsaved in between.
    EXPECT_EQ(StoredSettings::FlushCount(), flushes + 4);
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());
    EXPECT_EQ(StoredSettings::GetInt(R::DebugIgnoreDamageKey), 1);
    // The fallback of 7 separates a stored 0 from a missing key: had the setter removed the key
    // instead of writing 0, this would read 7.
    EXPECT_EQ(StoredSettings::GetInt(R::ServerSyncProgressKey, 7), 0);
    EXPECT_EQ(StoredSettings::GetInt(R::LoginModeKey), 2);
    EXPECT_TRUE(R::BattleIgnoreDamage());
    EXPECT_FALSE(R::ServerSyncReadWrite());
    EXPECT_TRUE(analytics->calls.empty()); // the speed button side is not reported

    // Values survive a restart of the store.
    StoredSettings::Discard();
    ASSERT_TRUE(StoredSettings::Open(dir.Path()));
    EXPECT_TRUE(R::BattleIgnoreDamage());
    EXPECT_EQ(R::LoginMode(), LoginMode::PlatformSpecific);
    EXPECT_TRUE(SettingsManager::SpeedButtonLeftOrRight());
}

TEST_F(SwitchesTest, ReleaseBuildIgnoresStoredDeveloperSwitches)
{
    // Stored settings can be edited on the device: a release build plays by its defaults.
    StoredSettings::SetInt(R::DebugIgnoreDamageKey, 1);
    StoredSettings::SetInt(R::AutoCompleteTutorialsKey, 1);
    StoredSettings::SetInt(R::HiddenDebugMenuKey, 1);
    StoredSettings::SetInt(R::ServerSyncProgressKey, 0);
    StoredSettings::SetInt(R::ServerSyncWriteKey, 0);
    StoredSettings::SetInt(R::ScreenOverrideKey, static_cast<int32_t>(ScreenID::Shop));
    StoredSettings::SetInt(R::LoginModeKey, static_cast<int32_t>(LoginMode::Default));
    // The test sets neither platform nor debug flag, so the state left by PlatformInfo::Reset() is
    // what counts as a release build here.
    EXPECT_FALSE(R::DeveloperSwitchesHonoured());
    EXPECT_FALSE(R::BattleIgnoreDamage());
    EXPECT_FALSE(R::AutoCompleteTutorials());
    EXPECT_FALSE(R::RunHiddenDebugMenu());
    EXPECT_TRUE(R::ServerSyncReadWrite());
    EXPECT_TRUE(R::ServerSyncWrite());
    EXPECT_EQ(R::OverrideScreen(), ScreenID::None);
    // The login choice is the player's, honoured in every build.
    EXPECT_EQ(R::LoginMode(), LoginMode::Default);

    // The same stored values take effect as soon as the build counts as debug. The getters
    // therefore decide on each call, and the release reads above neither cached a result nor
    // erased the stored values.
    PlatformInfo::SetDebugBuild(true);
    EXPECT_TRUE(R::BattleIgnoreDamage());
    EXPECT_TRUE(R::AutoCompleteTutorials());
    EXPECT_FALSE(R::ServerSyncReadWrite());
    EXPECT_EQ(R::OverrideScreen(), ScreenID::Shop);
}

TEST_F(SwitchesTest, OverrideScreenWritesOnlyChanges)
{
    // The editor honours developer switches without the debug flag, which the last read in this
    // test needs to get the stored screen back.
    PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    int flushes = StoredSettings::FlushCount();
    R::SetOverrideScreen(ScreenID::None); // absent counts as None
    EXPECT_EQ(StoredSettings::FlushCount(), flushes);
    // Checks the store itself: the skipped write must not leave an explicit None behind, which the
    // flush count alone wouldn't show.
    EXPECT_FALSE(StoredSettings::HasKey(R::ScreenOverrideKey));
    R::SetOverrideScreen(ScreenID::Talents);
    EXPECT_EQ(StoredSettings::FlushCount(), flushes + 1);
    // The screen is stored as its number, 7 for Talents, so renumbering ScreenID would change the
    // meaning of values already saved on devices.
    EXPECT_EQ(StoredSettings::GetInt(R::ScreenOverrideKey), 7);
    // Setting the same screen again is compared with the stored value and skipped, so the count
    // stays at one above the start.
    R::SetOverrideScreen(ScreenID::Talents);
    EXPECT_EQ(StoredSettings::FlushCount(), flushes + 1);
    EXPECT_EQ(R::OverrideScreen(), ScreenID::Talents);
}

TEST_F(SwitchesTest, MusicSwitchDrivesMixerAndAnalytics)
{
    Engine::Runtime runtime;
    auto mixer = RavikTest::BuildAudioManagerTemplate(runtime);
    // The template has to be built first, and the manager loaded before music is played or its
    // source is looked up through instance().
    AudioManager::Load();
    auto song = Engine::AudioClip::Create("song", 100);
    AudioManager::PlayMusic(song);
    runtime.Step(0.1);
    Engine::AudioSource* music = AudioManager::instance()->src_music.Get();
    ASSERT_TRUE(music->IsPlaying());

    int flushes = StoredSettings::FlushCount();
    // One setter call has four effects checked below: the value is stored, flushed, passed to the
    // mixer and reported to analytics.
    SettingsManager::SetMusicOn(false);
    EXPECT_EQ(StoredSettings::FlushCount(), flushes + 1);
    EXPECT_EQ(StoredSettings::GetInt(SettingsManager::MusicKey, 9), 0);
    EXPECT_FALSE(SettingsManager::MusicOn());
    EXPECT_EQ(mixer->GetFloat(AudioManager::MusicParameter), -80.0f); // at once, no fade
    EXPECT_TRUE(music->IsPlaying());                                  // muted, not stopped
    EXPECT_EQ(analytics->userProperties[Analytics::MusicOnProperty], "no");

    SettingsManager::SetMusicOn(true);
    EXPECT_EQ(mixer->GetFloat(AudioManager::MusicParameter), 0.0f);
    EXPECT_EQ(analytics->userProperties[Analytics::MusicOnProperty], "yes");

    SettingsManager::SetSFXOn(false);
    EXPECT_EQ(mixer->GetFloat(AudioManager::SfxParameter), -80.0f);
    // Muting effects must leave the music channel at 0, where the previous call put it.
    EXPECT_EQ(mixer->GetFloat(AudioManager::MusicParameter), 0.0f);
    SettingsManager::SetSkillTargetOffsetY(0.75f);
    EXPECT_FLOAT_EQ(SettingsManager::SkillTargetOffsetY(), 0.75f);
    // Compares the whole list in order, so a missing, repeated or extra report fails. The getters
    // called in between add nothing to it.
    EXPECT_EQ(analytics->calls,
              (std::vector<std::string>{"Analytics.SetMusicOn(False)", "Analytics.SetMusicOn(True)",
                                        "Analytics.SetSfxOn(False)", "Analytics.SetTargetingOffset(0.75)"}));

    // With collection off the reports change no user property.
    analytics->collectionOn = false;
    // The earlier "yes" and "no" entries have to go first, otherwise the map could not be empty
    // even if the last call wrote nothing.
    analytics->userProperties.clear();
    SettingsManager::SetMusicOn(false);
    EXPECT_TRUE(analytics->userProperties.empty());
}

TEST_F(SwitchesTest, BuildLoginModeFlag)
{
    const auto& names = LoginModeFlagHelper::Names();
    EXPECT_EQ(LoginModeFlagHelper::BuildLoginModeFlag({}), LoginModeFlag::None);
    EXPECT_EQ(LoginModeFlagHelper::BuildLoginModeFlag({names.developer, names.google}),
              static_cast<LoginModeFlag>(3));
    // Order and repeats make no difference because the flags are combined bit by bit. Adding them
    // would count the second google entry again and miss the expected 3.
    EXPECT_EQ(LoginModeFlagHelper::BuildLoginModeFlag({names.google, names.developer, names.google}),
              LoginModeFlag::Default | LoginModeFlag::GooglePlayGames);
    EXPECT_EQ(LoginModeFlagHelper::BuildLoginModeFlag({names.apple, names.facebook}),
              LoginModeFlag::Apple | LoginModeFlag::Facebook);

    // The capture has to exist before the call to catch its warning. An unknown name is logged and
    // skipped, and the names after it still count.
    Engine::LogCapture log;
    EXPECT_EQ(LoginModeFlagHelper::BuildLoginModeFlag({"unknown.example", names.facebook}),
              LoginModeFlag::Facebook);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "LoginModeFlagHelper.BuildLoginModeFlag() unknown provider [unknown.example]!"));

    // The identity service sets its own names.
    LoginModeFlagHelper::ProviderNames custom;
    custom.developer = "login.example.dev";
    LoginModeFlagHelper::SetProviderNames(custom);
    EXPECT_EQ(LoginModeFlagHelper::BuildLoginModeFlag({"login.example.dev"}), LoginModeFlag::Default);
    // Still four entries: the new developer name replaces the old one in the map instead of
    // joining it as a fifth.
    EXPECT_EQ(LoginModeFlagHelper::providerToFlag().size(), 4u);
    // An empty set of names brings back the defaults. The mapping is static, so the custom name
    // would otherwise carry over into later tests.
    LoginModeFlagHelper::SetProviderNames({});
}

TEST_F(SwitchesTest, StartUpShims)
{
    {
        // The hook must be registered before Start(), which runs it. The token then removes it,
        // and the block ends this first Runtime before the second one is created.
        int token = RuntimeSetup::InstallStartupHook();
        Engine::Runtime started;
        ASSERT_TRUE(started.Start());
        Engine::StartupHooks::Unregister(token);
        Engine::Object* object = started.FindObject(RuntimeSetup::ObjectName);
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object->GetComponent<RuntimeSetup>(), nullptr);
    }
    Engine::Runtime runtime;
    // Saves the process-wide trace settings, which the last three lines of the test put back.
    const bool traces[] = {Engine::Log::StackTraceEnabled(Engine::LogLevel::Message),
                           Engine::Log::StackTraceEnabled(Engine::LogLevel::Warning),
                           Engine::Log::StackTraceEnabled(Engine::LogLevel::Error)};
    PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    RuntimeSetup::Apply();
    EXPECT_TRUE(Engine::Log::StackTraceEnabled(Engine::LogLevel::Message));
    EXPECT_TRUE(Engine::Log::StackTraceEnabled(Engine::LogLevel::Warning));

    PlatformInfo::SetPlatform(Engine::RuntimePlatform::Android);
    // Errors are switched on explicitly so the later check means something: the device setting
    // turns traces off for messages and warnings and leaves errors as they were.
    Engine::Log::SetStackTraceEnabled(Engine::LogLevel::Error, true);
    RuntimeSetup* setup = RuntimeSetup::Initialize();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(RuntimeSetup::Initialize(), setup); // one persistent object
    EXPECT_EQ(setup->GetObject()->Name(), "RuntimeSetup");
    EXPECT_EQ(setup->GetObject()->GetScene(), runtime.PersistentScene());
    runtime.Step(0.02); // its first frame applies the device setting
    EXPECT_FALSE(Engine::Log::StackTraceEnabled(Engine::LogLevel::Message));
    EXPECT_FALSE(Engine::Log::StackTraceEnabled(Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::StackTraceEnabled(Engine::LogLevel::Error));

    // Turned on first so that the loader's change is visible. No frame runs before the check, so
    // adding the component is enough to switch multi-touch off.
    Engine::PointerInput::SetMultiTouchEnabled(true);
    Engine::CreateObject("Main")->AddComponent<MainLoader>();
    EXPECT_FALSE(Engine::PointerInput::MultiTouchEnabled());
    Engine::PointerInput::SetMultiTouchEnabled(true);

    // Asking for the instance creates the object if there is none. Unlike RuntimeSetup it stays
    // out of the persistent scene, so it doesn't share that object's lifetime.
    RateUsManager* rate = RateUsManager::instance();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetObject()->Name(), "RateUsManager");
    RateUsManager::Rate();
    EXPECT_EQ(RateUsManager::instance(), rate);
    EXPECT_NE(rate->GetObject()->GetScene(), runtime.PersistentScene());
    EXPECT_TRUE(UserTrackingManager::IsUserTrackingAllowed());

    Engine::Log::SetStackTraceEnabled(Engine::LogLevel::Message, traces[0]);
    Engine::Log::SetStackTraceEnabled(Engine::LogLevel::Warning, traces[1]);
    Engine::Log::SetStackTraceEnabled(Engine::LogLevel::Error, traces[2]);
}

} // namespace
