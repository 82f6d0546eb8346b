#pragma once
// What the game reports to analytics: the player settings as user properties
// and the player's actions as named events with typed parameters. The online
// services implement the sink (the analytics back end, the social SDK's app
// events, the console line and the two switches) and install it at start-up;
// until then, and in tests that install a recording sink, the reports go
// there or nowhere. Main thread.
//
// User properties, per call of the sink:
//   SetLanguage(id)       user property "language" = the id; logs
//                         "Analytics.SetLanguage({0})" when logging is on;
//   SetMusicOn(on)        user property "music_on" = "yes" / "no" when collection
//                         is on; logs "Analytics.SetMusicOn({0})" when logging is on;
//   SetSfxOn(on)          the same with "sfx_on" and "Analytics.SetSfxOn({0})";
//   SetTargetingOffset(v) "targeting_offset" = v in the device's number format;
//                         logs "Analytics.SetTargetingOffset({0})".
//
// Events: each operation below builds its events (name, parameters in order,
// which back ends get it) and its console line. While the sink reports
// collection on, the events go to Send in order; the console line always goes
// to Console, which writes it while logging is on. An operation whose level id
// is empty logs its "... levelId is NULL!" error (while collection is on) and
// sends nothing. AdView alone is sent whatever collection says. No result and
// no failure reaches the caller: a sink that throws is logged and skipped.
//
// Initialize (a start-up hook) subscribes the screen reports (ScreenTransitions,
// raised by the shell's screens) and the popup reports (every popup about to
// show).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/services/ScreenID.h"
#include "platform/engine/Event.h"

namespace Ravik
{

class Analytics
{
  public:
    static constexpr const char* LanguageProperty = "language";
    static constexpr const char* MusicOnProperty = "music_on";
    static constexpr const char* SfxOnProperty = "sfx_on";
    static constexpr const char* TargetingOffsetProperty = "targeting_offset";
    static constexpr const char* YesText = "yes";
    static constexpr const char* NoText = "no";
    static constexpr const char* SetLanguageLog = "Analytics.SetLanguage({0})";
    static constexpr const char* SetMusicOnLog = "Analytics.SetMusicOn({0})";
    static constexpr const char* SetSfxOnLog = "Analytics.SetSfxOn({0})";
    static constexpr const char* SetTargetingOffsetLog = "Analytics.SetTargetingOffset({0})";

    // Event names.
    static constexpr const char* LevelCampaignStartEvent = "levelCampaignStart";
    static constexpr const char* LevelStartEvent = "levelStart";
    static constexpr const char* LevelCampaignCompleteEvent = "levelCampaignComplete";
    static constexpr const char* LevelCampaignCompleteNumberedEvent = "levelCampaignComplete_{0}_{1}";
    static constexpr const char* LevelCompleteEvent = "levelComplete";
    static constexpr const char* TutorialStartEvent = "tutorialStart";
    static constexpr const char* TutorialBeginEvent = "tutorial_begin";
    static constexpr const char* TutorialCompleteEvent = "tutorialComplete";
    static constexpr const char* TutorialCompleteServiceEvent = "tutorial_complete";
    static constexpr const char* ItemEquipedEvent = "itemEquiped";
    static constexpr const char* ItemLevelUpEvent = "itemLevelUp";
    static constexpr const char* ItemRarityUpEvent = "itemRarityUp";
    static constexpr const char* TowerSelectEvent = "towerSelect";
    static constexpr const char* TalentUpgradeEvent = "talentUpgrade";
    static constexpr const char* PurchaseTowerPackForGemsEvent = "purchaseTowerPackForGems";
    static constexpr const char* LootBoxReceivedEvent = "lootboxReceived";
    static constexpr const char* LootBoxOpenStartEvent = "lootboxOpenStart";
    static constexpr const char* LootBoxSlotsFullEvent = "lootboxSlotsFull";
    static constexpr const char* AdsLootBoxBoostEvent = "adsLootBoxBoost";
    static constexpr const char* AdsOpenTreasureChestEvent = "adsOpenTreasureChest";
    static constexpr const char* OpenTreasureChestForGemsEvent = "openTreasureChestForGems";
    static constexpr const char* AFKChestLevelUpdateEvent = "afkChestLevelUpdate";
    static constexpr const char* AdsAFKRewardsBoostEvent = "adsAFKRewardsBoost";
    static constexpr const char* ClaimDailyRewardEvent = "claimDailyReward";
    static constexpr const char* DailyTaskCompleteEvent = "dailyTaskComplete";
    static constexpr const char* AchievementCompleteEvent = "achievementComplete";
    static constexpr const char* BattlePassClaimRewardEvent = "claimBattlePassReward";
    static constexpr const char* BattlePassSkipWithGemsEvent = "battlePassSkipWithGems";
    static constexpr const char* ClaimProgressRewardEvent = "claimProgressReward";
    static constexpr const char* AdsFreeGoldEvent = "adsFreeGold";
    static constexpr const char* AdsFreeGemsEvent = "adsFreeGems";
    static constexpr const char* PurchaseGoldPackEvent = "purchaseGoldPack";
    static constexpr const char* LevelLostEvent = "levelLost";
    static constexpr const char* LevelQuitEvent = "levelQuit";
    static constexpr const char* AdsVictoryDoubleRewardsEvent = "adsVictoryDoubleRewards";
    static constexpr const char* MonsterDiscoveredEvent = "monsterDiscovered";
    static constexpr const char* MonsterViewedEvent = "monsterViewed";
    static constexpr const char* ViewChapterPackEvent = "viewChapterPack";
    static constexpr const char* AssetBundlesDownloadedEvent = "bundlesDownloaded";
    static constexpr const char* RateUsEvent = "rateUsGo";
    static constexpr const char* RankOpenGlobalEvent = "rankOpenGlobal";
    static constexpr const char* RankOpenByCountryEvent = "rankOpenByCountry";
    static constexpr const char* NotificationsAllowedEvent = "notificationsAllowed";
    static constexpr const char* NotificationsDeniedEvent = "notificationsDenied";
    // The screen and popup reports: the prefix and the target's name.
    static constexpr const char* EnterScreenPrefix = "enterScreen";
    static constexpr const char* EnterPopupPrefix = "enter";
    // The social SDK's ad revenue event and its parameters, in order.
    static constexpr const char* AdViewEvent = "adView";
    static constexpr const char* ContentTypeParam = "fb_content_type";
    static constexpr const char* ContentTypeAd = "AD";
    static constexpr const char* ContentIdParam = "fb_content_id";
    static constexpr const char* CurrencyParam = "fb_currency";
    static constexpr const char* AdPlatformParam = "adPlatform";
    static constexpr const char* AdSourceParam = "adSource";
    static constexpr const char* AdFormatParam = "adFormat";

