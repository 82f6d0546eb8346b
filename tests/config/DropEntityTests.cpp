// Drop tables rolled with scripted random words, so every draw is chosen.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/battle/Skill.h"
#include "config/fakes/FakeServices.h"
#include "platform/Log.h"
#include "foundation/json/Serializer.h"
#include "platform/Random.h"
#include "platform/Text.h"

using Data::Configuration;
using Data::DropEntity;
using Data::DropMode;
using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;

namespace
{

// The word whose uniform [0, 1] draw is exactly `value` as a float.
uint32_t WordForValue(float value)
{
    // A float keeps 24 significant bits, so many neighbouring words round to the same value and
    // the plain product may land beside the wanted one. Just below 1, floats lie 2^-24 apart,
    // about 256 words, so a window of 4096 words either way is wide enough. The search runs
    // upwards and returns the lowest matching word in it.
    const double guess = std::floor(double(value) * 4294967295.0);
    for (int64_t d = -4096; d <= 4096; ++d)
    {
        const double w = guess + double(d);
        // Near 0 and 1 the window reaches past the 32-bit range, and such candidates would wrap in
        // the cast.
        if (w < 0 || w > 4294967295.0)
            continue;
        if (static_cast<float>(w / 4294967295.0) == value)
            return static_cast<uint32_t>(w);
    }
    // A fatal assertion needs a void function, so the failure is recorded here and the test
    // carries on with word 0.
    ADD_FAILURE() << "no word for " << value;
    return 0;
}

// The word that makes an integer draw over a span of `span` values give offset `k`.
uint32_t WordForIndex(int64_t k, int64_t span)
{
    // This is k * 2^32 / span rounded up, the smallest word for which word * span / 2^32 truncates
    // to k. For k = 3 and span = 5 it is 2576980378, and that times 5 is just over 3 * 2^32. k
    // must stay below span: k equal to span gives 2^32, which the cast turns into 0.
    return static_cast<uint32_t>(((k << 32) + span - 1) / span);
}

std::shared_ptr<Data::Item> MakeItem(const char* id, ItemType type, EquipmentType equipment = EquipmentType::Any)
{
    auto item = std::make_shared<Data::Item>();
    item->id = id;
    item->type = type;
    item->equipmentType = equipment;
    return item;
}

DropEntity::ChanceItem Specific(std::shared_ptr<Data::Item> item, float chance, int32_t min = 1, int32_t max = 1)
{
    DropEntity::ChanceItem row;
    row.mode = DropMode::SpecificItem;
    row.item = std::move(item);
    row.dropChance = chance;
    row.itemRarity = ItemRarity::Normal; // no rarity draw unless a test asks for one
    row.dropAmmountMin = min;
    row.dropAmmountMax = max;
    return row;
}

DropEntity::ChanceItem Wild(ItemType type, float chance, EquipmentType equipment = EquipmentType::Any,
                            ItemRarity rarity = ItemRarity::Any, int32_t min = 1, int32_t max = 1)
{
    DropEntity::ChanceItem row;
    row.mode = DropMode::WildCard;
    row.itemType = type;
    row.equipmentType = equipment;
    row.itemRarity = rarity;
    row.dropChance = chance;
    row.dropAmmountMin = min;
    row.dropAmmountMax = max;
    return row;
}

DropEntity::ChanceItem Nested(std::shared_ptr<DropEntity> table, float chance)
{
    DropEntity::ChanceItem row;
    row.mode = DropMode::DropEntity;
    row.entity = std::move(table);
    row.dropChance = chance;
    return row;
}

std::shared_ptr<DropEntity> Table(std::vector<DropEntity::ChanceItem> rows, const char* name = "table")
{
    auto table = std::make_shared<DropEntity>();
    // Error messages quote this name, as in DropEntity[chest], so tests that compare messages pass
    // their own.
    table->SetObjectName(name);
    table->items = std::move(rows);
    return table;
}

class DropEntityTest : public ::testing::Test
{
protected:
    // The random source is global, so a scripted one left in place would feed its words to
    // whichever test runs next.
    void TearDown() override { Engine::Random::ResetSource(); }

