#pragma once
// The shop's content: treasure chests, progress tokens, gem, gold and free
// packs, and monthly cards. Display data and drop tables only; the purchase
// logic lives in player progress and the shop screens.

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/LootboxConfiguration.h"
#include "config/RecordRef.h"
#include "config/enums/FreePackType.h"
#include "config/enums/MonthlyCardType.h"
#include "config/enums/NonConsumableType.h"
#include "config/enums/TreasureChestType.h"
#include "foundation/json/Record.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class ShopConfiguration
{
  public:
    using SpriteRef = Kelvo::AssetSystem::SpriteRef;
    using DropEntityRef = Data::RecordRef<Data::DropEntity>;

    class Misc
    {
      public:
        SpriteRef tokenPurchased;

        KELVO_RECORD(Misc, KELVO_FIELD(tokenPurchased))
    };

    // Opened with a key item of type EnumsHelper::Key(type), for costGems
    // gems, for free once every freeChestCooldown seconds (-1: never), or
    // after an ad when usesAds; opening rolls its tables.
    class TreasureChestInfo
    {
      public:
        TreasureChestType type{};
        std::string title;
        std::string description;
        SpriteRef icon;
        SpriteRef iconKey;
        Kelvo::AssetSystem::TemplateObjectRef loot3D;
        int32_t costGems = 0;
        int32_t freeChestCooldown = 0;
        bool usesAds = false;
        std::vector<DropEntityRef> dropEntities;

        std::string Title() const;
        std::string Description() const;

        KELVO_RECORD(TreasureChestInfo, KELVO_FIELD(type), KELVO_FIELD(title), KELVO_FIELD(description),
                     KELVO_FIELD(icon), KELVO_FIELD(iconKey), KELVO_FIELD(loot3D), KELVO_FIELD(costGems),
                     KELVO_FIELD(freeChestCooldown), KELVO_FIELD(usesAds), KELVO_FIELD(dropEntities))
    };

    class Token
    {
      public:
        std::string id;
        NonConsumableType type{};
        std::string title;
        SpriteRef icon;
        SpriteRef iconBadge;
        SpriteRef iconPurchased;

        KELVO_RECORD(Token, KELVO_FIELD(id), KELVO_FIELD(type), KELVO_FIELD(title), KELVO_FIELD(icon),
                     KELVO_FIELD(iconBadge), KELVO_FIELD(iconPurchased))
    };

    class GemsPack
    {
      public:
        // Shown when above 0.
        static constexpr const char* GainPercentFormat = "+{0}%";

        std::string id;
        int32_t gainPercent = 0;
        std::string title;
        std::string description;
        SpriteRef icon;
        int32_t gemsAmmount = 0;

        // "+{0}%" for a gain above 0, else empty.
        std::string GainText() const;

        KELVO_RECORD(GemsPack, KELVO_FIELD(id), KELVO_FIELD(gainPercent), KELVO_FIELD(title),
                     KELVO_FIELD(description), KELVO_FIELD(icon), KELVO_FIELD(gemsAmmount))
    };

    class GoldPack
    {
      public:
        static constexpr const char* NoProgressText =
            "ShopConfiguration.GoldPack.EarnGold can't be calculated. There is no player progress.";

        std::string id;
        std::string title;
        SpriteRef icon;
        int32_t costGems = 0;
        int32_t afkMinutes = 0;

        // afkMinutes x the idle chest's current gold per minute; 0, after an
        // error, without local progress.
        int32_t EarnGold() const;

        KELVO_RECORD(GoldPack, KELVO_FIELD(id), KELVO_FIELD(title), KELVO_FIELD(icon), KELVO_FIELD(costGems),
                     KELVO_FIELD(afkMinutes))
    };

    class FreePack
    {
      public:
        std::string id;
        FreePackType type{};
        std::vector<DropEntityRef> dropEntities;

        KELVO_RECORD(FreePack, KELVO_FIELD(id), KELVO_FIELD(type), KELVO_FIELD(dropEntities))
    };

    class MonthlyCard
    {
      public:
        std::string id;
        MonthlyCardType cardType{};
        std::string title;
        SpriteRef iconBG;
        SpriteRef icon;
        int32_t daysCount = 0;
        // Gems.
        int32_t purchaseReward = 0;
        int32_t dailyReward = 0;

        std::string Title() const;
        const SpriteRef& IconBG() const { return iconBG; }
        const SpriteRef& Icon() const { return icon; }
        // purchaseReward + daysCount x dailyReward.
        int32_t TotalRewards() const { return purchaseReward + daysCount * dailyReward; }

        KELVO_RECORD(MonthlyCard, KELVO_FIELD(id), KELVO_FIELD(cardType), KELVO_FIELD(title),
                     KELVO_FIELD(iconBG), KELVO_FIELD(icon), KELVO_FIELD(daysCount),
                     KELVO_FIELD(purchaseReward), KELVO_FIELD(dailyReward))
    };

    // The shape of a loot-box kind; no configuration member holds one.
    using LootBoxInfo = LootboxConfiguration::BoxInfo;

    Misc misc;
    std::vector<TreasureChestInfo> treasureChests;
    std::vector<Token> progressTokens;
    std::vector<GemsPack> gemPacks;
    std::vector<GoldPack> goldPacks;
    std::vector<FreePack> freePacks;
    std::vector<MonthlyCard> monthlyCards;

    KELVO_RECORD(ShopConfiguration, KELVO_FIELD(misc), KELVO_FIELD(treasureChests),
                 KELVO_FIELD(progressTokens), KELVO_FIELD(gemPacks), KELVO_FIELD(goldPacks),
                 KELVO_FIELD(freePacks), KELVO_FIELD(monthlyCards))
};

} // namespace Ravik
