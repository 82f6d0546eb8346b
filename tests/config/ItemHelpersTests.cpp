// The rarity ladder and the item, equipment, weapon and team classifications.

#include <gtest/gtest.h>

#include "config/Balance.h"
#include "config/BalanceStarLadder.h"
#include "config/EquipmentHelpers.h"
#include "config/InventoryCategoryHelper.h"
#include "config/ItemRarityHelper.h"
#include "config/ItemTypeHelper.h"
#include "config/MonsterElitnessHelper.h"
#include "config/enums/TeamMemberHelper.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"

using namespace Data;

namespace
{

// Builds a balance that holds just the given ladder rows, in the given order. The value curve runs
// from 10 at star 1 to 30 at star 3, so star 2 is worth the 20 that the cost checks expect.
Balance Ladder(std::initializer_list<std::pair<ItemRarity, int32_t>> rows)
{
    Balance balance;
    for (const auto& [rarity, stars] : rows)
    {
        Balance::ItemRarityResource row;
        row.rarity = rarity;
        row.starsCount = stars;
        row.valuePerStar.curve = Engine::Curve::Linear(1, 10, 3, 30);
        balance.itemRarityStarCost.push_back(row);
    }
    return balance;
}

// The star counts add up to 22 steps. Normal begins at position 0, Magic at 3, Rare at 7, Unique
// at 12 and Legendary at 17, and these offsets stand behind the positions used in the tests.
Balance StandardLadder()
{
    return Ladder({{ItemRarity::Normal, 3},
                   {ItemRarity::Magic, 4},
                   {ItemRarity::Rare, 5},
                   {ItemRarity::Unique, 5},
                   {ItemRarity::Legendary, 5}});
}

} // namespace

TEST(ItemRarityHelper, LadderPositionsAndTheirInverse)
{
    const Balance balance = StandardLadder();
    // A position is the star total of the lower rarities plus the stars within the rarity itself,
    // so Magic with 0 stars and a full Normal share position 3.
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Magic, 0, balance), 3);
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Normal, 3, balance), 3);
    // Stars outside the row's range are clamped and do not carry over into the next rarity: 7
    // Normal stars count as 3, and -2 count as 0.
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Normal, 7, balance), 3);
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Normal, -2, balance), 0);
    // Normal's 3, Magic's 4 and Rare's 5 lie below Unique, so 2 stars there give 3 + 4 + 5 + 2 =
    // 14.
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Unique, 2, balance), 14);
    EXPECT_EQ(ItemRarityHelper::IndexMax(balance), 22);
    // Any stands for the whole ladder here, although GetIndex refuses it as a rarity.
    EXPECT_EQ(ItemRarityHelper::SegmentsCount(ItemRarity::Any, balance), 22);

    // The jump flag settles the positions that two rarities share. Position 3 reads as Normal with
    // 3 stars without it and as Magic with 0 stars with it. At 22 there is no higher rarity to
    // jump to, so both settings answer Legendary with 5 stars.
    struct Case
    {
        int32_t index;
        bool jump;
        ItemRarity rarity;
        int32_t stars;
    };
    const Case cases[] = {
        {0, false, ItemRarity::Normal, 0},   {3, false, ItemRarity::Normal, 3},
        {3, true, ItemRarity::Magic, 0},     {4, true, ItemRarity::Magic, 1},
        {7, false, ItemRarity::Magic, 4},    {22, true, ItemRarity::Legendary, 5},
        {22, false, ItemRarity::Legendary, 5}, {21, true, ItemRarity::Legendary, 4},
    };
    for (const auto& c : cases)
    {
        ItemRarity rarity{};
        int32_t stars = 0;
        ItemRarityHelper::GetIndexRarityStars(c.index, rarity, stars, c.jump, balance);
        EXPECT_EQ(rarity, c.rarity) << c.index << " " << c.jump;
        EXPECT_EQ(stars, c.stars) << c.index << " " << c.jump;
        // Going back must give the same position whichever way a shared position was read, because
        // both readings have the same index.
        EXPECT_EQ(ItemRarityHelper::GetIndex(rarity, stars, balance), c.index);
    }
}

