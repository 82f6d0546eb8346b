/*
 * Hands out the once-a-day free packs and exchanges gems for gold packs, both looked up by id in
 * the shop configuration. A free pack claim goes from the lookup through the due check and the
 * drop rolls to the grant, and records its time only after the grant succeeded. A gold purchase
 * settles every refusal before it moves gems. Both paths save the current Progress document once,
 * as their last change.
 */
#include "progress/records/FreePacks.h"

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "config/enums/AdType.h"
#include "config/enums/UnlockFeature.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/OnlineServices.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{
const ShopConfiguration* Shop()
{
    const auto configuration = RootSettings::Configuration();
    return configuration ? configuration->general.shopConfiguration.get() : nullptr;
}
} // namespace

// The result points into the configured pack list, so it is for immediate use and not for keeping.
const ShopConfiguration::FreePack* FreePacks::Find(std::string_view packId)
{
    const ShopConfiguration* shop = Shop();
    if (!shop) return nullptr;
    for (const auto& pack : shop->freePacks)
        if (pack.id == packId) return &pack;
    return nullptr;
}

bool FreePacks::isDue(std::string_view packId, const Engine::DateTime& utcNow) const
{
    const auto found = items.find(std::string(packId));
    if (found == items.end()) return true;
    const Engine::DateTime& last = found->second.lastUse;
    // Calendar dates are compared, not elapsed time: a claim at 23:59 UTC is due again one minute
    // later, while one at 00:01 waits almost a full day.
    return last.Year() != utcNow.Year() || last.Month() != utcNow.Month() || last.Day() != utcNow.Day();
}

bool FreePacks::IsReady(std::string_view packId, bool ignoreAds)
{
    if (!Progress::Unlocks::IsFeatureUnlocked(Data::UnlockFeature::FreeGemsGold)) return false;
    if (!Find(packId)) return false;
    if (!Progress::instance().freePacks().isDue(packId, Kelvo::NetworkDateTime::UtcNow())) return false;
    // With ignoreAds the ad service isn't asked at all.
    return ignoreAds || OnlineServices::Instance().IsAdReady(AdType::FreeGoldGems);
}

bool FreePacks::IsReadyAny()
{
    const ShopConfiguration* shop = Shop();
    if (!shop) return false;
    // GoldNoAds packs need no ad, so one that is due makes this true even when no ad is loaded.
    for (const auto& pack : shop->freePacks)
        if (IsReady(pack.id, pack.type == FreePackType::GoldNoAds)) return true;
    return false;
}

bool FreePacks::ClaimRewards(std::string_view packId, std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    const ShopConfiguration::FreePack* pack = Find(packId);
    if (!pack)
    {
        Engine::Log::Error(Engine::Format(NotFoundText, packId));
        return false;
    }
    Progress& document = Progress::instance();
    FreePacks& self = document.freePacks();
    // The same instant decides whether the pack is due and becomes the claim time, so a claim
    // across midnight can't be checked against one day and stored under the next.
    const Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    if (!self.isDue(packId, now))
    {
        Engine::Log::Error(Engine::Format(NotReadyText, packId));
        return false;
    }
    const auto configuration = RootSettings::Configuration();
    std::vector<ItemPtr> rolled;
    for (const auto& table : pack->dropEntities)
        if (const auto& entity = table.Get(); entity && configuration)
            if (auto item = entity->Evaluate(*configuration, 0, 0, 1)) rolled.push_back(std::move(item));
    // An empty roll counts as a failure, so a pack that yields nothing doesn't use up the day.
    if (rolled.empty() || !document.AddItems(nullptr, rolled))
    {
        Engine::Log::Error(Engine::Format(AddFailedText, packId));
        return false;
    }
    // The index operator creates the entry on a first claim. The ticks are kept and the kind is
    // set to UTC explicitly, matching the UTC clock used by the due check.
    self.items[std::string(packId)].lastUse = Engine::DateTime(now.Ticks(), Engine::DateTimeKind::Utc);
    switch (pack->type)
    {
    case FreePackType::Gems:
        Analytics::AdsFreeGems();
        break;
    case FreePackType::Gold:
        Analytics::AdsFreeGold();
        break;
    case FreePackType::GoldNoAds:
        break;
    default:
        Engine::Log::Error(Engine::Format(AnalyticsUnimplementedText, ToText(pack->type)));
        break;
    }
    // The output is filled only on success; each earlier return leaves it empty.
    rewards = std::move(rolled);
    document.Save();
    return true;
}

bool Purchases::PurchaseGoldPack(std::string_view id)
{
    const ShopConfiguration* shop = Shop();
    const ShopConfiguration::GoldPack* pack = nullptr;
    if (shop)
        for (const auto& candidate : shop->goldPacks)
            if (candidate.id == id)
            {
                pack = &candidate;
                break;
            }
    if (!pack)
    {
        Engine::Log::Error(Engine::Format(NotFoundText, id));
        return false;
    }
    Progress& document = Progress::instance();
    // Checked here so that the log names the pack; the balance itself would also refuse to go
    // below zero.
    if (document.general()._Gems() < pack->costGems)
    {
        Engine::Log::Error(Engine::Format(NotEnoughGemsText, id));
        return false;
    }
    // The gold is known before any gem moves.
    const int32_t gold = pack->EarnGold();
    if (gold <= 0)
    {
        Engine::Log::Error(Engine::Format(NoGoldText, id));
        return false;
    }
    // Gems go first, and gold follows only if they were taken. A cost of 0 ends here as well,
    // because a currency change of 0 is refused.
    if (!document.general()._AddGems(-pack->costGems)) return false;
    // The result needs no check: a positive amount isn't refused, and a sum beyond the 32-bit
    // range is capped.
    document.general()._AddGold(gold);
    Analytics::PurchaseGoldPack(pack->id);
    document.Save();
    return true;
}

} // namespace Ravik::ProgressRecords
