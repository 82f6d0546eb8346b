#pragma once
// The balance's rarity ladder seen as the owned item's star ladder, so the
// item's rarity arithmetic runs on the configured rows.

#include "config/Balance.h"
#include "progress/items/Item.h"

namespace Data
{

class BalanceStarLadder final : public Ravik::ProgressItems::StarLadder
{
public:
    explicit BalanceStarLadder(const Balance& balance) : balance(balance) {}

    int32_t StarsCount(ItemRarity rarity) const override;
    int32_t LevelCap(ItemRarity rarity) const override;
    float StarCost(ItemRarity rarity, int32_t star) const override;

private:
    const Balance& balance;
};

} // namespace Data
