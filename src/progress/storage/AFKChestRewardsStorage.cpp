#include "progress/storage/AFKChestRewardsStorage.h"

#include <stdexcept>

#include "progress/storage/RewardStorageFile.h"

namespace Ravik
{

std::shared_ptr<AFKChestRewardsStorage>& AFKChestRewardsStorage::Held()
{
    static std::shared_ptr<AFKChestRewardsStorage> held;
    return held;
}

AFKChestRewardsStorage& AFKChestRewardsStorage::instance()
{
    auto& held = Held();
    if (!held)
    {
        held = Load();
        held->Refresh(false);
    }
    return *held;
}

std::string AFKChestRewardsStorage::FilePath()
{
    return RewardStorageFile::FullPath(FileName);
}

std::shared_ptr<AFKChestRewardsStorage> AFKChestRewardsStorage::Load()
{
    return RewardStorageFile::Load<AFKChestRewardsStorage>(FileName);
}

bool AFKChestRewardsStorage::Save() const
{
    return RewardStorageFile::Save(FileName, *this);
}

void AFKChestRewardsStorage::ClearStorage()
{
    Held().reset();
    RewardStorageFile::Delete(FileName);
}

int32_t AFKChestRewardsStorage::RewardsCount()
{
    return static_cast<int32_t>(instance().rewards.size());
}

int32_t AFKChestRewardsStorage::LastRound()
{
    return instance().lastRound;
}

AFKChestRewardsStorage::ItemPtr AFKChestRewardsStorage::GetReward(int32_t index)
{
    const auto& rewards = instance().rewards;
    if (index < 0 || size_t(index) >= rewards.size())
        throw std::out_of_range("AFKChestRewardsStorage.GetReward(" + std::to_string(index) + ")");
    return rewards[size_t(index)];
}

std::vector<AFKChestRewardsStorage::ItemPtr>& AFKChestRewardsStorage::LoadRewardsFromStorage()
{
    return instance().rewards;
}

bool AFKChestRewardsStorage::RefreshAndSave(bool force)
{
    return instance().Refresh(force);
}

bool AFKChestRewardsStorage::Refresh(bool)
{
    // Filled by the AFK chest's fill.
    return false;
}

} // namespace Ravik
