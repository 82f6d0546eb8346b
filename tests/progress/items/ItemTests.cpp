#include "progress/items/Item.h"

#include <gtest/gtest.h>

using Ravik::ProgressItems::Item;

TEST(Item, ZeroValuesAreAbsent)
{
    Item item;
    EXPECT_TRUE(item.Id().empty());
    EXPECT_EQ(item.Count(), 0);
    EXPECT_EQ(item.Rarity(), Data::ItemRarity::Any);
    item.SetCount(3);
    item.SetRarity(Data::ItemRarity::Rare);
    item.SetIsNew(true);
    EXPECT_EQ(item.Count(), 3);
    EXPECT_EQ(item.Rarity(), Data::ItemRarity::Rare);
    EXPECT_TRUE(item.IsNew());
    item.SetCount(0);
    item.SetRarity(Data::ItemRarity::Any);
    item.SetIsNew(false);
    EXPECT_EQ(item.Count(), 0);
    EXPECT_EQ(item.Rarity(), Data::ItemRarity::Any);
    EXPECT_FALSE(item.IsNew());
}
