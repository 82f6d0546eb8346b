/*
 * Turns the time since openStartTimeUTC into fill, drop rounds and gold, and spends it when the
 * chest is claimed. The underscore methods compute from this record, the settings and the network
 * clock, and the static ones call them on the current document. ClaimRewards grants the stored
 * items, then restarts the fill and moves the reached rounds into level and levelRounds. Boost
 * moves the start earlier, and the two open-date methods set a start that is still in year 1;
 * those two leave saving to their caller.
 */
#include "progress/records/AFKRewards.h"

#include <algorithm>
#include <cmath>

#include "config/AFKChestSettings.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/enums/UnlockFeature.h"
#include "config/enums/UnlockTargetType.h"
#include "config/levels/Chapter.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"
#include "progress/storage/AFKChestRewardsStorage.h"

namespace Ravik::ProgressRecords
{

namespace
{
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The entry of the level the record reads (clamped into the configured ones).
const AFKChestSettings::LevelInfo* Info(const AFKChestSettings* settings, int32_t level)
{
    if (!settings || settings->levels.empty()) return nullptr;
    // Callers pass _Level(), which is at least 1, so the index cannot go below 0.
    return &settings->levels[size_t(level - 1)];
}
} // namespace

AFKRewards& AFKRewards::Current()
{
    return Progress::instance().afkRewards();
}

const AFKChestSettings* AFKRewards::Settings()
{
    auto configuration = RootSettings::Configuration();
    return configuration ? configuration->general.afkChestSettings.get() : nullptr;
}

// Corrects only the returned value: the stored level stays until ClaimRewards writes it back, so
// each read of a bad level logs again. With 5 levels a stored 7 reads as 5; without configured
// levels only the lower bound of 1 applies.
int32_t AFKRewards::_Level() const
{
    const auto* settings = Settings();
    const int32_t max = settings ? settings->MaxLevel() : 0;
    if (max <= 0) return std::max(level, 1);
    const int32_t used = std::clamp(level, 1, max);
    if (used != level) Engine::Log::Error(Engine::Format(LevelOutOfRangeText, level, max, used));
    return used;
}

int64_t AFKRewards::ElapsedTicks() const
{
    // A network clock that reads earlier than the fill start (a clock set back,
    // a start taken from another device) has filled nothing yet.
    return std::max<int64_t>(0, (Kelvo::NetworkDateTime::UtcNow() - openStartTimeUTC).Ticks());
}

double AFKRewards::ElapsedSeconds() const
{
    return double(ElapsedTicks()) / double(Engine::TimeSpan::TicksPerSecond);
}

int64_t AFKRewards::WholeSeconds() const
{
    return ElapsedTicks() / Engine::TimeSpan::TicksPerSecond;
}

float AFKRewards::_LevelProgress() const
{
    const auto* info = Info(Settings(), _Level());
    // A missing entry or threshold reads as full, which also keeps the division below away from
    // zero.
    if (!info || info->totalDropRoundsForLevelUp <= 0) return 1;
    return std::clamp(levelRounds / float(info->totalDropRoundsForLevelUp), 0.0f, 1.0f);
}

float AFKRewards::_FillProgress() const
{
    const auto* settings = Settings();
    if (!settings || settings->fillDuration <= 0) return 1;
    return static_cast<float>(std::clamp(ElapsedSeconds() / settings->fillDuration, 0.0, 1.0));
}

int32_t AFKRewards::_TimeLeftToFull() const
{
    const auto* settings = Settings();
    const int64_t fill = settings ? settings->fillDuration : 0;
    // While the start is in year 1 the elapsed seconds exceed 32 bits; they saturate at
    // 2,147,483,647, and the time left comes out as 0.
    return Saturate(std::max<int64_t>(0, fill - Saturate(WholeSeconds())));
}

int32_t AFKRewards::_RoundsReached() const
{
    const auto* settings = Settings();
    // Only completed rounds count: with 10 drop rounds, a fill of 0.37 gives 3.7 and so 3.
    // ClaimRewards uses the unrounded product instead.
    return settings ? static_cast<int32_t>(std::floor(_FillProgress() * float(settings->dropRounds))) : 0;
}

int32_t AFKRewards::_GoldAccumulated() const
{
    const auto* settings = Settings();
    const auto* info = Info(settings, _Level());
    if (!info) return 0;
    const int64_t minutes = Saturate(ElapsedTicks() / Engine::TimeSpan::TicksPerMinute);
    // With a fillDuration of 3600 and 5 gold per minute, 90 elapsed minutes are capped at 60 and
    // give 300. A found level entry implies settings, so they need no check here.
    return Saturate(std::min<int64_t>(minutes, settings->fillDuration / 60) * info->goldPerMinute);
}

int32_t AFKRewards::Level()
{
    return Current()._Level();
}

bool AFKRewards::IsMaxLevel()
{
    const auto* settings = Settings();
    // Without settings the limit is 0 and the answer is true, as _Level is at least 1.
    return Current()._Level() >= (settings ? settings->MaxLevel() : 0);
}

float AFKRewards::LevelProgress()
{
    return Current()._LevelProgress();
}

int32_t AFKRewards::Time()
{
    const auto* settings = Settings();
    return std::min(Saturate(Current().WholeSeconds()), settings ? settings->fillDuration : 0);
}

int32_t AFKRewards::TimeLeftToFull()
{
    return Current()._TimeLeftToFull();
}

float AFKRewards::FillProgress()
{
    return Current()._FillProgress();
}

int32_t AFKRewards::RoundsReached()
{
    return Current()._RoundsReached();
}

int32_t AFKRewards::GoldAccumulated()
{
    return Current()._GoldAccumulated();
}

bool AFKRewards::CanBeOpened()
{
    const auto* settings = Settings();
    return Current().ElapsedSeconds() > (settings ? settings->openCooldown : 0);
}

int32_t AFKRewards::CurrentGoldPerMinute()
{
    const auto* info = Info(Settings(), Current()._Level());
    return info ? info->goldPerMinute : 0;
}

float AFKRewards::CalculateGoldForTimeAsFloat(float seconds)
{
    return float(CurrentGoldPerMinute()) * seconds / 60.0f;
}

int32_t AFKRewards::CalculateGoldForTime(int32_t seconds)
{
    // Multiplying first lets part minutes count: 90 seconds at 5 gold per minute give 450 / 60 =
    // 7, where the float form gives 7.5.
    return Saturate(int64_t(seconds) * CurrentGoldPerMinute() / 60);
}

bool AFKRewards::ClaimRewards(std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    const auto* settings = Settings();
    Progress& progress = Progress::instance();
    AFKRewards& self = progress.afkRewards();
    if (!settings) return false;
    // Taken before the new start is set, which drops the fill back to zero. It stays a fraction,
    // so an early claim still adds part of a round to the level.
    float reached = self._FillProgress() * float(settings->dropRounds);
    if (!(reached > 0)) return false;

    // What the chest holds now, including what accrued since the last refresh.
    AFKChestRewardsStorage::RefreshAndSave(true);
    std::vector<ItemPtr> granted;
    for (const auto& item : AFKChestRewardsStorage::LoadRewardsFromStorage())
        if (item) granted.push_back(std::make_shared<ProgressItems::Item>(*item));
    ProgressUtils::Stack(granted);
    // A refusal leaves here before the start, the level or the rewards storage is reset, so the
    // claim can be repeated.
    if (!progress.AddItems(nullptr, granted)) return false;
    rewards = granted;

    self.openStartTimeUTC = Kelvo::NetworkDateTime::UtcNow();
    // The clamped level is written back because the loop below indexes the configured levels with
    // it.
    self.level = self._Level();
    const int32_t max = settings->MaxLevel();
    // Each pass completes at most one level and carries the rest on. With thresholds 10 and 20 and
    // more levels above, level 1 at 8 rounds plus 5 reached makes 13: the level becomes 2 and the
    // 3 left over stay in levelRounds.
    while (reached > 0 && max > 0)
    {
        const float cap = float(settings->levels[size_t(self.level - 1)].totalDropRoundsForLevelUp);
        self.levelRounds += reached;
        if (self.levelRounds < cap) break;
        if (self.level >= max)
        {
            self.levelRounds = cap;
            break;
        }
        reached = self.levelRounds - cap;
        self.level += 1;
        // Arriving at the last level sets the full threshold at once, so its progress reads 1
        // instead of starting from 0.
        self.levelRounds =
            self.level == max ? float(settings->levels[size_t(self.level - 1)].totalDropRoundsForLevelUp) : 0.0f;
    }
    // Level and progress travel as one number: level 2 with 3 of 20 rounds is reported as 2.15.
    Analytics::AFKChestLevelUpdate(double(self.level) + double(self._LevelProgress()));
    AFKChestRewardsStorage::ClearStorage();
    progress.Save();
    return true;
}

bool AFKRewards::ExtraRewards(std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    const auto* settings = Settings();
    if (!settings) return false;
    Progress& progress = Progress::instance();
    auto extra = settings->GenerateExtraRewards();
    if (!progress.AddItems(nullptr, extra)) return false;
    rewards = extra;
    Analytics::AdsAFKRewardsBoost();
    progress.Save();
    return true;
}

bool AFKRewards::Boost()
{
    const auto* settings = Settings();
    if (!settings) return false;
    AFKRewards& self = Current();
    // An earlier start means more elapsed time: 7200 seconds here add two hours of fill. The clamp
    // below keeps the date valid when the start is already near the earliest one.
    const int64_t ticks =
        self.openStartTimeUTC.Ticks() - int64_t(settings->adsRewardsTimeSeconds) * Engine::TimeSpan::TicksPerSecond;
    self.openStartTimeUTC =
        Engine::DateTime(std::clamp<int64_t>(ticks, Engine::DateTime::MinTicks, Engine::DateTime::MaxTicks),
                         self.openStartTimeUTC.Kind());
    Analytics::AdsAFKRewardsBoost();
    Progress::instance().Save();
    return true;
}

void AFKRewards::TryRefreshOpenDate()
{
    auto document = Progress::Current();
    // The address comparison keeps a record of some other document from taking its start out of
    // the current document's data.
    if (!document || &document->afkRewards() != this || openStartTimeUTC.Year() != 1) return;
    Data::UnlockSourceType sourceType{};
    std::string questId;
    if (!document->unlocks().getUnlockSource(Data::UnlockTargetType::Features, ToText(Data::UnlockFeature::AFKRewards),
                                             sourceType, questId))
        return;
    int32_t chapterIndex = -1, difficulty = -1, levelIndex = -1;
    if (!Data::Chapter::GetIndexesFromQuestID(questId, chapterIndex, difficulty, levelIndex)) return;
    auto configuration = RootSettings::Configuration();
    // The indexes come from the quest id's text and may not match the configured content, so each
    // is checked against its list before use.
    if (!configuration || chapterIndex < 0 || size_t(chapterIndex) >= configuration->quests.questline.size()) return;
    const auto& chapter = configuration->quests.questline[size_t(chapterIndex)].Get();
    if (!chapter) return;
    const auto* questline = chapter->GetQuestlineByDifficutly(ProgressDifficulty(difficulty));
    if (!questline || levelIndex < 0 || size_t(levelIndex) >= questline->quests.size()) return;
    RefreshOpenDate(document->quests().getLevelUnlockDateTime(questline->quests[size_t(levelIndex)].id));
}

void AFKRewards::RefreshOpenDate(Engine::DateTime unlockLevelCompleted)
{
    if (openStartTimeUTC.Year() != 1) return;
    // A date that is not later than the start changes nothing, so a start still in year 1 can be
    // set by a later call.
    if (openStartTimeUTC.Ticks() < unlockLevelCompleted.Ticks()) openStartTimeUTC = unlockLevelCompleted;
}

} // namespace Ravik::ProgressRecords
