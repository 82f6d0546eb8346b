/*
 * Turns focus changes into a pending device notification. Losing focus runs Engage, which works
 * out a fire time, sends the notification and appends the returned id to the record; gaining focus
 * runs Disengage, which cancels by those ids and drops the entries. The record is saved after each
 * change, because cancelling needs the ids even after a restart. OnCreate has to load it before it
 * disengages, or the ids of an earlier run would be unknown.
 */
#include "online/LocalNotificationsManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "config/enums/UnlockFeature.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/Serializer.h"
#include "foundation/services/LL.h"
#include "online/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeSpan.h"
#include "progress/Progress.h"

namespace Ravik
{

using Engine::StoredSettings;

namespace
{
LocalNotificationsManager* instance = nullptr;
} // namespace

LocalNotificationsManager* LocalNotificationsManager::Instance()
{
    return instance;
}

void LocalNotificationsManager::OnCreate()
{
    instance = this;
    Load();
    Disengage();
}

void LocalNotificationsManager::OnDestroyed()
{
    // A newer component may have taken the pointer over in OnCreate; destroying the older one then
    // leaves it alone.
    if (instance == this) instance = nullptr;
}

void LocalNotificationsManager::OnAppFocus(bool focused)
{
    if (focused)
        Disengage();
    else
        Engage();
}

void LocalNotificationsManager::SetTimeScale(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so a value of 1.7 on a stored scale of 1 writes nothing.
    if (value == record.timeScale) return;
    record.timeScale = value;
    Save();
}

void LocalNotificationsManager::Engage()
{
    if (!LocalNotifications::Asked() || !LocalNotifications::Allowed() || !Progress::HasLocalProgress() ||
        !Progress::Unlocks::IsUnlocked(Data::UnlockTargetType::Features, ToText(Data::UnlockFeature::AFKRewards)))
        return;
    // The minimum is applied before the scale, so the delay can end up below it: with a minimum of
    // 600, 200 seconds left and a scale of 0.5, it is 300 seconds.
    const int32_t seconds = std::max(notificationMinDelay, Progress::AFKRewards::TimeLeftToFull());
    const float delay = record.timeScale * static_cast<float>(seconds);
    Engine::Log::Message(Engine::Format(WillTriggerText, delay));
    const Engine::DateTime fireTime = Engine::DeviceClock::Now() + Engine::TimeSpan::FromSeconds(delay);
    using Kelvo::Localization::LL;
    std::string id = LocalNotifications::Send(fireTime, LL::Get(txtAFKTitle), LL::Get(txtAFKDesc), AFKIconSmall,
                                              AFKIconLarge);
    record.notifications.push_back({std::move(id), NotificationType::AFKChestFull, fireTime});
    Save();
}

void LocalNotificationsManager::Disengage()
{
    // Every entry, not only the first: two focus losses in a row leave two,
    // and neither may fire while the player plays.
    auto& entries = record.notifications;
    const size_t before = entries.size();
    // The predicate also cancels. That works because erase_if calls it exactly once for each
    // entry.
    std::erase_if(entries, [](const NotificationInfo& entry) {
        if (entry.ntype != NotificationType::AFKChestFull) return false;
        LocalNotifications::Cancel(entry.id);
        return true;
    });
    if (entries.size() != before) Save();
}

void LocalNotificationsManager::Load()
{
    const std::string text = StoredSettings::GetString(RecordKey, EmptyRecord);
    try
    {
        auto loaded = Kelvo::JSON::Deserializer::Deserialize<Notifications>(std::string_view(text));
        record = loaded ? *loaded : Notifications{};
    }
    catch (const std::exception& e)
    {
        Engine::Log::Warning(Engine::Format(CorruptRecordText, e.what()));
        record = Notifications{};
    }
    // Tested before the clamp, since std::clamp passes NaN through unchanged.
    if (!std::isfinite(record.timeScale)) record.timeScale = 1;
    record.timeScale = std::clamp(record.timeScale, 0.0f, 1.0f);
}

void LocalNotificationsManager::Save() const
{
    StoredSettings::SetString(RecordKey, Kelvo::JSON::Serializer::Serialize(record)->ToString());
    StoredSettings::Flush();
}

} // namespace Ravik
