/*
 * Works out what each held monthly card still owes the player and pays it out as gems. Configured
 * amounts and stored card state meet in DaysDue, which derives the days owed from the clock; the
 * reward checks and the claim compare that number with daysClaimed. The static methods look up the
 * kind's configuration, take the current document's cards and the network UTC time, and go through
 * the cards of that kind. Adding and claiming change the cards in memory first and save the
 * document last.
 */
#include "progress/records/MonthlyCards.h"

#include <algorithm>
#include <vector>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

MonthlyCards& MonthlyCards::Current()
{
    return Progress::instance().monthlyCards();
}

// Takes the first configured card of the kind, so a later entry of the same kind is ignored. Null
// stands both for a missing configuration and for a kind it does not list.
const ShopConfiguration::MonthlyCard* MonthlyCards::Info(MonthlyCardType cardType)
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration || !configuration->general.shopConfiguration) return nullptr;
    for (const auto& card : configuration->general.shopConfiguration->monthlyCards)
        if (card.cardType == cardType) return &card;
    return nullptr;
}

// Rounds the elapsed time up to whole days: one tick after the start gives 1, exactly 24 hours
// still 1, and 24 hours plus a tick 2. With daysCount 30, a card started 45 days ago gives 30.
int32_t MonthlyCards::Card::DaysDue(const ShopConfiguration::MonthlyCard& info, const Engine::DateTime& utcNow) const
{
    if (startTime.Ticks() == 0) return 0;
    const int64_t elapsed = utcNow.Ticks() - startTime.Ticks();
    if (elapsed <= 0) return 0;
    // A day counts once it has begun.
    const int64_t days = (elapsed + Engine::TimeSpan::TicksPerDay - 1) / Engine::TimeSpan::TicksPerDay;
    return static_cast<int32_t>(std::min<int64_t>(info.daysCount, days));
}

// An unpaid purchase reward is enough on its own, even when no day is due.
bool MonthlyCards::hasRewardsForCard(const ShopConfiguration::MonthlyCard& info, const Engine::DateTime& now) const
{
    for (const auto& [id, card] : cards)
        if (card.cardType == info.cardType && (!card.receivedPurchaseRewards || card.daysClaimed < card.DaysDue(info, now)))
            return true;
    return false;
}

bool MonthlyCards::HasAnyRewards()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration || !configuration->general.shopConfiguration) return false;
    const MonthlyCards& self = Current();
    const Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    // Each entry is resolved through Info again, so two entries of one kind are both judged by the
    // first one's daysCount, as in a claim.
    for (const auto& info : configuration->general.shopConfiguration->monthlyCards)
        if (const auto* first = Info(info.cardType); first && self.hasRewardsForCard(*first, now)) return true;
    return false;
}

int32_t MonthlyCards::DaysLeftForCard(MonthlyCardType cardType, int32_t& cardsCount)
{
    cardsCount = 0;
    const auto* info = Info(cardType);
    if (!info)
    {
        Engine::Log::Error(Engine::Format(DaysLeftCardNotFoundText, ToText(cardType)));
        return 0;
    }
    const Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    int32_t left = 0;
    for (const auto& [id, card] : Current().cards)
    {
        if (card.cardType != cardType) continue;
        // With daysCount 30 and a card begun 2.5 days ago, 3 days are due and 27 are left.
        left = std::max(left, info->daysCount - card.DaysDue(*info, now));
        // Counted by what was claimed, not by time: a card whose 30 days have passed with 28
        // claimed has 0 days left but still counts.
        if (card.daysClaimed < info->daysCount) ++cardsCount;
    }
    return left;
}

bool MonthlyCards::HasRewardsForCard(MonthlyCardType cardType)
{
    const auto* info = Info(cardType);
    return info && Current().hasRewardsForCard(*info, Kelvo::NetworkDateTime::UtcNow());
}

bool MonthlyCards::ClaimRewardsForCard(MonthlyCardType cardType, ItemPtr& rewards)
{
    rewards.reset();
    const std::string kind = ToText(cardType);
    const auto* info = Info(cardType);
    if (!info)
    {
        Engine::Log::Error(Engine::Format(ClaimCardNotFoundText, kind));
        Engine::Log::Error(Engine::Format(ClaimFailedText, kind));
        return false;
    }
    Progress& document = Progress::instance();
    MonthlyCards& self = document.monthlyCards();
    const Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    // The cards as they were, put back when nothing is paid.
    const auto before = self.cards;
    int64_t total = 0;
    for (auto& [id, card] : self.cards)
    {
        if (card.cardType != cardType) continue;
        if (!card.receivedPurchaseRewards)
        {
            card.receivedPurchaseRewards = true;
            total += info->purchaseReward;
        }
        const int32_t due = card.DaysDue(*info, now);
        if (card.daysClaimed < due)
        {
            // Only the gap is paid: with 3 days claimed, 7 due and a daily reward of 50, this adds
            // 4 * 50 = 200. daysClaimed then becomes 7, so a repeated claim adds nothing until
            // another day begins.
            total += static_cast<int64_t>(due - card.daysClaimed) * info->dailyReward;
            card.daysClaimed = due;
        }
    }
    ItemPtr gems = total > 0 ? Items::GenerateGemItem(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX))) : nullptr;
    if (!gems || !Items::Source(*gems) || !document.AddItems(nullptr, {gems}))
    {
        // The cards were marked while summing, so a refused grant has to undo the marks, or those
        // days would count as paid.
        self.cards = before;
        Engine::Log::Error(Engine::Format(ClaimFailedText, kind));
        return false;
    }
    rewards = gems;
    document.Save();
    return true;
}

void MonthlyCards::addCard(const std::string& cardId, MonthlyCardType cardType, const Engine::DateTime& startUtc)
{
    Card card;
    card.cardType = cardType;
    // Keeps the ticks as given and sets the kind to UTC.
    card.startTime = Engine::DateTime(startUtc.Ticks(), Engine::DateTimeKind::Utc);
    card.id = cardId;
    cards[cardId] = card;
}

std::string MonthlyCards::AddCard(MonthlyCardType cardType)
{
    if (!Info(cardType))
    {
        Engine::Log::Error(Engine::Format(AddCardNotFoundText, ToText(cardType)));
        return {};
    }
    Progress& document = Progress::instance();
    const std::string id = Engine::Guid::NewText();
    document.monthlyCards().addCard(id, cardType, Kelvo::NetworkDateTime::UtcNow());
    document.Save();
    return id;
}

void MonthlyCards::Deserialized()
{
    for (auto& [id, card] : cards) card.id = id;
}

} // namespace Ravik::ProgressRecords
