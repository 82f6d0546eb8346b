#include "progress/records/AFKRewards.h"

#include <cmath>

#include "config/AFKChestSettings.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"

namespace Ravik::ProgressRecords
{

int32_t AFKRewards::Level()
{
    return 1;
}

int32_t AFKRewards::CurrentGoldPerMinute()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration || !configuration->general.afkChestSettings) return 0;
    const auto& levels = configuration->general.afkChestSettings->levels;
    const int32_t level = Level();
    if (level < 1 || level > int32_t(levels.size())) return 0;
    return levels[size_t(level - 1)].goldPerMinute;
}

int32_t AFKRewards::CalculateGoldForTime(int32_t seconds)
{
    return static_cast<int32_t>(std::floor(double(seconds) * CurrentGoldPerMinute() / 60.0));
}

} // namespace Ravik::ProgressRecords
