#pragma once
// The settings that are not balance: the presentation and feature settings
// the screens use (stats panel, bestiary, countries, player icons, ads, first
// purchase), display tables by item type, rarity and equipment slot, the legal
// links, the default wave-skip settings and the leaderboard refresh timing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/AdsSettings.h"
#include "config/FirstPurchaseRewardConfiguration.h"
#include "config/ProgressRewardsConfiguration.h"
#include "config/RecordRef.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemRarity.h"
#include "config/enums/ItemType.h"
#include "config/levels/BestiaryConfiguration.h"
#include "config/levels/CountrySettings.h"
#include "config/levels/PlayerIcons.h"
#include "config/levels/RankPlayer.h"
#include "config/levels/StatsInfoConfiguration.h"
#include "config/levels/WaveSkipSettings.h"
#include "config/offers/ChapterPacksConfiguration.h"
#include "config/offers/DiscountPacksConfiguration.h"
#include "config/offers/TowerPacksConfiguration.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/math/Color.h"

namespace Ravik
{

// Settings of the shop screens and progress rewards, declared with those screens.
class ProgressRewardsConfiguration;

class StaticConfiguration
{
  public:
    using SpriteRef = Kelvo::AssetSystem::SpriteRef;
    static constexpr const char* MaterialNotFoundText = "GetMaterialSpriteForItem({0}, {1}) NOT found!";

    class ItemConfig
    {
      public:
        Data::ItemType itemType = Data::ItemType::Any;
        Data::ItemRarity itemRarity = Data::ItemRarity::Any;
        SpriteRef itemBGSprite;

        KELVO_RECORD(ItemConfig, KELVO_FIELD(itemType), KELVO_FIELD(itemRarity), KELVO_FIELD(itemBGSprite))
    };

    class MaterialItemConfig
    {
      public:
        Data::ItemType itemType = Data::ItemType::Any;
        Data::EquipmentType equipType = Data::EquipmentType::Any;
        SpriteRef icon;

        KELVO_RECORD(MaterialItemConfig, KELVO_FIELD(itemType), KELVO_FIELD(equipType), KELVO_FIELD(icon))
    };

    class ItemRarityConfig
    {
      public:
        Data::ItemRarity rarity = Data::ItemRarity::Any;
        // Localisation key.
        std::string title;
        Engine::Color textColor;

        Data::ItemRarity Rarity() const { return rarity; }
        std::string Title() const;
        const Engine::Color& TextColor() const { return textColor; }

        KELVO_RECORD(ItemRarityConfig, KELVO_FIELD(rarity), KELVO_FIELD(title), KELVO_FIELD(textColor))
    };

    class EquipmentTypeConfig
    {
      public:
        Data::EquipmentType etype = Data::EquipmentType::Any;
        SpriteRef iconSmall;
        SpriteRef iconBig;

        KELVO_RECORD(EquipmentTypeConfig, KELVO_FIELD(etype), KELVO_FIELD(iconSmall), KELVO_FIELD(iconBig))
    };

    // World-map object of a chapter slot that has no chapter.
    Kelvo::AssetSystem::TemplateObjectRef chapterComingSoon;
    std::shared_ptr<StatsInfoConfiguration> statsInfo;
    std::shared_ptr<FirstPurchaseRewardConfiguration> firstPurchaseReward;
    std::shared_ptr<ProgressRewardsConfiguration> progressRewards;
    std::shared_ptr<CountrySettings> countries;
    std::shared_ptr<PlayerIcons> playerIcons;
    std::shared_ptr<ChapterPacksConfiguration> chapterPacks;
    std::shared_ptr<TowerPacksConfiguration> towerPacks;
    std::shared_ptr<DiscountPacksConfiguration> discountPacks;
    std::shared_ptr<BestiaryConfiguration> bestiary;
    // When neither the wave slot nor the level has skip settings.
    Data::RecordRef<WaveSkipSettings> defaultWaveSkipSettings;
    std::shared_ptr<AdsSettings> adsSettings;
    // Opened in the system browser by the settings screen.
    std::optional<std::string> linkPolicy;
    std::optional<std::string> linkTerms;
    // Read by nothing.
    int32_t appleStoreAppId = 0;
    // Leaderboard refresh intervals, seconds.
    int32_t rankRefreshDelaySecondsDebug = 30;
    int32_t rankRefreshDelaySecondsProduction = 600;
    // Read by nothing.
    int32_t rankMaxPlayersCount = 50;
    std::vector<GenderOption> genders;
    std::vector<ItemConfig> itemsConfig;
    std::vector<MaterialItemConfig> materialsConfig;
    std::vector<ItemRarityConfig> itemsRarityConfig;
    std::vector<EquipmentTypeConfig> equipmentSlotConfig;

    // The debug interval in a development build, else the production one.
    int32_t RankRefreshDelaySeconds() const;
    // The first entry of exactly that type and rarity; without one, the last
    // Any/Any entry before the end (none without such an entry).
    std::optional<SpriteRef> GetBackgroundSpriteForItem(Data::ItemType itemType,
                                                        Data::ItemRarity rarity) const;
    // The icon of the first entry with both values; none, after an error.
    std::optional<SpriteRef> GetMaterialSpriteForItem(Data::ItemType itemType,
                                                      Data::EquipmentType equipmentType) const;
    const ItemRarityConfig* GetItemRarityConfig(Data::ItemRarity rarity) const;
    // No sprite when the type has no entry.
    std::optional<SpriteRef> GetEquipmentSlotIconSmall(Data::EquipmentType equipmentType) const;
    std::optional<SpriteRef> GetEquipmentSlotIconBig(Data::EquipmentType equipmentType) const;
    std::optional<SpriteRef> GetGenderIcon(PlayerGender gender) const;

    KELVO_RECORD(StaticConfiguration, KELVO_FIELD(chapterComingSoon), KELVO_FIELD(statsInfo),
                 KELVO_FIELD(firstPurchaseReward), KELVO_FIELD(progressRewards), KELVO_FIELD(countries), KELVO_FIELD(playerIcons),
                 KELVO_FIELD(chapterPacks), KELVO_FIELD(towerPacks), KELVO_FIELD(discountPacks),
                 KELVO_FIELD(bestiary), KELVO_FIELD(defaultWaveSkipSettings), KELVO_FIELD(adsSettings),
                 KELVO_FIELD(linkPolicy), KELVO_FIELD(linkTerms), KELVO_FIELD(appleStoreAppId),
                 KELVO_FIELD(rankRefreshDelaySecondsDebug), KELVO_FIELD(rankRefreshDelaySecondsProduction),
                 KELVO_FIELD(rankMaxPlayersCount), KELVO_FIELD(genders), KELVO_FIELD(itemsConfig),
                 KELVO_FIELD(materialsConfig), KELVO_FIELD(itemsRarityConfig),
                 KELVO_FIELD(equipmentSlotConfig))
};

} // namespace Ravik
