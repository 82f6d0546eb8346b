/*
 * Turns the game's actions into named events with typed parameters plus one console line, and
 * passes both to the single installed sink. Plain reports go through Report; those keyed by a
 * level id go through ReportLevel, which refuses an empty id before any event is sent. Settings,
 * switches and ad revenue reach the sink directly, but still inside Guarded, like each call made
 * on it here. The sink and the two subscriptions are shared statics without a lock. A report made
 * before SetSink is dropped, not queued, so the sink has to be installed first.
 */
#include "foundation/services/Analytics.h"

#include <exception>

#include "foundation/ui/UIPopup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
// A function-local static is built on first use, so a caller running during static initialisation
// still finds a valid, empty pointer. The reference lets SetSink assign through it.
std::shared_ptr<Analytics::Sink>& Installed()
{
    static std::shared_ptr<Analytics::Sink> sink;
    return sink;
}

using Event = Analytics::Event;
using Parameter = Analytics::Parameter;

Parameter Text(const char* key, std::string_view value)
{
    // The event owns a copy of the text, so it doesn't depend on the caller's buffer.
    return {key, std::string(value)};
}

Parameter Number(const char* key, int64_t value)
{
    // socialInteger keeps its default of false here, which is the only difference from Integer
    // below.
    return {key, value};
}

// An integer that the social SDK takes boxed, not as text.
Parameter Integer(const char* key, int64_t value)
{
    return {key, value, true};
}

// Runs one call of the sink: its failure (a back end that throws) is logged
// and ends the report there, never reaching the reporting subsystem.
template <typename F> void Guarded(std::string_view report, F&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Exception(Engine::Format(Analytics::SinkFailedLog, report, e.what()));
    }
    catch (...)
    {
        // Something thrown that is no std::exception carries no message to read, hence the fixed
        // word.
        Engine::Log::Exception(Engine::Format(Analytics::SinkFailedLog, report, "unknown"));
    }
}

const char* YesNo(bool value)
{
    return value ? Analytics::YesText : Analytics::NoText;
}

// Sends the events while collection is on, then hands over the console line.
void Report(std::vector<Event> events, const std::string& line)
{
    // A copy keeps the sink alive should it replace itself while reporting.
    auto sink = Installed();
    // Without a sink both the events and the line are lost; nothing is kept for a later one.
    if (!sink) return;
    // One guard covers the switch and the whole loop: if the second of three events throws, the
    // third is not sent. The switch is read once, before the first event, so turning it off during
    // the loop doesn't stop the rest.
    Guarded(line, [&] {
        if (sink->IsOn())
            for (const Event& event : events)
                sink->Send(event);
    });
    // A guard of its own, so the line is still handed over after a failed send.
    Guarded(line, [&] { sink->Console(line); });
}

// An event with a level id: an empty id is refused (logged while collection is on).
bool LevelIdMissing(std::string_view levelId, const std::string& refusal)
{
    // True means the caller must send no events.
    if (!levelId.empty()) return false;
    if (Analytics::IsOn()) Engine::Log::Error(refusal);
    return true;
}

// The events of a report whose first parameter is the level id; for an empty id
// the refusal and the console line only.
void ReportLevel(std::string_view levelId, const std::string& refusal, std::vector<Event> events,
                 const std::string& line)
{
    if (LevelIdMissing(levelId, refusal))
    {
        // The console line follows the refusal whether collection is on or off; the events built
        // by the caller are discarded.
        if (auto sink = Installed()) Guarded(line, [&] { sink->Console(line); });
        return;
    }
    Report(std::move(events), line);
}
} // namespace

void Analytics::SetSink(std::shared_ptr<Sink> sink)
{
    // Applies from the next report on. The previous sink is released here unless a running report,
    // or another owner, still holds it.
    Installed() = std::move(sink);
}

// The pointer is null without a sink and owns nothing: don't keep it across a SetSink, which may
// destroy the object behind it.
Analytics::Sink* Analytics::CurrentSink()
{
    return Installed().get();
}

bool Analytics::IsOn()
{
    auto sink = Installed();
    // Stays false when there is no sink or when the sink throws, so a failure reads as collection
    // off.
    bool on = false;
    if (sink) Guarded("IsOn", [&] { on = sink->IsOn(); });
    return on;
}

