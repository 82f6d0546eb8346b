// Gold tokens, equipment tokens and equipment level-ups on the sample content
// (the idle chest at level 1: its first level's gold per minute).

#include <gtest/gtest.h>

#include <cmath>

#include "config/Balance.h"
#include "config/DropEntity.h"
#include "progress/SampleProgressFixture.h"

using namespace ProgressTest;
using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;
using Items = Ravik::Progress::Items;

namespace
{

// The helpers go through the fixture's live Config() and P(), so expected amounts follow the
// loaded content and nothing here is a fixed gold rate.
struct ItemTokensTest : SampleProgressFixture
{
    static int32_t GoldPerMinute() { return Config()->general.afkChestSettings->levels.at(0).goldPerMinute; }
    static int32_t Gold() { return P().general()._Gold(); }
    // _AddGold takes a change, not a total, so the difference to the present balance is added:
    // with 1500 held, SetGold(200) adds -1300.
    static void SetGold(int32_t value) { P().general()._AddGold(value - Gold()); }
};

} // namespace

TEST_F(ItemTokensTest, AGoldTokenIsWorthItsSecondsOfTheIdleChestTimesCountAndAmplifier)
{
    // The expected values are built from levels.at(0), so they only hold while the chest is at
    // level 1.
    EXPECT_EQ(Ravik::Progress::AFKRewards::Level(), 1);
    EXPECT_EQ(Ravik::Progress::AFKRewards::CurrentGoldPerMinute(), GoldPerMinute());
    const auto hidden = Loaded(ItemType::GoldTokenHidden);
    // The value in seconds times gold per minute is divided by 60.0 in floating point and floored
    // once: 100 seconds at 7 gold per minute is 11.67, so 11.
    const int32_t perToken = static_cast<int32_t>(std::floor(hidden->valueInt * GoldPerMinute() / 60.0));
    EXPECT_EQ(Data::ProgressServices::Instance().CalculateGoldForTime(hidden->valueInt), perToken);
    struct Case
    {
        int32_t count;
        float amplifier;
        int32_t gold;
    };
    // The amplifier applies to the already floored token value, and the product is floored again:
    // a token worth 11 gives 3 * 11 * 1.5 = 49.5, so 49. The last case multiplies to zero yet
    // expects 1, the least a valid token converts to.
    for (const Case& c : {Case{3, 1.5f, static_cast<int32_t>(std::floor(3 * perToken * 1.5))},
                          Case{1, 1, perToken}, Case{2, 0, 1}})
    {
        auto token = Reward(hidden, c.count);
        auto gold = Data::ProgressServices::Instance().ConvertGoldTokenToGoldItem(token.get(), c.amplifier);
        ASSERT_TRUE(gold);
        EXPECT_EQ(gold->Count(), c.gold) << c.count << " x " << c.amplifier;
        EXPECT_EQ(Items::Source(*gold)->type, ItemType::Gold);
    }
    // Both refusals return no item and log one error each. The whole error list is compared, so
    // the successful conversions above must not have logged an error either.
    EXPECT_FALSE(Items::ConvertGoldTokenToGoldItem(nullptr, 1));
    EXPECT_FALSE(Items::ConvertGoldTokenToGoldItem(Reward(Loaded(ItemType::Gems), 1).get(), 1));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{Items::ConvertNullText,
                                        Engine::Format(Items::ConvertWrongTypeText, ItemType::Gems)}));
}

TEST_F(ItemTokensTest, ClaimingGoldTokensPaysTheRoundedUpGoldAndRefusesWhatCannotBePaid)
{
    const auto pouch = Loaded(ItemType::GoldToken);
    const auto token = Give(pouch, 3);
    ASSERT_TRUE(token);
    // The vector starts with a null entry so that finding it empty after a refusal proves the
    // claim clears its output first.
    std::vector<ItemPtr> result{nullptr};
    EXPECT_FALSE(Items::ClaimItem(token, 4, result)) << "more than held";
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(Items::ClaimItem(token, 0, result));
    EXPECT_FALSE(Items::ClaimItem(Reward(pouch, 3), 1, result))
        << "an equal copy is not the inventory's record";
    EXPECT_EQ(token->Count(), 3);

    const int32_t before = Gold();
    ASSERT_TRUE(Items::ClaimItem(token, 1, result));
    // Claiming rounds up, unlike the conversion tested above, and does so per token before
    // multiplying by the count. At 70 seconds and 7 gold per minute a token is 8.17, so 9, and two
    // pay 18, where rounding the sum would give 17.
    const auto each = static_cast<int32_t>(std::ceil(pouch->valueInt / 60.0 * GoldPerMinute()));
    EXPECT_EQ(Gold(), before + each);
    EXPECT_EQ(token->Count(), 2);
    ASSERT_TRUE(Items::ClaimItem(token, 2, result));
    EXPECT_EQ(Gold(), before + 3 * each);
    // The second claim replaces the first one's result and merges its two tokens into a single
    // gold item.
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->Count(), 2 * each);
    EXPECT_EQ(Items::Source(*result[0])->type, ItemType::Gold);
    EXPECT_FALSE(Items::FindItemByID(token->Id())) << "claiming all held deletes the entry";

    // A claim worth no gold is refused and keeps the token.
    const auto worthless = Give(pouch, 1);
    // The held token takes its worth from this content record, so zeroing the record after the
    // token was given still makes the claim worthless.
    pouch->valueInt = 0;
    log.Clear();
    EXPECT_FALSE(Items::ClaimItem(worthless, 1, result));
    EXPECT_EQ(worthless->Count(), 1);
    EXPECT_EQ(Gold(), before + 3 * each);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);

    log.Clear();
    EXPECT_FALSE(Items::ClaimItem(Give(Loaded(ItemType::ItemToken), 1), 1, result));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Items::ClaimWrongTypeText, ItemType::ItemToken)});
}

