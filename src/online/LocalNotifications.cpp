/*
 * Forwards static calls to one lazily made instance and keeps the player's notification choices in
 * the stored settings. Whether notifications are allowed is read from those settings, not asked of
 * the system each time, so Authorize is what brings the Android value up to date. Ids leave send
 * as decimal text and are parsed back in cancel.
 */
#include "online/LocalNotifications.h"

#include <charconv>

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/notifications/LocalNotificationService.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

using Engine::LocalNotificationService;
using Engine::StoredSettings;

namespace
{
std::unique_ptr<LocalNotifications>& Held()
{
    static std::unique_ptr<LocalNotifications> held;
    return held;
}
} // namespace

LocalNotifications& LocalNotifications::instance()
{
    auto& held = Held();
    if (!held)
    {
        // Loaded only once fully constructed, since load is virtual, and before the reference is
        // returned, so the channel is registered ahead of the first send.
        held = std::make_unique<LocalNotificationsAndroid>();
        held->load();
    }
    return *held;
}

void LocalNotifications::ResetInstance()
{
    // Destroying the Android instance also removes its received-notification handler.
    Held().reset();
}

bool LocalNotifications::Asked()
{
    return StoredSettings::GetInt(AskedKey, 0) == 1;
}

void LocalNotifications::SetAsked(bool value)
{
    StoredSettings::SetInt(AskedKey, value ? 1 : 0);
    StoredSettings::Flush();
}

bool LocalNotifications::OverrideAllowed()
{
    // Defaults to 1, so a device with nothing stored counts as allowed, whereas the asked flag
    // defaults to 0.
    return StoredSettings::GetInt(OverrideAllowedKey, 1) == 1;
}

void LocalNotifications::SetOverrideAllowed(bool value)
{
    StoredSettings::SetInt(OverrideAllowedKey, value ? 1 : 0);
    StoredSettings::Flush();
}

bool LocalNotifications::Allowed()
{
    return instance().allowed();
}

void LocalNotifications::Authorize(Answer callback)
{
    // Stored before the request, so the player counts as asked even if the permission dialog is
    // never answered.
    SetAsked(true);
    instance().authorize(std::move(callback));
}

void LocalNotifications::RevokePermission(std::function<void()> callback)
{
    instance().revokePermission(std::move(callback));
}

std::string LocalNotifications::Send(const Engine::DateTime& fireTime, const std::string& title,
                                     const std::string& text, const std::string& smallIcon,
                                     const std::string& largeIcon)
{
    return instance().send(fireTime, title, text, smallIcon, largeIcon);
}

void LocalNotifications::Cancel(const std::string& id)
{
    instance().cancel(id);
}

bool LocalNotifications::allowed() const
{
    // The Android class replaces this and reads its own key, so the override value does not affect
    // its result.
    return OverrideAllowed();
}

void LocalNotifications::authorize(Answer callback)
{
    if (callback) callback(allowed());
}

void LocalNotifications::revokePermission(std::function<void()> callback)
{
    if (callback) callback();
}

std::string LocalNotifications::send(const Engine::DateTime&, const std::string&, const std::string&,
                                     const std::string&, const std::string&)
{
    // Nothing is scheduled, but callers still get an id in the usual form: a seven-digit number
    // from 1000000 to 9999998, the upper bound being excluded.
    return std::to_string(Engine::Random::Range(MinBaseId, MaxBaseId));
}

LocalNotificationsAndroid::~LocalNotificationsAndroid()
{
    // Without this, each instance made after a reset would add another handler and one
    // notification would be logged several times.
    LocalNotificationService::OnNotificationReceived.Remove(received);
}

bool LocalNotificationsAndroid::allowed() const
{
    // Zero until Authorize has stored an answer, even on systems that need no permission. A change
    // made in the system settings is not seen here until Authorize runs again.
    return StoredSettings::GetInt(PermissionKey, 0) != 0;
}

void LocalNotificationsAndroid::load()
{
    received = LocalNotificationService::OnNotificationReceived.Add(
        [](int32_t id) { Engine::Log::Message(Engine::Format(ReceivedText, id)); });
    LocalNotificationService::Channel channel;
    // The same id is passed by send; the two must match for a notification to land in this
    // channel.
    channel.id = channel_id;
    channel.name = ChannelName;
    channel.description = ChannelDescription;
    channel.importance = LocalNotificationService::Importance::High;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.canBypassDnd = false;
    channel.lockScreenVisibility = LocalNotificationService::LockScreenVisibility::Private;
    LocalNotificationService::RegisterChannel(std::move(channel));
}

void LocalNotificationsAndroid::authorize(Answer callback)
{
    Engine::MainThread::Post([callback = std::move(callback)] {
        // Stores before calling back, so Allowed() asked inside the callback already gives the new
        // answer. It holds its own copy of the callback because the permission request may finish
        // after this step has ended.
        auto answer = [callback](bool allowed) {
            StoredSettings::SetInt(PermissionKey, allowed ? 1 : 0);
            StoredSettings::Flush();
            if (callback) callback(allowed);
        };
        const std::string permission = LocalNotificationService::PostNotificationsPermission;
        // Each case answers true without a dialog. A device at level 31 has no such permission to
        // ask for; at level 34 with target 34 and nothing granted, the request below is made.
        if (LocalNotificationService::OperatingSystemApiLevel() <= LastLevelWithoutPermission ||
            LocalNotificationService::HasPermission(permission) ||
            LocalNotificationService::TargetApiLevel() <= LastLevelWithoutPermission)
            return answer(true);
        LocalNotificationService::RequestPermission(permission, [answer](LocalNotificationService::PermissionAnswer given) {
            // Anything other than Granted is stored as not allowed.
            answer(given == LocalNotificationService::PermissionAnswer::Granted);
        });
    });
}

std::string LocalNotificationsAndroid::send(const Engine::DateTime& fireTime, const std::string& title,
                                            const std::string& text, const std::string& smallIcon,
                                            const std::string& largeIcon)
{
    const int32_t id = LocalNotificationService::Send({fireTime, title, text, smallIcon, largeIcon}, channel_id);
    return std::to_string(id);
}

void LocalNotificationsAndroid::cancel(const std::string& id)
{
    int32_t value = 0;
    const char* end = id.data() + id.size();
    // from_chars reports errors without throwing and stops at the first character it cannot use.
    // "12x" yields 12 but leaves `at` before the end, "3000000000" overflows int32_t, and "abc"
    // gives no number; all are refused. A minus sign is accepted, so negative ids from send
    // survive the round trip.
    auto [at, error] = std::from_chars(id.data(), end, value);
    // A record edited or damaged on the device: skipped, the others still go.
    if (error != std::errc() || at != end || id.empty())
    {
        Engine::Log::Warning(Engine::Format(BadIdText, id));
        return;
    }
    LocalNotificationService::Cancel(value);
}

} // namespace Ravik
