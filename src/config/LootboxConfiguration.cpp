/*
 * Finds a loot box's settings by type and picks the drop strategy for a level, in both cases
 * taking the first match in a list and otherwise a fallback.
 */
#include "config/LootboxConfiguration.h"

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/levels/Level.h"

namespace Ravik
{

const LootboxConfiguration::BoxInfo* LootboxConfiguration::GetLootBoxInfo(LootBoxType type) const
{
    for (const auto& box : lootBoxes)
        if (box.type == type) return &box;
    return nullptr;
}

LootboxConfiguration::DropStrategy
LootboxConfiguration::GetDropStrategyForLevel(const Data::Configuration& configuration,
                                              const Data::Level& level,
                                              std::shared_ptr<Data::DropEntity>& specificBox) const
{
    for (const auto& entry : dropStrategiesPerLevel)
    {
        std::shared_ptr<Data::Chapter> chapter;
        const auto* quest =
            configuration.quests.GetQuestByDifficultyIndex(entry.difficulty, entry.levelIndex, chapter);
        // Levels are compared by address, so the level passed in must be the very object the quest
        // refers to; a copy with equal contents gets DropNormal.
        if (quest && quest->level.Get().get() == &level)
        {
            specificBox = entry.specificDropEntity.Get();
            return entry.strategy;
        }
    }
    specificBox = nullptr;
    return DropStrategy::DropNormal;
}

} // namespace Ravik
