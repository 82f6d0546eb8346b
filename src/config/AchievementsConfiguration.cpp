/*
 * Rolls an achievement level's reward on first access and keeps it in the mutable dropItem, so
 * later calls return the same item even when given another configuration.
 */
#include "config/AchievementsConfiguration.h"

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"

namespace Ravik
{

std::shared_ptr<ProgressItems::Item>
AchievementInfo::Level::DropItem(const Data::Configuration& configuration) const
{
    if (!dropItem)
        if (const auto& entity = dropEntity.Get()) dropItem = entity->Evaluate(configuration, 0, 0, 1);
    return dropItem;
}

std::shared_ptr<ProgressItems::Item> AchievementInfo::Level::DropItem() const
{
    // Checked first so that a kept reward needs no configuration.
    if (dropItem) return dropItem;
    const auto configuration = RootSettings::Configuration();
    return configuration ? DropItem(*configuration) : nullptr;
}

} // namespace Ravik
