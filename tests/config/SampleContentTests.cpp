// The sample content: item, drop table, monster and tower records under
// content/ read through the mapping, hold together, roll, and pass the
// content build's checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "ContentBuild.h"
#include "config/Balance.h"
#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/ItemTypeHelper.h"
#include "config/Monster.h"
#include "config/RecordRef.h"
#include "config/Tower.h"
#include "config/fakes/FakeServices.h"
#include "config/fakes/SampleRecords.h"
#include "foundation/content/ContentRecords.h"
#include "foundation/json/JSON.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

using namespace Data;
namespace fs = std::filesystem;

namespace
{

// Both the configuration scan and the content build below start from this folder.
fs::path ContentDir() { return RavikTest::SourceDir() / "content"; }

// The item, drop-table, monster and tower records of the sample content,
// read through the mapping as the asset system would, with record references
// resolved among them by their meta guids.
struct SampleRecords
{
    // Has to stay the first member: members are initialised in declaration order, and the four
    // initialisers below call ReadFolder on it. The bestiary test also reads configurations
    // through its source.
    RavikTest::SampleRecordSet records;
    std::vector<std::shared_ptr<Item>> items = records.ReadFolder<Item>("Items");
    std::vector<std::shared_ptr<DropEntity>> tables = records.ReadFolder<DropEntity>("DropEntities");
    std::vector<std::shared_ptr<Monster>> monsters = records.ReadFolder<Monster>("Monsters");
    std::vector<std::shared_ptr<Tower>> towers = records.ReadFolder<Tower>("Towers");
};

} // namespace