void Analytics::SetIsOn(bool on)
{
    // The switch lives in the sink alone. Set without one, the value is forgotten and a sink
    // installed later starts with its own.
    if (auto sink = Installed()) Guarded("SetIsOn", [&] { sink->SetOn(on); });
}

bool Analytics::IsLogOn()
{
    auto sink = Installed();
    // The same fallback as in IsOn: no sink or a failing one reads as off.
    bool on = false;
    if (sink) Guarded("IsLogOn", [&] { on = sink->IsLogOn(); });
    return on;
}

void Analytics::SetIsLogOn(bool on)
{
    if (auto sink = Installed()) Guarded("SetIsLogOn", [&] { sink->SetLogOn(on); });
}

namespace
{
// The ids needed to withdraw both listeners; 0 stands for not subscribed.
struct Subscriptions
{
    Engine::ListenerId screens = 0;
    Engine::ListenerId popups = 0;
};
Subscriptions& Subscribed()
{
    static Subscriptions subscriptions;
    return subscriptions;
}
} // namespace

Engine::Event<ScreenID, float>& Analytics::ScreenTransitions()
{
    static Engine::Event<ScreenID, float> transitions;
    return transitions;
}

void Analytics::Initialize()
{
    Subscriptions& subscribed = Subscribed();
    // A second call would add both listeners again and report each screen and popup twice. The
    // screen id answers for the popup id too, as both are set and cleared together.
    if (subscribed.screens) return;
    // Only the end of a transition counts: a screen is entered once, however
    // many progress steps lead there.
    subscribed.screens = ScreenTransitions().Add([](ScreenID target, float progress) {
        // The comparison is exact: whoever raises the transition has to finish on 1.0 itself, as
        // 0.999 reports nothing. A transition to no screen is skipped.
        if (progress == 1.0f && target != ScreenID::None)
            EnterUILayer(std::string(EnterScreenPrefix) + ScreenIDName(target));
    });
    subscribed.popups = Kelvo::UI::UIPopup::OnAnyPopupWillShow.Add([](Kelvo::UI::UIPopup* popup) {
        // The popup's name becomes part of the event name: one named "Shop" is reported as
        // "enterShop", so renaming a popup renames its event.
        if (popup) EnterUILayer(std::string(EnterPopupPrefix) + popup->Name());
    });
}

void Analytics::Uninitialize()
{
    Subscriptions& subscribed = Subscribed();
    ScreenTransitions().Remove(subscribed.screens);
    Kelvo::UI::UIPopup::OnAnyPopupWillShow.Remove(subscribed.popups);
    // Back to 0, which is what lets a later Initialize subscribe again.
    subscribed = {};
}

void Analytics::SetLanguage(std::string_view id)
{
    // No IsOn check here or in the three setters below, unlike Report: the call reaches the sink
    // even with collection off, and the sink decides what to do with it.
    if (auto sink = Installed()) Guarded(SetLanguageLog, [&] { sink->SetLanguage(id); });
}

void Analytics::SetMusicOn(bool on)
{
    if (auto sink = Installed()) Guarded(SetMusicOnLog, [&] { sink->SetMusicOn(on); });
}

void Analytics::SetSfxOn(bool on)
{
    if (auto sink = Installed()) Guarded(SetSfxOnLog, [&] { sink->SetSfxOn(on); });
}

void Analytics::SetTargetingOffset(float value)
{
    if (auto sink = Installed()) Guarded(SetTargetingOffsetLog, [&] { sink->SetTargetingOffset(value); });
}

void Analytics::LevelCampaignStart(std::string_view levelId)
{
    std::vector<Event> events;
    // For "C01D01L01" three events go out in this order: tutorialStart, tutorial_begin,
    // levelCampaignStart. Any other id gives the last one only.
    if (levelId == FirstCampaignQuestId)
    {
        // The closing flag is Event::social: the first name also goes to the social SDK, the
        // second to the analytics service alone.
        events.push_back({TutorialStartEvent, {}, true});
        events.push_back({TutorialBeginEvent, {}, false});
    }
    events.push_back({LevelCampaignStartEvent, {Text(LevelIdParam, levelId)}});
    // An empty id still gets its event built above; ReportLevel then drops it unsent.
    ReportLevel(levelId, Engine::Format(LevelCampaignStartNullLog, levelId), std::move(events),
                Engine::Format(LevelCampaignStartLog, levelId));
}