    // Parameter keys.
    static constexpr const char* LevelIdParam = "levelId";
    static constexpr const char* CardsLeftParam = "cardsLeft";
    static constexpr const char* ItemIdParam = "itemId";
    static constexpr const char* TowerIdParam = "towerId";
    static constexpr const char* TowersUnlockedParam = "towersUnlocked";
    static constexpr const char* TalentIdParam = "talentId";
    static constexpr const char* TalentsUnlockedParam = "talentsUnlocked";
    static constexpr const char* PackIdParam = "packId";
    static constexpr const char* BoxIdParam = "boxId";
    static constexpr const char* TypeParam = "type";
    static constexpr const char* LevelParam = "level";
    static constexpr const char* DayParam = "day";
    static constexpr const char* RoundParam = "round";
    static constexpr const char* TaskIdParam = "taskId";
    static constexpr const char* DayIndexParam = "dayIndex";
    static constexpr const char* AchievementIdParam = "achievementId";
    static constexpr const char* AchievementLevelParam = "achievementLevel";
    static constexpr const char* PassIdParam = "passId";
    static constexpr const char* IndexParam = "index";
    static constexpr const char* FreeParam = "free";
    static constexpr const char* DifficultyParam = "difficulty";
    static constexpr const char* TimeParam = "time";
    static constexpr const char* MonsterIdParam = "monsterId";
    static constexpr const char* CountryCodeParam = "ccode";

    // The quest id of chapter 1, difficulty 1, level 1: its campaign start and
    // completion also report the tutorial.
    static constexpr const char* FirstCampaignQuestId = "C01D01L01";

