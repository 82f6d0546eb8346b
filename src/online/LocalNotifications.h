#pragma once
// The device's local notifications behind one static facade: whether the
// player has been asked, whether notifications are allowed, the permission
// request, and scheduling and withdrawing a notification by its id (text).
// The platform's implementation replaces the virtual operations of the base,
// whose own behaviour allows what "editor_notifications_allowed" says and
// schedules nothing. The facade's instance is made on first use, always the
// Android implementation, and loads at once (channel "android_default_channel",
// the received-notification log). Main thread; the permission routine is
// queued to the main thread wherever Authorize is called.

#include <functional>
#include <memory>
#include <string>

#include "platform/time/DateTime.h"

namespace Ravik
{

class LocalNotifications
{
  public:
    static constexpr const char* AskedKey = "editor_notifications_asked";
    static constexpr const char* OverrideAllowedKey = "editor_notifications_allowed";
    // The base's ids: at least this, and below MaxBaseId.
    static constexpr int32_t MinBaseId = 1000000;
    static constexpr int32_t MaxBaseId = 9999999;

    using Answer = std::function<void(bool allowed)>;

    virtual ~LocalNotifications() = default;

    static bool Asked();
    static void SetAsked(bool value);
    static bool OverrideAllowed();
    static void SetOverrideAllowed(bool value);
    static bool Allowed();
    // Marks the player as asked, then asks the platform.
    static void Authorize(Answer callback);
    static void RevokePermission(std::function<void()> callback);
    static std::string Send(const Engine::DateTime& fireTime, const std::string& title, const std::string& text,
                            const std::string& smallIcon, const std::string& largeIcon);
    static void Cancel(const std::string& id);
    // Forgets the instance (tests); the next use makes and loads a new one.
    static void ResetInstance();

  protected:
    virtual bool allowed() const;
    virtual void load() {}
    virtual void unload() {}
    virtual void authorize(Answer callback);
    virtual void revokePermission(std::function<void()> callback);
    virtual std::string send(const Engine::DateTime& fireTime, const std::string& title, const std::string& text,
                             const std::string& smallIcon, const std::string& largeIcon);
    virtual void cancel(const std::string&) {}

  private:
    static LocalNotifications& instance();
};

// The Android implementation: a notification channel, the runtime permission
// "android.permission.POST_NOTIFICATIONS" (its answer stored under
// "android_notification_permission_allow"), scheduling and cancelling.
class LocalNotificationsAndroid final : public LocalNotifications
{
  public:
    static constexpr const char* channel_id = "android_default_channel";
    static constexpr const char* ChannelName = "Default Channel";
    static constexpr const char* ChannelDescription = "Generic notifications";
    static constexpr const char* PermissionKey = "android_notification_permission_allow";
    static constexpr const char* ReceivedText = "LocalNotifications: notification {0} received";
    static constexpr const char* BadIdText = "LocalNotifications.Cancel({0}): the id is not a notification id";
    // The last API level without the runtime permission.
    static constexpr int32_t LastLevelWithoutPermission = 32;

    ~LocalNotificationsAndroid() override;

  protected:
    bool allowed() const override;
    void load() override;
    void authorize(Answer callback) override;
    std::string send(const Engine::DateTime& fireTime, const std::string& title, const std::string& text,
                     const std::string& smallIcon, const std::string& largeIcon) override;
    void cancel(const std::string& id) override;

  private:
    uint64_t received = 0;
};

} // namespace Ravik
