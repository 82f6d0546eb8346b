// The merge on the sample content: selections and their preview, the
// completion with its give-back, and the refusals that change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "config/Balance.h"
#include "config/BalanceStarLadder.h"
#include "config/OwnedItemRules.h"
#include "progress/SampleProgressFixture.h"

using namespace ProgressTest;
using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;
using Items = Ravik::Progress::Items;
using Transaction = Ravik::Progress::Items::RarityUpgradeTransaction;

namespace
{

// Reads the balance and puts gold and essence in place for the merge tests. What it gives goes
// through the inventory, so the returned records are the ones a transaction can find and take
// from.
struct RarityUpgradeTest : SampleProgressFixture
{
    const Data::Balance& balance() const { return *Config()->Balance(); }
    static int32_t Gold() { return P().general()._Gold(); }
    // Gold is moved by a difference, so a lower target becomes a negative add: from 500 to 60 this
    // adds -440.
    static void SetGold(int32_t value) { P().general()._AddGold(value - Gold()); }
    ItemPtr Essence(int32_t count) { return Give(Loaded(ItemType::RarityExperience), count); }
};

} // namespace

TEST_F(RarityUpgradeTest, SelectionsSumTheirExperienceAndRemovingAUnitRestoresThePreview)
{
    const auto target = Give(Loaded(ItemType::Equipment, EquipmentType::Weapon1), 1, 1, ItemRarity::Normal);
    const auto essence = Essence(3);
    // The experience of one unit is read from the content record, so the sums below follow the
    // sample data instead of a number fixed here.
    const int32_t value = Items::Source(*essence)->valueInt;
    Transaction merge;
    merge.TransactionStart(target);
    // The preview is read after the start and before the first selection. These values are what
    // removing the last unit has to bring back.
    const auto rarity = merge.RarityTarget();
    const float stars = merge.StarsTarget();
    const int32_t experience = merge.ExperienceTarget();
    ASSERT_TRUE(merge.ItemAdd(*essence));
    ASSERT_TRUE(merge.ItemAdd(*essence));
    EXPECT_EQ(merge.GetSelectionCountForItemId(essence->Id()), 2);
    EXPECT_EQ(merge.ExperienceToAdd(), 2 * value);
    // The cost is rounded down once, over the sum of the selected experience. At a rate of 0.25
    // and 5 experience a unit, two units cost floor(2.5) = 2, while rounding each unit would also
    // lose its half.
    EXPECT_EQ(merge.GoldToSpendTarget(),
              static_cast<int32_t>(std::floor(balance().rarityExpToGoldCostRate * 2 * value)));
    EXPECT_GT(merge.RarityTarget(), rarity);

    ASSERT_TRUE(merge.ItemRemove(*essence));
    ASSERT_TRUE(merge.ItemRemove(*essence));
    EXPECT_FALSE(merge.HasSelections());
    EXPECT_EQ(merge.ExperienceToAdd(), 0);
    EXPECT_EQ(merge.GoldToSpendTarget(), 0);
    EXPECT_EQ(merge.RarityTarget(), rarity);
    EXPECT_FLOAT_EQ(merge.StarsTarget(), stars);
    EXPECT_EQ(merge.ExperienceTarget(), experience);
    log.Clear();
    // With nothing left to remove the call returns false and logs one error naming the record's
    // id. The log is cleared first because the whole list of errors is compared.
    EXPECT_FALSE(merge.ItemRemove(*essence));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Transaction::NotSelectedText, essence->Id())});
}

TEST_F(RarityUpgradeTest, ATargetWithEveryStarOfTheTopRarityRefusesEveryUnit)
{
    // The star count comes from the ladder built on the same balance, so the target stands exactly
    // at the top whatever the content sets.
    const int32_t stars = Data::BalanceStarLadder(balance()).StarsCount(ItemRarity::Legendary);
    const auto target =
        Give(Loaded(ItemType::Equipment, EquipmentType::Armor), 1, 1, ItemRarity::Legendary, stars);
    const auto essence = Essence(1);
    const auto sword = Give(Loaded(ItemType::Equipment, EquipmentType::Weapon1), 1, 1, ItemRarity::Normal);
    Transaction merge;
    merge.TransactionStart(target);
    log.Clear();
    // Essence and equipment are both refused, and each refusal is logged as a message for the
    // player's situation, not as an error.
    EXPECT_FALSE(merge.ItemAdd(*essence));
    EXPECT_FALSE(merge.ItemAdd(*sword));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message),
              (std::vector<std::string>{Transaction::MaxStarsText, Transaction::MaxStarsText}));
    EXPECT_FALSE(merge.HasSelections());
}