TEST(ItemRarityHelper, BadRaritiesAndPositionsLogAndAnswerNothing)
{
    const Balance balance = Ladder({{ItemRarity::Normal, 3}, {ItemRarity::Magic, 4}});
    Engine::LogCapture log;
    ItemRarity rarity = ItemRarity::Rare;
    int32_t stars = 9;
    // Position 23 is one past the top of the ladder. The outputs start as Rare and 9, so the
    // checks prove that a failed call overwrites them with Any and -1.
    ItemRarityHelper::GetIndexRarityStars(23, rarity, stars, true, StandardLadder());
    EXPECT_EQ(rarity, ItemRarity::Any);
    EXPECT_EQ(stars, -1);
    ItemRarityHelper::GetIndexRarityStars(-1, rarity, stars, false, balance);
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Any, 2, balance), -1);
    // Rare is a real rarity, but this ladder has only Normal and Magic, so the message differs
    // from the one for Any.
    EXPECT_EQ(ItemRarityHelper::GetIndex(ItemRarity::Rare, 1, balance), -1);
    EXPECT_EQ(ItemRarityHelper::GetNext(ItemRarity::Legendary), ItemRarity::Legendary);
    // The whole list is compared in order, so moving or adding a failing call above means changing
    // this list to match.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"ItemRarity.GetIndexRarityStars(23) bad index!",
                                        "ItemRarity.GetIndexRarityStars(-1) bad index!",
                                        "ItemRarityHelper.GetIndex(Any, 2) bad rarity!",
                                        "ItemRarityHelper.GetIndex(Rare, 1) rarity NOT found in balance!",
                                        "ItemRarity.GetNext(Legendary) out of bounds!"}));

    // A ladder row for a number that is no rarity is not part of the ladder.
    const Balance odd = Ladder({{ItemRarity::Normal, 3}, {static_cast<ItemRarity>(9), 2}});
    log.Clear();
    // The 5 stars are cut to the row's own count of 2 before the failure is logged, which is why
    // the message names 2.
    EXPECT_EQ(ItemRarityHelper::GetIndex(static_cast<ItemRarity>(9), 5, odd), -1);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"ItemRarityHelper.GetIndex(9, 2) error calculating index!"}));
}

TEST(ItemRarityHelper, OrderAndStarCosts)
{
    const Balance balance = StandardLadder();
    // Any is part of the list and comes first, which makes six entries for five rarities and lets
    // GetNext lead from Any to Normal.
    EXPECT_EQ(ItemRarityHelper::Rarity().front(), ItemRarity::Any);
    EXPECT_EQ(ItemRarityHelper::Rarity().size(), 6u);
    EXPECT_EQ(ItemRarityHelper::Max(ItemRarity::Normal), ItemRarity::Legendary);
    EXPECT_TRUE(ItemRarityHelper::IsMaxed(ItemRarity::Legendary));
    EXPECT_FALSE(ItemRarityHelper::IsMaxed(ItemRarity::Unique));
    EXPECT_EQ(ItemRarityHelper::GetNext(ItemRarity::Any), ItemRarity::Normal);
    EXPECT_EQ(ItemRarityHelper::GetNext(ItemRarity::Unique), ItemRarity::Legendary);
    EXPECT_EQ(ItemRarityHelper::StarsCount(ItemRarity::Magic, balance), 4);
    EXPECT_EQ(ItemRarityHelper::GetExperience(ItemRarity::Rare, 2, balance), 20);

    // The owned item's arithmetic on the balance's own rows.
    const BalanceStarLadder ladder(balance);
    EXPECT_EQ(ladder.StarsCount(ItemRarity::Unique), 5);
    EXPECT_FLOAT_EQ(ladder.StarCost(ItemRarity::Normal, 2), 20);
}