void Analytics::LevelStart(std::string_view levelId)
{
    ReportLevel(levelId, Engine::Format(LevelStartNullLog, levelId), {{LevelStartEvent, {Text(LevelIdParam, levelId)}}},
                Engine::Format(LevelStartLog, levelId));
}

void Analytics::LevelCampaignComplete(std::string_view levelId, int32_t cardsLeft)
{
    std::vector<Event> events{
        {LevelCampaignCompleteEvent, {Text(LevelIdParam, levelId), Number(CardsLeftParam, cardsLeft)}}};
    // Here the level event comes first and the tutorial pair follows, the reverse of
    // LevelCampaignStart.
    if (levelId == FirstCampaignQuestId)
    {
        events.push_back({TutorialCompleteEvent, {}, true});
        events.push_back({TutorialCompleteServiceEvent, {}, false});
    }
    // The cards left appear in the refusal and in the event, but not in the console line.
    ReportLevel(levelId, Engine::Format(LevelCampaignCompleteNullLog, levelId, cardsLeft), std::move(events),
                Engine::Format(LevelCampaignCompleteLog, levelId));
}

void Analytics::LevelCampaignComplete(int32_t chapterNumber, int32_t levelNumber)
{
    // The numbers go into the event name, not into parameters: chapter 2, level 5 is sent as
    // "levelCampaignComplete_2_5". With no level id there is nothing to refuse, so any numbers
    // pass.
    Report({{Engine::Format(LevelCampaignCompleteNumberedEvent, chapterNumber, levelNumber), {}}},
           Engine::Format(LevelCampaignCompleteNumberedLog, chapterNumber, levelNumber));
}

void Analytics::LevelComplete(std::string_view levelId)
{
    ReportLevel(levelId, Engine::Format(LevelCompleteNullLog, levelId),
                {{LevelCompleteEvent, {Text(LevelIdParam, levelId)}}}, Engine::Format(LevelCompleteLog, levelId));
}

void Analytics::LevelLost(std::string_view levelId, int32_t time)
{
    ReportLevel(levelId, Engine::Format(LevelLostNullLog, levelId, time),
                {{LevelLostEvent, {Text(LevelIdParam, levelId), Integer(TimeParam, time)}}},
                Engine::Format(LevelLostLog, levelId, time));
}

void Analytics::LevelQuit(std::string_view levelId, int32_t time)
{
    ReportLevel(levelId, Engine::Format(LevelQuitNullLog, levelId, time),
                {{LevelQuitEvent, {Text(LevelIdParam, levelId), Integer(TimeParam, time)}}},
                Engine::Format(LevelQuitLog, levelId));
}

void Analytics::AdsVictoryDoubleRewards()
{
    Report({{AdsVictoryDoubleRewardsEvent, {}}}, AdsVictoryDoubleRewardsLog);
}

void Analytics::MonsterDiscovered(std::string_view monsterId)
{
    // Goes through Report, so the id isn't checked: an empty one is sent as an empty parameter.
    // The same holds for the item, tower, talent, pack and box ids below.
    Report({{MonsterDiscoveredEvent, {Text(MonsterIdParam, monsterId)}}},
           Engine::Format(MonsterDiscoveredLog, monsterId));
}

void Analytics::MonsterViewed(std::string_view monsterId)
{
    Report({{MonsterViewedEvent, {Text(MonsterIdParam, monsterId)}}}, Engine::Format(MonsterViewedLog, monsterId));
}

void Analytics::ItemEquiped(std::string_view itemId)
{
    Report({{ItemEquipedEvent, {Text(ItemIdParam, itemId)}}}, Engine::Format(ItemEquipedLog, itemId));
}

void Analytics::ItemLevelUp(std::string_view itemId)
{
    Report({{ItemLevelUpEvent, {Text(ItemIdParam, itemId)}}}, Engine::Format(ItemLevelUpLog, itemId));
}

void Analytics::ItemRarityUp(std::string_view itemId)
{
    Report({{ItemRarityUpEvent, {Text(ItemIdParam, itemId)}}}, Engine::Format(ItemRarityUpLog, itemId));
}

void Analytics::TowerSelect(std::string_view towerId, int32_t towersUnlocked)
{
    // The unlocked count is boxed for the social SDK, as in TalentUpgrade; the other counts and
    // indices further down use Number and reach it as text.
    Report({{TowerSelectEvent, {Text(TowerIdParam, towerId), Integer(TowersUnlockedParam, towersUnlocked)}}},
           Engine::Format(TowerSelectLog, towerId, towersUnlocked));
}

