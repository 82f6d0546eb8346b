/*
 * Answers star-ladder queries from the balance row of the given rarity, looked up again on each
 * call. A rarity without a row gives 0 stars, a cap of 0 and a cost of 0.
 */
#include "config/BalanceStarLadder.h"

#include <exception>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

int32_t BalanceStarLadder::StarsCount(ItemRarity rarity) const
{
    const auto* row = balance.GetItemRarityResource(rarity);
    return row ? row->starsCount : 0;
}

int32_t BalanceStarLadder::LevelCap(ItemRarity rarity) const
{
    const auto* row = balance.GetItemRarityResource(rarity);
    return row ? row->itemRarityMax : 0;
}

float BalanceStarLadder::StarCost(ItemRarity rarity, int32_t star) const
{
    const auto* row = balance.GetItemRarityResource(rarity);
    if (!row)
        return 0;
    // A standard exception from the curve is logged and becomes cost 0, the same result as a
    // missing row.
    try
    {
        return row->valuePerStar.Evaluate(star);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(Engine::Format(Balance::CurveFailedText, "StarCost", star, e.what()));
        return 0;
    }
}

} // namespace Data
