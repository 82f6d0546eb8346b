/*
 * Plays the part of the device's notification system in memory. Settings and records share one
 * State object, which the setters and the notification calls write and the getters read back. Only
 * the answer to a permission request is put off, through the main thread queue; the other calls
 * take effect at once.
 */
#include "platform/notifications/LocalNotificationService.h"

#include <algorithm>

#include "platform/MainThreadQueue.h"

namespace Engine
{

// Kept outside State, so Reset does not touch it.
Event<int32_t> LocalNotificationService::OnNotificationReceived;

namespace
{

struct State
{
    int32_t osLevel = 34;
    int32_t targetLevel = 34;
    bool permissionHeld = false;
    LocalNotificationService::PermissionAnswer answer = LocalNotificationService::PermissionAnswer::Granted;
    std::vector<LocalNotificationService::Channel> channels;
    std::vector<LocalNotificationService::Scheduled> pending;
    std::vector<int32_t> cancelled;
    int requests = 0;
    int32_t lastId = 0;
};

// Built on first use, so it does not depend on the order in which static objects are set up. Reset
// assigns into the same object, so references handed out by the getters then show the emptied
// lists.
State& Current()
{
    static State state;
    return state;
}

} // namespace

int32_t LocalNotificationService::OperatingSystemApiLevel()
{
    return Current().osLevel;
}

int32_t LocalNotificationService::TargetApiLevel()
{
    return Current().targetLevel;
}

bool LocalNotificationService::HasPermission(const std::string& permission)
{
    return permission == PostNotificationsPermission && Current().permissionHeld;
}

void LocalNotificationService::RequestPermission(const std::string& permission,
                                                 std::function<void(PermissionAnswer)> answer)
{
    ++Current().requests;
    const PermissionAnswer given = permission == PostNotificationsPermission ? Current().answer : PermissionAnswer::Denied;
    // The answer was fixed when the request was made, so a later SetPermissionAnswer does not
    // alter it. The permission is set before the callback runs, which lets the callback see it as
    // held; a denial leaves a held permission alone.
    MainThread::Post([answer = std::move(answer), given] {
        if (given == PermissionAnswer::Granted) Current().permissionHeld = true;
        if (answer) answer(given);
    });
}

void LocalNotificationService::RegisterChannel(Channel channel)
{
    auto& channels = Current().channels;
    // Registering an id again replaces the channel in its old position, so ids stay unique in the
    // list.
    auto same = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channel.id; });
    if (same != channels.end())
        *same = std::move(channel);
    else
        channels.push_back(std::move(channel));
}

int32_t LocalNotificationService::Send(const Notification& notification, const std::string& channelId)
{
    const int32_t id = ++Current().lastId;
    Current().pending.push_back({id, channelId, notification});
    return id;
}

void LocalNotificationService::Cancel(int32_t id)
{
    auto& pending = Current().pending;
    // An id that is not pending removes nothing but is still recorded below, and cancelling twice
    // records it twice.
    std::erase_if(pending, [id](const Scheduled& s) { return s.id == id; });
    Current().cancelled.push_back(id);
}

void LocalNotificationService::SetOperatingSystemApiLevel(int32_t level)
{
    Current().osLevel = level;
}

void LocalNotificationService::SetTargetApiLevel(int32_t level)
{
    Current().targetLevel = level;
}

void LocalNotificationService::SetPermissionHeld(bool held)
{
    Current().permissionHeld = held;
}

void LocalNotificationService::SetPermissionAnswer(PermissionAnswer answer)
{
    Current().answer = answer;
}

const std::vector<LocalNotificationService::Channel>& LocalNotificationService::Channels()
{
    return Current().channels;
}

const std::vector<LocalNotificationService::Scheduled>& LocalNotificationService::Pending()
{
    return Current().pending;
}

const std::vector<int32_t>& LocalNotificationService::Cancelled()
{
    return Current().cancelled;
}

int LocalNotificationService::PermissionRequests()
{
    return Current().requests;
}

void LocalNotificationService::Receive(int32_t id)
{
    OnNotificationReceived.Raise(id);
}

void LocalNotificationService::Reset()
{
    // The id counter goes back to 0 as well, so the next notification gets id 1 again.
    Current() = State{};
}

} // namespace Engine
