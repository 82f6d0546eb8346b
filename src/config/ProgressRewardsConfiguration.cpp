/*
 * Maps a running index within a difficulty to its reward list and entry, and finds the last list a
 * player has reached. The index lookups share Locate, and GetProgressRewardItem goes through
 * FindEntry, so they agree on the numbering. That numbering follows the order of
 * rewardsPerDifficulty, so reordering lists or resizing their items shifts the indices after them.
 * List and entry pointers handed out point into that vector and must not outlive a change to it.
 */
#include "config/ProgressRewardsConfiguration.h"

#include "config/Configuration.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

std::string ProgressRewardsConfiguration::ProgressRewardsList::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

std::string ProgressRewardsConfiguration::ProgressRewardsList::Description() const
{
    return Kelvo::TextLookup::Get(description);
}

std::string ProgressRewardsConfiguration::ProgressRewardsList::Description2() const
{
    return Kelvo::TextLookup::Get(description2);
}

int32_t ProgressRewardsConfiguration::SetsCount() const
{
    // A set is counted through its Normal list, so one with lists of other difficulties only adds
    // nothing.
    int32_t count = 0;
    for (const auto& list : rewardsPerDifficulty)
        if (list.difficulty == ProgressDifficulty::Normal) ++count;
    return count;
}

std::vector<const ProgressRewardsConfiguration::ProgressRewardsList*>
ProgressRewardsConfiguration::FindAllByDifficulty(ProgressDifficulty difficulty) const
{
    std::vector<const ProgressRewardsList*> lists;
    for (const auto& list : rewardsPerDifficulty)
        if (list.difficulty == difficulty) lists.push_back(&list);
    return lists;
}

int32_t ProgressRewardsConfiguration::EntriesCount(ProgressDifficulty difficulty) const
{
    int32_t count = 0;
    for (const auto& list : rewardsPerDifficulty)
        if (list.difficulty == difficulty) count += static_cast<int32_t>(list.items.size());
    return count;
}

const ProgressRewardsConfiguration::ProgressRewardsList*
ProgressRewardsConfiguration::GetFirst(ProgressDifficulty difficulty) const
{
    for (const auto& list : rewardsPerDifficulty)
        if (list.difficulty == difficulty) return &list;
    return nullptr;
}

namespace
{
// The list of the difficulty holding the running index, its position in the
// whole list and the entry's index in it.
template <class Lists>
bool Locate(const Lists& lists, ProgressDifficulty difficulty, int32_t index, size_t& position, int32_t& inList)
{
    if (index < 0) return false;
    // This is the running index of the current list's first entry. With lists of 10 and 5 entries,
    // index 12 passes the first list, raises this to 10 and lands in the second at 12 - 10 = 2.
    int32_t first = 0;
    for (size_t i = 0; i < lists.size(); ++i)
    {
        if (lists[i].difficulty != difficulty) continue;
        const int32_t count = static_cast<int32_t>(lists[i].items.size());
        // An empty list can never match, because index is at least first whenever this test is
        // reached.
        if (index < first + count)
        {
            position = i;
            inList = index - first;
            return true;
        }
        first += count;
    }
    return false;
}
} // namespace

const ProgressRewardsConfiguration::ProgressRewardsList*
ProgressRewardsConfiguration::FindListByItemIndex(ProgressDifficulty difficulty, int32_t index) const
{
    size_t position = 0;
    int32_t inList = 0;
    if (Locate(rewardsPerDifficulty, difficulty, index, position, inList)) return &rewardsPerDifficulty[position];
    Engine::Log::Error(Engine::Format(FindListByItemIndexText, ToText(difficulty), index));
    return nullptr;
}

int32_t ProgressRewardsConfiguration::GetSetIndexByRewardIndex(int32_t index) const
{
    size_t position = 0;
    int32_t inList = 0;
    // The position counts lists of every difficulty, so a Normal list placed after one of another
    // difficulty gives 1, whatever its setIndex says.
    if (Locate(rewardsPerDifficulty, ProgressDifficulty::Normal, index, position, inList))
        return static_cast<int32_t>(position);
    Engine::Log::Error(Engine::Format(SetIndexNotFoundText, index));
    return -1;
}

const ProgressRewardsConfiguration::ProgressRewards*
ProgressRewardsConfiguration::FindEntry(ProgressDifficulty difficulty, int32_t index) const
{
    size_t position = 0;
    int32_t inList = 0;
    if (!Locate(rewardsPerDifficulty, difficulty, index, position, inList)) return nullptr;
    return &rewardsPerDifficulty[position].items[static_cast<size_t>(inList)];
}

ProgressRewardsConfiguration::ItemPtr ProgressRewardsConfiguration::GetProgressRewardItem(ProgressDifficulty difficulty,
                                                                                          int32_t index,
                                                                                          bool free) const
{
    // Each call makes a new item, so two claims of the same entry never share one object.
    if (const ProgressRewards* entry = FindEntry(difficulty, index))
        return std::make_shared<ProgressItems::Item>(free ? entry->itemFree : entry->itemPaid);
    Engine::Log::Error(Engine::Format(RewardItemText, ToText(difficulty), index, free));
    return nullptr;
}

const ProgressRewardsConfiguration::ProgressRewardsList*
ProgressRewardsConfiguration::GetLastReachedList(ProgressDifficulty difficulty,
                                                 const Data::Configuration& configuration,
                                                 const LevelCompleted& completed) const
{
    const auto& chapters = configuration.quests.questline;
    // Walking backwards makes the last reached list win; the first hit ends the search.
    for (auto it = rewardsPerDifficulty.rbegin(); it != rewardsPerDifficulty.rend(); ++it)
    {
        const ProgressRewardsList& list = *it;
        if (list.difficulty != difficulty) continue;
        // This list needs no completed level, so it ends the search for Normal when no list after
        // it is reached. Normal lists configured before it are therefore never returned.
        if (list.difficulty == ProgressDifficulty::Normal && list.setIndex == 0) return &list;
        // Set 2 with 5 chapters per set opens at position 10, the eleventh chapter. Widening to 64
        // bits before multiplying keeps a large setIndex from overflowing ahead of the range
        // check.
        const int64_t position = static_cast<int64_t>(list.setIndex) * chaptersPerSet;
        // A set beyond the campaign is skipped, not treated as an error, so earlier lists still
        // get their turn.
        if (position < 0 || position >= static_cast<int64_t>(chapters.size())) continue;
        const auto& chapter = chapters[static_cast<size_t>(position)].Get();
        if (!chapter) continue;
        const auto* questline = chapter->GetQuestlineByDifficutly(difficulty);
        if (!questline || questline->quests.empty()) continue;
        // An empty callback counts as nothing completed, and calling it unchecked would throw.
        if (completed && completed(questline->quests.front().id)) return &list;
    }
    Engine::Log::Error(Engine::Format(LastReachedListText, ToText(difficulty)));
    return nullptr;
}

} // namespace Ravik
