/*
 * These tests check the item's stored JSON form, its conversion to and from the plain ItemU, and
 * the arithmetic that turns experience into stars and rarities. Zero, Any and false count as
 * absent, so they are neither kept nor written. The arithmetic gets its costs and star counts from
 * a StarLadder, which the tests replace with a small table so that results can be worked out by
 * hand.
 */
#include "progress/items/Item.h"

#include <gtest/gtest.h>

#include "platform/Text.h"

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
    // Setting the zero value must read the same as never having set the field.
    item.SetCount(0);
    item.SetRarity(Data::ItemRarity::Any);
    item.SetIsNew(false);
    EXPECT_EQ(item.Count(), 0);
    EXPECT_EQ(item.Rarity(), Data::ItemRarity::Any);
    EXPECT_FALSE(item.IsNew());
}

#include <map>

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONNode.h"
#include "foundation/json/Serializer.h"

using Data::ItemRarity;
using Kelvo::JSON::Deserializer;
using Kelvo::JSON::Serializer;
using Ravik::ProgressItems::ItemU;
using Ravik::ProgressItems::StarLadder;

namespace
{

// A ladder from explicit star costs per rarity.
class TableLadder : public StarLadder
{
public:
    // The entry at index 0 is the cost of the first star, and the length of the list is the number
    // of stars of that rarity.
    std::map<ItemRarity, std::vector<float>> costs;

    int32_t StarsCount(ItemRarity r) const override
    {
        auto it = costs.find(r);
        // A rarity that isn't in the table has no stars, whereas StarCost throws for it, so a
        // lookup outside the table can't pass as a cost of zero.
        return it == costs.end() ? 0 : static_cast<int32_t>(it->second.size());
    }
    int32_t LevelCap(ItemRarity r) const override { return 10 * static_cast<int32_t>(r); }
    // Stars are numbered from 1, hence the shift by one.
    float StarCost(ItemRarity r, int32_t star) const override { return costs.at(r).at(size_t(star - 1)); }
};

Item Equipment(ItemRarity rarity, int32_t stars, int32_t starExp)
{
    Item item;
    item.SetItemID("sword");
    item.SetRarity(rarity);
    item.SetStars(stars);
    item.SetStarExp(starExp);
    return item;
}

} // namespace

TEST(Item, StoredFormHoldsOnlyNonZeroValuesInKeyOrderAndNeverTheId)
{
    Item item;
    item.SetId("4f0e7d8c-2b1a-4c3d-9e8f-7a6b5c4d3e2f");
    item.SetItemID("gold");
    EXPECT_EQ(Serializer::Serialize(item)->ToString(), R"({"itemID":"gold"})");

    // The fields are set in the reverse of the expected key order, which shows that the output
    // order does not depend on the order of the setters.
    item.SetIsNew(true);
    item.SetStarExp(4);
    item.SetStars(2);
    item.SetRarity(ItemRarity::Unique);
    item.SetLevel(7);
    item.SetCount(1);
    EXPECT_EQ(Serializer::Serialize(item)->ToString(),
              R"({"itemID":"gold","count":1,"level":7,"rarity":4,"stars":2,"starExp":4,"isNew":true})");

    item.SetIsNew(false);
    item.SetCount(0);
    EXPECT_EQ(Serializer::Serialize(item)->ToString(), R"({"itemID":"gold","level":7,"rarity":4,"stars":2,"starExp":4})");
}

TEST(Item, ReadingTreatsMissingAndZeroValuesAsAbsent)
{
    const auto read = Deserializer::Deserialize<Item>(std::string_view(
        R"({"id":"ignored","itemID":"axe","count":0,"rarity":2,"stars":0,"isNew":false})"));
    ASSERT_NE(read, nullptr);
    // An id inside the text is not taken over, just as writing leaves it out.
    EXPECT_TRUE(read->Id().empty());
    EXPECT_EQ(read->ItemID(), "axe");
    EXPECT_EQ(read->Level(), 0);
    EXPECT_EQ(read->Rarity(), ItemRarity::Magic);
    // Zeros read back are dropped, so the item writes back in its short form.
    EXPECT_EQ(Serializer::Serialize(*read)->ToString(), R"({"itemID":"axe","rarity":2})");
}

