#pragma once
// The device's local notifications: the operating system's and the
// application's target API levels, whether a runtime permission is held, the
// permission request (answered on the main thread on a later turn: granted,
// denied, or denied for good), notification channels, scheduling a
// notification (fire time, title, text, two icon names, channel) with the
// platform's integer id as answer, cancelling by id, and the event of a
// notification received while the game runs.
//
// There is no notification system on this machine: the API levels, the held
// permission and the request's answer are settable, and the channels, the
// scheduled and the cancelled notifications are recorded (tests and the host
// read them). Ids count up from 1. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/time/DateTime.h"

namespace Engine
{

class LocalNotificationService
{
  public:
    static constexpr const char* PostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

    enum class Importance
    {
        None = 0,
        Min = 1,
        Low = 2,
        Default = 3,
        High = 4,
    };
    enum class LockScreenVisibility
    {
        Secret = -1,
        Private = 0,
        Public = 1,
    };
    struct Channel
    {
        std::string id;
        std::string name;
        std::string description;
        Importance importance = Importance::Default;
        bool canShowBadge = true;
        bool enableLights = false;
        bool enableVibration = false;
        bool canBypassDnd = false;
        LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
    };
    struct Notification
    {
        DateTime fireTime;
        std::string title;
        std::string text;
        std::string smallIcon;
        std::string largeIcon;
    };
    struct Scheduled
    {
        int32_t id = 0;
        std::string channelId;
        Notification notification;
    };
    enum class PermissionAnswer
    {
        Granted,
        Denied,
        DeniedAndDontAskAgain,
    };

    // The id of a notification received while the game runs.
    static Event<int32_t> OnNotificationReceived;

    static int32_t OperatingSystemApiLevel();
    static int32_t TargetApiLevel();
    static bool HasPermission(const std::string& permission);
    // `answer` runs once, on the main thread, never inside the call.
    static void RequestPermission(const std::string& permission, std::function<void(PermissionAnswer)> answer);
    static void RegisterChannel(Channel channel);
    static int32_t Send(const Notification& notification, const std::string& channelId);
    static void Cancel(int32_t id);

    // --- The stand-in's device and records ---
    // Defaults: API level 34 on both, no permission held, requests granted.
    static void SetOperatingSystemApiLevel(int32_t level);
    static void SetTargetApiLevel(int32_t level);
    static void SetPermissionHeld(bool held);
    static void SetPermissionAnswer(PermissionAnswer answer);
    static const std::vector<Channel>& Channels();
    // Scheduled and not cancelled, in order.
    static const std::vector<Scheduled>& Pending();
    static const std::vector<int32_t>& Cancelled();
    static int PermissionRequests();
    // Raises the received event for a scheduled notification.
    static void Receive(int32_t id);
    // The defaults again, nothing recorded.
    static void Reset();
};

} // namespace Engine
