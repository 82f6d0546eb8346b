#pragma once
// Schedules the AFK-chest notification when the player leaves the game and
// withdraws it when the player comes back. What it scheduled is kept in the
// stored setting "local_notifications" (JSON), so a notification left from
// the last time the game was left is withdrawn as the manager is created.
// A scene component (its texts, icons and shortest delay are scene data);
// Instance is the component while it exists. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "config/enums/EnumText.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/time/DateTime.h"

namespace Ravik
{

enum class NotificationType : int32_t
{
    AFKChestFull = 0,
};

constexpr Ravik::EnumTable<NotificationType, 1> EnumNames(NotificationType)
{
    return {false, {{{NotificationType::AFKChestFull, "AFKChestFull"}}}};
}

inline std::string ToText(NotificationType value) { return Ravik::EnumText(value); }

class LocalNotificationsManager final : public Engine::Component
{
  public:
    static constexpr const char* RecordKey = "local_notifications";
    static constexpr const char* EmptyRecord = "{}";
    static constexpr const char* WillTriggerText = "Will trigger notification in {0} seconds.";
    static constexpr const char* CorruptRecordText =
        "LocalNotificationsManager: the stored \"local_notifications\" cannot be read ({0}); it is taken as empty";

    struct NotificationInfo
    {
        std::string id;
        NotificationType ntype = NotificationType::AFKChestFull;
        Engine::DateTime date;

        KELVO_RECORD(NotificationInfo, KELVO_FIELD(id), KELVO_FIELD(ntype), KELVO_FIELD(date))
    };
    struct Notifications
    {
        float timeScale = 1;
        std::vector<NotificationInfo> notifications;

        KELVO_RECORD(Notifications, KELVO_FIELD(timeScale), KELVO_FIELD(notifications))
    };

    // Scene data.
    std::string txtAFKTitle;
    std::string txtAFKDesc;
    std::string AFKIconSmall;
    std::string AFKIconLarge;
    int32_t notificationMinDelay = 600;

    static LocalNotificationsManager* Instance();

    float TimeScale() const { return record.timeScale; }
    // Clamped to 0..1; saved when it changed.
    void SetTimeScale(float value);
    const Notifications& Record() const { return record; }

    // Schedules the AFK-chest notification when the player was asked and
    // allowed notifications, a local progress exists and the AFK chest is
    // unlocked; otherwise does nothing.
    void Engage();
    // Withdraws every AFK-chest notification it scheduled.
    void Disengage();

    void OnCreate() override;
    void OnDestroyed() override;
    void OnAppFocus(bool focused) override;

    KELVO_RECORD(LocalNotificationsManager, KELVO_FIELD(txtAFKTitle), KELVO_FIELD(txtAFKDesc),
                 KELVO_FIELD(AFKIconSmall), KELVO_FIELD(AFKIconLarge), KELVO_FIELD(notificationMinDelay))

  private:
    void Load();
    void Save() const;

    Notifications record;
};

} // namespace Ravik