TEST(ItemTypeHelper, TypesClassifyAsTheirTableSays)
{
    // One row holds every answer the helper gives for a type. An order of -1 marks a type without
    // a place in the ordering, and it can go with a displayed type, as TreasureKeyC shows.
    struct Row
    {
        ItemType type;
        bool stackable, doubled, displayed;
        InventoryCategory category;
        int32_t order;
    };
    // The last row is a number outside the enum. It gets the same answers as Any except that it
    // does not stack, so the fallback for unknown types is not simply the one for Any.
    const Row rows[] = {
        {ItemType::Any, true, false, false, InventoryCategory::Uncategories, -1},
        {ItemType::Equipment, false, false, true, InventoryCategory::Equipment, 5},
        {ItemType::EquipmentMaterial, true, true, true, InventoryCategory::Materials, 2},
        {ItemType::RarityExperience, true, false, true, InventoryCategory::Materials, 3},
        {ItemType::Gold, true, true, false, InventoryCategory::Uncategories, 0},
        {ItemType::Gems, true, true, false, InventoryCategory::Uncategories, 1},
        {ItemType::LootBoxB, false, false, false, InventoryCategory::Uncategories, -1},
        {ItemType::TreasureKeyC, true, false, true, InventoryCategory::Misc, -1},
        {ItemType::GoldToken, true, true, true, InventoryCategory::Resources, -1},
        {ItemType::EquipmentToken, true, false, true, InventoryCategory::Equipment, 4},
        {ItemType::TokenTower03, true, false, false, InventoryCategory::Uncategories, -1},
        {static_cast<ItemType>(77), false, false, false, InventoryCategory::Uncategories, -1},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(static_cast<int>(r.type));
        EXPECT_EQ(ItemTypeHelper::Stackable(r.type), r.stackable);
        EXPECT_EQ(ItemTypeHelper::DoubleRewardable(r.type), r.doubled);
        EXPECT_EQ(ItemTypeHelper::InventoryDisplayable(r.type), r.displayed);
        EXPECT_EQ(ItemTypeHelper::Category(r.type), r.category);
        EXPECT_EQ(ItemTypeHelper::Order(r.type), r.order);
    }
    // The table samples the types and does not list them all, so a new type changes this count
    // without failing a row.
    EXPECT_EQ(ItemTypeHelper::Values().size(), 24u);

    Engine::LogCapture log;
    EXPECT_EQ(ItemTypeHelper::ToTimedChestType(ItemType::LootBoxC), Ravik::LootBoxType::TypeC);
    // A type that is no loot box still gets a usable answer, TypeA, and the mistake shows only in
    // the log. The treasure chest conversion does the same for a type that is no key.
    EXPECT_EQ(ItemTypeHelper::ToTimedChestType(ItemType::Gold), Ravik::LootBoxType::TypeA);
    EXPECT_EQ(ItemTypeHelper::ToTreasureChestType(ItemType::TreasureKeyB), Ravik::TreasureChestType::TypeB);
    EXPECT_EQ(ItemTypeHelper::ToTreasureChestType(ItemType::LootBoxA), Ravik::TreasureChestType::TypeA);
    // Exactly two errors are expected, which also proves that the two valid conversions log
    // nothing.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (std::vector<std::string>{"Unimplemented ToTimedChestType[Gold]",
                                                                             "Unimplemented ToTreasureChestType(LootBoxA)"}));
}

