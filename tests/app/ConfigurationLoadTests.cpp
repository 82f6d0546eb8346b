// The host's configuration load over bundles with broken records: every
// reference that does not resolve is named with its file and field, its field
// stays empty, and the rest of the configuration loads.

#include <gtest/gtest.h>

#include "ConfigurationLoad.h"
#include "assets/BundleFixture.h"
#include "config/Configuration.h"
#include "config/RecordRef.h"
#include "config/RootSettings.h"
#include "assets/Assets.h"
#include "platform/storage/BuiltinResources.h"

using namespace AssetsTest;
using Ravik::RootSettings;
using namespace Ravik::Host;

namespace
{

constexpr const char* ConfigGuid = "5d2a0f5e-8d0c-4f57-9a43-3b1c2f0e9d11";
constexpr const char* ItemGuid = "7a1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d";
// No bundle in these tests holds this guid, so a reference to it stays unresolved.
constexpr const char* MissingGuid = "00000000-0000-4000-8000-00000000dead";

// Gives each test a clean start for the process-wide state the load depends on: the built-in
// resources, the root settings and the way record references resolve. Tests then call `Root` to
// name a configuration and `AddBundle` to supply its content.
struct HostConfigurationLoad : BundleFixture
{
    void SetUp() override
    {
        BundleFixture::SetUp();
        Engine::BuiltinResources::Clear();
        RootSettings::Reset();
        Data::RecordRefs::SetResolver({});
        // References must be looked up in the fixture's bundles here, so the custom resolver is
        // emptied and the lookup through assets switched on.
        Data::RecordRefs::ResolveThroughAssets(true);
    }
    void TearDown() override
    {
        // Undone before the base fixture is torn down, so that no reference or setting still leans
        // on its bundles.
        Data::RecordRefs::ResolveThroughAssets(false);
        RootSettings::Reset();
        Engine::BuiltinResources::Clear();
        BundleFixture::TearDown();
    }
    // Registers root settings that point at `guid`. Nothing checks that the guid exists, which
    // lets a test name a configuration that no bundle holds.
    void Root(const char* guid)
    {
        auto settings = std::make_shared<RootSettings>();
        settings->configuration.guid = guid;
        settings->configuration.localId = 1;
        settings->configuration.isMainAsset = true;
        Engine::BuiltinResources::Register(RootSettings::ResourceName, settings);
    }
};

// Builds the JSON form of a record reference, with the same local id and main-asset flag that
// `Root` sets in code.
std::string Ref(const char* guid)
{
    return std::string(R"({"guid":")") + guid + R"(","localId":1,"isMainAsset":true})";
}

} // namespace

TEST_F(HostConfigurationLoad, BrokenReferencesAreNamedAndTheRestLoads)
{
    Root(ConfigGuid);
    // The balance and the second item point at the missing guid, while the first item resolves.
    // One broken reference thus sits in a plain field and one inside a list, where the report has
    // to give its index.
    const std::string configuration = std::string(R"({"id":"main","general":{"gems":7,"balance":)") +
                                      Ref(MissingGuid) + R"(},"items":{"usedItemRefs":[{"item":)" + Ref(ItemGuid) +
                                      R"(},{"item":)" + Ref(MissingGuid) + R"(}]}})";
    AddBundle({"config",
               {{"Maelon/Data/Configurations/main.json", configuration, {}, ConfigGuid},
                {"Maelon/Data/Items/sword.json", R"({"id":"sword","type":1})", {}, ItemGuid}}});

    ConfigurationLoadResult result = LoadConfiguration();
    ASSERT_TRUE(result.loaded) << ::testing::PrintToString(log.Texts());
    // Two item references are listed, but only the sword resolves, so the count is 1.
    EXPECT_EQ(result.items, 1u);
    EXPECT_FALSE(result.balance);
    // Lists are compared whole, so the order matters too: the balance comes first, then the absent
    // sections, then the item at index 1.
    const std::string file = "Maelon/Data/Configurations/main.json";
    // Sections the configuration lacks are named, not skipped.
    EXPECT_EQ(result.problems,
              (std::vector<std::string>{
                  file + ": general.balance: reference [" + MissingGuid + "] does not resolve",
                  file + ": general.player: absent", file + ": general.staticConfiguration: absent",
                  file + ": general.shopConfiguration: absent", file + ": general.dailyRewardsConfiguration: absent",
                  file + ": general.lootboxConfiguration: absent", file + ": general.afkChestSettings: absent",
                  file + ": general.dailyTasksConfiguration: absent",
                  file + ": general.achievementsConfiguration: absent",
                  file + ": general.battlePassMaster: absent",
                  file + ": items.usedItemRefs[1].item: reference [" + MissingGuid + "] does not resolve"}));
    auto loaded = RootSettings::Configuration();
    ASSERT_TRUE(loaded);
    // A value beside the broken balance reference survives, and the balance itself reads as null.
    EXPECT_EQ(loaded->general.gems, 7);
    EXPECT_EQ(loaded->Balance(), nullptr);
}

// Follows the references from the configuration to a tower, a chapter and, through the chapter, a
// level. Each of those three records holds one broken reference.
TEST_F(HostConfigurationLoad, ReferencesInsideTowersChaptersAndLevelsAreNamedByTheirOwnFile)
{
    constexpr const char* TowerGuid = "1b2c3d4e-5f60-4a7b-8c9d-0e1f2a3b4c5d";
    constexpr const char* ChapterGuid = "2c3d4e5f-6071-4b8c-9d0e-1f2a3b4c5d6e";
    constexpr const char* LevelGuid = "3d4e5f60-7182-4c9d-8e1f-2a3b4c5d6e7f";
    Root(ConfigGuid);
    const std::string configuration = std::string(R"({"id":"main","towers":{"towers":[{"tower":)") +
                                      Ref(TowerGuid) + R"(}]},"quests":{"questline":[)" + Ref(ChapterGuid) + "]}}";
    // The first quest's level is missing and the second's resolves. The problem is therefore
    // expected at `quests[0]`, and the level file is reached through `quests[1]`, which shows that
    // a broken entry does not stop the walk through its neighbours.
    const std::string chapter = std::string(R"({"id":"c1","questlines":[{"difficulty":0,"quests":[)") +
                                R"({"id":"q1","level":)" + Ref(MissingGuid) + R"(},{"id":"q2","level":)" +
                                Ref(LevelGuid) + "}]}]}";
    const std::string level = std::string(R"({"id":"l2","waveTemplates":[{"id":"w","monsters":[{"monster":)") +
                              Ref(MissingGuid) + "}]}]}";
    AddBundle({"config",
               {{"Maelon/Data/Configurations/main.json", configuration, {}, ConfigGuid},
                {"Maelon/Data/Towers/t1.json", R"({"id":"t1","towerMonster":)" + Ref(MissingGuid) + "}", {},
                 TowerGuid},
                {"Maelon/Data/Chapters/c1.json", chapter, {}, ChapterGuid},
                {"Maelon/Data/Levels/l2.json", level, {}, LevelGuid}}});

    ConfigurationLoadResult result = LoadConfiguration();
    ASSERT_TRUE(result.loaded) << ::testing::PrintToString(log.Texts());
    const std::string unresolved = std::string(": reference [") + MissingGuid + "] does not resolve";
    // This configuration holds no general section; only the broken references matter here.
    std::erase_if(result.problems, [](const std::string& p) { return p.ends_with(": absent"); });
    // Each path starts at the file that holds the broken reference and is relative to that record,
    // so `main.json` appears nowhere.
    EXPECT_EQ(result.problems,
              (std::vector<std::string>{"Maelon/Data/Towers/t1.json: towerMonster" + unresolved,
                                        "Maelon/Data/Chapters/c1.json: questlines[0].quests[0].level" + unresolved,
                                        "Maelon/Data/Levels/l2.json: waveTemplates[0].monsters[0].monster" +
                                            unresolved}));
}

TEST_F(HostConfigurationLoad, AMissingConfigurationIsReportedNotFatal)
{
    // Nothing has been registered yet, so the load finds no root settings at all.
    ConfigurationLoadResult result = LoadConfiguration();
    EXPECT_FALSE(result.loaded) << "no RootSettings at all";
    Root(MissingGuid);
    // The previous load ran without settings, so they are reset before the newly registered ones
    // are tried. No bundle is added, and the guid they name leads nowhere.
    RootSettings::Reset();
    result = LoadConfiguration();
    EXPECT_FALSE(result.loaded) << "RootSettings naming nothing";
    EXPECT_NE(ConfigurationSummary(result).find("ravik: no configuration loaded"), std::string::npos);
}

TEST_F(HostConfigurationLoad, AnUnreadableConfigurationIsNamedByItsFileAndNotFatal)
{
    Root(ConfigGuid);
    // The gold is text where a number is needed. Unlike a broken reference, which only leaves its
    // field empty, a value of the wrong kind makes the whole record unreadable, and with it the
    // configuration.
    AddBundle({"config",
               {{"Maelon/Data/Configurations/main.json", R"({"id":"main","general":{"gold":"lots"}})", {},
                 ConfigGuid}}});
    ConfigurationLoadResult result = LoadConfiguration();
    EXPECT_FALSE(result.loaded);
    // The message has to name the file, the field path and the offending value, so that the
    // content can be corrected from the log alone.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "ContentRecords: [Maelon/Data/Configurations/main.json] is not a readable record: "
                             "general.gold: Deserializer.ReadValue(\"lots\", Int32) Parse Error!"));
    EXPECT_NE(ConfigurationSummary(result).find("ravik: no configuration loaded"), std::string::npos);
}

