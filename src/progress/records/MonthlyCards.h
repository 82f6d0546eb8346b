#pragma once
// The monthly cards of the save document (key "monthlyCards"): each held card
// pays its kind's purchaseReward once and dailyReward for every day of its run
// that has begun since its own start instant (network UTC clock), up to
// daysCount days; a late claim pays all due days at once. The kinds' amounts
// come from general.shopConfiguration.monthlyCards (the first card of a kind).
//
// A card enters the map through AddCard (the shop's purchase flow): under a new
// GUID id, starting at the network UTC now, which the card keeps as
// "startTime" (UTC ticks). A stored card without a start instant counts no
// days. A claim changes the cards only once the gems were granted. Main thread
// only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/ShopConfiguration.h"
#include "config/enums/MonthlyCardType.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

class MonthlyCards : public Kelvo::JSON::IFeedback
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* ClaimCardNotFoundText =
        "Progress.MonthlyCards.claimRewardsForCard({0}) card info NOT found!";
    static constexpr const char* ClaimFailedText = "Progress.MonthlyCards.ClaimRewardsForCard({0}) failed!";
    static constexpr const char* DaysLeftCardNotFoundText =
        "Progress.MonthlyCards.daysLeftForCard({0}) card info NOT found!";
    static constexpr const char* AddCardNotFoundText = "Progress.MonthlyCards.AddCard({0}) card info NOT found!";

    class Card
    {
      public:
        MonthlyCardType cardType{};
        bool receivedPurchaseRewards = false;
        int32_t daysClaimed = 0;
        // The instant the card counts its days from (UTC).
        Engine::DateTime startTime;
        // The map key, copied in after reading; not stored.
        std::string id;

        // Days of the run begun at that instant, up to daysCount.
        int32_t DaysDue(const ShopConfiguration::MonthlyCard& info, const Engine::DateTime& utcNow) const;

        KELVO_RECORD(Card, KELVO_FIELD(cardType), KELVO_FIELD(receivedPurchaseRewards), KELVO_FIELD(daysClaimed, NonNegative()),
                     KELVO_FIELD(startTime))
    };

    // --- Static facade on the current document ---
    static bool HasAnyRewards();
    // The largest days left over the held cards of the kind (0 when none);
    // cardsCount counts those not fully paid out. 0 and 0, after an error,
    // without a configured card of the kind.
    static int32_t DaysLeftForCard(MonthlyCardType cardType, int32_t& cardsCount);
    static bool HasRewardsForCard(MonthlyCardType cardType);
    // Pays everything due on the held cards of the kind as one gem item and
    // saves; false (logged), nothing paid or changed, when nothing is due or
    // the grant is refused.
    static bool ClaimRewardsForCard(MonthlyCardType cardType, ItemPtr& rewards);
    // A new card of the kind starting now, under a new id (returned), saved;
    // empty, after an error, for a kind with no configured card.
    static std::string AddCard(MonthlyCardType cardType);

    // --- Instance operations ---
    // Adds a card under that id from that instant (replacing one with that id).
    void addCard(const std::string& cardId, MonthlyCardType cardType, const Engine::DateTime& startUtc);
    const Kelvo::JSON::Dictionary<std::string, Card>& Cards() const { return cards; }
    bool refresh() { return false; }

    void Deserialized() override;

  private:
    static MonthlyCards& Current();
    static const ShopConfiguration::MonthlyCard* Info(MonthlyCardType cardType);
    bool hasRewardsForCard(const ShopConfiguration::MonthlyCard& info, const Engine::DateTime& now) const;

    Kelvo::JSON::Dictionary<std::string, Card> cards;

    KELVO_RECORD(MonthlyCards, KELVO_FIELD(cards, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