    // Console lines.
    static constexpr const char* LevelCampaignStartLog = "Analytics.LevelCampaignStart({0})";
    static constexpr const char* LevelStartLog = "Analytics.LevelStart({0})";
    static constexpr const char* LevelCampaignCompleteLog = "Analytics.LevelCampaignComplete({0})";
    static constexpr const char* LevelCampaignCompleteNumberedLog = "Analytics.LevelCampaignComplete({0}, {1})";
    static constexpr const char* LevelCompleteLog = "Analytics.LevelComplete({0})";
    static constexpr const char* TutorialStartLog = "Analytics.TutorialStart()";
    static constexpr const char* TutorialCompleteLog = "Analytics.TutorialComplete()";
    static constexpr const char* ItemEquipedLog = "Analytics.ItemEquiped({0})";
    static constexpr const char* ItemLevelUpLog = "Analytics.ItemLevelUp({0})";
    static constexpr const char* ItemRarityUpLog = "Analytics.ItemRarityUp({0})";
    static constexpr const char* TowerSelectLog = "Analytics.TowerSelect({0}) towersUnlocked[{1}]";
    static constexpr const char* TalentUpgradeLog = "Analytics.TalentUpgrade({0}) talentsUnlocked[{1}]";
    static constexpr const char* PurchaseTowerPackForGemsLog = "Analytics.PurchaseTowerPackForGems({0})";
    static constexpr const char* LootBoxReceivedLog = "Analytics.LootBoxReceived({0})";
    static constexpr const char* LootBoxOpenStartLog = "Analytics.LootBoxOpenStart({0})";
    static constexpr const char* LootBoxSlotsFullLog = "Analytics.LootBoxSlotsFull()";
    static constexpr const char* AdsLootBoxBoostLog = "Analytics.AdsLootBoxBoost({0})";
    static constexpr const char* AdsOpenTreasureChestLog = "Analytics.AdsOpenTreasureChest({0})";
    static constexpr const char* OpenTreasureChestForGemsLog = "Analytics.OpenTreasureChestForGems({0})";
    static constexpr const char* AFKChestLevelUpdateLog = "Analytics.AFKChestLevelUpdate({0})";
    static constexpr const char* AdsAFKRewardsBoostLog = "Analytics.AdsAFKRewardsBoost()";
    static constexpr const char* ClaimDailyRewardLog = "Analytics.ClaimDailyReward({0}, {1})";
    static constexpr const char* DailyTaskCompleteLog = "Analytics.DailyTaskComplete({0}, {1})";
    static constexpr const char* AchievementCompleteLog = "Analytics.AchievementComplete({0}, {1})";
    static constexpr const char* BattlePassClaimRewardLog = "Analytics.ClaimBattlePassReward({0}, {1}, {2})";
    static constexpr const char* BattlePassSkipWithGemsLog = "Analytics.SkipWithGems({0}, {1})";
    static constexpr const char* ClaimProgressRewardLog = "Analytics.ClaimProgressReward({0}, {1}, {2})";
    static constexpr const char* AdsFreeGoldLog = "Analytics.AdsFreeGold()";
    static constexpr const char* AdsFreeGemsLog = "Analytics.AdsFreeGems()";
    static constexpr const char* PurchaseGoldPackLog = "Analytics.PurchaseGoldPack({0})";
    static constexpr const char* LevelLostLog = "Analytics.LevelLost({0}, {1})";
    static constexpr const char* LevelQuitLog = "Analytics.LevelQuit({0})";
    static constexpr const char* AdsVictoryDoubleRewardsLog = "Analytics.AdsVictoryDoubleRewards()";
    static constexpr const char* MonsterDiscoveredLog = "Analytics.MonsterDiscovered({0})";
    static constexpr const char* MonsterViewedLog = "Analytics.MonsterViewed({0})";
    static constexpr const char* ViewChapterPackLog = "Analytics.ViewChapterPack({0})";
    static constexpr const char* AssetBundlesDownloadedLog = "Analytics.AssetBundlesDownloaded()";
    static constexpr const char* RateUsLog = "Analytics.RateUs()";
    static constexpr const char* RankOpenGlobalLog = "Analytics.RankOpenGlobal()";
    static constexpr const char* RankOpenByCountryLog = "Analytics.RankOpenByCountry({0})";
    static constexpr const char* NotificationsAllowedLog = "Analytics.NotificationsAllowed()";
    static constexpr const char* NotificationsDeniedLog = "Analytics.NotificationsDenied()";
    static constexpr const char* EnterUILayerLog = "Analytics.EnterUILayer({0})";
    static constexpr const char* AdViewLog = "Analytics.AdView.Appflyer.AddRevenue({0})";
    // A sink that failed: the report is dropped, the caller carries on.
    static constexpr const char* SinkFailedLog = "Analytics: the report {0} failed: {1}";

    // Refusals of an empty level id.
    static constexpr const char* LevelCampaignStartNullLog = "Analytics.LevelCampaignStart({0}) levelId is NULL!";
    static constexpr const char* LevelStartNullLog = "Analytics.LevelStart({0}) levelId is NULL!";
    static constexpr const char* LevelCampaignCompleteNullLog =
        "Analytics.LevelCampaignComplete({0}, {1}) levelId is NULL!";
    static constexpr const char* LevelCompleteNullLog = "Analytics.LevelComplete({0}) levelId is NULL!";
    static constexpr const char* LevelLostNullLog = "Analytics.LevelLost({0}, {1}) levelId is NULL!";
    static constexpr const char* LevelQuitNullLog = "Analytics.LevelQuit({0}, {1}) levelId is NULL!";

    // A parameter value: text, integer or real.
    using Value = std::variant<std::string, int64_t, double>;
    struct Parameter
    {
        std::string key;
        Value value;
        // An integer the social SDK gets as a boxed integer; other integers
        // (and reals) reach it as their decimal text.
        bool socialInteger = false;
    };
    // One event as the back ends receive it.
    struct Event
    {
        std::string name;
        std::vector<Parameter> parameters;
        // The social SDK gets it too (the analytics service always does).
        bool social = true;
    };