// Covers two promises of a record reference: a failed lookup is not final, and references to one
// guid share one object for as long as something holds it.
TEST_F(HostConfigurationLoad, AReferenceReadBeforeItsBundleArrivedResolvesLaterAndStaysOneObject)
{
    BundleContent data{"data", {{"Maelon/Data/Items/sword.json", R"({"id":"sword","type":1})", {}, ItemGuid}}};
    // Keeps the bundle out of the current manifest, so the first lookup below finds nothing; the
    // returned entry is added by hand later.
    data.inCurrent = false; // offered by the server, not synchronised yet
    auto entry = AddBundle(data);
    Data::RecordRef<Data::Item> early;
    early.guid = ItemGuid;
    early.localId = 1;
    early.isMainAsset = true;
    EXPECT_EQ(early.Get(), nullptr);

    Manifest::Current()->bundles.push_back(entry); // the synchronisation brought it
    // Asks the same reference object again, so this would fail if the earlier null had been
    // remembered.
    const std::shared_ptr<Data::Item> item = early.Get();
    ASSERT_NE(item, nullptr) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(item->id, "sword");

    // Dropping unused assets keeps a record something still holds: a second
    // reference to the guid finds the very same object.
    Kelvo::AssetSystem::Assets::UnloadUnusedAssets();
    Data::RecordRef<Data::Item> later;
    later.guid = ItemGuid;
    later.localId = 1;
    later.isMainAsset = true;
    // Compares the pointers, not the contents: a second copy of the sword with equal fields would
    // fail. `item` is still held here, which is what keeps the record through the unload.
    EXPECT_EQ(later.Get(), item);
}
