/*
 * Runs the host's frame loop and its command line entry over the packaged content, then checks the
 * run result, the collected output text and what remains in the settings and the bundle cache.
 * Content comes from a local folder, from an object storage test server, or from a loopback HTTP
 * server that can hold one reply back. Storage folders, stored settings and runtime manifests are
 * process-wide, so the fixture sets them up before a test and clears them afterwards. The kill
 * test also starts the host as a separate process, ends it mid-way and completes its
 * synchronisation from this one.
 */
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "ConfigurationLoad.h"
#include "ContentSync.h"
#include "HostLoop.h"
#include "HostMain.h"
#include "assets/Manifest.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/LevelMutations.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/levels/Level.h"
#include "config/levels/LevelMutation.h"
#include "foundation/services/SettingsManager.h"
#include "foundation/services/TextLookup.h"
#include "assets/net/ObjectStorageKeys.h"
#include "platform/Log.h"
#include "platform/content/BundleCache.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"
#include "support/TestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using namespace Ravik::Host;
namespace fs = std::filesystem;

namespace
{

// Binary mode keeps the bytes as they are on disk, which bundle files need. A file that cannot be
// opened gives an empty string rather than an error, so a wrong path shows up later, for example
// as an exception from the number parsing in PackagedVersion.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives a test its own data and cache folders, and gathers the loop's output and the log for the
// checks.
struct HostContentTest : ::testing::Test
{
    RavikTest::TempDir dir;
    Engine::LogCapture log;
    std::string output;
    // The tests treat this folder as read-only input; one that needs damaged content works on a
    // copy below dir.
    fs::path packaged = DefaultContentDir();

    // Settings left by an earlier test are dropped before the folders are redirected, so a test
    // begins with no stored switches, no cached bundles and no runtime manifest.
    void SetUp() override
    {
        Engine::StoredSettings::Discard();
        Engine::AppStorage::SetDataFolder(dir.Path() / "data");
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        Kelvo::AssetSystem::Manifest::ClearRuntime();
    }
    // Undoes the process-wide state for the next test. The storage keys are reset here as well,
    // because the content server test has the host take a key pair from a file.
    void TearDown() override
    {
        Kelvo::AssetSystem::Manifest::ClearRuntime();
        Kelvo::AssetSystem::ObjectStorageKeys::Reset();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
    }
    // The output is cleared first, so after two calls in one test it holds the text of the second
    // run alone. Settings and cache are left as they are, which is how a test plays a later start
    // on top of an earlier one.
    HostRunResult Run(HostOptions options)
    {
        output.clear();
        return RunFrameLoop(options, [this](std::string_view text) { output += text; });
    }
    // Takes the expected version from the content itself, so a rebuild with a new version needs no
    // change here. The number parsing ignores a trailing line break and throws on an empty or
    // missing file.
    int64_t PackagedVersion() const
    {
        return std::stoll(Read(packaged / "bundles/android/latestVersion.txt"));
    }
};

} // namespace

// The bar has 30 cells and part cells are cut off: 0.3 fills 9, 0.12 gives 3.6 and fills 3. A
// value above 1 is held at a full bar and 100%.
TEST(HostProgress, PlainLinesOffATerminalAndOneRedrawnBarOnIt)
{
    EXPECT_EQ(ProgressPrinter::Bar(0.3f), "[#########.....................]  30%");
    EXPECT_EQ(ProgressPrinter::Bar(1.5f), "[##############################] 100%");

    std::string plain;
    ProgressPrinter lines([&](std::string_view t) { plain += t; }, false);
    lines.Stage("Downloading all bundles...");
    // Off a terminal the lines are thinned out: 0.18 falls in the same ten per cent as 0.12, which
    // was already printed, so five calls give four lines. Finish adds nothing in this mode.
    for (float p : {0.05f, 0.12f, 0.18f, 0.5f, 1.0f})
        lines.Progress(p);
    lines.Finish();
    EXPECT_EQ(plain, "ravik: Downloading all bundles...\n"
                     "ravik: content [#.............................]   5%\n"
                     "ravik: content [###...........................]  12%\n"
                     "ravik: content [###############...............]  50%\n"
                     "ravik: content [##############################] 100%\n");

    // On a terminal each redraw starts with a carriage return and ends with the escape sequence
    // that erases the rest of the line, so a shorter text leaves no remains of a longer one. Stage
    // draws the bar at 0% at once, and Finish ends the line with the line break.
    std::string screen;
    ProgressPrinter bar([&](std::string_view t) { screen += t; }, true);
    bar.Stage("Downloading all bundles...");
    bar.Progress(0.5f);
    bar.Finish();
    bar.Progress(0.7f); // after the end: nothing
    EXPECT_EQ(screen, "\r[..............................]   0% Downloading all bundles...\x1b[K"
                      "\r[###############...............]  50% Downloading all bundles...\x1b[K\n");
}