void Analytics::TalentUpgrade(std::string_view talentId, int32_t talentsUnlocked)
{
    Report({{TalentUpgradeEvent, {Text(TalentIdParam, talentId), Integer(TalentsUnlockedParam, talentsUnlocked)}}},
           Engine::Format(TalentUpgradeLog, talentId, talentsUnlocked));
}

void Analytics::PurchaseTowerPackForGems(std::string_view packId)
{
    Report({{PurchaseTowerPackForGemsEvent, {Text(PackIdParam, packId)}}},
           Engine::Format(PurchaseTowerPackForGemsLog, packId));
}

void Analytics::LootBoxReceived(std::string_view boxId)
{
    Report({{LootBoxReceivedEvent, {Text(BoxIdParam, boxId)}}}, Engine::Format(LootBoxReceivedLog, boxId));
}

void Analytics::LootBoxOpenStart(std::string_view boxId)
{
    Report({{LootBoxOpenStartEvent, {Text(BoxIdParam, boxId)}}}, Engine::Format(LootBoxOpenStartLog, boxId));
}

void Analytics::LootBoxSlotsFull()
{
    Report({{LootBoxSlotsFullEvent, {}}}, LootBoxSlotsFullLog);
}

void Analytics::AdsLootBoxBoost(std::string_view type)
{
    Report({{AdsLootBoxBoostEvent, {Text(TypeParam, type)}}}, Engine::Format(AdsLootBoxBoostLog, type));
}

void Analytics::AdsOpenTreasureChest(std::string_view type)
{
    Report({{AdsOpenTreasureChestEvent, {Text(TypeParam, type)}}}, Engine::Format(AdsOpenTreasureChestLog, type));
}

void Analytics::OpenTreasureChestForGems(std::string_view type)
{
    Report({{OpenTreasureChestForGemsEvent, {Text(TypeParam, type)}}},
           Engine::Format(OpenTreasureChestForGemsLog, type));
}

void Analytics::AFKChestLevelUpdate(double levelUpdate)
{
    // The inner braces build the Parameter directly with a double, so even a whole level such as 3
    // is held as a real, not as an integer.
    Report({{AFKChestLevelUpdateEvent, {{LevelParam, levelUpdate}}}},
           Engine::Format(AFKChestLevelUpdateLog, levelUpdate));
}

void Analytics::AdsAFKRewardsBoost()
{
    Report({{AdsAFKRewardsBoostEvent, {}}}, AdsAFKRewardsBoostLog);
}

void Analytics::ClaimDailyReward(int32_t day, int32_t rounds)
{
    // The rounds argument is sent under the key "round", in the singular.
    Report({{ClaimDailyRewardEvent, {Number(DayParam, day), Number(RoundParam, rounds)}}},
           Engine::Format(ClaimDailyRewardLog, day, rounds));
}

void Analytics::DailyTaskComplete(std::string_view taskId, int32_t dayIndex)
{
    Report({{DailyTaskCompleteEvent, {Text(TaskIdParam, taskId), Number(DayIndexParam, dayIndex)}}},
           Engine::Format(DailyTaskCompleteLog, taskId, dayIndex));
}

void Analytics::AchievementComplete(std::string_view achievementId, int32_t achievementLevel)
{
    Report({{AchievementCompleteEvent,
             {Text(AchievementIdParam, achievementId), Number(AchievementLevelParam, achievementLevel)}}},
           Engine::Format(AchievementCompleteLog, achievementId, achievementLevel));
}

void Analytics::BattlePassClaimReward(std::string_view passId, int32_t index, bool free)
{
    // Value has no boolean alternative, so the flag travels as "yes" or "no". Index 3 of a free
    // track ends the console line with "3, yes)".
    Report({{BattlePassClaimRewardEvent,
             {Text(PassIdParam, passId), Number(IndexParam, index), Text(FreeParam, YesNo(free))}}},
           Engine::Format(BattlePassClaimRewardLog, passId, index, YesNo(free)));
}

void Analytics::BattlePassSkipWithGems(std::string_view passId, int32_t index)
{
    // The console line calls this SkipWithGems while the event is battlePassSkipWithGems, so
    // search logs and events by different names.
    Report({{BattlePassSkipWithGemsEvent, {Text(PassIdParam, passId), Number(IndexParam, index)}}},
           Engine::Format(BattlePassSkipWithGemsLog, passId, index));
}

