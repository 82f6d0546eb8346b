/*
 * Converts between a (rarity, stars) pair and a single ladder position, and answers smaller
 * questions about rarities. GetIndex adds up the star counts of the lower rarities;
 * GetIndexRarityStars walks the same ladder until it reaches the position, after checking it
 * against IndexMax, which is itself a GetIndex call. Both take their order from Ladder and the
 * lower rarities' counts from RowStars, so a change to how one counts must be made in the other
 * too.
 */
#include "config/ItemRarityHelper.h"

#include "config/levels/StaticConfiguration.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{
namespace
{

// The ladder's rarities, Normal to Legendary.
std::vector<ItemRarity> LadderRarities()
{
    std::vector<ItemRarity> rarities;
    for (ItemRarity r : Ravik::EnumValues<ItemRarity>())
        if (r != ItemRarity::Any)
            rarities.push_back(r);
    return rarities;
}

const std::vector<ItemRarity>& Ladder()
{
    static const std::vector<ItemRarity> ladder = LadderRarities();
    return ladder;
}

// A rarity's star count; a rarity without a row holds no positions.
int32_t RowStars(const Balance& balance, ItemRarity rarity)
{
    const auto* row = balance.GetItemRarityResource(rarity);
    return row ? std::max(0, row->starsCount) : 0;
}

} // namespace

const std::vector<ItemRarity>& ItemRarityHelper::Rarity() { return Ravik::EnumValues<ItemRarity>(); }

// Relies on the list being ascending and not empty.
ItemRarity ItemRarityHelper::Max(ItemRarity) { return Rarity().back(); }

bool ItemRarityHelper::IsMaxed(ItemRarity rarity) { return rarity == Max(); }

ItemRarity ItemRarityHelper::GetNext(ItemRarity rarity)
{
    const auto& all = Rarity();
    // Finds the first rarity greater than the given one, which needs the ascending order but not
    // consecutive enumerator values.
    const auto next = std::upper_bound(all.begin(), all.end(), rarity);
    if (next == all.end())
    {
        Engine::Log::Error(Engine::Format(NextOutOfBoundsText, rarity));
        return rarity;
    }
    return *next;
}

int32_t ItemRarityHelper::StarsCount(ItemRarity rarity, const Balance& balance)
{
    return balance.GetMaxStarsForRarity(rarity);
}

int32_t ItemRarityHelper::SegmentsCount(ItemRarity, const Balance& balance)
{
    return balance.GetItemAllRarityStarsCount();
}

int32_t ItemRarityHelper::GetExperience(ItemRarity rarity, int32_t stars, const Balance& balance)
{
    const auto* row = balance.GetItemRarityResource(rarity);
    if (!row)
    {
        Engine::Log::Error(Engine::Format(ExperienceRowMissingText, rarity, stars));
        return 0;
    }
    return Balance::Truncated(row->valuePerStar, stars, "ItemRarityHelper.GetExperience");
}

int32_t ItemRarityHelper::GetIndex(ItemRarity rarity, int32_t stars, const Balance& balance)
{
    if (rarity == ItemRarity::Any)
    {
        Engine::Log::Error(Engine::Format(BadRarityText, rarity, stars));
        return -1;
    }
    const auto* row = balance.GetItemRarityResource(rarity);
    if (!row)
    {
        Engine::Log::Error(Engine::Format(RarityNotInBalanceText, rarity, stars));
        return -1;
    }
    // The upper limit is raised to at least 0 because std::clamp is undefined when it lies below
    // the lower one.
    const int32_t clamped = std::clamp(stars, 0, std::max(0, row->starsCount));
    int32_t below = 0;
    // With star counts 2 and 3 for the first two rarities, the second at 1 star gives 2 + 1 = 3.
    for (ItemRarity r : Ladder())
    {
        if (r == rarity)
            return below + clamped;
        below += RowStars(balance, r);
    }
    Engine::Log::Error(Engine::Format(IndexErrorText, rarity, clamped));
    return -1;
}

void ItemRarityHelper::GetIndexRarityStars(int32_t index, ItemRarity& rarity, int32_t& stars, bool jumpNextRarity,
                                           const Balance& balance)
{
    rarity = ItemRarity::Any;
    stars = -1;
    if (index < 0 || index > IndexMax(balance))
    {
        Engine::Log::Error(Engine::Format(BadIndexText, index));
        return;
    }
    int32_t position = 0;
    for (ItemRarity r : Ladder())
    {
        const int32_t count = RowStars(balance, r);
        // k includes count, but the position advances only count times, so a rarity's last pair
        // shares its position with the next rarity's 0 stars. With counts 2 and 3, index 2 is met
        // at k = 2 of the first rarity, giving (first, 2), or (second, 0) with jumpNextRarity.
        for (int32_t k = 0; k <= count; ++k)
        {
            if (position == index)
            {
                if (k == count && !IsMaxed(r) && jumpNextRarity)
                {
                    rarity = GetNext(r);
                    stars = 0;
                }
                else
                {
                    rarity = r;
                    stars = k;
                }
                return;
            }
            if (k < count)
                ++position;
        }
    }
}

int32_t ItemRarityHelper::IndexMax(const Balance& balance)
{
    const ItemRarity top = Max();
    // If the top rarity has no row this is -1, and GetIndexRarityStars then rejects every index.
    return GetIndex(top, RowStars(balance, top), balance);
}

Engine::Color ItemRarityHelper::TextColor(ItemRarity rarity, const Ravik::StaticConfiguration& settings)
{
    const auto* row = settings.GetItemRarityConfig(rarity);
    return row ? row->TextColor() : Engine::Color(1, 1, 1, 1);
}

} // namespace Data
