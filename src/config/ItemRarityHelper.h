#pragma once
// Arithmetic over the rarity ladder of the balance: the order of rarities, and
// the positions (rarity, stars) take on the ladder. The ladder lists, for each
// rarity from Normal to Legendary, the positions (R, 0) to (R, starsCount - 1),
// then one final position (Legendary, starsCount); so (R, starsCount) and
// (next rarity, 0) share a position. Bad rarities and positions log an error
// and answer -1 / (Any, -1); nothing throws.

#include <cstdint>
#include <vector>

#include "config/Balance.h"
#include "config/enums/ItemRarity.h"
#include "platform/math/Color.h"

namespace Ravik
{
class StaticConfiguration;
}

namespace Data
{

class ItemRarityHelper
{
public:
    static constexpr const char* NextOutOfBoundsText = "ItemRarity.GetNext({0}) out of bounds!";
    static constexpr const char* BadRarityText = "ItemRarityHelper.GetIndex({0}, {1}) bad rarity!";
    static constexpr const char* RarityNotInBalanceText = "ItemRarityHelper.GetIndex({0}, {1}) rarity NOT found in balance!";
    static constexpr const char* IndexErrorText = "ItemRarityHelper.GetIndex({0}, {1}) error calculating index!";
    static constexpr const char* BadIndexText = "ItemRarity.GetIndexRarityStars({0}) bad index!";
    static constexpr const char* ExperienceRowMissingText =
        "ItemRarityHelper.GetExperience({0}, {1}) rarity NOT found in balance!";

    // Every rarity, ascending, Any first.
    static const std::vector<ItemRarity>& Rarity();
    // The highest rarity, Legendary (the argument is not used).
    static ItemRarity Max(ItemRarity rarity = ItemRarity::Any);
    static bool IsMaxed(ItemRarity rarity);
    // The next higher rarity; the same one, after an error, at the top.
    static ItemRarity GetNext(ItemRarity rarity);
    static int32_t StarsCount(ItemRarity rarity, const Balance& balance);
    // Stars of the whole ladder (the rarity is not used).
    static int32_t SegmentsCount(ItemRarity rarity, const Balance& balance);
    // The rarity's star cost at `stars`, truncated; 0 after an error without a row.
    static int32_t GetExperience(ItemRarity rarity, int32_t stars, const Balance& balance);

    // The ladder position of (rarity, stars), stars clamped to the rarity's
    // star count; -1 after an error for Any or a rarity without a row.
    static int32_t GetIndex(ItemRarity rarity, int32_t stars, const Balance& balance);
    // The inverse of GetIndex. A full rarity's last position gives (R, starsCount),
    // or with jumpNextRarity (next rarity, 0) below the top. A position outside
    // [0, IndexMax] leaves (Any, -1) after an error.
    static void GetIndexRarityStars(int32_t index, ItemRarity& rarity, int32_t& stars, bool jumpNextRarity,
                                    const Balance& balance);
    // The position of the top rarity at its full star count.
    static int32_t IndexMax(const Balance& balance);
    // The text colour of the rarity's display row in the static configuration;
    // white when the rarity has no row.
    static Engine::Color TextColor(ItemRarity rarity, const Ravik::StaticConfiguration& settings);
};

} // namespace Data