void Analytics::ClaimProgressReward(int32_t difficulty, int32_t index, bool free)
{
    Report({{ClaimProgressRewardEvent,
             {Number(DifficultyParam, difficulty), Number(IndexParam, index), Text(FreeParam, YesNo(free))}}},
           Engine::Format(ClaimProgressRewardLog, difficulty, index, YesNo(free)));
}

void Analytics::AdsFreeGold()
{
    Report({{AdsFreeGoldEvent, {}}}, AdsFreeGoldLog);
}

void Analytics::AdsFreeGems()
{
    Report({{AdsFreeGemsEvent, {}}}, AdsFreeGemsLog);
}

void Analytics::PurchaseGoldPack(std::string_view packId)
{
    Report({{PurchaseGoldPackEvent, {Text(PackIdParam, packId)}}}, Engine::Format(PurchaseGoldPackLog, packId));
}

void Analytics::ViewChapterPack(std::string_view packId)
{
    Report({{ViewChapterPackEvent, {Text(PackIdParam, packId)}}}, Engine::Format(ViewChapterPackLog, packId));
}

void Analytics::AssetBundlesDownloaded()
{
    // Sent as "bundlesDownloaded", although the console line keeps the method's name.
    Report({{AssetBundlesDownloadedEvent, {}}}, AssetBundlesDownloadedLog);
}

void Analytics::RateUs()
{
    Report({{RateUsEvent, {}}}, RateUsLog);
}

void Analytics::RankOpenGlobal()
{
    Report({{RankOpenGlobalEvent, {}}}, RankOpenGlobalLog);
}

void Analytics::RankOpenByCountry(std::string_view countryCode)
{
    Report({{RankOpenByCountryEvent, {Text(CountryCodeParam, countryCode)}}},
           Engine::Format(RankOpenByCountryLog, countryCode));
}

void Analytics::NotificationsAllowed()
{
    Report({{NotificationsAllowedEvent, {}}}, NotificationsAllowedLog);
}

void Analytics::NotificationsDenied()
{
    Report({{NotificationsDeniedEvent, {}}}, NotificationsDeniedLog);
}

void Analytics::EnterUILayer(std::string_view name)
{
    // The name is used as the event name unchanged, with no check for an empty one. The listeners
    // added by Initialize come through here with their prefix already attached.
    Report({{std::string(name), {}}}, Engine::Format(EnterUILayerLog, name));
}

std::string Analytics::RevenueText(double revenue)
{
    // The device's own decimal form with up to ten places, trailing zeros cut,
    // then a point wherever the device writes a comma.
    std::string text = Engine::Numbers::LocalFixed(revenue, 10);
    // Only text with a separator is trimmed; otherwise the zeros of a whole number such as "100"
    // would be cut as well.
    const size_t separator = text.find_first_of(".,");
    if (separator != std::string::npos)
    {
        // Always finds something, as the separator itself is not a zero. "1.2500000000" has its
        // last other digit at 3, is cut from 4 and gives "1.25". In "2.0000000000" the search
        // stops at the separator, which goes too, leaving "2".
        const size_t last = text.find_last_not_of('0');
        text.erase(last == separator ? separator : last + 1);
    }
    // Runs after the trimming, on the whole text: "0,05" becomes "0.05".
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

void Analytics::AdView(std::string_view adPlatform, std::string_view adSource, std::string_view adUnitName,
                       std::string_view adFormat, std::string_view currency, double revenue)
{
    // Bypasses Report, which would hold the revenue back while collection is off. The copied
    // pointer keeps the sink alive across both calls below.
    auto sink = Installed();
    if (!sink) return;
    const AdRevenue ad{std::string(adPlatform), std::string(adSource), std::string(adUnitName),
                       std::string(adFormat),   std::string(currency), revenue};
    // The line carries the revenue only; the platform, source, unit, format and currency reach the
    // sink in the record alone.
    const std::string line = Engine::Format(AdViewLog, RevenueText(revenue));
    // Guarded apart from the line, so a failed revenue call still leaves its console line.
    Guarded(line, [&] { sink->AdView(ad); });
    Guarded(line, [&] { sink->Console(line); });
}

} // namespace Ravik