TEST_F(ItemTokensTest, IdentifyingTakesTheTokenAndAddsTheRolledEquipment)
{
    const auto token = Give(Loaded(ItemType::EquipmentToken), 2);
    // Two tokens are held, so using one leaves their entry in place and the rolled equipment alone
    // raises the entry count. With a single token the removed entry would hide the added one.
    const size_t before = P().items().entries().size();
    ItemPtr result;
    ASSERT_TRUE(Items::IdentifyItem(token->Id(), result));
    ASSERT_TRUE(result);
    EXPECT_EQ(Items::Source(*result)->type, ItemType::Equipment);
    EXPECT_EQ(token->Count(), 1);
    EXPECT_EQ(P().items().entries().size(), before + 1);

    log.Clear();
    const auto other = Give(Loaded(ItemType::ItemToken), 1);
    EXPECT_FALSE(Items::IdentifyItem(other->Id(), result));
    // The result still held the equipment rolled above, so this shows that a refused call resets
    // it.
    EXPECT_FALSE(result);
    EXPECT_FALSE(Items::IdentifyItem("no-such-id", result));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{
                  Engine::Format(Items::IdentifyWrongTypeText, other->Id(), ItemType::ItemToken),
                  Engine::Format(Items::IdentifyNotFoundText, "no-such-id")}));
    EXPECT_EQ(other->Count(), 1);

    // A table that rolls nothing keeps the token.
    Loaded(ItemType::EquipmentToken)->dropEntity = std::make_shared<Data::DropEntity>();
    EXPECT_FALSE(Items::IdentifyItem(token->Id(), result));
    EXPECT_EQ(token->Count(), 1);
}

TEST_F(ItemTokensTest, ALevelUpNeedsTheGoldAndTheMaterialOfTheItemsTypeAndSpendsExactlyThem)
{
    const auto armor = Give(Loaded(ItemType::Equipment, EquipmentType::Armor), 1, 4, ItemRarity::Magic);
    const auto& balance = *Config()->Balance();
    int32_t goldCost = 0;
    int32_t materialCost = 0;
    // The cost is looked up by the level the item has now, 4, not by the level 5 it will reach.
    balance.GetEquipmentLevelUpgradeCost(EquipmentType::Armor, 4, goldCost, materialCost);
    // Zero costs would make the shortage checks below meaningless, so the test stops here if the
    // content has them.
    ASSERT_GT(goldCost, 0);
    ASSERT_GT(materialCost, 0);

    SetGold(goldCost + 1000);
    EXPECT_FALSE(Items::HasResourcesToLevelUp(*armor)) << "no armor material";
    // More than enough of the Gear material is given, so only its type can be the reason for the
    // refusal.
    Give(Loaded(ItemType::EquipmentMaterial, EquipmentType::Gear), materialCost + 5);
    EXPECT_FALSE(Items::HasResourcesToLevelUp(*armor)) << "a material of another type";
    // The surplus of 2 is what must remain after the upgrade, proving that exactly the cost is
    // taken.
    const auto material = Give(Loaded(ItemType::EquipmentMaterial, EquipmentType::Armor), materialCost + 2);
    SetGold(goldCost - 1);
    EXPECT_FALSE(Items::HasResourcesToLevelUp(*armor)) << "one gold short";
    log.Clear();
    Items::UpgradeItemLevel(armor->Id());
    EXPECT_EQ(armor->Level(), 4);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Items::LevelUpNoResourcesText, armor->Id())});

    SetGold(goldCost);
    EXPECT_TRUE(Items::HasResourcesToLevelUp(*armor));
    // Task counts are reset so that the single count expected below comes from this upgrade alone.
    ClearTasks();
    Items::UpgradeItemLevel(armor->Id());
    EXPECT_EQ(armor->Level(), 5);
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(material->Count(), 2);
    EXPECT_EQ(Counted(Ravik::PlayerTaskType::LevelUpEquipment), 1);
    // Calling back() on an empty vector is undefined, so the test must stop here when no event was
    // sent.
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, Ravik::Analytics::ItemLevelUpEvent);
    EXPECT_EQ(std::get<std::string>(analytics->events.back().parameters.at(0).value), armor->ItemID());

    // At the level cap nothing happens.
    const auto capped = Give(Loaded(ItemType::Equipment, EquipmentType::Armor), 1,
                             balance.equipmentItemMaxLevel, ItemRarity::Legendary);
    // Gold is compared again after the call, so a refusal at the cap that still charged would
    // show.
    SetGold(1000000);
    Items::UpgradeItemLevel(capped->Id());
    EXPECT_EQ(capped->Level(), balance.equipmentItemMaxLevel);
    EXPECT_EQ(Gold(), 1000000);
}