    // The next draws of the global generator, in order.
    std::shared_ptr<Engine::SequenceSource> Words(std::vector<uint32_t> words)
    {
        // The generator and the test share the source, which lets a test read Draws() after the
        // roll. A new call replaces the source, so words left over from one case don't reach the
        // next.
        auto source = std::make_shared<Engine::SequenceSource>(std::move(words));
        Engine::Random::SetSource(source);
        return source;
    }

    // Wild-card rows pick from this list in the order of insertion, so the order of these calls
    // decides which index means which item. Entries with droppable set to false stay in the list
    // but are passed over.
    void AddToCatalogue(std::shared_ptr<Data::Item> item, bool droppable = true)
    {
        Configuration::Items::ItemRef entry;
        entry.item = std::move(item);
        entry.droppable = droppable;
        configuration.items.usedItemRefs.push_back(entry);
    }

    // GoogleTest builds a new fixture object for each test, so the catalogue, the fake progress
    // and the captured log start fresh.
    Configuration configuration;
    Ravik::Testing::ScopedProgressServices progress;
    Engine::LogCapture log;
    std::shared_ptr<Data::Item> gold = MakeItem("gold", ItemType::Gold);
    std::shared_ptr<Data::Item> gems = MakeItem("gems", ItemType::Gems);
    std::shared_ptr<Data::Item> sword = MakeItem("sword", ItemType::Equipment, EquipmentType::Weapon1);
};

} // namespace

