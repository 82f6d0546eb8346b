#pragma once
// The talents record of the save document (key "talents"): talent points
// bought with gold (the price follows the balance curve talentsPointCost at
// the number of the next point) and spent on the configuration's talents, each
// from level 0 up to its content's levelCount. Points can be taken back from
// one talent or from all at once; the points bought stay.
//
// pointsUsed is the sum of all talent levels. Every refusal is logged and
// leaves points and levels as they were. The redistribution event belongs to
// the record: subscribers stay with the document they subscribed on, so a
// replaced or cleared document keeps them and the new one starts without any.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/Configuration.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "progress/records/DocumentLink.h"

namespace Ravik::ProgressRecords
{

class Talents
{
  public:
    static constexpr const char* TalentByIndexNotFoundText =
        "Progress.Talents.FindTalentByIndex({0}) NOT found!";
    static constexpr const char* TalentByIdNotFoundText = "Progress.talents.findTalentById({0}) NOT found!";
    static constexpr const char* BuyPointNoGoldText = "PlayerProgress.buyTalentPoint() NOT enough gold!";
    static constexpr const char* AddBelowZeroText = "Progress.Talents.AddPoints({0}, {1}) bellow zero!";
    static constexpr const char* AddNotEnoughText = "Progress.Talents.AddPoints({0}, {1}) not enough points!";
    static constexpr const char* AddOverflowText =
        "Progress.Talents.AddPoints({0}, {1}) max level overflow[{2}/{3}]!";
    static constexpr const char* ConfigurationTalentNotFoundText =
        "Configuration.Talent not found by id[{0}].";
    static constexpr const char* RemoveBelowZeroText = "Progress.Talents.RemovePoints({0}, {1}) bellow zero!";
    static constexpr const char* RemoveTooManyText =
        "Progress.Talents.RemovePoints({0}, {1}) there are more points then talent's level[{2}].";
    static constexpr const char* ResetNothingUsedText = "Progress.Talents.ResetAll() no talent points used!";

    using ConfigurationTalent = Data::Configuration::Talents::Talent;

    class Talent
    {
      public:
        std::string id;
        int32_t level = 0;

        // The configuration talent with this id; null when the configuration has none.
        const ConfigurationTalent* TalentInfo() const;
        // Its content's levelCount; 0 without one.
        int32_t MaxLevel() const;

        KELVO_RECORD(Talent, KELVO_FIELD(id), KELVO_FIELD(level, NonNegative()))
    };

    // --- Static facade on the current document (changes save) -------------
    // The redistribution event of the document current now.
    static Engine::Event<>& OnTalentsRedistribution();
    static int32_t TalentsCount();
    static int32_t TalentPointsUsed();
    static int32_t TalentPointsLeft();
    // talentsPointCost at pointsTotal + 1, truncated.
    static int32_t CostForNextTalentPoint();
    static bool HasMoneyForNextTalentPoint();
    // Configuration talents the unlocks record reports as not locked.
    static int32_t TalentsUnlocked();
    // The entry at that position of the record's order; null after the error.
    static Talent* GetTalentAtIndex(int32_t index);
    static Talent* GetTalentByID(std::string_view id);
    // -1 without an entry (after the error).
    static int32_t GetTalentLevel(std::string_view id);
    static void TalentBuyPoint();
    // Adds, reports the upgrade to analytics and saves; a refusal does nothing.
    static void TalentAddPoints(std::string_view id, int32_t points);
    static void TalentRemovePoints(std::string_view id, int32_t points);
    // Counts the ResetAllTalents task and saves on success.
    static void TalentsResetAll();

    // --- Instance operations (none saves) ---------------------------------
    bool addTalent(const ConfigurationTalent& talent);
    void addTalentPoint() { ++pointsTotal; }
    void resetLevelForTalent(std::string_view id);
    bool addPoints(std::string_view id, int32_t points);
    bool removePoints(std::string_view id, int32_t points);
    bool resetAll();
    int32_t PointsUsed() const { return pointsUsed; }
    int32_t PointsTotal() const { return pointsTotal; }
    int32_t PointsLeft() const { return pointsTotal - pointsUsed; }
    int32_t costForNextTalentPoint() const;
    Talent* findTalentById(std::string_view id);
    Talent* findTalentByIndex(int32_t index);

    Engine::Event<> onTalentsRedistribution;
    DocumentLink link;

  private:
    static Talents& Current();
    Talent* Find(std::string_view id);

    int32_t pointsTotal = 0;
    int32_t pointsUsed = 0;
    Kelvo::JSON::Dictionary<std::string, Talent> items;

    KELVO_RECORD(Talents, KELVO_FIELD(pointsTotal, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(pointsUsed, Private, KeyName(), NonNegative()), KELVO_FIELD(items, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
