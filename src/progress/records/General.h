#pragma once
// The economy record of the save document (key "general"): gold and gems,
// the player level with its experience, stamina regenerating on the network
// clock, the highest level whose level-up was shown and the first-purchase
// reward flag. The instance operations (underscore names) never save; the
// static facade works on the current document and saves where it changes it.
//
// Stamina is stored as the amount at the last change with that moment's
// network ticks; the readable amount adds the regeneration since then and never
// reads above the level's maximum. Every refused change leaves the record as it
// was and logs its error.

#include <cstdint>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

class General
{
  public:
    static constexpr const char* AddGoldNegativeText =
        "PlayerProgress.General.AddGold({0}) result is less the zero! had[{1}].result[{2}]";
    static constexpr const char* AddGemsNegativeText =
        "PlayerProgress.General.AddGems({0}) result is less the zero! had[{1}].result[{2}]";
    static constexpr const char* AddStaminaZeroText = "PlayerProgress.General.AddStamina({0}) is zero!";
    static constexpr const char* AddStaminaClockText =
        "PlayerProgress.General.AddStamina({0}) staminaLastDateTimeTicksUTC[{1}] is bigger than "
        "NetworkDateTime.UtcNow.Ticks[{2}]. User is trying to trick the system!";
    static constexpr const char* AddStaminaNegativeText =
        "PlayerProgress.General.AddStamina({0}) result is less the zero! had[{1}].result[{2}]";
    static constexpr const char* AddExperienceInvalidText = "PlayerProgress.General.AddExperience({0}) value invalid!";
    static constexpr const char* ExperienceForLevelInvalidText =
        "Progress.AddExperience({0}) experience for level[{1}] is invalid[{2}]";
    static constexpr const char* SpendStaminaNotNegativeText = "Progress.SpendStamina({0}) value has to be negative!";
    static constexpr const char* FirstPurchaseAlreadyText =
        "Progress.General.ClaimFirstPurchaseRewards() already received!";
    static constexpr const char* FirstPurchaseNotAddedText =
        "Progress.General.ClaimFirstPurchaseRewards() items NOT added!";

    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    // Instance operations (none saves).
    bool _AddGold(int32_t value);
    bool _AddGems(int32_t value);
    bool _AddStamina(int32_t value);
    bool _AddExperience(int32_t value);
    bool _SyncLevelUnlocked();
    int32_t _Level() const { return level; }
    int32_t _Experience() const { return experience; }
    int32_t _Gold() const { return gold; }
    int32_t _Gems() const { return gems; }
    float _LevelFraction() const;
    float _StaminaFloat() const;
    int32_t _StaminaMax() const;
    float _StaminaFraction() const;
    int32_t _SecondsLeftToNextStamina() const;
    // The stored amount and moment (not the readable stamina).
    float _StoredStamina() const { return stamina; }
    int64_t _StaminaLastDateTimeTicksUTC() const { return staminaLastDateTimeTicksUTC; }

    // Static facade on the current document.
    static int32_t Level();
    static float LevelFraction();
    static int32_t Gold();
    static int32_t Gems();
    static float StaminaFloat();
    static int32_t Stamina();
    static int32_t StaminaMax();
    static float StaminaFraction();
    static int32_t SecondsLeftToNextStamina();
    static int32_t LastLevelUnlocked();
    static bool ReceivedFirstPurchaseReward();
    static void AddExperience(int32_t value);
    static bool SpendStamina(int32_t stamina);
    static void SyncLevelUnlocked();
    static bool ClaimFirstPurchaseRewards(std::vector<ItemPtr>& rewards);
    // The current document's change events (subscriptions stay with it).
    static Engine::Event<int32_t>& OnLevelChanged();
    static Engine::Event<int32_t>& OnExperienceChanged();
    static Engine::Event<int32_t>& OnGoldChanged();
    static Engine::Event<int32_t>& OnGemsChanged();
    static Engine::Event<int32_t>& OnStaminaChanged();

    Engine::Event<int32_t> onLevelChanged;
    Engine::Event<int32_t> onExperienceGained;
    Engine::Event<int32_t> onGoldChanged;
    Engine::Event<int32_t> onGemsChanged;
    Engine::Event<int32_t> onStaminaChanged;

  private:
    static General& Current();
    bool AddCurrency(int32_t& balance, int32_t value, const char* negativeText, int taskGain, int taskSpend,
                     Engine::Event<int32_t>& changed);

    int32_t level = 1;
    int32_t experience = 0;
    int32_t gold = 0;
    int32_t gems = 0;
    float stamina = 0;
    int64_t staminaLastDateTimeTicksUTC = 0;
    int32_t lastLevelUnlocked = 1;
    bool receivedFirstPurchaseReward = false;

    KELVO_RECORD(General, KELVO_FIELD(level, Private, KeyName(), NonNegative()), KELVO_FIELD(experience, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(gold, Private, KeyName(), NonNegative()), KELVO_FIELD(gems, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(stamina, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(staminaLastDateTimeTicksUTC, Private, KeyName()),
                 KELVO_FIELD(lastLevelUnlocked, Private, KeyName("llu")),
                 KELVO_FIELD(receivedFirstPurchaseReward, Private, KeyName("receivedFPR")))
};

} // namespace Ravik::ProgressRecords