TEST_F(RarityUpgradeTest, ACompletedMergeGivesBackTheLevelsCostAndStoresTheTargetsRarity)
{
    const auto target = Give(Loaded(ItemType::Equipment, EquipmentType::Weapon1), 1, 1, ItemRarity::Normal);
    // Two levelled armors: their materials come back as one record.
    const auto armorA = Give(Loaded(ItemType::Equipment, EquipmentType::Armor), 1, 5, ItemRarity::Normal);
    // The second armor has another level than the first but the same content item, so a sum that
    // counted one of them twice would show.
    const auto armorB = Give(Loaded(ItemType::Equipment, EquipmentType::Armor), 1, 3, ItemRarity::Normal);
    const auto essence = Essence(2);
    // The expected give-back is worked out for each armor from the level rules before the merge,
    // while both records still exist.
    int32_t goldA = 0, materialsA = 0, goldB = 0, materialsB = 0;
    Data::OwnedItemRules::GetLevelResourcesContained(*armorA, *Items::Source(*armorA), balance(), goldA,
                                                     materialsA);
    Data::OwnedItemRules::GetLevelResourcesContained(*armorB, *Items::Source(*armorB), balance(), goldB,
                                                     materialsB);
    // Both sums must be above zero, otherwise the two records expected in the give-back, gold and
    // materials, could not both be checked.
    ASSERT_GT(goldA + goldB, 0);
    ASSERT_GT(materialsA + materialsB, 0);

    Transaction merge;
    merge.TransactionStart(target);
    // One unit of each record is selected. The essence was given as a stack of two, so one must
    // remain after the merge.
    for (const ItemPtr& unit : {armorA, armorB, essence})
        ASSERT_TRUE(merge.ItemAdd(*unit));
    // The preview must be copied now: completion drops the selections it is computed from, and the
    // finished item is compared with these values.
    const auto rarity = merge.RarityTarget();
    const float stars = merge.StarsTarget();
    const int32_t experience = merge.ExperienceTarget();
    const int32_t cost = merge.GoldToSpendTarget();
    ASSERT_GT(cost, 0);
    // The gold can be set only once the selections have fixed the cost. With a cost of 200 and 30
    // gold given back, the balance goes 210 - 200 + 30 = 40, which is the 10 left over plus the
    // give-back.
    SetGold(cost + 10);
    const size_t tasksBefore = analytics->events.size();

    std::vector<ItemPtr> back;
    merge.TransactionComplete(back);
    // The streamed front() is evaluated only when the check fails, which means the list has an
    // entry; it is not called on an empty list.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();
    // Gold comes first and materials second. The size is asserted because the lines below index
    // into the list.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Items::Source(*back[0])->type, ItemType::Gold);
    EXPECT_EQ(back[0]->Count(), goldA + goldB);
    EXPECT_EQ(Items::Source(*back[1])->equipmentType, EquipmentType::Armor);
    EXPECT_EQ(back[1]->Count(), materialsA + materialsB);
    EXPECT_EQ(Gold(), 10 + goldA + goldB);
    EXPECT_EQ(Items::GetEquipmentUpgradeMaterialCount(EquipmentType::Armor), materialsA + materialsB);
    EXPECT_FALSE(Items::FindItemByID(armorA->Id()));
    EXPECT_FALSE(Items::FindItemByID(armorB->Id()));
    EXPECT_EQ(essence->Count(), 1);
    EXPECT_EQ(target->Rarity(), rarity);
    // The preview counts stars as a float and the item stores whole ones, so a preview of 2.6 is
    // stored as 2.
    EXPECT_EQ(target->Stars(), static_cast<int32_t>(stars));
    EXPECT_EQ(target->StarExp(), experience);
    EXPECT_FALSE(merge.HasSelections());
    EXPECT_FALSE(merge.Started());
    ASSERT_GT(analytics->events.size(), tasksBefore);
    EXPECT_EQ(analytics->events.back().name, Ravik::Analytics::ItemRarityUpEvent);
    // The event's first parameter is the content id of the target, not the id of its inventory
    // record.
    EXPECT_EQ(std::get<std::string>(analytics->events.back().parameters.at(0).value), target->ItemID());
}