TEST_F(DropEntityTest, RowsAreChosenByCumulativeChanceWithTheLastUpperBoundIncluded)
{
    const auto table = Table({Specific(gems, 0.2f), Specific(gold, 0.3f)});
    const float second = 0.2f + 0.3f;
    struct Case
    {
        float amplifier;
        float roll;
        const char* expected; // null: no drop
    };
    // The amplifier multiplies the chances before they are added up. At 2 the bounds move to 0.4
    // and 1.0, so 0.39 is still gems, 0.4 is gold, and the highest possible roll also hits. The
    // nextafter case is the smallest float above the last bound.
    const Case cases[] = {
        {1, 0.0f, "gems"},
        {1, 0.19f, "gems"},
        {1, 0.2f, "gold"},
        {1, second, "gold"},
        {1, std::nextafter(second, 1.0f), nullptr},
        {1, 1.0f, nullptr},
        {2, 0.39f, "gems"},
        {2, 0.4f, "gold"},
        {2, 1.0f, "gold"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Engine::Format("amplifier {0}, roll {1}", c.amplifier, c.roll));
        Words({WordForValue(c.roll)});
        const auto drop = table->Evaluate(configuration, 0, 0, c.amplifier);
        if (c.expected)
        {
            ASSERT_NE(drop, nullptr);
            EXPECT_EQ(drop->ItemID(), c.expected);
        }
        else
        {
            EXPECT_EQ(drop, nullptr);
        }
    }
    // Missing every row is a normal result, so it leaves no message.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DropEntityTest, MagicFindScalesEquipmentRowsButNeverLowersNestedTables)
{
    // A nested table gains from magic find when its contents are equipment alone. This one
    // qualifies, while the table holding gems doesn't.
    const auto equipmentOnly = Table({Specific(sword, 1)}, "inner");
    const auto mixed = Table({Specific(gems, 1)}, "mixed");
    struct Case
    {
        DropEntity::ChanceItem row;
        float magicFind;
        float chance; // the row's effective chance
    };
    // Magic find multiplies the chance by 1 + magicFind: 0.5 becomes 0.75 at 0.5 and 0.25 at -0.5.
    // For the nested equipment table a negative value is ignored and the chance stays 0.5. Gems
    // keep 0.5 either way.
    const Case cases[] = {
        {Specific(sword, 0.5f), 0.5f, 0.75f},
        {Specific(sword, 0.5f), -0.5f, 0.25f},
        {Wild(ItemType::Equipment, 0.5f, EquipmentType::Weapon1), 0.5f, 0.75f},
        {Specific(gems, 0.5f), 0.5f, 0.5f},
        {Nested(equipmentOnly, 0.5f), 0.5f, 0.75f},
        {Nested(equipmentOnly, 0.5f), -0.5f, 0.5f},
        {Nested(mixed, 0.5f), 0.5f, 0.5f},
    };
    // The wild-card case needs a matching weapon in the catalogue, or its inside roll would come
    // back null for want of a source.
    AddToCatalogue(sword);
    for (const auto& c : cases)
    {
        const auto table = Table({c.row});
        SCOPED_TRACE(Engine::Format("mode {0}, magic find {1}", c.row.mode, c.magicFind));
        // Rolls 0.01 to either side bracket the effective chance. For 0.75, a roll of 0.74 must
        // drop and 0.76 must not.
        const float inside = c.chance - 0.01f;
        const float outside = c.chance + 0.01f;
        // The roll, then whatever the row draws next (nested roll, wild-card draws).
        Words({WordForValue(inside), 0, 0, 0, 0});
        EXPECT_NE(table->Evaluate(configuration, c.magicFind, 0, 1), nullptr);
        Words({WordForValue(outside), 0, 0, 0, 0});
        EXPECT_EQ(table->Evaluate(configuration, c.magicFind, 0, 1), nullptr);
    }
}

TEST_F(DropEntityTest, SpecificItemDrawsRarityCountThenLevel)
{
    auto row = Specific(gems, 1, 5, 9);
    row.itemRarity = ItemRarity::Any;
    row.levelMin = 2;
    row.levelMax = 4;
    // The words are used in order: the roll, rarity offset 3 of 5, count offset 2 of the five
    // values 5 to 9, which gives 7, and level offset 1 of the three values 2 to 4, which gives 3.
    const auto source = Words({0, WordForIndex(3, 5), WordForIndex(2, 5), WordForIndex(1, 3)});
    const auto drop = Table({row})->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(drop, nullptr);
    // The number of draws matters as much as the values, because an added or skipped draw would
    // shift the later ones and change what a seed replays.
    EXPECT_EQ(source->Draws(), 4u);
    EXPECT_EQ(drop->ItemID(), "gems");
    EXPECT_EQ(drop->Count(), 7);
    EXPECT_EQ(drop->Level(), 3);
    EXPECT_EQ(drop->Rarity(), ItemRarity::Any); // only equipment keeps the drawn rarity
    // Id() belongs to this dropped instance and has the length of a GUID's text, while ItemID()
    // names the definition.
    EXPECT_EQ(drop->Id().size(), 36u);

    // Equipment is single whatever the range: no count draw.
    row.item = sword;
    const auto equipmentSource = Words({0, WordForIndex(3, 5), WordForIndex(1, 3)});
    const auto equipment = Table({row})->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(equipmentSource->Draws(), 3u);
    EXPECT_EQ(equipment->Count(), 1);
    // Offset 3 is counted from the first rarity after Any, so it lands on rarity value 4, Unique.
    EXPECT_EQ(equipment->Rarity(), ItemRarity::Unique);
    EXPECT_EQ(equipment->Level(), 3);
    // The text holds the definition's id but not the instance's Id().
    EXPECT_EQ(Kelvo::JSON::Serializer::Serialize(*equipment)->ToString(),
              R"({"itemID":"sword","count":1,"level":3,"rarity":4})");
}

TEST_F(DropEntityTest, GoldDropBonusScalesGoldAndATruncatedZeroDropsNothing)
{
    const auto table = Table({Specific(gold, 1, 10, 10)});
    Words({0});
    const auto more = table->Evaluate(configuration, 0, 0.25f, 1);
    ASSERT_NE(more, nullptr);
    // 10 * 1.25 is 12.5, truncated to 12.
    EXPECT_EQ(more->Count(), 12);
    Words({0});
    // 10 * 0.05 is 0.5, which truncates to 0. The result is then null instead of an item with
    // count 0.
    EXPECT_EQ(table->Evaluate(configuration, 0, -0.95f, 1), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DropEntityTest, NestedTablesRollWithAmplifierOne)
{
    const auto inner = Table({Specific(gems, 0.2f)}, "inner");
    const auto outer = Table({Nested(inner, 0.1f)}, "outer");
    // Outer roll 0.25 < 0.1 x 3; inner roll 0.5 would hit 0.2 x 3 but not 0.2.
    Words({WordForValue(0.25f), WordForValue(0.5f)});
    EXPECT_EQ(outer->Evaluate(configuration, 0, 0, 3), nullptr);
    // The outer roll is the same as before, and the inner roll of 0.1 now falls under the plain
    // chance of 0.2.
    Words({WordForValue(0.25f), WordForValue(0.1f)});
    const auto drop = outer->Evaluate(configuration, 0, 0, 3);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->ItemID(), "gems");
}

TEST_F(DropEntityTest, UnsetRowsLogAndDropNothing)
{
    // Chance 1 with roll 0 is sure to select the row, so a null result can't come from a missed
    // roll.
    DropEntity::ChanceItem noItem = Specific(nullptr, 1);
    Words({0});
    EXPECT_EQ(Table({noItem}, "chest")->Evaluate(configuration, 0, 0, 1), nullptr);
    // The vectors are compared whole, so both the number and the order of the messages count: the
    // row's own complaint first, then the one that names the table.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Item NOT set!", "DropEntity[chest].Evaluate() item NOT set!"}));

    log.Clear();
    Words({0});
    EXPECT_EQ(Table({Nested(nullptr, 1)}, "chest")->Evaluate(configuration, 0, 0, 1), nullptr);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Entity NOT set!", "DropEntity[chest].Evaluate() entity NOT set!"}));

    // Clearing the log keeps the earlier errors out of the last check. A table with no rows,
    // unlike an unset row, is not an error.
    log.Clear();
    Words({0});
    EXPECT_EQ(Table({})->Evaluate(configuration, 0, 0, 1), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DropEntityTest, TableNestedInItselfIsRefused)
{
    // The table is created empty because its row needs the shared pointer to that same table.
    const auto table = Table({}, "loop");
    table->items.push_back(Nested(table, 1));
    Words({0});
    // Magic find above zero also makes the table ask whether its nested table drops just
    // equipment. On a loop that question would recurse without end, as the roll itself would, so
    // this call covers both.
    EXPECT_EQ(table->Evaluate(configuration, 0.5f, 0, 1), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DropEntity[loop].Evaluate() table nested in itself!"));
    table->items.clear(); // break the ownership cycle
}

TEST_F(DropEntityTest, WildCardPicksADroppableItemOfTheKind)
{
    const auto armor = MakeItem("armor", ItemType::Equipment, EquipmentType::Armor);
    const auto armor2 = MakeItem("armor2", ItemType::Equipment, EquipmentType::Armor);
    AddToCatalogue(sword);
    AddToCatalogue(MakeItem("hidden-armor", ItemType::Equipment, EquipmentType::Armor), false);
    AddToCatalogue(armor);
    AddToCatalogue(gold);
    AddToCatalogue(armor2);
    // Equipment types after Any: Armor, Gear, Trinket, Weapon1, Weapon2.
    const auto source = Words({0, WordForIndex(0, 5), WordForIndex(2, 5), 0, WordForIndex(1, 2)});
    const auto drop = Table({Wild(ItemType::Equipment, 1, EquipmentType::Any, ItemRarity::Any, 4, 4)})
                          ->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(drop, nullptr);
    // The count takes a draw here although equipment comes out single, unlike in a SpecificItem
    // row. None of the five draws is for a level.
    EXPECT_EQ(source->Draws(), 5u);
    EXPECT_EQ(drop->ItemID(), "armor2");
    EXPECT_EQ(drop->Rarity(), ItemRarity::Rare);
    EXPECT_EQ(drop->Count(), 1);
    EXPECT_EQ(drop->Level(), 1);

    Words({0, 0});
    // Gold pays no heed to the row's equipment type and rarity: an Armor, Magic row still finds
    // it, and the drop carries rarity Any. The bonus applies to wild cards too, so 8 * 1.5 is 12.
    const auto coins = Table({Wild(ItemType::Gold, 1, EquipmentType::Armor, ItemRarity::Magic, 8, 8)})
                           ->Evaluate(configuration, 0, 0.5f, 1);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->ItemID(), "gold");
    EXPECT_EQ(coins->Count(), 12);
    EXPECT_EQ(coins->Rarity(), ItemRarity::Any);
}

TEST_F(DropEntityTest, WildCardWithoutSourceNamesTheRow)
{
    AddToCatalogue(MakeItem("key-c1", ItemType::TreasureKeyC));
    AddToCatalogue(MakeItem("key-c2", ItemType::TreasureKeyC));
    AddToCatalogue(MakeItem("key-c3", ItemType::TreasureKeyC), false);
    Words({0});
    EXPECT_EQ(Table({Wild(ItemType::TreasureKeyC, 1, EquipmentType::Armor, ItemRarity::Rare, 3, 3)})
                  ->Evaluate(configuration, 0, 0, 1),
              nullptr);
    // The two droppable keys log one line each, while the third is passed over before its type is
    // looked at. The summary then describes the row that found nothing, with its drawn count of 3.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Unimplemented item type[TreasureKeyC]!", "Unimplemented item type[TreasureKeyC]!",
                                        "No drop source found! ItemType[TreasureKeyC],EquipmentType[Armor],"
                                        "Rarity[Rare],Count[3]"}));
}

