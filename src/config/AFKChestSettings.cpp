/*
 * Computes what an ad boost on the idle chest pays out. The boost length, capped at one full
 * chest, yields pro-rated gold first and then a number of drop passes over the player's level
 * entry, all collected in one list that is stacked last. Failed checks return the list empty
 * before anything is rolled.
 */
#include "config/AFKChestSettings.h"

#include <algorithm>
#include <cmath>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "config/services/ProgressServices.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

std::vector<AFKChestSettings::OwnedItemPtr>
AFKChestSettings::GenerateExtraRewards(const Data::Configuration& configuration) const
{
    std::vector<OwnedItemPtr> items;
    // With a boost of 30, a fillDuration of 0 would make the ratio below 0 / 0, a NaN whose cast
    // to int32_t is undefined; -5 would give -5 / -5 = 1 and roll a full chest.
    if (fillDuration <= 0)
    {
        Engine::Log::Error(Engine::Format(NoFillDurationText, fillDuration));
        return items;
    }
    const int32_t seconds = std::min(adsRewardsTimeSeconds, fillDuration);
    Data::ProgressServices& progress = Data::ProgressServices::Instance();
    const AFKChestSettings& settings =
        configuration.general.afkChestSettings ? *configuration.general.afkChestSettings : *this;
    const int32_t level = progress.AFKRewardsLevel();
    // Must precede the lookup, since level - 1 indexes the vector unchecked.
    if (level < 1 || level > settings.MaxLevel())
    {
        Engine::Log::Error(Engine::Format(NoLevelText, level));
        return items;
    }
    const LevelInfo& info = settings.levels[size_t(level - 1)];

    // Pro-rated to the second (whole minutes would make a 30-second boost worth
    // nothing), truncated as gold counts are.
    const auto goldCount = int32_t(int64_t(info.goldPerMinute) * seconds / 60);
    // A null item is left out, so the list holds no empty entries.
    if (auto gold = progress.GenerateGoldItem(goldCount))
        items.push_back(std::move(gold));
    // With 30 of 120 seconds and dropRounds 10, 0.25 * 10 = 2.5 floors to 2, and the inclusive
    // loop makes three passes.
    const auto rounds = int32_t(std::floor(float(seconds) / float(fillDuration) * float(dropRounds)));
    for (int32_t repeat = 0; repeat <= rounds; ++repeat)
        for (const auto& drop : info.dropEntities)
        {
            const auto& entity = drop.dropEntity.Get();
            if (!entity) continue;
            for (int32_t roll = 0; roll < drop.rounds; ++roll)
                if (auto item = entity->Evaluate(configuration, 0, 0, 1)) items.push_back(std::move(item));
        }
    progress.Stack(items);
    return items;
}

std::vector<AFKChestSettings::OwnedItemPtr> AFKChestSettings::GenerateExtraRewards() const
{
    const auto configuration = RootSettings::Configuration();
    return configuration ? GenerateExtraRewards(*configuration) : std::vector<OwnedItemPtr>();
}

void AFKChestSettings::Deserialized()
{
    if (fillDuration <= 0) Engine::Log::Warning(Engine::Format(NoFillDurationText, fillDuration));
}

} // namespace Ravik
