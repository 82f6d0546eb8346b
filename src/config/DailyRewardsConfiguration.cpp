/*
 * Picks a reward cycle by wrapping a cycle count around the list in either direction.
 */
#include "config/DailyRewardsConfiguration.h"

#include "platform/Log.h"

namespace Ravik
{

const DailyRewardsConfiguration::DailyRewards*
DailyRewardsConfiguration::GetDailyRewardsByCycles(int32_t cycles) const
{
    if (dailyRewards.empty())
    {
        Engine::Log::Error(NoCyclesText);
        return nullptr;
    }
    const auto count = int64_t(dailyRewards.size());
    // The second modulo lifts negative remainders into range: with 3 cycles, -1 gives -1, then 2,
    // then 2.
    return &dailyRewards[size_t(((int64_t(cycles) % count) + count) % count)];
}

void DailyRewardsConfiguration::Deserialized()
{
    if (dailyRewards.empty()) Engine::Log::Warning(NoCyclesText);
}

} // namespace Ravik