TEST(SampleItemContent, ItemsCoverEveryTypeAndEquipmentDescribesItsEffects)
{
    // Opened before the content is read, so that messages logged while loading count in the final
    // check as well as those from the calls below.
    Engine::LogCapture log;
    SampleRecords content;
    const auto& items = content.items;
    std::set<ItemType> types;
    for (const auto& item : items)
        types.insert(item->type);
    // Any is excused, and every other listed type needs at least one item, so adding a value to
    // the helper also calls for a sample item of that type.
    for (ItemType type : ItemTypeHelper::Values())
        EXPECT_TRUE(type == ItemType::Any || types.count(type)) << ToText(type);

    // Stays in scope to the end of the test, so the GenerateEffect calls below run with the fake
    // battle services in place.
    Ravik::Testing::ScopedBattleServices battle;
    Balance balance;
    for (ItemRarity r : {ItemRarity::Normal, ItemRarity::Magic, ItemRarity::Rare})
    {
        Balance::ItemRarityResource row;
        row.rarity = r;
        row.starsCount = 3;
        balance.itemRarityStarCost.push_back(row);
    }
    for (const auto& item : items)
    {
        // Tokens turn into tables of the content.
        const bool token = item->type == ItemType::ItemToken || item->type == ItemType::EquipmentToken ||
                           item->type == ItemType::ItemTokenHidden || item->type == ItemType::EquipmentTokenHidden;
        // Written as "not a token, or has a table", so items of other types pass whatever their
        // dropEntity holds.
        EXPECT_TRUE(!token || item->dropEntity.Get() != nullptr) << item->id;
        if (item->type != ItemType::Equipment)
            continue;
        EXPECT_FALSE(item->effects.empty()) << item->id;
        // Each index has to give an effect, not just the first one.
        for (size_t i = 0; i < item->effects.size(); ++i)
            EXPECT_NE(item->GenerateEffect(int32_t(i), 10, ItemRarity::Magic, 2, nullptr, balance), nullptr);
        EXPECT_NE(item->equipmentType, EquipmentType::Any) << item->id;
        for (const auto& entry : item->effects)
        {
            // Fatal, because the next line dereferences the effect.
            ASSERT_NE(entry.effect, nullptr);
            EXPECT_FALSE(entry.effect->desc.empty());
        }
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST(SampleItemContent, DropTablesRollItemsOfTheCatalogue)
{
    Engine::LogCapture log;
    SampleRecords content;
    Configuration configuration;
    std::set<std::string> ids;
    for (const auto& item : content.items)
    {
        Configuration::Items::ItemRef entry;
        entry.item = item;
        // Skill materials are listed as not droppable, yet their ids still go into the set that
        // drops are compared with.
        entry.droppable = item->type != ItemType::SkillMaterial;
        configuration.items.usedItemRefs.push_back(entry);
        ids.insert(item->id);
    }
    Ravik::Testing::ScopedProgressServices progress;
    progress->goldItemID = "gold";
    const auto& tables = content.tables;
    ASSERT_GE(tables.size(), 3u);

    // A fixed seed makes the rolls below repeatable. ResetSource has to follow, or later tests
    // would draw from the seeded sequence too.
    Engine::Random::InitState(1234);
    size_t drops = 0;
    for (const auto& table : tables)
    {
        // A roll may give nothing, and those are skipped. One table yields at most 300 drops, so
        // the check for more than 300 can pass only if at least two tables drop something.
        for (int i = 0; i < 300; ++i)
        {
            const auto drop = table->Evaluate(configuration, 0.1f, 0.1f, 1);
            if (!drop)
                continue;
            ++drops;
            // Hidden gold tokens come back as progress's gold item.
            EXPECT_TRUE(ids.count(drop->ItemID()) || drop->ItemID() == "gold") << drop->ItemID();
            EXPECT_GE(drop->Count(), 1);
        }
    }
    Engine::Random::ResetSource();
    EXPECT_GT(drops, 300u);
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST(SampleItemContent, TowersAndBestiaryHoldTheirUnits)
{
    Engine::LogCapture log;
    Ravik::Testing::ScopedBattleServices battle;
    SampleRecords content;
    const auto& towers = content.towers;
    EXPECT_EQ(towers.size(), 4u);
    Balance balance;
    // Compared by pointer. A tower's unit is left out of the bestiary below only if the tower's
    // reference resolved to the same object that was read from the Monsters folder.
    std::set<std::shared_ptr<Monster>> towerUnits;
    for (const auto& tower : towers)
    {
        ASSERT_NE(tower->Monster(), nullptr) << tower->id;
        towerUnits.insert(tower->Monster());
        EXPECT_GT(tower->Monster()->properties[PropertyType::Power].value, 0);
        EXPECT_FALSE(tower->skills.empty());
        EXPECT_FALSE(tower->effects.empty());
        // The text is dropped. The call is here so that anything it logs fails the log check at
        // the end.
        tower->GetDescription(1, 2, balance);
    }

    // The player's unit is the configuration's, not a bestiary monster.
    std::string player;
    // Files that aren't .json or don't read as a configuration are passed over. If several do
    // read, the last one visited sets the player.
    for (const auto& entry : fs::directory_iterator(ContentDir() / "Maelon/Data/Configurations"))
        if (entry.path().extension() == ".json")
            if (auto configuration = Kelvo::Content::ContentRecords::Read<Configuration>(
                    content.records.source, "Maelon/Data/Configurations/" + entry.path().filename().string()))
                player = configuration->general.player.guid;
    // An empty guid would match no proper monster id and let the player's unit be counted in the
    // bestiary, so the test stops here.
    ASSERT_FALSE(player.empty());
    int bosses = 0;
    size_t bestiary = 0;
    for (const auto& monster : content.monsters)
    {
        // The player is known by asset guid but compared with the monster's id, so the two must be
        // equal for the unit to be skipped.
        if (towerUnits.count(monster) || monster->id == player)
            continue;
        ++bestiary;
        EXPECT_GT(monster->properties[PropertyType::HP].value, 0) << monster->id;
        EXPECT_NE(monster->dropEntity.Get(), nullptr) << monster->id;
        // The flag adds one for a boss and zero otherwise.
        bosses += monster->isBoss;
    }
    EXPECT_GE(bestiary, 5u);
    // The dragon, and the bosses of the abilities' own sample monsters.
    EXPECT_GE(bosses, 1);
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST(SampleItemContent, PassesTheContentBuildChecks)
{
    // The build writes to a temporary folder, which has to outlive the Run call below.
    RavikTest::TempDir out;
    Ravik::ContentTool::BuildOptions options;
    options.contentDir = ContentDir();
    options.outDir = out.Path();
    options.version = 20260101000000000;
    const auto result = Ravik::ContentTool::ContentBuild::Run(options);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    bool hasData = false;
    // Once a bundle named "data" is found the flag stays set, whatever the order of the bundles.
    for (const auto& bundle : result.bundles)
        hasData |= bundle.name == "data";
    EXPECT_TRUE(hasData);
}