TEST_F(RarityUpgradeTest, TooLittleGoldOrASelectionTheInventoryCannotGiveChangesNothing)
{
    const auto target = Give(Loaded(ItemType::Equipment, EquipmentType::Weapon1), 1, 1, ItemRarity::Normal);
    const auto shield = Give(Loaded(ItemType::Equipment, EquipmentType::Armor), 1, 2, ItemRarity::Normal);
    const auto essence = Essence(1);
    // One refusal. The select step runs on a started transaction and the before step runs after
    // it, so a case can change the inventory under an existing selection. A negative gold stands
    // for one less than the cost.
    struct Case
    {
        std::string name;
        std::function<void(Transaction&)> select;
        std::function<void()> before;
        int32_t gold;
    };
    const Case cases[] = {
        {"too little gold", [&](Transaction& m) { m.ItemAdd(*essence); }, [] {}, -1},
        {"more units than held",
         [&](Transaction& m)
         {
             // The stack holds one unit, yet the second selection is not what the case relies on:
             // the refusal is expected at completion.
             m.ItemAdd(*essence);
             m.ItemAdd(*essence);
         },
         [] {}, 1000000},
        {"an equipped unit", [&](Transaction& m) { m.ItemAdd(*shield); },
         [&]
         {
             bool equiped = false;
             // The shield is equipped after it was selected, so completion has to look at its
             // state again. It stays equipped for the later cases, which do not select it.
             ASSERT_TRUE(Items::SetItemInSlot(Data::EquipmentSlot::Armor, shield->Id(), equiped));
         },
         1000000},
        {"the target itself", [&](Transaction& m) { m.ItemAdd(*target); }, [] {}, 1000000},
        {"a unit no longer held",
         [&](Transaction& m) { m.ItemAdd(*Reward(Loaded(ItemType::RarityExperience), 1)); }, [] {}, 1000000},
    };
    for (const Case& c : cases)
    {
        Transaction merge;
        merge.TransactionStart(target);
        c.select(merge);
        c.before();
        // Without a selection the completion could refuse for another reason, and the case would
        // prove nothing.
        ASSERT_TRUE(merge.HasSelections()) << c.name;
        // For a cost of 120 this leaves 119 gold, the closest amount that must still be refused.
        const int32_t gold = c.gold < 0 ? merge.GoldToSpendTarget() - 1 : c.gold;
        SetGold(gold);
        log.Clear();
        // The list starts with a null entry to show that a refused completion empties what the
        // caller passed in.
        std::vector<ItemPtr> back{nullptr};
        merge.TransactionComplete(back);
        EXPECT_TRUE(back.empty()) << c.name;
        const auto errors = log.Texts(Engine::LogLevel::Error);
        ASSERT_FALSE(errors.empty()) << c.name;
        if (c.gold < 0)
        {
            // Only the last error is compared here, as the gold check may be preceded by other
            // entries; the remaining cases expect exactly one.
            EXPECT_EQ(errors.back(),
                      Engine::Format(Transaction::NotEnoughGoldText, merge.GoldToSpendTarget(), gold));
        }
        else
        {
            EXPECT_EQ(errors.size(), 1u) << c.name << ": refused before any gold moves";
        }
        // The cases share the target, the essence and the shield, so a refusal that changed one of
        // them would also spoil the cases after it.
        EXPECT_EQ(Gold(), gold) << c.name;
        EXPECT_EQ(target->Rarity(), ItemRarity::Normal) << c.name;
        EXPECT_EQ(target->StarExp(), 0) << c.name;
        EXPECT_EQ(essence->Count(), 1) << c.name;
        EXPECT_TRUE(Items::FindItemByID(shield->Id())) << c.name;
        EXPECT_TRUE(merge.HasSelections()) << "the selections stay until the next start";
    }
    log.Clear();
    // A transaction that was never started refuses with its own error, before selections or gold
    // matter.
    Transaction closed;
    std::vector<ItemPtr> back;
    closed.TransactionComplete(back);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{Transaction::NotStartedText});
}
