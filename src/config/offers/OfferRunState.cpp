/*
 * Rolls a pack's reward tables on the first request and keeps the result, so the rewards shown do
 * not change between reads.
 */
#include "config/offers/OfferRunState.h"

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"

namespace Ravik
{

const std::vector<OfferRunState::ItemPtr>& OfferRunState::Rewards(
    const std::vector<Data::RecordRef<Data::DropEntity>>& tables)
{
    // The optional tells "not rolled yet" from "rolled, but empty"; an empty result is kept too
    // and not rolled again.
    if (!generatedRewards)
    {
        std::vector<ItemPtr> rolled;
        if (auto configuration = RootSettings::Configuration())
            for (const auto& table : tables)
                if (const auto& entity = table.Get())
                    if (auto item = entity->Evaluate(*configuration, 0, 0, 1)) rolled.push_back(std::move(item));
        generatedRewards = std::move(rolled);
    }
    return *generatedRewards;
}

} // namespace Ravik