// Three runs share one set of folders: a first start with an empty cache, a second one over the
// same cache, and one with a content folder that does not exist.
TEST_F(HostContentTest, TheDefaultRunSynchronisesThePackagedContentOffline)
{
    ASSERT_TRUE(fs::is_directory(packaged)) << "the build makes " << packaged;
    HostOptions options;
    options.frames = 120;
    options.contentDir = packaged.string();
    auto run = Run(options);
    EXPECT_TRUE(run.contentStarted);
    EXPECT_TRUE(run.contentSynchronized) << output;
    EXPECT_EQ(run.contentVersion, PackagedVersion());
    EXPECT_NE(output.find("ravik: Get latest manifest version with mode: Local\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("ravik: All bundles downloaded!\n"), std::string::npos) << output;
    // Checks order and presence together: a missing 100% line would give npos, the largest value,
    // and fail the comparison too.
    EXPECT_LT(output.find("] 100%\n"), output.find("ravik: All bundles downloaded!\n")) << output;
    EXPECT_FALSE(Engine::BundleCache::Device().CachedVersions("settings").empty());
    // The configuration loads after the synchronisation, every reference resolving.
    EXPECT_TRUE(run.configurationLoaded) << output;
    // These counts and the section names below mirror the packaged content, so adding an item,
    // skill, talent or tower there means changing this text as well.
    EXPECT_NE(output.find("ravik: configuration loaded: 73 items, 38 skills, 9 talents, 4 towers, "), std::string::npos)
        << output;
    EXPECT_NE(output.find("ravik: configuration sections: player, staticConfiguration, shopConfiguration, "
                          "dailyRewardsConfiguration, lootboxConfiguration, afkChestSettings, "
                          "dailyTasksConfiguration, achievementsConfiguration, battlePassMaster\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("content problem"), std::string::npos) << output;

    // A second start finds everything in place.
    run = Run(options);
    EXPECT_TRUE(run.contentSynchronized);
    EXPECT_NE(output.find("ravik: Version Synced!\n"), std::string::npos) << output;

    // Nothing creates this folder. The run is expected to warn and go on without starting a
    // synchronisation, instead of failing.
    options.contentDir = (dir.Path() / "nowhere").string();
    run = Run(options);
    EXPECT_FALSE(run.contentStarted);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "ravik: no packaged content at " +
                                                            options.contentDir +
                                                            "; content is not synchronised"));
}

// What the host loads from the packaged content is what the game runs on: no
// record of it is wired here by hand.
TEST_F(HostContentTest, ThePackagedContentLoadsWithEveryKindSkillAndText)
{
    // The test first checks that references resolve, then puts the levels' mutations on real
    // battle units, and finally looks at the texts gathered along the way.
    HostOptions options;
    options.frames = 120;
    options.contentDir = packaged.string();
    auto run = Run(options);
    // Everything below reads the loaded configuration, so going on without it would have nothing
    // to check.
    ASSERT_TRUE(run.configurationLoaded) << output;
    auto configuration = Ravik::RootSettings::Configuration();
    ASSERT_NE(configuration, nullptr);
    const auto& general = configuration->general;
    ASSERT_NE(general.player.Get(), nullptr);
    EXPECT_TRUE(general.staticConfiguration && general.shopConfiguration && general.dailyRewardsConfiguration &&
                general.lootboxConfiguration && general.afkChestSettings && general.dailyTasksConfiguration &&
                general.achievementsConfiguration && general.battlePassMaster);
    EXPECT_FALSE(configuration->control.items.empty());
    EXPECT_FALSE(configuration->unlocks.list.empty());
    EXPECT_FALSE(configuration->quests.difficultyAmplifiers.empty());

    std::vector<std::string> texts;
    // Gathers the shown texts so that they can be checked together at the end. An empty key is
    // passed over, so a record without a title or description does not count as a problem.
    auto text = [&](const std::string& key)
    {
        if (!key.empty()) texts.push_back(Kelvo::TextLookup::Get(key));
    };
    // A failed ASSERT inside a lambda leaves the lambda and not the test, so one unresolved skill
    // ends the check of this monster while the loops outside carry on with the next one.
    auto skillsResolve = [&](const Data::Monster& monster)
    {
        text(monster.title);
        for (const auto& slot : monster.skillsActive.list)
        {
            ASSERT_NE(slot.skill.Get(), nullptr) << monster.id;
            text(slot.skill->title);
        }
    };
    for (const auto& entry : configuration->towers.towers)
    {
        const auto& tower = entry.tower.Get();
        ASSERT_NE(tower, nullptr) << entry.id;
        // Must hold before the lines below use the monster, and the battle units built further
        // down rely on it too.
        ASSERT_NE(tower->Monster(), nullptr) << entry.id;
        EXPECT_FALSE(tower->Monster()->skillsActive.list.empty()) << entry.id;
        skillsResolve(*tower->Monster());
        for (const auto& skill : tower->skills) EXPECT_NE(skill.skill.Get(), nullptr) << entry.id;
        text(tower->title);
    }
    // The battle units a level's mutations are put on: the player, the towers and a wave monster.
    BattleCore::BattleMonster player;
    player.SetInfo(general.player.Get());
    // Owns the tower units, while the vector of plain pointers is what gets passed to the
    // mutations. The units live on the heap, so those pointers stay valid when this vector grows.
    std::vector<std::unique_ptr<BattleCore::BattleMonster>> towerUnits;
    std::vector<BattleCore::BattleMonster*> towers;
    for (const auto& entry : configuration->towers.towers)
    {
        towerUnits.push_back(std::make_unique<BattleCore::BattleMonster>());
        towerUnits.back()->SetInfo(entry.tower.Get()->Monster());
        towers.push_back(towerUnits.back().get());
    }
    // Collects the type names of the mutations that were really applied and looked up, to be
    // compared with the kinds found in the content.
    std::set<std::string> applied;
    // Applies the level's mutations and checks the rows of the one mutation passed in. Both apply
    // calls take the level, so the results are searched by row ID instead of being compared as a
    // complete list. A level without a wave or without a monster in its first wave throws from
    // at().
    auto applyMutations = [&](const Data::Level& level, const Ravik::LevelMutation& mutation)
    {
        // A new monster for each call starts without effects from earlier levels, which is why its
        // stats can be compared with a row's value directly, while the player's have to be
        // compared as a difference.
        BattleCore::BattleMonster monster;
        monster.SetInfo(level.waveTemplates.at(0).monsters.at(0).monster.Get());
        // Earlier levels' effects stay on the shared units: compare against the stat before.
        std::map<Data::PropertyType, float> before;
        if (auto* effects = dynamic_cast<const Ravik::LevelMutationEffectBased*>(&mutation))
            for (const auto& item : effects->items)
                before[item.effect.property] = player.ValEffect(item.effect.property, Data::PropertyValueType::All);
        // The player's earlier values must be read before this call, since it changes the shared
        // player. For example, a stat at 0.5 with an item worth 0.2 has to read 0.7 afterwards, a
        // difference of 0.2.
        const auto built = BattleCore::LevelMutations::ApplyEffectBased(level, &player, towers);
        const auto onMonster = BattleCore::LevelMutations::ApplyStats(level, monster);
        if (auto* effects = dynamic_cast<const Ravik::LevelMutationEffectBased*>(&mutation))
        {
            // Each item lands on its target unit, built from the item's own row.
            size_t expected = 0;
            // Counts the effects this mutation must produce at least: one for a player item and
            // one per tower unit for a tower item. With four towers, one item of each sort gives 1
            // + 4 = 5.
            for (const auto& item : effects->items)
                if (item.target == Ravik::LevelMutationEffectBased::EffectTarget::Player)
                {
                    // The row ID alone does not tell whose effect it is, so the caster has to be
                    // the player as well.
                    auto found = std::find_if(built.begin(), built.end(), [&](const auto& e)
                                              { return e->Caster() == &player && e->IDRow() == item.effect.ID(); });
                    ASSERT_NE(found, built.end()) << item.effect.ID();
                    EXPECT_EQ((*found)->property(), item.effect.property);
                    EXPECT_FLOAT_EQ((*found)->InfoReadOnly().value, item.effect.value);
                    // and changes the player's stat by its value.
                    EXPECT_FLOAT_EQ(player.ValEffect(item.effect.property, Data::PropertyValueType::All) -
                                        before[item.effect.property],
                                    item.effect.value)
                        << Data::ToText(item.effect.property);
                    ++expected;
                }
                else if (item.target == Ravik::LevelMutationEffectBased::EffectTarget::Tower)
                    expected += towers.size();
            // A lower bound and not an equality, because the list is built for the level, which
            // may carry further mutations.
            EXPECT_GE(built.size(), expected);
            // Reached only if no ASSERT above has left the lambda, so a mutation whose effect is
            // missing does not count as applied.
            applied.insert(mutation.TypeName());
        }
        if (auto* stats = dynamic_cast<const Ravik::LevelMutationStats*>(&mutation))
        {
            // Every used row is on the spawned monster, with the monster as caster.
            for (const auto& row : stats->effects)
            {
                // A row that is switched off is not looked for among the monster's effects.
                if (!row.used) continue;
                auto found = std::find_if(onMonster.begin(), onMonster.end(),
                                          [&](const auto& e) { return e->IDRow() == row.ID(); });
                ASSERT_NE(found, onMonster.end()) << row.ID();
                EXPECT_EQ((*found)->Caster(), &monster);
                EXPECT_EQ((*found)->property(), row.property);
                EXPECT_FLOAT_EQ((*found)->InfoReadOnly().value, row.value);
                // A conditional row carries the child its conditionEffectID names; the others are stats.
                if (row.conditionEffectID)
                {
                    // Checked before the child's row ID is read through the pointer. A conditional
                    // row is not compared with the monster's stat; the child it carries is what
                    // matters here.
                    ASSERT_NE((*found)->ConditionalEffect(), nullptr) << row.ID();
                    EXPECT_EQ((*found)->ConditionalEffect()->IDRow(), *row.conditionEffectID);
                }
                else
                    EXPECT_FLOAT_EQ(monster.ValEffect(row.property, Data::PropertyValueType::All), row.value)
                        << Data::ToText(row.property);
            }
            // Also catches a mutation whose rows are all switched off, for which the loop above
            // would check nothing.
            EXPECT_FALSE(onMonster.empty());
            applied.insert(mutation.TypeName());
        }
    };
    std::set<std::string> kinds;
    // Walks from chapter to quest line to quest to level. The pointers are asserted in that order
    // because each step reads through the one before.
    for (const auto& chapterRef : configuration->quests.questline)
    {
        const auto& chapter = chapterRef.Get();
        ASSERT_NE(chapter, nullptr);
        text(chapter->title);
        for (const auto& line : chapter->questlines)
            for (const auto& quest : line.quests)
            {
                text(quest.title);
                EXPECT_FALSE(quest.scene.IsNull()) << quest.id;
                auto scene = quest.scene;
                EXPECT_FALSE(scene.AssetPath().empty()) << quest.id;
                const auto& level = quest.level.Get();
                ASSERT_NE(level, nullptr) << quest.id;
                for (const auto& wave : level->waveTemplates)
                    for (const auto& set : wave.monsters)
                    {
                        // The monster has to resolve before its skills are read, and
                        // applyMutations later builds a battle unit from the first monster of the
                        // first wave.
                        ASSERT_NE(set.monster.Get(), nullptr) << quest.id;
                        EXPECT_FALSE(set.monster.Get()->skillsActive.list.empty()) << set.monster->id;
                        skillsResolve(*set.monster.Get());
                    }
                for (const auto& entry : level->mutations)
                {
                    const auto& mutation = entry.mutation.Get();
                    ASSERT_NE(mutation, nullptr) << quest.id;
                    // Records the kind even when the entry is switched off, whereas applied grows
                    // only through used entries.
                    kinds.insert(mutation->TypeName());
                    if (entry.used) applyMutations(*level, *mutation);
                    text(mutation->title);
                    text(mutation->description);
                    if (auto* stats = dynamic_cast<const Ravik::LevelMutationStats*>(mutation.get()))
                    {
                        EXPECT_FALSE(stats->effects.empty());
                    }
                    if (auto* effects = dynamic_cast<const Ravik::LevelMutationEffectBased*>(mutation.get()))
                    {
                        EXPECT_FALSE(effects->items.empty());
                    }
                }
            }
    }
    // An exact set, so a new kind of mutation in the content fails here until applyMutations
    // learns to check it.
    EXPECT_EQ(kinds, (std::set<std::string>{"LevelMutationEffectBased", "LevelMutationStats"}));
    // Holds when each kind in the content has at least one used entry whose effects were found on
    // the units.
    EXPECT_EQ(applied, kinds);
    for (const auto& skill : configuration->skills.skills)
    {
        text(skill.title);
        text(skill.description);
    }
    for (const auto& item : configuration->items.usedItemRefs)
        if (item.item) text(item.item->title);
    // Without a collected text the loop below would pass without checking anything.
    ASSERT_FALSE(texts.empty());
    for (const auto& shown : texts) EXPECT_NE(shown.front(), '<') << shown;
}

// The host loads the audio manager from the packaged content once it is in
// place and tells what the stored switches did to the mixer.
TEST_F(HostContentTest, TheAudioManagerComesFromThePackagedContent)
{
    HostOptions options;
    options.frames = 120;
    options.contentDir = packaged.string();
    // Stored before the run so that the host finds it when it sets up the mixer. The sound switch
    // is left unset, and the expected line shows that it then counts as on.
    Engine::StoredSettings::SetInt(Ravik::SettingsManager::MusicKey, 0);
    auto run = Run(options);
    EXPECT_TRUE(run.audioManagerLoaded) << output;
    EXPECT_NE(output.find("ravik: audio manager loaded: music off (volume 0), sound on (volume 1)\n"),
              std::string::npos)
        << output;

    // Without content there is no template, and no manager is claimed.
    options.contentDir = (dir.Path() / "nowhere").string();
    run = Run(options);
    EXPECT_FALSE(run.audioManagerLoaded);
    EXPECT_EQ(output.find("ravik: audio manager loaded"), std::string::npos) << output;
}

// Damages just the root settings in a copy. The bundles folder stays whole, so the synchronisation
// still succeeds and the failure is confined to loading the configuration.
TEST_F(HostContentTest, ARootSettingsPointingNowhereLoadsNoConfigurationAndKeepsRunning)
{
    const fs::path copy = dir.Path() / "broken";
    fs::copy(packaged, copy, fs::copy_options::recursive);
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before the run reads it.
    std::ofstream(copy / "Resources" / "RootSettings.json", std::ios::trunc)
        << R"({"configuration":{"guid":"00000000-0000-4000-8000-00000000dead","localId":1,"isMainAsset":true}})";
    HostOptions options;
    options.frames = 120;
    options.contentDir = copy.string();
    auto run = Run(options);
    EXPECT_TRUE(run.contentSynchronized) << output;
    EXPECT_FALSE(run.configurationLoaded);
    // All the requested frames ran, so the missing configuration did not end the loop early.
    EXPECT_EQ(run.frames, 120);
    EXPECT_NE(output.find("ravik: no configuration loaded (RootSettings -> Configuration)"), std::string::npos)
        << output;
}

// The result is filled by hand, so no content is needed. A listed problem does not turn a loaded
// configuration into a failed one: the summary gives the counts first and the problems after them.
// Counts that were not set read as 0.
TEST(HostConfigurationSummary, NamesEachProblemWithItsFileAndField)
{
    ConfigurationLoadResult result;
    result.loaded = true;
    result.items = 2;
    result.problems = {"Maelon/Data/Configurations/c.json: general.balance: reference [b] does not resolve"};
    EXPECT_EQ(ConfigurationSummary(result),
              "ravik: configuration loaded: 2 items, 0 skills, 0 talents, 0 towers, 0 monsters, 0 chapters, 0 levels, "
              "no balance\n"
              "ravik: configuration sections: none\n"
              "ravik: 1 content problem(s):\n"
              "  Maelon/Data/Configurations/c.json: general.balance: reference [b] does not resolve\n");
}

// Uploads the packaged bundles to a bucket of the test server and lets the host fetch them with
// its own key pair, taken from a file in the data folder.
TEST_F(HostContentTest, AContentServerGivenOnTheCommandLineIsUsedWithSignedRequests)
{
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(fs::is_directory(packaged));
    auto credentials = moto.CreateFullAccessUser("host-reader");
    ASSERT_TRUE(credentials);
    ASSERT_TRUE(moto.CreateBucket("ravik-host"));
    // Object keys are paths relative to the bundles folder with forward slashes:
    // bundles/android/latestVersion.txt is stored as android/latestVersion.txt.
    for (auto& e : fs::recursive_directory_iterator(packaged / "bundles"))
    {
        if (e.is_regular_file())
        {
            ASSERT_TRUE(moto.PutObject("ravik-host",
                                       e.path().lexically_relative(packaged / "bundles").generic_string(),
                                       Read(e.path())));
        }
    }
    // The key pair comes from a key file in the data folder.
    ASSERT_TRUE(Engine::AppStorage::Data().WriteText(
        "storage-keys.json", R"({"accessKey":")" + credentials->accessKey + R"(","secretKey":")" +
                                 credentials->secretKey + R"("})"));

    HostOptions options;
    // Far more than the 120 frames of the local runs, since the replies of a server arrive over
    // many frames and the loop ends when its frames are used up.
    options.frames = 3000;
    // Written with a trailing slash, as an address often is.
    options.contentServer = moto.Endpoint() + "/ravik-host/";
    options.contentRegion = RavikTest::MotoServer::Region;
    options.contentKeyFile = "storage-keys.json";
    auto run = Run(options);
    EXPECT_TRUE(run.contentSynchronized) << output;
    EXPECT_EQ(run.contentVersion, PackagedVersion());
    EXPECT_NE(output.find("ravik: Get latest manifest version with mode: Server\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("ravik: New manifest version set.\n"), std::string::npos) << output;
    EXPECT_FALSE(Engine::BundleCache::Device().CachedVersions("templates").empty());
    // The secret never reaches the log.
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find(credentials->secretKey), std::string::npos) << text;
}

// A first start killed in the middle of its synchronisation, as a crash or a
// task kill ends it: the stored settings list no bundle whose file is not in
// place, and the next start takes what was stored, fetches the rest and
// installs the version whole.
TEST_F(HostContentTest, AStartKilledMidSyncIsCompletedByTheNextStart)
{
    ASSERT_TRUE(fs::is_directory(packaged));
    const fs::path bundles = packaged / "bundles";
    RavikTest::LoopbackHttpServer server;
    // Answers from the bundles folder, with 404 for a file that is not there. The folder path is
    // captured by value, so the handler does not depend on a local variable of the test.
    server.SetHandler("",
                      [bundles](const RavikTest::RecordedRequest& request)
                      {
                          // relative_path drops the leading slash. Joined with an absolute path,
                          // the folder would be replaced and the file looked up from the root of
                          // the disk.
                          const fs::path file = bundles / fs::path(RavikTest::TargetPath(request.target)).relative_path();
                          std::error_code ec;
                          if (!fs::is_regular_file(file, ec)) return RavikTest::Reply(404);
                          return RavikTest::Reply(200, Read(file));
                      });
    // One bundle's answer never comes while the first start runs.
    // The bundles the packaged version lists (the folder also keeps earlier
    // versions' files after an incremental content build).
    std::string held;
    std::vector<std::string> others;
    const std::string version = std::to_string(PackagedVersion());
    const auto manifest = Kelvo::AssetSystem::Manifest::FromText(
        Read(bundles / "android/manifests" / version / "manifest.json"), "packaged manifest");
    ASSERT_TRUE(manifest);
    for (const auto& bundle : manifest->bundles)
    {
        // A bundle named templates at version 7 becomes /android/bundles/7/templates. The
        // conditional below evaluates just one branch, so others gains an entry only for a bundle
        // that is not the held one.
        std::string path = "/android/bundles/" + std::to_string(bundle->version) + "/" + bundle->name;
        (bundle->name == "templates" ? held : others.emplace_back()) = std::move(path);
    }
    // The test needs one bundle to hold back and at least one other to arrive, or the kill would
    // not fall in the middle of anything.
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(others.empty());
    // The reply is complete but stays back until Release, which keeps the first start waiting for
    // this bundle. The path loses its leading slash for the same reason as in the handler.
    server.Set(held, RavikTest::Held(RavikTest::Reply(200, Read(bundles / held.substr(1)))));

    const fs::path data = dir.Path() / "killed";
    const std::string serverArg = server.Url("/");
    const std::string dataArg = data.string();
    // These strings must outlive the spawn call, because argv holds pointers into them. The large
    // frame count keeps the child from finishing by itself before it is killed.
    std::vector<std::string> args = {RAVIK_HOST_PROGRAM, "--content-server", serverArg, "--data-dir", dataArg,
                                     "--frames", "1000000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The argument list of a spawned program has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output and error to the null device, so they do not mix with the
    // test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns the error number itself, and 0 means that the child was started.
    ASSERT_EQ(posix_spawn(&child, RAVIK_HOST_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Killed once every other bundle is in its cache, the held one still coming.
    auto cachedFiles = [&]
    {
        size_t count = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(data / "cache", ec); !ec && it != fs::end(it); it.increment(ec))
            count += it->path().filename() == "__data";
        return count;
    };
    // Waits up to 30 seconds for the held bundle to be requested, then polls up to 3000 times 10
    // ms, another 30 seconds, for the others. The outcome is kept and asserted later, because an
    // ASSERT here would leave the test with the child still running.
    const bool reached = server.WaitForRequests(held, 1, std::chrono::seconds(30)) &&
                         [&]
                         {
                             for (int i = 0; i < 3000 && cachedFiles() < others.size(); ++i)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
                             // Equality, not at least: one more file would mean that the held
                             // bundle had arrived too.
                             return cachedFiles() == others.size();
                         }();
    ::kill(child, SIGKILL);
    // Collects the ended child, so no zombie process remains and its files no longer change when
    // they are inspected.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(reached) << "the first start did not get as far as the held bundle";
    // Shows that the signal ended the child, and that it had not already exited by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    // What the killed start left: the new manifest was installed, and every
    // bundle the stored settings say is in the cache is in place.
    Engine::AppStorage::SetDataFolder(data);
    // The child was given just a data folder; its cache lies in the cache folder below it, the
    // same place that was polled above.
    Engine::AppStorage::SetCacheFolder(data / "cache");
    ASSERT_TRUE(Engine::StoredSettings::Open(data));
    // Drops the manifests this process may hold, so that the next two checks reflect what the
    // killed start stored.
    Kelvo::AssetSystem::Manifest::ForgetLoaded();
    EXPECT_EQ(Kelvo::AssetSystem::Manifest::Latest()->version, PackagedVersion());
    for (const auto& bundle : Kelvo::AssetSystem::Manifest::Current()->bundles)
        EXPECT_TRUE(Engine::BundleCache::Device().IsCached(bundle->name, bundle->Hash128())) << bundle->name;
    // Lets go of the settings, manifests and folders again, so the next start opens them by itself
    // as a new process would.
    Engine::StoredSettings::Discard();
    Kelvo::AssetSystem::Manifest::ForgetLoaded();
    Engine::AppStorage::Reset();

    // The next start, the server answering everything, completes the version
    // and fetches none of the bundles already in place.
    server.Release(held);
    // Marks where the second start's requests begin, since the server's list still contains those
    // of the killed one.
    const size_t before = server.RequestCount();
    HostConsole console{[this](std::string_view t) { output += t; }, [this](std::string_view t) { output += t; },
                        false};
    // Runs in this process with the same server and data folder as the child, and returns the exit
    // code, 0 for success.
    EXPECT_EQ(RunHost({"--content-server", serverArg, "--data-dir", dataArg, "--frames", "600"}, console), 0)
        << output;
    const auto requests = server.Requests();
    for (size_t i = before; i < requests.size(); ++i)
        EXPECT_EQ(std::count(others.begin(), others.end(), RavikTest::TargetPath(requests[i].target)), 0)
            << requests[i].target;

    // Reads the result back from the stored settings, not from what the run left in memory.
    ASSERT_TRUE(Engine::StoredSettings::Open(data));
    Engine::AppStorage::SetCacheFolder(data / "cache");
    Kelvo::AssetSystem::Manifest::ForgetLoaded();
    auto latest = Kelvo::AssetSystem::Manifest::Latest();
    auto current = Kelvo::AssetSystem::Manifest::Current();
    EXPECT_EQ(latest->version, PackagedVersion());
    // Equal sizes, together with finding each latest bundle by name below, show that nothing is
    // missing from the installed manifest and nothing is left over.
    EXPECT_EQ(current->bundles.size(), latest->bundles.size());
    for (const auto& bundle : latest->bundles)
    {
        auto installed = current->FindByName(bundle->name);
        ASSERT_TRUE(installed) << bundle->name;
        EXPECT_EQ(installed->version, bundle->version) << bundle->name;
        EXPECT_TRUE(Engine::BundleCache::Device().IsCached(bundle->name, bundle->Hash128())) << bundle->name;
    }
}