    // One rewarded view's revenue, as the ads service reports it.
    struct AdRevenue
    {
        std::string adPlatform;
        std::string adSource;
        std::string adUnitName;
        std::string adFormat;
        std::string currency;
        double revenue = 0;
    };

    class Sink
    {
      public:
        virtual ~Sink() = default;
        virtual void SetMusicOn(bool on) = 0;
        virtual void SetSfxOn(bool on) = 0;
        virtual void SetTargetingOffset(float value) = 0;
        // Collection is on: events are sent.
        virtual bool IsOn() const { return false; }
        // One event, while collection is on.
        virtual void Send(const Event&) {}
        // The console line of a report (written while logging is on).
        virtual void Console(std::string_view) {}
        virtual void SetLanguage(std::string_view) {}
        // The ad revenue of a rewarded view, sent whatever collection says.
        virtual void AdView(const AdRevenue&) {}
        // The two switches: their setters store them.
        virtual void SetOn(bool) {}
        virtual bool IsLogOn() const { return false; }
        virtual void SetLogOn(bool) {}
    };

    // Replaces the sink; null removes it.
    static void SetSink(std::shared_ptr<Sink> sink);
    static Sink* CurrentSink();

    // The installed sink's switches (off without one).
    static bool IsOn();
    static void SetIsOn(bool on);
    static bool IsLogOn();
    static void SetIsLogOn(bool on);

    // Start-up hook: subscribes the screen and popup reports (once).
    static void Initialize();
    // Withdraws them again (tests).
    static void Uninitialize();
    // The shell raises its screens' transition progress here (target screen,
    // progress 0 to 1).
    static Engine::Event<ScreenID, float>& ScreenTransitions();

    static void SetLanguage(std::string_view id);
    static void SetMusicOn(bool on);
    static void SetSfxOn(bool on);
    static void SetTargetingOffset(float value);

    static void LevelCampaignStart(std::string_view levelId);
    static void LevelStart(std::string_view levelId);
    static void LevelCampaignComplete(std::string_view levelId, int32_t cardsLeft);
    static void LevelCampaignComplete(int32_t chapterNumber, int32_t levelNumber);
    static void LevelComplete(std::string_view levelId);
    // The battle's ends: the quest id and the level time in whole seconds.
    static void LevelLost(std::string_view levelId, int32_t time);
    static void LevelQuit(std::string_view levelId, int32_t time);
    static void AdsVictoryDoubleRewards();
    static void MonsterDiscovered(std::string_view monsterId);
    static void MonsterViewed(std::string_view monsterId);
    static void ItemEquiped(std::string_view itemId);
    static void ItemLevelUp(std::string_view itemId);
    static void ItemRarityUp(std::string_view itemId);
    static void TowerSelect(std::string_view towerId, int32_t towersUnlocked);
    static void TalentUpgrade(std::string_view talentId, int32_t talentsUnlocked);
    static void PurchaseTowerPackForGems(std::string_view packId);
    static void LootBoxReceived(std::string_view boxId);
    static void LootBoxOpenStart(std::string_view boxId);
    static void LootBoxSlotsFull();
    static void AdsLootBoxBoost(std::string_view type);
    static void AdsOpenTreasureChest(std::string_view type);
    static void OpenTreasureChestForGems(std::string_view type);
    static void AFKChestLevelUpdate(double levelUpdate);
    static void AdsAFKRewardsBoost();
    static void ClaimDailyReward(int32_t day, int32_t rounds);
    static void DailyTaskComplete(std::string_view taskId, int32_t dayIndex);
    static void AchievementComplete(std::string_view achievementId, int32_t achievementLevel);
    static void BattlePassClaimReward(std::string_view passId, int32_t index, bool free);
    static void BattlePassSkipWithGems(std::string_view passId, int32_t index);
    static void ClaimProgressReward(int32_t difficulty, int32_t index, bool free);
    static void AdsFreeGold();
    static void AdsFreeGems();
    static void PurchaseGoldPack(std::string_view packId);
    static void ViewChapterPack(std::string_view packId);
    static void AssetBundlesDownloaded();
    static void RateUs();
    static void RankOpenGlobal();
    static void RankOpenByCountry(std::string_view countryCode);
    static void NotificationsAllowed();
    static void NotificationsDenied();
    // A parameterless event of the given name (screens and popups).
    static void EnterUILayer(std::string_view name);
    static void AdView(std::string_view adPlatform, std::string_view adSource, std::string_view adUnitName,
                       std::string_view adFormat, std::string_view currency, double revenue);
    // The revenue as the console line writes it: at most ten decimals, no
    // trailing zeros, a point as the decimal separator.
    static std::string RevenueText(double revenue);
};

} // namespace Ravik
