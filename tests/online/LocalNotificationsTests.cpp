/*
 * Takes the manager of the AFK chest notification through leaving the game, coming back and
 * starting anew. Engage puts an entry into both the notification service and the manager's record,
 * Disengage withdraws both, and the record is kept in StoredSettings, where the next manager finds
 * it. The service, the stored settings, the device clock and the language are shared by the
 * process, so the fixture resets them around a test. To get a notification scheduled, a test calls
 * Allowed and Create, and sets the chest's remaining time with LeftToFull only after the chest is
 * unlocked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/Serializer.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "online/LocalNotifications.h"
#include "online/LocalNotificationsManager.h"
#include "platform/MainThreadQueue.h"
#include "platform/notifications/LocalNotificationService.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeSpan.h"
#include "progress/SampleProgressFixture.h"

using Engine::LocalNotificationService;
using Engine::StoredSettings;
using Ravik::LocalNotifications;
using Ravik::LocalNotificationsAndroid;
using Ravik::LocalNotificationsManager;
using Answer = LocalNotificationService::PermissionAnswer;

namespace
{

// These are localization keys. The manager is given the keys, and the scheduled notification must
// carry the texts that en.json holds for them.
constexpr const char* Title = "notification_afk_title";
constexpr const char* Text = "notification_afk_desc";

// Holds the manager under test and the steps that bring the game into a state where it may
// schedule. The manager pointer does not own: the component belongs to its game object and is gone
// once that is destroyed.
struct NotificationsTest : ProgressTest::SampleProgressFixture
{
    LocalNotificationsManager* manager = nullptr;

    void SetUp() override
    {
        // The base fixture is set up first and torn down last, because the bundle and the runtime
        // used here come from it.
        SampleProgressFixture::SetUp();
        // The texts come from the player's language.
        AddBundle({"language",
                   {{"Maelon/Data/Misc/LocalizationSettings.json",
                     ReadText(RavikTest::SourceDir() / "content/Maelon/Data/Misc/LocalizationSettings.json"), {}, "loc"},
                    {"Maelon/Data/Language/en.json",
                     R"({"notification_afk_title": "Chest full", "notification_afk_desc": "Come back"})", {}, "lang-en"}}});
        // Drops a language that an earlier test may have loaded, so that the texts are looked up
        // in the bundle just added.
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        LocalNotificationService::Reset();
        LocalNotifications::ResetInstance();
        // With the device clock standing still, a fire time can be compared for equality with
        // Now() plus the delay.
        Engine::DeviceClock::SetFixed(Engine::DateTime(2025, 1, 1, 12, 0, 0, Engine::DateTimeKind::Local));
    }
    void TearDown() override
    {
        LocalNotifications::ResetInstance();
        LocalNotificationService::Reset();
        Engine::DeviceClock::ResetSource();
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        SampleProgressFixture::TearDown();
    }
    // A player who answered the prompt with yes and has the AFK chest.
    void Allowed()
    {
        // Scheduling needs all three of these: the unlocked feature, the asked flag and a stored
        // permission of 1. The test of missing conditions takes them away one by one.
        UnlockAFKChest();
        LocalNotifications::SetAsked(true);
        StoredSettings::SetInt(LocalNotificationsAndroid::PermissionKey, 1);
    }
    // The AFK chest comes with the second level; its fill starts there.
    static void UnlockAFKChest()
    {
        const auto& chapter = Config()->quests.questline[0].Get();
        const auto* questline = chapter->GetQuestlineByDifficutly(Ravik::ProgressDifficulty(0));
        // Levels 0 and 1 of the first chapter at difficulty 0 are completed, and the check below
        // confirms that this is enough for the feature.
        for (size_t level : {0u, 1u})
            Ravik::Progress::Quests::MarkLevelCompleted(questline->quests[level].id);
        ASSERT_TRUE(Ravik::Progress::Unlocks::IsFeatureUnlocked(Data::UnlockFeature::AFKRewards));
    }
    LocalNotificationsManager* Create()
    {
        // The manager withdraws what the stored record lists while it is being made. A test that
        // wants such leftovers must therefore write RecordKey before it calls this.
        manager = runtime->CreateObject("Notifications")->AddComponent<LocalNotificationsManager>();
        manager->txtAFKTitle = Title;
        manager->txtAFKDesc = Text;
        manager->AFKIconSmall = "icon_small";
        manager->AFKIconLarge = "icon_large";
        return manager;
    }
    // The network clock moved so the AFK chest is `seconds` from full.
    static void LeftToFull(int32_t seconds)
    {
        // Moves the network clock by the difference between what is left now and what is wanted.
        // From 7200 left to 0 it goes forward by 7200 seconds; from 0 to 100 it goes back by 100.
        const int32_t now = Ravik::Progress::AFKRewards::TimeLeftToFull();
        Kelvo::NetworkDateTime::SetSynchronizedUtc(Kelvo::NetworkDateTime::UtcNow() +
                                                   Engine::TimeSpan::FromSeconds(now - seconds));
        ASSERT_EQ(Ravik::Progress::AFKRewards::TimeLeftToFull(), seconds);
    }
    // The record as raw JSON text, for checks on what was saved rather than on what the manager
    // holds in memory.
    static std::string Stored() { return StoredSettings::GetString(LocalNotificationsManager::RecordKey); }
};

} // namespace

TEST_F(NotificationsTest, LeavingSchedulesTheChestAtTheScaledDelayOnTheDefaultChannel)
{
    struct Case
    {
        float timeScale;
        int32_t leftToFull;
        int32_t delay;
    };
    // The remaining time is first raised to at least 600 seconds and then multiplied by the scale.
    // With the chest full and a scale of 0.5 that gives 600 * 0.5 = 300; the other order would
    // give 600. A scale of 0 gives a delay of 0 whatever is left.
    const Case cases[] = {
        {0.5f, 7200, 3600}, // half of two hours
        {1, 0, 600},        // already full: the shortest delay
        {0.5f, 0, 300},
        {1, 100, 600},
        {0, 7200, 0}, // for now
    };
    Allowed();
    Create();
    for (const Case& c : cases)
    {
        manager->SetTimeScale(c.timeScale);
        LeftToFull(c.leftToFull);
        // Two rows share the delay 600, so the log is emptied to make sure the line found below
        // comes from this round.
        log.Clear();
        manager->Engage();
        ASSERT_EQ(LocalNotificationService::Pending().size(), 1u) << c.delay;
        const auto& scheduled = LocalNotificationService::Pending()[0];
        EXPECT_TRUE(log.Contains(Engine::Format(LocalNotificationsManager::WillTriggerText, c.delay))) << c.delay;
        EXPECT_EQ(scheduled.notification.fireTime, Engine::DeviceClock::Now() + Engine::TimeSpan::FromSeconds(c.delay));
        EXPECT_EQ(scheduled.channelId, "android_default_channel");
        EXPECT_EQ(scheduled.notification.title, "Chest full");
        EXPECT_EQ(scheduled.notification.text, "Come back");
        EXPECT_EQ(scheduled.notification.smallIcon, "icon_small");
        EXPECT_EQ(scheduled.notification.largeIcon, "icon_large");
        ASSERT_EQ(manager->Record().notifications.size(), 1u);
        // The record keeps the service's number as text, and that text is what a later withdrawal
        // has to go by.
        EXPECT_EQ(manager->Record().notifications[0].id, std::to_string(scheduled.id));
        // Leaves the service empty, since the next round expects exactly one pending entry.
        manager->Disengage();
        EXPECT_TRUE(LocalNotificationService::Pending().empty());
    }
    // The scale stays within 0 to 1, and is stored.
    manager->SetTimeScale(1.7f);
    EXPECT_EQ(manager->TimeScale(), 1.0f);
    EXPECT_NE(Stored().find(R"("timeScale":1)"), std::string::npos) << Stored();
}

TEST_F(NotificationsTest, NothingIsScheduledWithoutEveryCondition)
{
    // The manager exists from the start, and each Engage below lacks one condition while the
    // others are met. Nothing is withdrawn in between, so a single wrongly scheduled entry would
    // still be there at the final check.
    Create();
    LocalNotifications::SetAsked(true);
    StoredSettings::SetInt(LocalNotificationsAndroid::PermissionKey, 1);
    manager->Engage(); // the AFK chest is still locked
    UnlockAFKChest();
    LocalNotifications::SetAsked(false);
    manager->Engage(); // never asked
    LocalNotifications::SetAsked(true);
    StoredSettings::SetInt(LocalNotificationsAndroid::PermissionKey, 0);
    manager->Engage(); // refused
    StoredSettings::SetInt(LocalNotificationsAndroid::PermissionKey, 1);
    // Both the loaded progress and its stored copy have to go before HasLocalProgress turns false.
    Ravik::Progress::Unload();
    StoredSettings::DeleteKey("key_player_progress");
    ASSERT_FALSE(Ravik::Progress::HasLocalProgress());
    manager->Engage(); // no progress
    EXPECT_TRUE(LocalNotificationService::Pending().empty());
    EXPECT_TRUE(manager->Record().notifications.empty());
}

TEST_F(NotificationsTest, ComingBackWithdrawsEveryEntryAndANewManagerWhatTheLastRunLeft)
{
    Allowed();
    Create();
    // Losing the focus engages the manager by itself, so the direct call after it makes a second
    // entry.
    runtime->SetAppFocused(false);
    manager->Engage(); // a second loss of focus without a gain in between
    ASSERT_EQ(LocalNotificationService::Pending().size(), 2u);
    ASSERT_EQ(manager->Record().notifications.size(), 2u);
    // Regaining the focus must withdraw both entries, not just the latest.
    runtime->SetAppFocused(true);
    EXPECT_TRUE(LocalNotificationService::Pending().empty());
    EXPECT_TRUE(manager->Record().notifications.empty());

    // Left from the last run: withdrawn as the manager is made.
    manager->Engage();
    // The text is kept and written back after the manager is gone. The next one then finds the
    // record of a run that ended without Disengage, whatever the destruction did to the stored
    // copy.
    const std::string stored = Stored();
    // A frame has to run after Destroy before the instance is gone and a new manager can take its
    // place.
    runtime->Destroy(manager->GetObject());
    Frame();
    ASSERT_EQ(LocalNotificationsManager::Instance(), nullptr);
    StoredSettings::SetString(LocalNotificationsManager::RecordKey, stored);
    Create();
    EXPECT_TRUE(LocalNotificationService::Pending().empty());
    // The entry's type is stored by name, so this shows that the saved record was emptied as well
    // as the one in memory.
    EXPECT_EQ(Stored().find("AFKChest"), std::string::npos);
    EXPECT_EQ(LocalNotificationsManager::Instance(), manager);
}

TEST_F(NotificationsTest, ADamagedRecordIsLoggedAndTheManagerKeepsWorking)
{
    Allowed();
    // An id that is no number is skipped; the other entry still goes.
    const int32_t kept = LocalNotificationService::Send({}, LocalNotificationsAndroid::channel_id);
    // The unreadable id comes first and the id of a notification really sent comes second. An
    // empty service afterwards proves that the bad entry did not stop the loop.
    LocalNotificationsManager::Notifications record;
    record.notifications = {{"x12", Ravik::NotificationType::AFKChestFull, {}},
                            {std::to_string(kept), Ravik::NotificationType::AFKChestFull, {}}};
    StoredSettings::SetString(LocalNotificationsManager::RecordKey,
                              Kelvo::JSON::Serializer::Serialize(record)->ToString());
    Create();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, Engine::Format(LocalNotificationsAndroid::BadIdText, "x12")));
    EXPECT_TRUE(LocalNotificationService::Pending().empty());
    // The unreadable entry leaves the record too, so it is not met again at the next start.
    EXPECT_TRUE(manager->Record().notifications.empty());
    runtime->Destroy(manager->GetObject());
    Frame();

    // Text that is no JSON at all must cost one warning and no more: the manager starts with the
    // default scale of 1 and an empty record, and can still schedule.
    StoredSettings::SetString(LocalNotificationsManager::RecordKey, "{not json");
    log.Clear();
    Create();
    const auto warnings = log.Texts(Engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"local_notifications\" cannot be read"), std::string::npos) << warnings[0];
    EXPECT_EQ(manager->TimeScale(), 1.0f);
    manager->Engage();
    EXPECT_EQ(LocalNotificationService::Pending().size(), 1u);
}

TEST_F(NotificationsTest, TheFirstUseRegistersTheChannelAndTheAuthorisationLadderIsStored)
{
    // This first call creates the instance, which registers the channel, so it has to come before
    // Channels is read. With no permission stored the answer is no.
    EXPECT_FALSE(LocalNotifications::Allowed());
    ASSERT_EQ(LocalNotificationService::Channels().size(), 1u);
    const auto& channel = LocalNotificationService::Channels()[0];
    EXPECT_EQ(channel.id, "android_default_channel");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(static_cast<int>(channel.importance), 4);
    EXPECT_FALSE(channel.canShowBadge || channel.enableLights || channel.enableVibration || channel.canBypassDnd);
    EXPECT_EQ(channel.lockScreenVisibility, LocalNotificationService::LockScreenVisibility::Private);

    struct Case
    {
        int32_t osLevel;
        bool held;
        int32_t targetLevel;
        Answer answer;
        bool allowed;
        int requests;
    };
    // Android asks for the notification permission at run time from API level 33. A lower system,
    // a permission already held or a lower target level therefore allows without a request, and
    // the Denied in those rows shows that the prepared answer is not used. Only the last three
    // rows ask, once each, and only Granted allows.
    const Case cases[] = {
        {32, false, 34, Answer::Denied, true, 0},
        {34, true, 34, Answer::Denied, true, 0},
        {34, false, 32, Answer::Denied, true, 0},
        {34, false, 34, Answer::Granted, true, 1},
        {34, false, 34, Answer::Denied, false, 1},
        {34, false, 34, Answer::DeniedAndDontAskAgain, false, 1},
    };
    for (const Case& c : cases)
    {
        // Starts the row from nothing: the request count returns to zero, and no asked flag or
        // permission is left from the row before.
        LocalNotificationService::Reset();
        StoredSettings::DeleteAll();
        LocalNotificationService::SetOperatingSystemApiLevel(c.osLevel);
        LocalNotificationService::SetPermissionHeld(c.held);
        LocalNotificationService::SetTargetApiLevel(c.targetLevel);
        LocalNotificationService::SetPermissionAnswer(c.answer);
        std::optional<bool> answered;
        // The callback writes to a local by reference, so the frames that deliver it must run
        // before this round ends.
        LocalNotifications::Authorize([&](bool allowed) { answered = allowed; });
        EXPECT_TRUE(LocalNotifications::Asked());
        EXPECT_FALSE(answered); // on the main thread, later
        Frame(2);
        EXPECT_EQ(answered, c.allowed) << c.osLevel << " " << c.targetLevel;
        EXPECT_EQ(LocalNotifications::Allowed(), c.allowed);
        // The fallback of -1 tells a missing key from a stored refusal, which is 0.
        EXPECT_EQ(StoredSettings::GetInt(LocalNotificationsAndroid::PermissionKey, -1), c.allowed ? 1 : 0);
        EXPECT_EQ(LocalNotificationService::PermissionRequests(), c.requests);
    }
}

TEST_F(NotificationsTest, TheBaseAllowsAsStoredAndAnswersIdsInItsRange)
{
    // The using declarations make the two members public here, so that the base behaviour can be
    // called directly.
    struct Base : LocalNotifications
    {
        using LocalNotifications::allowed;
        using LocalNotifications::send;
    } base;
    // With nothing stored the base allows; after SetOverrideAllowed it answers what was set.
    EXPECT_TRUE(base.allowed());
    LocalNotifications::SetOverrideAllowed(false);
    EXPECT_FALSE(base.allowed());
    for (int i = 0; i < 50; ++i)
    {
        // The id is decimal text, and stoll throws if it is not a number. The lower bound belongs
        // to the range and the upper one does not.
        const int64_t id = std::stoll(base.send({}, "t", "x", "s", "l"));
        EXPECT_GE(id, LocalNotifications::MinBaseId);
        EXPECT_LT(id, LocalNotifications::MaxBaseId);
    }
    // The base hands out ids but gives nothing to the notification service.
    EXPECT_TRUE(LocalNotificationService::Pending().empty());
}
