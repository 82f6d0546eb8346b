#include "progress/storage/DailyRewardsStorage.h"

#include <stdexcept>

#include "progress/storage/RewardStorageFile.h"

namespace Ravik
{

std::shared_ptr<DailyRewardsStorage>& DailyRewardsStorage::Held()
{
    static std::shared_ptr<DailyRewardsStorage> held;
    return held;
}

DailyRewardsStorage& DailyRewardsStorage::instance()
{
    auto& held = Held();
    if (!held) held = Load();
    return *held;
}

std::string DailyRewardsStorage::FilePath()
{
    return RewardStorageFile::FullPath(FileName);
}

std::shared_ptr<DailyRewardsStorage> DailyRewardsStorage::Load()
{
    return RewardStorageFile::Load<DailyRewardsStorage>(FileName);
}

bool DailyRewardsStorage::Save() const
{
    return RewardStorageFile::Save(FileName, *this);
}

void DailyRewardsStorage::ClearStorage()
{
    Held().reset();
    RewardStorageFile::Delete(FileName);
}

int32_t DailyRewardsStorage::RewardsCount()
{
    return static_cast<int32_t>(instance().rewards.size());
}

const std::vector<DailyRewardsStorage::ItemPtr>& DailyRewardsStorage::GetRewards(int32_t index)
{
    const auto& rewards = instance().rewards;
    if (index < 0 || size_t(index) >= rewards.size())
        throw std::out_of_range("DailyRewardsStorage.GetRewards(" + std::to_string(index) + ")");
    return rewards[size_t(index)];
}

void DailyRewardsStorage::RefreshAndSave()
{
    instance();
}

} // namespace Ravik