TEST_F(DropEntityTest, WildCardOfAnyKindPicksAmongEveryDroppableItem)
{
    // In a row of any kind this key is left out silently, whereas a row that asks for its type by
    // name logs an error.
    AddToCatalogue(MakeItem("key-c", ItemType::TreasureKeyC)); // no wild card gives it
    AddToCatalogue(gems);
    AddToCatalogue(sword);
    AddToCatalogue(MakeItem("armor", ItemType::Equipment, EquipmentType::Armor)); // not the drawn type
    AddToCatalogue(gold);
    // Roll, equipment type Weapon1, rarity Legendary, count 5, then the pick among gems, sword, gold.
    const auto row = Wild(ItemType::Any, 1, EquipmentType::Any, ItemRarity::Any, 5, 5);
    // The drawn type Weapon1 rules out the armor, so index 1 of gems, sword, gold is the sword. It
    // keeps the Legendary rarity and reduces the count of 5 to 1.
    Words({0, WordForIndex(3, 5), WordForIndex(4, 5), 0, WordForIndex(1, 3)});
    const auto drop = Table({row})->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->ItemID(), "sword");
    EXPECT_EQ(drop->Rarity(), ItemRarity::Legendary);
    EXPECT_EQ(drop->Count(), 1);

    // The draws are the same except for the pick. Index 0 is gems, which keep the count of 5 and
    // discard the drawn rarity.
    Words({0, WordForIndex(3, 5), WordForIndex(4, 5), 0, WordForIndex(0, 3)});
    const auto stack = Table({row})->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->ItemID(), "gems");
    EXPECT_EQ(stack->Count(), 5);
    EXPECT_EQ(stack->Rarity(), ItemRarity::Any);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DropEntityTest, HiddenGoldTokensArriveAsGold)
{
    const auto token = MakeItem("token", ItemType::GoldTokenHidden);
    progress->goldTokenSeconds["token"] = 120;
    Words({0});
    const auto drop = Table({Specific(token, 1, 2, 2)})->Evaluate(configuration, 0, 0.5f, 1);
    // The bonus of 0.5 is handed to the progress service as the factor 1.5, and the item that the
    // service returns replaces the token.
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"ConvertGoldTokenToGoldItem(token, 1.5)"}));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->ItemID(), "gold");
}

