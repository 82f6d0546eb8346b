/*
 * Checks the bundle manifest: its JSON text, its lookups by name, asset path and GUID, and the
 * comparison of the current manifest with the latest one. Current and Latest are static objects
 * backed by stored settings, while Parse and Make build separate manifests that a test queries
 * directly or installs. Updates follow one path: SetLatest brings in the new state,
 * BundleNeedsUpdate compares one bundle, and SyncBundle carries that bundle over and tidies its
 * cached versions. Settings, platform data and the cache folder are shared by the whole process,
 * so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "assets/Manifest.h"
#include "assets/ManifestBehaviour.h"
#include "assets/Settings.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/content/BundleCache.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

using namespace Kelvo::AssetSystem;

namespace
{

// Valid 128-bit hashes as 32 hex digits. They are in lower case because cache paths are compared
// with them as text.
constexpr const char* HashA = "0123456789abcdef0123456789abcdef";
constexpr const char* HashB = "fedcba9876543210fedcba9876543210";

struct ManifestTest : ::testing::Test
{
    // Lives longer than TearDown, which points the storage away from this folder before the member
    // is destroyed.
    RavikTest::TempDir dir;
    Engine::LogCapture log;

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        // Discarding the settings is not enough: a manifest already read stays in memory until
        // this call, and the next Current() would return it. The log is cleared last so that tests
        // asserting silence see only their own messages.
        Manifest::ClearRuntime();
        log.Clear();
    }
    void TearDown() override
    {
        Manifest::ClearRuntime();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
        Engine::PlatformInfo::Reset();
    }

    static std::shared_ptr<Manifest> Parse(const std::string& text)
    {
        auto manifest = Manifest::FromText(text, "test");
        // ASSERT cannot be used in a function that returns a value, so a failed parse is reported
        // with its text and null is still returned to the caller.
        EXPECT_TRUE(manifest) << text;
        return manifest;
    }
    // A manifest of one content version with bundles given as (name, version, hash).
    static std::shared_ptr<Manifest> Make(int64_t version,
                                          std::vector<std::tuple<std::string, int64_t, std::string>> bundles)
    {
        auto manifest = std::make_shared<Manifest>();
        manifest->version = version;
        // The numbers follow from the version so that tests can predict them: version 3 gives crc
        // 103 and size 30. Each bundle has one asset, no dependencies, and is neither required nor
        // persistent.
        for (auto& [name, v, hash] : bundles)
            manifest->bundles.push_back(std::make_shared<Manifest::Bundle>(
                name, v, hash, 100u + static_cast<uint32_t>(v), 10 * v, false, false, 1,
                std::vector<std::string>{},
                std::vector<Manifest::Asset>{{"Maelon/" + name + ".json", "guid-" + name, {1}}}));
        return manifest;
    }
    // Stores a small dummy payload, since these tests ask only which versions are cached. The hash
    // is dereferenced right after parsing, so it must be well formed.
    static void Cache(const std::string& name, const char* hash)
    {
        std::vector<uint8_t> bytes{1, 2, 3};
        ASSERT_TRUE(Engine::BundleCache::Device().Store(name, *Engine::Hash128::Parse(hash), bytes).ok);
    }
};

} // namespace

TEST_F(ManifestTest, AnEmptyDeviceHasTwoEmptyManifestsAndNothingNeedsAnUpdate)
{
    // Has to come before the first Current() call to show that the device starts without a stored
    // manifest.
    EXPECT_FALSE(Engine::StoredSettings::HasKey(Manifest::CurrentKey));
    EXPECT_EQ(Manifest::Current()->version, 0);
    EXPECT_EQ(Manifest::Latest()->version, 0);
    EXPECT_TRUE(Manifest::Current()->bundles.empty());
    // Two separate objects, so editing the current one cannot change the latest.
    EXPECT_NE(Manifest::Current(), Manifest::Latest());
    // While both manifests are empty, an unknown name is simply up to date and nothing is logged.
    // Once they have content, the same question is answered with an error, as the ghost bundle
    // shows further down.
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("anything"));
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(std::string(Manifest::CurrentKey), "ab_manifest_current");
    EXPECT_EQ(std::string(Manifest::LatestKey), "ab_manifest_latest");
    Manifest::SaveCurrent();
    EXPECT_EQ(Engine::StoredSettings::GetString(Manifest::CurrentKey), R"({"version":0,"bundles":[]})");
}

TEST_F(ManifestTest, TheStoredTextKeepsTheKeyOrderAndReadsBack)
{
    // Written exactly as ToString puts it out, without spaces and with sha256 last and only where
    // it is set. The 17-digit versions lie above 2^53, so reading them through a double would
    // change the last digits and break the comparison.
    const std::string text =
        R"({"version":20230315143005123,"bundles":[{"name":"settings","version":20230315143005000,)"
        R"("hash":"0123456789abcdef0123456789abcdef","crc":4294967295,"size":1234,"required":true,)"
        R"("persistent":false,"areas":5,"dependencies":["shared"],"assets":[{"path":"Maelon/Data/a.json",)"
        R"("guid":"6f1c","localIds":[1,21300002]}]},{"name":"shared","version":1,"hash":"",)"
        R"("crc":0,"size":0,"required":false,"persistent":true,"areas":0,"dependencies":[],"assets":[],)"
        R"("sha256":"ab"}]})";
    auto manifest = Parse(text);
    ASSERT_EQ(manifest->bundles.size(), 2u);
    const auto& b = *manifest->bundles[0];
    // The largest unsigned 32-bit value; a signed 32-bit field could not hold it.
    EXPECT_EQ(b.crc, 4294967295u);
    EXPECT_EQ(b.Hash(), HashA);
    EXPECT_FALSE(b.sha256);
    EXPECT_EQ(manifest->bundles[1]->sha256, std::optional<std::string>("ab"));
    EXPECT_EQ(manifest->ToString(), text);

    Manifest::SetLatest(manifest);
    // SetLatest writes to the settings at once, with no separate save. ClearRuntime then removes
    // that stored text as well as the object in memory.
    EXPECT_EQ(Engine::StoredSettings::GetString(Manifest::LatestKey), text);
    Manifest::ClearRuntime();
    EXPECT_FALSE(Engine::StoredSettings::HasKey(Manifest::LatestKey));
}

TEST_F(ManifestTest, AStoredSettingThatIsNotAManifestReadsAsEmptyWithAnError)
{
    // Covers text that is not JSON, JSON of the wrong shape, and a field of the wrong type. A
    // missing key is silent, as the first test shows, but a key that is present and unusable must
    // be reported.
    for (const char* stored : {"not json at all", "[1,2,3]", "{\"version\":\"soon\"}", ""})
    {
        // Without this, the manifest read in the previous round would still be in memory and the
        // new text would never be looked at.
        Manifest::ClearRuntime();
        Engine::StoredSettings::SetString(Manifest::CurrentKey, stored);
        // Drops the message of the previous round, which would otherwise satisfy the check below.
        log.Clear();
        EXPECT_EQ(Manifest::Current()->version, 0) << stored;
        EXPECT_TRUE(Manifest::Current()->bundles.empty());
        EXPECT_TRUE(log.Contains(
            Engine::LogLevel::Error,
            "[AssetSystem]Manifest[ab_manifest_current] stored text is not a manifest; it is read "
            "as empty."))
            << stored;
    }
}

TEST_F(ManifestTest, ANewerBundleNeedsAnUpdateAndSyncTakesTheLatestStateButKeepsItsCrc)
{
    auto current = Make(0, {{"units", 4, HashA}});
    // Make would give crc 104 here and 105 in the latest manifest, so 777 can only come from this
    // line.
    current->bundles[0]->crc = 777;
    // Only the list is replaced. The bundles themselves are shared pointers, so current and
    // Manifest::Current() now refer to the same objects.
    Manifest::Current()->bundles = current->bundles;
    // Both versions are cached so that the sync has an old one to remove.
    Cache("units", HashA);
    Cache("units", HashB);

    auto latest = Make(20240101000000000, {{"units", 5, HashB}});
    latest->bundles[0]->areas = 6;
    latest->bundles[0]->required = true;
    latest->bundles[0]->sha256 = "beef";
    Manifest::SetLatest(latest);
    // SetLatest already hands over areas, assets and dependencies.
    EXPECT_EQ(Manifest::Current()->bundles[0]->areas, 6);
    EXPECT_TRUE(Manifest::BundleNeedsUpdate("units"));

    Manifest::SyncBundle("units");
    const auto& c = *Manifest::Current()->FindByName("units");
    EXPECT_EQ(c.version, 5);
    EXPECT_EQ(c.Hash(), HashB);
    EXPECT_EQ(c.Hash128(), *Engine::Hash128::Parse(HashB));
    // Version, hash, required and sha256 were taken from the latest manifest, but the crc was not:
    // 105 would mean that it had been overwritten.
    EXPECT_EQ(c.crc, 777u);
    EXPECT_TRUE(c.required);
    EXPECT_EQ(c.sha256, std::optional<std::string>("beef"));
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("units"));
    // Only the version now in use stays in the cache.
    EXPECT_EQ(Engine::BundleCache::Device().CachedVersions("units"),
              std::vector<Engine::Hash128>{*Engine::Hash128::Parse(HashB)});
}

TEST_F(ManifestTest, SyncAddsRemovesAndReportsBundles)
{
    Manifest::Current()->bundles = Make(0, {{"old", 1, HashA}})->bundles;
    Cache("old", HashA);
    Cache("old", HashB);
    Manifest::SetLatest(Make(2, {{"fresh", 3, HashB}}));

    EXPECT_TRUE(Manifest::BundleNeedsUpdate("fresh"));
    // A bundle gone from the latest manifest has nothing to update to, so the answer is no,
    // together with an error.
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("old"));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "[AssetSystem]Bundle[old] doesn't exist in latest manifest."));
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("ghost"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[AssetSystem]Bundle[ghost] NOT found in both current/latest manifest."));

    // For a bundle the latest manifest no longer has, syncing means removal: the entry goes and so
    // do both cached versions.
    Manifest::SyncBundle("old");
    EXPECT_EQ(Manifest::Current()->FindByName("old"), nullptr);
    EXPECT_TRUE(Engine::BundleCache::Device().CachedVersions("old").empty());

    Manifest::SyncBundle("fresh");
    auto added = Manifest::Current()->FindByName("fresh");
    ASSERT_TRUE(added);
    EXPECT_NE(added, Manifest::Latest()->FindByName("fresh")); // a copy, not shared
    EXPECT_EQ(added->Hash(), HashB);
    // 100 + 3, from the latest manifest. A bundle that is added brings its crc along, whereas one
    // that is updated keeps its own.
    EXPECT_EQ(added->crc, 103u);

    // BundleNeedsUpdate has already logged this very text for ghost, so without clearing, the
    // check would pass even if SyncBundle said nothing.
    log.Clear();
    Manifest::SyncBundle("ghost");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[AssetSystem]Bundle[ghost] NOT found in both current/latest manifest."));
}

TEST_F(ManifestTest, SettingTheHashToEmptyOrTheSameValueChangesNothing)
{
    Manifest::Bundle b("b", 1, HashA, 0, 0, false, false, 0, {}, {});
    auto parsed = b.Hash128();
    b.SetHash("");
    EXPECT_EQ(b.Hash(), HashA);
    b.SetHash(HashB);
    EXPECT_EQ(b.Hash(), HashB);
    // The parsed form has to follow the text; a value kept from before SetHash would still equal
    // the old one.
    EXPECT_NE(b.Hash128(), parsed);
    EXPECT_EQ(b.GetBundleCachePath(),
              (Engine::BundleCache::Device().WritePath() / "b" / HashB / "__data").generic_string());
    b.SetHash("FEDCBA9876543210FEDCBA9876543210"); // the cache's folder is the lower-case text
    EXPECT_EQ(b.GetBundleCachePath(),
              (Engine::BundleCache::Device().WritePath() / "b" / HashB / "__data").generic_string());
}

TEST_F(ManifestTest, LookupsByNamePathAndGuid)
{
    // Fields left out are accepted. The data holds deliberate near misses: Hero with and without
    // an extension, the GUID "dup" in both b2 and b5, and two bundle names that differ only in
    // case.
    auto m = Parse(R"({"version":1,"bundles":[
        {"name":"units","assets":[{"path":"Maelon/Units/Hero.png","guid":"g1","localIds":[1,5]},
                                  {"path":"Maelon/Units/Hero","guid":"g2","localIds":[1]},
                                  {"path":"Maelon/Icons/BigIcon.png","guid":"g3","localIds":[1]}]},
        {"name":"b2","assets":[{"path":"Maelon/x.json","guid":"dup","localIds":[1,7]}]},
        {"name":"b3","assets":[]},
        {"name":"b4","assets":[]},
        {"name":"b5","assets":[{"path":"Maelon/y.json","guid":"dup","localIds":[1]}]},
        {"name":"Units","assets":[]}]})");

    // Names are compared whole and by case: "Units" is the last entry, "units" the first, and
    // "unit" matches neither.
    EXPECT_EQ(m->FindByName("Units"), m->bundles[5]);
    EXPECT_EQ(m->FindByName("units"), m->bundles[0]);
    EXPECT_EQ(m->FindByName("unit"), nullptr);

    struct Case
    {
        const char* search;
        const char* bundle;
        const char* path;
    };
    // A search may be a full path or its tail after a '/', with or without the extension. "Hero"
    // fits two assets of units, and the one listed first, Hero.png, wins.
    for (const Case& c : std::initializer_list<Case>{
             {"Hero", "units", "Maelon/Units/Hero.png"},
             {"Units/Hero.png", "units", "Maelon/Units/Hero.png"},
             {"Maelon/x.json", "b2", "Maelon/x.json"},
             {"x", "b2", "Maelon/x.json"},
             {"Icon", "", ""},     // only at a '/' boundary
             {"Icon.png", "", ""}, // likewise
             {"BigIcon", "units", "Maelon/Icons/BigIcon.png"},
             {"ero", "", ""},
         })
    {
        // Starts with a leftover value to show that a miss clears the output instead of leaving it
        // alone.
        std::string path = "stale";
        EXPECT_EQ(m->FindBundleByAssetName(c.search, path), c.bundle) << c.search;
        EXPECT_EQ(path, c.path) << c.search;
    }
    // Only the search text has an extension: no match with an extension-less path.
    auto onlyBare = Parse(R"({"bundles":[{"name":"a","assets":[{"path":"Units/Hero","guid":"g"}]}]})");
    std::string path;
    log.Clear();
    EXPECT_EQ(onlyBare->FindBundleByAssetName("Hero.png", path), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[AssetSystem]Manifest.FindBundleByAssetName(Hero.png) NOT found!"));
    EXPECT_EQ(onlyBare->FindBundleByAssetName("", path), "");
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "[AssetSystem]Manifest.FindBundleByAssetName() NOT found!"));

    std::string bundle;
    int32_t index = 99;
    for (int i = 0; i < 2; ++i) // the second lookup goes through the built index
    {
        // Local id 7 is the second in the list [1,7] of b2, so the index is 1. b5 has the same
        // GUID, but b2 comes first in the manifest.
        EXPECT_TRUE(m->FindBundleByAssetGUID("dup", 7, bundle, path, index));
        EXPECT_EQ(bundle, "b2");
        EXPECT_EQ(path, "Maelon/x.json");
        EXPECT_EQ(index, 1);
    }
    // A known GUID with an unknown local id still counts as found; only the index, -1, tells that
    // the id is missing. Callers must check it before using it.
    EXPECT_TRUE(m->FindBundleByAssetGUID("g1", 999, bundle, path, index));
    EXPECT_EQ(bundle, "units");
    EXPECT_EQ(index, -1);
    log.Clear();
    // A miss resets all three outputs, which still hold the result of the lookup above.
    EXPECT_FALSE(m->FindBundleByAssetGUID("nope", 1, bundle, path, index));
    EXPECT_EQ(bundle, "");
    EXPECT_EQ(path, "");
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[AssetSystem]Manifest.FindBundleByAssetGUID(nope) NOT found!"));

    EXPECT_TRUE(m->FindAssetPathByGUID("g1", 5, path, index));
    EXPECT_EQ(path, "Maelon/Units/Hero.png");
    EXPECT_EQ(index, 1);
    // Asked of a single bundle, the lookup covers only that bundle's assets. bundles[2] is b3,
    // which has none, so a GUID known to the manifest is not found here.
    EXPECT_FALSE(m->bundles[2]->FindAssetPathByGUID("g1", 1, path, index));
    EXPECT_EQ(index, -1);

    // The index follows the bundle list when it changes (as Current does).
    m->bundles.erase(m->bundles.begin() + 1);
    // With b2 gone, the only "dup" left is in b5. An index built earlier and not renewed would
    // still lead to b2.
    EXPECT_TRUE(m->FindBundleByAssetGUID("dup", 1, bundle, path, index));
    EXPECT_EQ(bundle, "b5");
}

TEST_F(ManifestTest, IterateVisitsTheBundleThenItsDirectDependencies)
{
    auto m = Parse(R"({"bundles":[{"name":"main","dependencies":["a","b","gone"]},
                                  {"name":"a","dependencies":["deep"]},{"name":"b"},{"name":"deep"}]})");
    std::vector<std::string> visited;
    // The walk goes one level deep: "deep" is needed by a, not by main, and is not visited. The
    // unknown "gone" is logged and skipped without ending the walk.
    Manifest::IterateBundleAndDependencies(*m, m->bundles[0],
                                           [&](const Manifest::BundlePtr& b) { visited.push_back(b->name); });
    EXPECT_EQ(visited, (std::vector<std::string>{"main", "a", "b"}));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "[AssetSystem]Manifest.IterateBundleAndDependencies(main) dependency[gone] NOT found!"));
}

TEST_F(ManifestTest, ValidateBundleNameForLoadingFollowsItsTable)
{
    Engine::PlatformInfo::SetDebugBuild(true); // messages are written in debug builds
    Manifest::Current()->bundles =
        Make(0, {{"same", 1, HashA}, {"stale", 1, HashA}, {"onlyC", 1, HashA}})->bundles;
    // Together the two lists give each relation a name can have: equal in both, older in current,
    // only in current, only in latest, and, for "none", in neither.
    Manifest::SetLatest(Make(9, {{"same", 1, HashA}, {"stale", 2, HashB}, {"onlyL", 1, HashA}}));
    struct Case
    {
        const char* name;
        bool async;
        bool result;
        // Not looked at when no text is expected.
        Engine::LogLevel level;
        const char* text; // empty: nothing logged
    };
    const std::string p = "[AssetSystem]Manifest.ValidateBundleNameForLoading(";
    // A synchronous load needs the bundle in the current manifest, while an asynchronous one may
    // also fetch it, so onlyL turns from false to true. The result says only whether loading may
    // go on: stale and onlyC are allowed even where an error is logged.
    for (const Case& c : std::initializer_list<Case>{
             {"onlyL", false, false, Engine::LogLevel::Error,
              "onlyL, False) bundle is unavailable for load. Needs download!"},
             {"none", false, false, Engine::LogLevel::Error, "none, False) bundle is unknown!"},
             {"same", false, true, Engine::LogLevel::Error, ""},
             {"stale", false, true, Engine::LogLevel::Error,
              "stale, False) bundle is available for load. Newer version exists!"},
             {"onlyC", false, true, Engine::LogLevel::Error,
              "onlyC, False) bundle is available in current version but not in last manifest!"},
             {"none", true, false, Engine::LogLevel::Error, "none, True) bundle name totally unknown!"},
             {"onlyL", true, true, Engine::LogLevel::Message,
              "onlyL, True) bundle is not available for load. Will attempt a download!"},
             {"stale", true, true, Engine::LogLevel::Message,
              "stale, True) bundle is outdated. Will attempt refresh download for version: 1 => 2"},
             {"same", true, true, Engine::LogLevel::Error, ""},
             {"onlyC", true, true, Engine::LogLevel::Error,
              "onlyC, True) bundle name unknown in latest version!"},
         })
    {
        log.Clear();
        EXPECT_EQ(Manifest::ValidateBundleNameForLoading(c.name, c.async), c.result) << c.name << c.async;
        if (std::string(c.text).empty())
            EXPECT_TRUE(log.Texts().empty()) << c.name << c.async;
        else
        {
            // Exactly one message, so a case cannot also fall into a neighbouring branch and log
            // twice.
            EXPECT_EQ(log.Texts().size(), 1u) << c.name << c.async;
            EXPECT_TRUE(log.Contains(c.level, p + c.text)) << c.name << c.async;
        }
    }
}

TEST_F(ManifestTest, TheHostStoresTheCurrentManifestWhenTheApplicationPauses)
{
    Engine::Runtime runtime;
    runtime.Start();
    ManifestBehaviour::Load();
    ASSERT_NE(runtime.FindObject(ManifestBehaviour::ObjectName), nullptr);
    Manifest::Current()->bundles = Make(0, {{"kept", 1, HashA}})->bundles;
    // Changing the manifest in memory writes nothing by itself, so the text found at the end must
    // come from the pause.
    EXPECT_FALSE(Engine::StoredSettings::HasKey(Manifest::CurrentKey));
    // The counter is compared with its earlier value, since it need not start at zero here.
    int flushes = Engine::StoredSettings::FlushCount();
    // Pausing has to flush as well as save, because a paused application may be ended by the
    // system without another chance to write.
    ManifestBehaviour::instance()->OnAppPause(true);
    EXPECT_GT(Engine::StoredSettings::FlushCount(), flushes);
    EXPECT_NE(Engine::StoredSettings::GetString(Manifest::CurrentKey).find("\"kept\""), std::string::npos);
}