TEST(Item, PlainFormConversionsKeepTheNumbersAndDropIsNew)
{
    ItemU plain;
    plain.id = "a";
    plain.itemID = "b";
    plain.count = 3;
    plain.level = 4;
    plain.rarity = ItemRarity::Rare;
    plain.stars = 2;
    plain.starExp = 9;
    const ItemU back = Item(plain);
    // Comparing the JSON text checks the stored numbers together instead of field by field.
    EXPECT_EQ(Serializer::Serialize(back)->ToString(), Serializer::Serialize(plain)->ToString());

    Item item(plain);
    item.SetIsNew(true);
    const Item again = ItemU(item);
    // The trip through ItemU loses the new mark but keeps the id, although the item's JSON never
    // contains it.
    EXPECT_FALSE(again.IsNew());
    EXPECT_EQ(again.StarExp(), 9);
    EXPECT_EQ(again.Id(), "a");
}

TEST(Item, ExperienceAdditionWalksStarsAndRarities)
{
    TableLadder ladder;
    ladder.costs = {{ItemRarity::Normal, {10, 20, 30}}, {ItemRarity::Magic, {40, 50}},
                    {ItemRarity::Legendary, {5, 5}}};
    // Experience is what remains toward the next star, and stars adds that share as a fraction.
    // From zero, 35 pays 10 and 20 for two stars and leaves 5 of 30, so stars is 2 + 5/30. 60 pays
    // the whole rarity and starts Magic at zero; 70 leaves 10 of Magic's 40. With one star and 5
    // stored, adding 5 gives 10 of 20, so 1.5.
    struct Case
    {
        Item item;
        int32_t add;
        ItemRarity rarity;
        float stars;
        int32_t experience;
    };
    const Case cases[] = {
        {Equipment(ItemRarity::Normal, 0, 0), 35, ItemRarity::Normal, 2 + 5.0f / 30, 5},
        {Equipment(ItemRarity::Normal, 0, 0), 60, ItemRarity::Magic, 0, 0},
        {Equipment(ItemRarity::Normal, 0, 0), 70, ItemRarity::Magic, 10.0f / 40, 10},
        {Equipment(ItemRarity::Normal, 1, 5), 5, ItemRarity::Normal, 1.5f, 10},
        // Stored stars already full below the top: carried into the next rarity.
        {Equipment(ItemRarity::Normal, 3, 0), 0, ItemRarity::Magic, 0, 0},
        // The top rarity keeps its full state whatever is added.
        {Equipment(ItemRarity::Legendary, 2, 0), 100, ItemRarity::Legendary, 2, 0},
        {Equipment(ItemRarity::Legendary, 1, 0), 100, ItemRarity::Legendary, 2, 0},
    };
    for (const auto& c : cases)
    {
        ItemRarity rarity{};
        // No case expects -1, so an output that was not written is noticed.
        float stars = -1;
        int32_t experience = -1;
        c.item.CalculateRarityAndStarsForExperienceAddition(c.add, ladder, rarity, stars, experience);
        SCOPED_TRACE(Engine::Format("{0}/{1}+{2}", c.item.Rarity(), c.item.Stars(), c.add));
        EXPECT_EQ(rarity, c.rarity);
        EXPECT_FLOAT_EQ(stars, c.stars);
        EXPECT_EQ(experience, c.experience);
    }
}

TEST(Item, StarCountsAndExperienceLeft)
{
    TableLadder ladder;
    ladder.costs = {{ItemRarity::Normal, {12.5f, 12.5f, 12.5f}}, {ItemRarity::Magic, {40, 50}},
                    {ItemRarity::Rare, {1}}, {ItemRarity::Unique, {1}}, {ItemRarity::Legendary, {1}}};
    const Item item = Equipment(ItemRarity::Normal, 0, 0);
    // Real costs, not truncated, so two stars of 12.5 take exactly 25.
    EXPECT_FLOAT_EQ(item.GetStarsCount(25, ladder), 2.0f);
    // Experience beyond the last star is ignored: the result stops at the three stars this rarity
    // has.
    EXPECT_FLOAT_EQ(item.GetStarsCount(1000, ladder), 3.0f);

    const Item partial = Equipment(ItemRarity::Normal, 1, 2);
    // Here the costs are cut to whole numbers, so 12.5 counts as 12. With one star and 2
    // experience, 12 - 2 remains for the second star and 12 for the third, 22 in total.
    EXPECT_EQ(partial.RarityExperienceLeftForCurrentRarity(ladder), 12 - 2 + 12);
    // The 22 from above, then 40 + 50 for Magic and 1 for each of the three rarities after it,
    // makes 115.
    EXPECT_EQ(partial.RarityExperienceLeftToFull(ladder), 22 + 90 + 3);
    EXPECT_TRUE(partial.CanLevelUp(ladder));
    EXPECT_FALSE(partial.IsMaxRarity());
    // Legendary has a single star in this table, so one star is already the maximum.
    EXPECT_TRUE(Equipment(ItemRarity::Legendary, 1, 0).IsMaxRarityStarLevel(ladder));
}
