/*
 * Converts the item record to and from its plain form and works out rarity and star progress. The
 * progress methods start from the item's rarity, stars and star experience and walk the costs of a
 * StarLadder passed in by the caller, leaving the item unchanged. Costs are truncated to whole
 * numbers, except in GetStarsCount, which uses them as they are.
 */
#include "progress/items/Item.h"

#include <cmath>

namespace Ravik::ProgressItems
{
namespace
{

using Data::ItemRarity;

constexpr ItemRarity TopRarity = ItemRarity::Legendary;

// Compares by enumerator order, so the ladder's rarities must stay consecutive from Normal to
// Legendary; Next relies on the same order.
bool OnLadder(ItemRarity rarity) { return rarity >= ItemRarity::Normal && rarity <= TopRarity; }

// Has no upper bound of its own: callers stop at TopRarity before stepping.
ItemRarity Next(ItemRarity rarity) { return static_cast<ItemRarity>(static_cast<int32_t>(rarity) + 1); }

int32_t WholeCost(const StarLadder& ladder, ItemRarity rarity, int32_t star)
{
    return static_cast<int32_t>(std::trunc(ladder.StarCost(rarity, star)));
}

template <typename T>
void ClearZero(std::optional<T>& value)
{
    // Makes a loaded zero and a missing value the same state, so the record is not stored with
    // zeros again.
    if (value && *value == T{})
        value.reset();
}

} // namespace

Item::Item(const ItemU& plain) : id(plain.id), itemID(plain.itemID)
{
    SetCount(plain.count);
    SetLevel(plain.level);
    SetRarity(plain.rarity);
    SetStars(plain.stars);
    SetStarExp(plain.starExp);
}

Item::operator ItemU() const
{
    ItemU plain;
    plain.id = id;
    plain.itemID = itemID;
    plain.count = Count();
    plain.level = Level();
    plain.rarity = Rarity();
    plain.stars = Stars();
    plain.starExp = StarExp();
    return plain;
}

void Item::Deserialized()
{
    ClearZero(count);
    ClearZero(level);
    ClearZero(rarity);
    ClearZero(stars);
    ClearZero(starExp);
    ClearZero(isNew);
}

bool Item::CanLevelUp(const StarLadder& ladder) const { return Level() < ladder.LevelCap(Rarity()); }

bool Item::IsMaxRarity() const { return Rarity() == TopRarity; }

bool Item::IsMaxRarityStarLevel(const StarLadder& ladder) const
{
    return IsMaxRarity() && Stars() == ladder.StarsCount(TopRarity);
}

int32_t Item::RarityExperienceLeftForCurrentRarity(const StarLadder& ladder) const
{
    const ItemRarity r = Rarity();
    if (!OnLadder(r))
        return 0;
    const int32_t starsCount = ladder.StarsCount(r);
    if (Stars() >= starsCount)
        return 0;
    // Star experience already earned lowers just the next star's cost. With costs 10, 20 and 30,
    // one star and 5 experience, this gives 20 - 5 + 30 = 45.
    int32_t left = WholeCost(ladder, r, Stars() + 1) - StarExp();
    for (int32_t s = Stars() + 2; s <= starsCount; ++s)
        left += WholeCost(ladder, r, s);
    return left;
}

int32_t Item::RarityExperienceLeftToFull(const StarLadder& ladder) const
{
    int32_t left = RarityExperienceLeftForCurrentRarity(ladder);
    if (!OnLadder(Rarity()))
        return left;
    // The loop ends only by meeting TopRarity, which is why a rarity off the ladder has to return
    // above.
    for (ItemRarity q = Rarity(); q != TopRarity;)
    {
        q = Next(q);
        for (int32_t s = 1; s <= ladder.StarsCount(q); ++s)
            left += WholeCost(ladder, q, s);
    }
    return left;
}

float Item::GetStarsCount(int32_t additionalExperience, const StarLadder& ladder) const
{
    float result = static_cast<float>(Stars());
    const ItemRarity r = Rarity();
    if (!OnLadder(r))
        return result;
    float pool = static_cast<float>(additionalExperience) + static_cast<float>(StarExp());
    for (int32_t s = Stars() + 1; s <= ladder.StarsCount(r); ++s)
    {
        const float cost = ladder.StarCost(r, s);
        // The rest becomes a fraction of the next star. From one star with a pool of 20 and
        // further costs 8 and 24, the second star leaves 12, and 12 / 24 gives 2.5 in all. The
        // check on cost avoids dividing by zero.
        if (pool < cost)
            return cost > 0 ? result + pool / cost : result;
        result += 1;
        pool -= cost;
    }
    return result;
}

void Item::CalculateRarityAndStarsForExperienceAddition(int32_t addExp, const StarLadder& ladder,
                                                        ItemRarity& outRarity, float& outStars,
                                                        int32_t& outExperience) const
{
    outRarity = Rarity();
    outStars = static_cast<float>(Stars());
    outExperience = StarExp();
    if (!OnLadder(outRarity))
        return;

    // Summed in 64 bits, since two large 32-bit values could overflow.
    int64_t pool = int64_t(addExp) + StarExp();
    int32_t star = Stars() + 1;
    // The first rarity starts at the item's next star; later ones start again at star 1.
    for (ItemRarity r = outRarity;; r = Next(r), star = 1)
    {
        outRarity = r;
        const int32_t starsCount = ladder.StarsCount(r);
        for (; star <= starsCount; ++star)
        {
            const int32_t cost = WholeCost(ladder, r, star);
            if (pool < cost)
            {
                // With costs 10 and 20 and a pool of 15 from no stars, the first star leaves 5, so
                // the answer is 1.25 stars and 5 experience.
                outStars = static_cast<float>(star - 1) +
                           (cost > 0 ? static_cast<float>(pool) / static_cast<float>(cost) : 0.0f);
                outExperience = static_cast<int32_t>(pool);
                return;
            }
            pool -= cost;
            outStars = static_cast<float>(star);
            outExperience = 0;
        }
        // Every star of r is complete.
        if (pool <= 0)
        {
            // Experience that ends exactly on the last star already counts as the next rarity with
            // no stars: costs 10 and 20 with a pool of 30 give that result. The top rarity keeps
            // its full stars.
            if (r != TopRarity)
            {
                outRarity = Next(r);
                outStars = 0;
            }
            return;
        }
        if (r == TopRarity)
        {
            // Experience left over past the last star of the top rarity is dropped from the
            // answer.
            outStars = static_cast<float>(starsCount);
            outExperience = 0;
            return;
        }
        outStars = 0;
    }
}

} // namespace Ravik::ProgressItems
