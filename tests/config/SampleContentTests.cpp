// The sample content: item, drop table, monster and tower records under
// content/ read through the mapping, hold together, roll, and pass the
// content build's checks.

#include <gtest/gtest.h>

#include <filesystem>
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
#include "config/Tower.h"
#include "config/fakes/FakeServices.h"
#include "foundation/content/ContentRecords.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

using namespace Data;
namespace fs = std::filesystem;

namespace
{

fs::path ContentDir() { return RavikTest::SourceDir() / "content"; }

// Every record of a folder under Maelon/Data, read as T; each must read and
// carry its file name as its id.
template <class T>
std::vector<std::shared_ptr<T>> ReadFolder(const std::string& folder)
{
    const Engine::FolderContentSource source(ContentDir());
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(ContentDir() / "Maelon/Data" / folder))
        if (entry.path().extension() == ".json")
            paths.push_back("Maelon/Data/" + folder + "/" + entry.path().filename().string());
    std::sort(paths.begin(), paths.end());
    std::vector<std::shared_ptr<T>> records;
    for (const auto& path : paths)
    {
        auto record = Kelvo::Content::ContentRecords::Read<T>(source, path);
        EXPECT_NE(record, nullptr) << path;
        if (!record)
            continue;
        EXPECT_EQ(record->id + ".json", fs::path(path).filename().string()) << path;
        records.push_back(record);
    }
    return records;
}

} // namespace

TEST(SampleContent, ItemsCoverEveryTypeAndEquipmentDescribesItsEffects)
{
    Engine::LogCapture log;
    const auto items = ReadFolder<Item>("Items");
    std::set<ItemType> types;
    for (const auto& item : items)
        types.insert(item->type);
    for (ItemType type : ItemTypeHelper::Values())
        EXPECT_TRUE(type == ItemType::Any || types.count(type)) << ToText(type);

    Ravik::Testing::ScopedBattleServices battle;
    Balance balance;
    for (const auto& item : items)
    {
        if (item->type != ItemType::Equipment)
            continue;
        EXPECT_FALSE(item->effects.empty()) << item->id;
        EXPECT_NE(item->equipmentType, EquipmentType::Any) << item->id;
        for (const auto& entry : item->effects)
        {
            ASSERT_NE(entry.effect, nullptr);
            EXPECT_FALSE(entry.effect->desc.empty());
        }
    }
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST(SampleContent, DropTablesRollItemsOfTheCatalogue)
{
    Engine::LogCapture log;
    Configuration configuration;
    std::set<std::string> ids;
    for (const auto& item : ReadFolder<Item>("Items"))
    {
        Configuration::Items::ItemRef entry;
        entry.item = item;
        entry.droppable = item->type != ItemType::SkillMaterial;
        configuration.items.usedItemRefs.push_back(entry);
        ids.insert(item->id);
    }
    Ravik::Testing::ScopedProgressServices progress;
    progress->goldItemID = "gold";
    const auto tables = ReadFolder<DropEntity>("DropEntities");
    ASSERT_GE(tables.size(), 3u);

    Engine::Random::InitState(1234);
    size_t drops = 0;
    for (const auto& table : tables)
    {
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

TEST(SampleContent, TowersAndBestiaryHoldTheirUnits)
{
    Engine::LogCapture log;
    Ravik::Testing::ScopedBattleServices battle;
    const auto towers = ReadFolder<Tower>("Towers");
    EXPECT_EQ(towers.size(), 4u);
    Balance balance;
    for (const auto& tower : towers)
    {
        ASSERT_NE(tower->Monster(), nullptr) << tower->id;
        EXPECT_GT(tower->Monster()->properties[PropertyType::Power].value, 0);
        EXPECT_FALSE(tower->skills.empty());
        EXPECT_FALSE(tower->effects.empty());
        tower->GetDescription(1, 2, balance);
    }

    const auto monsters = ReadFolder<Monster>("Monsters");
    EXPECT_GE(monsters.size(), 5u);
    int bosses = 0;
    for (const auto& monster : monsters)
    {
        EXPECT_GT(monster->properties[PropertyType::HP].value, 0) << monster->id;
        EXPECT_NE(monster->dropEntity, nullptr) << monster->id;
        bosses += monster->isBoss;
    }
    EXPECT_EQ(bosses, 1);
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST(SampleContent, PassesTheContentBuildChecks)
{
    RavikTest::TempDir out;
    Ravik::ContentTool::BuildOptions options;
    options.contentDir = ContentDir();
    options.outDir = out.Path();
    options.version = 20260101000000000;
    const auto result = Ravik::ContentTool::ContentBuild::Run(options);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    bool hasData = false;
    for (const auto& bundle : result.bundles)
        hasData |= bundle.name == "data";
    EXPECT_TRUE(hasData);
}
