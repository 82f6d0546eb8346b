#pragma once
// The free packs of the save document (key "freePacks"): per configured free
// pack (general.shopConfiguration.freePacks) the network UTC instant of its last
// claim. A pack is due when it was never claimed or when the UTC calendar date
// differs from that of the last claim (also after a clock that went back). A
// claim rolls the pack's drop tables; the day is used only once the rewards
// were granted. Main thread only.
//
// Purchases: the gem exchange of the gold packs (general.shopConfiguration.
// goldPacks), gems for the idle chest's gold of afkMinutes minutes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/ShopConfiguration.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

class FreePacks
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* NotReadyText = "Progress.FreePacks.ClaimRewards({0}) NOT ready!";
    static constexpr const char* NotFoundText = "Progress.FreePacks.ClaimRewards({0}) NOT found!";
    static constexpr const char* AddFailedText = "Progress.FreePacks.ClaimRewards({0}) rewards could not be added!";
    static constexpr const char* AnalyticsUnimplementedText = "Analytics free pack[{0}] unimplemented!";

    class PackInfo
    {
      public:
        // The network UTC instant of the last claim.
        Engine::DateTime lastUse;

        KELVO_RECORD(PackInfo, KELVO_FIELD(lastUse))
    };

    // --- Static facade on the current document ---
    // Some configured pack is ready, ads ignored exactly for GoldNoAds.
    static bool IsReadyAny();
    // False while the feature FreeGemsGold is locked, for an unknown pack or one
    // not due; for a due pack true with ignoreAds, else whether a rewarded ad
    // of type FreeGoldGems is ready.
    static bool IsReady(std::string_view packId, bool ignoreAds);
    // Rolls the due pack's tables, grants what they yield, uses the day and
    // saves; false (logged), nothing used, for an unknown pack, one not due, or
    // rewards that could not be granted.
    static bool ClaimRewards(std::string_view packId, std::vector<ItemPtr>& rewards);

    // --- Instance operations ---
    bool isDue(std::string_view packId, const Engine::DateTime& utcNow) const;
    const Kelvo::JSON::Dictionary<std::string, PackInfo>& Packs() const { return items; }
    bool refresh() { return false; }

  private:
    static const ShopConfiguration::FreePack* Find(std::string_view packId);

    Kelvo::JSON::Dictionary<std::string, PackInfo> items;

    KELVO_RECORD(FreePacks, KELVO_FIELD(items, Private, KeyName()))
};

class Purchases
{
  public:
    static constexpr const char* NotFoundText = "Progress.Purchases.PurchaseGoldPack({0}) NOT found!";
    static constexpr const char* NotEnoughGemsText = "Progress.Purchases.PurchaseGoldPack({0}) NOT enough gems!";
    static constexpr const char* NoGoldText = "Progress.Purchases.PurchaseGoldPack({0}) the pack gives no gold!";

    // Takes the pack's costGems gems and gives its EarnGold gold, saved; false
    // (logged), nothing moved, for an unknown pack, too few gems, a pack whose
    // gold works out to 0 or one that costs nothing.
    static bool PurchaseGoldPack(std::string_view id);
};

} // namespace Ravik::ProgressRecords
