/*
 * Decides which progress rewards a player may take and hands them out. A reward's position is a
 * running index within its difficulty; the number of completed levels from Quests and the number
 * of configured entries limit how far a claim may reach. Since each track stores just the highest
 * received index, claiming one entry also claims the ones skipped before it. ConsumeReward checks
 * the limits, copies the configured items, grants them, and only then moves the index and saves.
 */
#include "progress/records/ProgressRewards.h"

#include <algorithm>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/json/Utils.h"
#include "foundation/services/Analytics.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"
#include "progress/storage/ProgressRewardsStorage.h"

namespace Ravik::ProgressRecords
{

namespace
{
// HasRewardsAny looks at these difficulties only, so one missing here would not show up in its
// answer.
constexpr ProgressDifficulty Difficulties[] = {ProgressDifficulty::Normal, ProgressDifficulty::Nightmare,
                                               ProgressDifficulty::Hell};
} // namespace

ProgressRewards& ProgressRewards::Current()
{
    return Progress::instance().progressRewards();
}

// The pointer belongs to the root configuration. Null means that some step on the way to the
// tracks is absent.
const ProgressRewardsConfiguration* ProgressRewards::Configuration()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration || !configuration->general.staticConfiguration) return nullptr;
    return configuration->general.staticConfiguration->progressRewards.get();
}

// The -1 for an untouched track lets callers use received + 1 as the next entry to claim, which is
// then 0.
int32_t ProgressRewards::ReceivedIndex(ProgressDifficulty difficulty, bool free) const
{
    const Track& track = free ? progressFree : progressPaid;
    const auto found = track.find(difficulty);
    return found == track.end() ? -1 : found->second;
}

bool ProgressRewards::HasRewardsAny()
{
    return std::any_of(std::begin(Difficulties), std::end(Difficulties),
                       [](ProgressDifficulty d) { return HasRewardsForDifficulty(d); });
}

bool ProgressRewards::HasRewardsForDifficulty(ProgressDifficulty difficulty)
{
    const ProgressRewards& self = Current();
    const int32_t completed = Progress::Quests::GetLevelsCompletePerDifficulty(difficulty);
    const ProgressRewardsConfiguration* configuration = Configuration();
    const int32_t entries = configuration ? configuration->EntriesCount(difficulty) : 0;
    if (self.ReceivedIndex(difficulty, true) < completed - 1) return true;
    // With 10 entries, 12 completed levels and index 9 received, the limit is min(10, 12) - 1 = 9,
    // so nothing is left. With index 8 received, entry 9 is still open.
    return self.ReceivedIndex(difficulty, false) < std::min(entries, completed) - 1;
}

bool ProgressRewards::IsUnlockedAtIndex(ProgressDifficulty difficulty, int32_t index, bool)
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return false;
    int32_t chapterIndex = -1;
    int32_t levelIndex = -1;
    // Turns the running index into a level; the two output indices are needed for the call but not
    // used afterwards.
    const auto* level = configuration->quests.GetDifficultyQuestAtIndex(difficulty, index, chapterIndex, levelIndex);
    return level && Progress::Quests::IsLevelCompleted(level->id);
}

bool ProgressRewards::IsReceivedAtIndex(ProgressDifficulty difficulty, int32_t index, bool free)
{
    const ProgressRewards& self = Current();
    const Track& track = free ? self.progressFree : self.progressPaid;
    const auto found = track.find(difficulty);
    // One stored index covers all entries before it: with 4 stored, indices 0 to 4 count as
    // received and 5 does not.
    return found != track.end() && found->second >= index;
}

int32_t ProgressRewards::GetLastLevelUnlockedByDifficulty(ProgressDifficulty difficulty)
{
    return Current().ReceivedIndex(difficulty, true);
}

int32_t ProgressRewards::GetDifficultyLevelsCount(ProgressDifficulty difficulty)
{
    const auto configuration = RootSettings::Configuration();
    return configuration ? configuration->quests.GetDifficultyQuestCount(difficulty) : 0;
}

bool ProgressRewards::ConsumeReward(ProgressDifficulty difficulty, int32_t index, bool free,
                                    std::vector<ItemPtr>& items)
{
    items.clear();
    Progress& document = Progress::instance();
    ProgressRewards& self = document.progressRewards();
    const std::string name = ToText(difficulty);
    const int32_t received = self.ReceivedIndex(difficulty, free);
    // Also turns away index -1 on an untouched track, because -1 >= -1.
    if (received >= index)
    {
        Engine::Log::Error(Engine::Format(AlreadyConsumedText, name, index, free));
        return false;
    }
    const ProgressRewardsConfiguration* configuration = Configuration();
    const int32_t entries = configuration ? configuration->EntriesCount(difficulty) : 0;
    const int32_t completed = Progress::Quests::GetLevelsCompletePerDifficulty(difficulty);
    // Without a configuration entries is 0, so an index from 0 up stops here and the loop below
    // has a configuration to read.
    if (index >= std::min(entries, completed))
    {
        Engine::Log::Error(Engine::Format(NotReachedText, name, index, free));
        return false;
    }
    std::vector<ItemPtr> copies;
    // With index 2 received and 5 claimed, entries 3, 4 and 5 are collected.
    for (int32_t k = received + 1; k <= index; ++k)
    {
        // The item is cloned because it gets its own id next, and the configured one must stay as
        // it is. An entry that yields no item is skipped, although the index will pass over it.
        auto copy = Kelvo::JSON::Utils::Clone(configuration->GetProgressRewardItem(difficulty, k, free));
        if (!copy) continue;
        copy->SetId(Engine::Guid::NewText());
        copies.push_back(std::move(copy));
    }
    ProgressUtils::Stack(copies);
    // An unknown item would be skipped by the grant while the index covers it.
    const bool known = !copies.empty() && std::all_of(copies.begin(), copies.end(), [](const ItemPtr& item)
                                                      { return Items::Source(*item) != nullptr; });
    // An empty list counts as a failure too, so a range without any item leaves the index where it
    // was.
    if (!known || !document.AddItems(nullptr, copies))
    {
        Engine::Log::Error(Engine::Format(AddFailedText, name, index, free));
        return false;
    }
    // Reported per entry rather than per item, since stacking may have merged several entries into
    // one. The range still starts from the index read before the claim.
    for (int32_t k = received + 1; k <= index; ++k)
        Analytics::ClaimProgressReward(static_cast<int32_t>(difficulty), k, free);
    // Creates the difficulty's entry on its first claim. Moving the index before the grant would
    // lose the rewards if the grant were refused.
    self.TrackOf(free)[difficulty] = index;
    items = std::move(copies);
    document.Save();
    return true;
}

ProgressRewards::ItemPtr ProgressRewards::GetProgressReward(ProgressDifficulty difficulty, int32_t index)
{
    return ProgressRewardsStorage::GetReward(difficulty, index);
}

const ProgressRewardsConfiguration::ProgressRewardsList* ProgressRewards::GetLastReachedList(
    ProgressDifficulty difficulty)
{
    const auto root = RootSettings::Configuration();
    const ProgressRewardsConfiguration* configuration = Configuration();
    if (!root || !configuration)
    {
        Engine::Log::Error(Engine::Format(ProgressRewardsConfiguration::LastReachedListText, ToText(difficulty)));
        return nullptr;
    }
    // The lookup gets completion as a callback, so the list is chosen from the configuration but
    // judged by this player's progress.
    return configuration->GetLastReachedList(difficulty, *root, [](std::string_view levelId)
                                             { return Progress::Quests::IsLevelCompleted(levelId); });
}

} // namespace Ravik::ProgressRecords