TEST(EquipmentHelpers, SlotsTypesAndWeaponClasses)
{
    EXPECT_EQ(EquipmentTypeHelper::Values().front(), EquipmentType::Any);
    // The comparison covers order as well as content, and None is not among the listed slots.
    EXPECT_EQ(EquipmentSlotHelper::Values(),
              (std::vector<EquipmentSlot>{EquipmentSlot::Weapon1, EquipmentSlot::Weapon2, EquipmentSlot::Armor,
                                          EquipmentSlot::Gear1, EquipmentSlot::Gear2, EquipmentSlot::Trinket}));
    EXPECT_EQ(EquipmentSlotHelper::EquipType(EquipmentSlot::Gear2), EquipmentType::Gear);
    EXPECT_EQ(EquipmentSlotHelper::EquipType(EquipmentSlot::None), EquipmentType::Any);
    Engine::LogCapture log;
    // A slot number outside the enum answers Any, as None does, so the log is what tells the
    // caller about the bad value.
    EXPECT_EQ(EquipmentSlotHelper::EquipType(static_cast<EquipmentSlot>(12)), EquipmentType::Any);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "EquipType(12) NOT implemented!"));

    EXPECT_EQ(WeaponClassHelper::lower(WeaponClass::Sword), "sword");
    EXPECT_EQ(WeaponClassHelper::WeaponClassFromLower("axe"), WeaponClass::Axe);
    // The lookup is case-sensitive: it takes the spelling that lower() produces, and a capital
    // letter makes the name unknown.
    EXPECT_EQ(WeaponClassHelper::WeaponClassFromLower("Axe"), WeaponClass::None);
    EXPECT_EQ(WeaponClassHelper::WeaponClassFromLower(""), WeaponClass::None);
}

TEST(TeamMemberHelper, FriendlinessIsSymmetricAndBreakablesSideWithMembers)
{
    using T = TeamMember;
    // Breakables are friendly to PlayerMembers and to Monsters but not to Player, so the answer
    // does not follow from a plain comparison of teams.
    EXPECT_TRUE(TeamMemberHelper::Friendly(T::Breakable, T::PlayerMembers));
    EXPECT_TRUE(TeamMemberHelper::Friendly(T::PlayerMembers, T::Breakable));
    EXPECT_FALSE(TeamMemberHelper::Friendly(T::Player, T::Breakable));
    EXPECT_FALSE(TeamMemberHelper::Friendly(T::Monsters, T::Player));
    EXPECT_TRUE(TeamMemberHelper::Friendly(T::Monsters, T::Breakable));
    // All 16 ordered pairs are tried, so a rule added for one order of arguments but not the other
    // fails here.
    const T all[] = {T::Player, T::Monsters, T::Breakable, T::PlayerMembers};
    for (T a : all)
    {
        EXPECT_TRUE(TeamMemberHelper::Friendly(a, a));
        for (T b : all)
            EXPECT_EQ(TeamMemberHelper::Friendly(a, b), TeamMemberHelper::Friendly(b, a));
    }
    // An unknown team number is treated as unfriendly.
    EXPECT_FALSE(TeamMemberHelper::Friendly(static_cast<T>(7), T::Player));
    EXPECT_TRUE(TeamMemberHelper::ShowDamage(T::PlayerMembers));
    EXPECT_FALSE(TeamMemberHelper::ShowHeal(T::Breakable));
    EXPECT_FALSE(MonsterElitnessHelper::DrawHUDHPBar(MonsterElitness::Minion));
    EXPECT_TRUE(MonsterElitnessHelper::DrawHUDHPBar(MonsterElitness::SuperUnique));
}

TEST(InventoryCategoryHelper, NamesAreLocalisedKeys)
{
    EXPECT_EQ(InventoryCategoryHelper::Values().size(), 5u);
    // The prefix shows which names went through the lookup. The handler is shared beyond this
    // test, so it has to be taken out again at the end.
    Kelvo::TextLookup::SetHandler([](std::string_view key) { return "T:" + std::string(key); });
    EXPECT_EQ(InventoryCategoryHelper::DisplayName(InventoryCategory::Materials), "T:icategory_materials");
    EXPECT_EQ(InventoryCategoryHelper::DisplayName(InventoryCategory::Uncategories), "T:Not Displayable");
    // The fallback title is passed through the lookup like any other key, hence the prefix in
    // front of it.
    EXPECT_EQ(InventoryCategoryHelper::DisplayName(static_cast<InventoryCategory>(4)), "T: - Unimplemented Title - ");
    Kelvo::TextLookup::SetHandler(nullptr);
}