TEST_F(DropEntityTest, ASeedReplaysTheSameDrops)
{
    AddToCatalogue(sword);
    AddToCatalogue(MakeItem("armor", ItemType::Equipment, EquipmentType::Armor));
    AddToCatalogue(gold);
    // With magic find at 0.2 the first chance becomes 0.36, so the rows cover 0.86 of the range
    // and about one roll in seven drops nothing.
    const auto table = Table({Wild(ItemType::Equipment, 0.3f), Specific(gold, 0.3f, 1, 50), Wild(ItemType::Gold, 0.2f, EquipmentType::Any, ItemRarity::Any, 3, 9)});
    auto run = [&] {
        // Seeding inside the lambda puts both runs at the same starting state. Without it the
        // second run would continue where the first stopped.
        Engine::Random::InitState(42);
        std::string out;
        for (int i = 0; i < 200; ++i)
            if (const auto drop = table->Evaluate(configuration, 0.2f, 0, 1))
                out += Engine::Format("{0}:{1}:{2}:{3};", drop->ItemID(), drop->Count(), drop->Rarity(), drop->Level());
            else
                out += "-;";
        return out;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
    // These two checks make sure that the replayed text holds real drops as well as misses, so the
    // comparison isn't between two trivial strings.
    EXPECT_NE(first.find("gold:"), std::string::npos);
    EXPECT_NE(first.find("-;"), std::string::npos);
}

TEST_F(DropEntityTest, SkillMaterialsDropOnlyForSkillsThePlayerCanStillLevel)
{
    auto meteor = std::make_shared<Data::Skill>();
    auto blizzard = std::make_shared<Data::Skill>();
    // The catalogue item points to a skill object, while progress is kept by string id. These
    // entries link the two.
    for (const auto& [id, skill] : {std::pair{"meteor", meteor}, std::pair{"blizzard", blizzard}})
    {
        Configuration::Skills::Skill entry;
        entry.id = id;
        entry.skill = skill;
        configuration.skills.skills.push_back(entry);
    }
    auto meteorCard = MakeItem("meteor-card", ItemType::SkillMaterial);
    meteorCard->skill = meteor;
    auto blizzardCard = MakeItem("blizzard-card", ItemType::SkillMaterial);
    blizzardCard->skill = blizzard;
    AddToCatalogue(meteorCard);
    AddToCatalogue(blizzardCard);
    const auto table = Table({Wild(ItemType::SkillMaterial, 1, EquipmentType::Any, ItemRarity::Any, 2, 2)});

    // A new player (no local progress) may get any of them.
    Words({0, 0, 0, 0, WordForIndex(1, 2)});
    auto drop = table->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->ItemID(), "blizzard-card");
    EXPECT_EQ(drop->Count(), 2);

    // The level filter applies once local progress exists.
    progress->hasLocalProgress = true;
    progress->skillMaxLevel["meteor"] = true;
    // With meteor at its maximum one candidate is left, and a draw over a span of 1 gives index 0
    // whatever the word.
    Words({0, 0, 0, 0, WordForIndex(1, 2)});
    drop = table->Evaluate(configuration, 0, 0, 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->ItemID(), "blizzard-card");

    // Every skill at its maximum: nothing, and no message.
    progress->skillMaxLevel["blizzard"] = true;
    Words({0});
    EXPECT_EQ(table->Evaluate(configuration, 0, 0, 1), nullptr);
    // The skills screen still locked: nothing either.
    progress->skillMaxLevel.clear();
    progress->unlocked["UIScreen/Skills"] = false;
    Words({0});
    EXPECT_EQ(table->Evaluate(configuration, 0, 0, 1), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DropEntityTest, RowsOfAnUnknownModeNeverDrop)
{
    DropEntity::ChanceItem odd = Specific(sword, 1);
    // The cast makes a mode with no named value, as stored content could contain.
    odd.mode = static_cast<DropMode>(7);
    const auto inner = Table({Specific(sword, 1), odd}, "inner");
    // With magic find the nested table is asked whether it drops only equipment.
    Words({0});
    EXPECT_EQ(Table({odd})->Evaluate(configuration, 0, 0, 1), nullptr);
    // The roll of 0.6 lies between the plain chance 0.5 and the scaled 0.75. Had the inner table
    // counted as equipment only, the row would hit and the inner roll of 0 would take the sword.
    // Null shows that one row of unknown mode is enough to lose the scaling.
    Words({WordForValue(0.6f), 0});
    EXPECT_EQ(Table({Nested(inner, 0.5f)})->Evaluate(configuration, 0.5f, 0, 1), nullptr);
    // The single message comes from the direct roll of the odd row. The equipment check on the
    // nested table stays silent.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (std::vector<std::string>{"Mode[7] unimplemented!"}));
}
