/*
 * Holds a cache of items keyed by difficulty and then by index, read from its file on first access
 * and answered from memory afterwards. Nothing here adds items or calls `Save`; clearing drops the
 * cache, and the next access loads again.
 */
#include "progress/storage/ProgressRewardsStorage.h"

#include "progress/storage/RewardStorageFile.h"

namespace Ravik
{

std::shared_ptr<ProgressRewardsStorage>& ProgressRewardsStorage::Held()
{
    static std::shared_ptr<ProgressRewardsStorage> held;
    return held;
}

ProgressRewardsStorage& ProgressRewardsStorage::instance()
{
    auto& held = Held();
    if (!held) held = RewardStorageFile::Load<ProgressRewardsStorage>(FileName);
    return *held;
}

int32_t ProgressRewardsStorage::RewardsCount(ProgressDifficulty difficulty)
{
    const auto& rewards = instance().rewards;
    // Uses `find` so that asking for an unknown difficulty does not add an empty entry to the
    // cache.
    const auto found = rewards.find(difficulty);
    return found == rewards.end() ? 0 : static_cast<int32_t>(found->second.size());
}

ProgressRewardsStorage::ItemPtr ProgressRewardsStorage::GetReward(ProgressDifficulty difficulty, int32_t index)
{
    const auto& rewards = instance().rewards;
    const auto found = rewards.find(difficulty);
    if (found == rewards.end()) return nullptr;
    const auto item = found->second.find(index);
    // A missing index gives null, just as a missing difficulty does; neither throws.
    return item == found->second.end() ? nullptr : item->second;
}

void ProgressRewardsStorage::RefreshAndSave()
{
    instance();
}

void ProgressRewardsStorage::ClearStorage()
{
    Held().reset();
    RewardStorageFile::Delete(FileName);
}

void ProgressRewardsStorage::Save() const
{
    RewardStorageFile::SaveLater(FileName, Held());
}

} // namespace Ravik
