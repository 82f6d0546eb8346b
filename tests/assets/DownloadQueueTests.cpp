/*
 * Drives the download queue and the synchronisation calls over real HTTP against a loopback
 * server, and in one test against a Moto object store. A test builds bundles with Make(), serves
 * them, lists them through Entry() and Latest(), starts a synchronisation or a single download and
 * steps frames until its callback has run. It then compares the requests the server saw with the
 * bundle cache, the current manifest and the log. Replies can be held back, which stops the queue
 * in a known state so that its running and waiting entries can be counted. Nothing progresses
 * without frames, so tests wait through StepUntil() or Step().
 */
#include <gtest/gtest.h>

#include <set>

#include "assets/AssetsSync.h"
#include "assets/Downloader.h"
#include "assets/Manager.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "assets/net/ObjectStorageKeys.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderLocal.h"
#include "assets/net/WebHelper.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleWriter.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"
#include "support/TestSupport.h"

using namespace Kelvo::AssetSystem;
using Assets::Downloader;
using Assets::Manager;
using RavikTest::Held;
using RavikTest::Reply;

namespace
{

constexpr int64_t ContentVersion = 20240101000000000;

std::string Sha256(const std::vector<uint8_t>& bytes)
{
    return Engine::Sha256Text(bytes);
}

// A finished bundle file together with the facts a manifest lists about it.
struct Built
{
    std::string name;
    int64_t version = 0;
    std::vector<uint8_t> bytes;
    Engine::Hash128 hash;
    uint32_t crc = 0;

    // Where the server offers the file: version 7 of "a" is /android/bundles/7/a. The name goes in
    // unescaped, so one with special characters needs its path written out by the test.
    std::string Path() const { return "/android/bundles/" + std::to_string(version) + "/" + name; }
    std::string Body() const { return std::string(bytes.begin(), bytes.end()); }
};

// The base of the queue tests. Its members are destroyed in reverse order, so the server and the
// temporary folder outlive the runtime whose transfers use them.
struct DownloadTest : ::testing::Test
{
    RavikTest::LoopbackHttpServer server;
    RavikTest::TempDir dir;
    Engine::Runtime runtime;
    Engine::LogCapture log;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Engine::PlatformInfo::SetDebugBuild(true);
        Engine::StoredSettings::Discard();
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        settings->bundleModeRuntime = BundlesMode::Server;
        settings->serverProvider = std::make_shared<ServerProviderLocal>(server.Url(""));
        Settings::Set(settings);
        Manifest::ClearRuntime();
        // Without a callback a failed transfer uses up one of the bundle's attempts; with one, the
        // callback decides when to repeat it.
        Kelvo::Networking::WebHelper::SetOnErrorCallback(nullptr);
        runtime.Start();
    }
    void TearDown() override
    {
        // A test's hook refers to that test's local variables, which are gone by now, so it is
        // removed before the frames below can call it.
        Kelvo::Networking::WebHelper::SetOnErrorCallback(nullptr);
        // Lets downloads that are still under way finish, for at most 200 frames, before the
        // manifests and settings they use are taken away.
        StepUntil([] { return Downloader::AllCount() == 0; }, 200);
        Manifest::ClearRuntime();
        Settings::Set(nullptr);
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
        Engine::PlatformInfo::Reset();
    }

    static Built Make(const std::string& name, int64_t version, const std::string& content = "{}")
    {
        Built b{name, version, {}, {}, 0};
        Engine::BundleWriter writer(name);
        writer.AddAsset("Maelon/" + name + ".json", std::vector<uint8_t>(content.begin(), content.end()));
        b.bytes = *writer.Finish();
        // The hash is the writer's content hash, while the CRC covers the bytes of the finished
        // file.
        b.hash = writer.ContentHash();
        b.crc = Engine::Crc32(b.bytes);
        return b;
    }
    // Makes a new entry at each call, so a test can spoil its CRC, name or digest and leave the
    // Built as it was. It sets no SHA-256.
    static Manifest::BundlePtr Entry(const Built& b)
    {
        return std::make_shared<Manifest::Bundle>(b.name, b.version, b.hash.ToText(), b.crc,
                                                  static_cast<int64_t>(b.bytes.size()), false, false, 0,
                                                  std::vector<std::string>{}, std::vector<Manifest::Asset>{});
    }
    // Replaces the latest manifest and leaves the current one alone. A bundle listed here but
    // absent there counts as needing an update.
    static void Latest(const std::vector<Manifest::BundlePtr>& bundles, int64_t version = ContentVersion)
    {
        auto manifest = std::make_shared<Manifest>();
        manifest->version = version;
        manifest->bundles = bundles;
        Manifest::SetLatest(manifest);
    }
    // With `held` the server takes the request but keeps the reply until Release() is called with
    // the same path.
    void Serve(const Built& b, bool held = false)
    {
        server.Set(b.Path(), held ? Held(Reply(200, b.Body())) : Reply(200, b.Body()));
    }
    // Checks the condition before each frame and once more at the end, so one that is already met
    // costs no frame and one met in the last frame still counts. The short wait gives the sockets
    // time to work; without it the frames could run out before a reply arrives.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
        {
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(2));
            runtime.Step(1.0 / 60);
        }
        return done();
    }
    // Runs the full number of frames. It serves to show that nothing more happens, which waiting
    // for a condition can't.
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(2));
            runtime.Step(1.0 / 60);
        }
    }
};

} // namespace

TEST_F(DownloadTest, TwelveBundlesWithTenConcurrentStartTenThenOnePerCompletionInOrder)
{
    std::vector<Built> built;
    std::vector<Manifest::BundlePtr> entries;
    for (int i = 0; i < 12; ++i)
    {
        // Different versions as well as names; the held replies keep the first transfers open
        // until the test lets them go.
        built.push_back(Make("b" + std::to_string(i), 100 + i));
        Serve(built.back(), true);
        entries.push_back(Entry(built.back()));
    }
    Latest(entries);
    int synced = 0;
    auto request = Assets::SyncAll([&] { ++synced; });
    ASSERT_TRUE(request);
    // The test sets no limit, so ten is the settings' default. Twelve entries split into 10
    // running and 2 waiting by the time SyncAll() returns, before the first frame.
    EXPECT_EQ(Downloader::RunningCount(), 10u);
    EXPECT_EQ(Downloader::PendingCount(), 2u);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 10; }));
    // Time for an eleventh request to show up, should the limit not hold.
    Step(5);
    // Ten transfers run side by side and may reach the server in any order, so their targets are
    // compared as sets. The last two start one at a time, and there the order is checked exactly.
    std::set<std::string> first;
    for (const auto& r : server.Requests())
        first.insert(r.target);
    std::set<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.insert(built[i].Path());
    EXPECT_EQ(first, expected);

    // One completion frees one place: b0 lets b10 start and leaves 1 waiting, then b1 lets b11
    // start.
    server.Release(built[0].Path());
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 11; }));
    EXPECT_EQ(server.Requests().back().target, built[10].Path());
    EXPECT_EQ(Downloader::PendingCount(), 1u);
    server.Release(built[1].Path());
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 12; }));
    EXPECT_EQ(server.Requests().back().target, built[11].Path());
    EXPECT_FALSE(request->IsDone());
    EXPECT_LT(request->Progress(), 1.0f);

    for (const auto& b : built)
        server.Release(b.Path());
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    EXPECT_TRUE(request->IsDone());
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
    EXPECT_EQ(Manifest::Current()->bundles.size(), 12u);
    for (const auto& b : built)
    {
        EXPECT_TRUE(Engine::BundleCache::Device().IsCached(b.name, b.hash));
        EXPECT_FALSE(Manifest::BundleNeedsUpdate(b.name));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "[AssetSystem]Needs Update: " + b.name));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "[AssetSystem]Downloaded: " + b.name));
    }
    // Stored at the end.
    EXPECT_EQ(Engine::StoredSettings::GetString(Manifest::CurrentKey), Manifest::Current()->ToString());
    EXPECT_EQ(Downloader::AllCount(), 0u);
}

TEST_F(DownloadTest, EqualRequestsShareOneTransferAndALoadingCallerGetsTheBundle)
{
    Built a = Make("a", 7);
    Serve(a, true);
    Latest({Entry(a)});
    int first = 0, second = 0;
    auto r1 = Assets::SyncBundles({"a"}, [&] { ++first; });
    // An unknown name is logged as an error and left out; the callback for the rest still runs.
    auto r2 = Assets::SyncBundles({"a", "missing"}, [&] { ++second; });
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "[AssetSystem]Bundle with name missing was NOT found!"));
    std::shared_ptr<Engine::BundleFile> loaded;
    int loads = 0;
    // Joins the transfer that the two calls above already share, this time asking for the opened
    // bundle. The wish is honoured although it comes last, and AllCount() stays at 1.
    auto joined = Downloader::Download("a", 7, a.hash, a.crc, true,
                                       [&](std::shared_ptr<Engine::BundleFile> bundle)
                                       {
                                           ++loads;
                                           loaded = bundle;
                                       });
    EXPECT_EQ(Downloader::AllCount(), 1u);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    server.Release(a.Path());
    ASSERT_TRUE(StepUntil([&] { return first == 1 && second == 1 && loads == 1; }));
    // Further frames, so that a late second request would show in the count.
    Step(3);
    EXPECT_EQ(server.RequestCount(), 1u);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "a");
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_TRUE(r1->IsDone());
    EXPECT_TRUE(r2->IsDone());
    EXPECT_EQ(Manifest::Current()->FindByName("a")->version, 7);
}

TEST_F(DownloadTest, ABundleFailingItsChecksumIsRemovedAndTriedFourTimesThenFailsAndFreesItsSlot)
{
    // With a single place, the good bundle can be fetched only if the failing one gives its place
    // up.
    settings->concurrentDownloads = 1;
    Built bad = Make("bad", 7);
    Built good = Make("good", 8);
    Serve(bad);
    Serve(good);
    auto badEntry = Entry(bad);
    // Flipping the lowest bit makes the listed CRC differ for certain from that of the served
    // file, while name, version and hash stay right.
    badEntry->crc ^= 1;
    Latest({badEntry, Entry(good)});
    int synced = 0;
    auto request = std::dynamic_pointer_cast<Manager::BulkDownloads>(Assets::SyncAll([&] { ++synced; }));
    ASSERT_TRUE(request);
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    // One first attempt and three retries. The good bundle needs a single request.
    EXPECT_EQ(server.RequestCount(bad.Path()), 4u);
    EXPECT_EQ(server.RequestCount(good.Path()), 1u);
    EXPECT_TRUE(log.Contains(
        Engine::LogLevel::Error,
        "[AssetSystem]Error: Bundle download retries consumed! BundleName[bad].Version[7].load[False]"));
    EXPECT_TRUE(Engine::BundleCache::Device().CachedVersions("bad").empty());
    // Done does not mean succeeded: the request finishes and calls back once, and Failed() names
    // the bundles that did not make it.
    EXPECT_EQ(request->Failed(), std::vector<std::string>{"bad"});
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(Manifest::BundleNeedsUpdate("bad")); // the next synchronisation asks again
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("good"));
    EXPECT_EQ(Downloader::AllCount(), 0u);
}

TEST_F(DownloadTest, ATransferThatBroughtItsBytesGivesItsPlaceUpAndARetryWaitsFirstInLine)
{
    settings->concurrentDownloads = 1;
    Built bad = Make("bad", 7);
    Built good = Make("good", 8);
    Built last = Make("last", 9);
    Serve(bad);
    // Held, so that the queue stands still while the good bundle occupies the only place.
    Serve(good, true);
    Serve(last);
    auto badEntry = Entry(bad);
    badEntry->crc ^= 1;
    Latest({badEntry, Entry(good), Entry(last)});
    int synced = 0;
    auto request = std::dynamic_pointer_cast<Manager::BulkDownloads>(Assets::SyncAll([&] { ++synced; }));
    ASSERT_TRUE(request);
    // The bad bundle's bytes are in: the next download transfers while it is
    // checked, and its retry waits for the place, ahead of the last bundle.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount(good.Path()) == 1 && Downloader::PendingCount() == 2; }));
    // The two waiting entries are the retry of "bad" and the first try of "last". Five more frames
    // must start neither, since "good" still has its place.
    Step(5);
    EXPECT_EQ(server.RequestCount(bad.Path()), 1u);
    EXPECT_EQ(server.RequestCount(last.Path()), 0u);
    EXPECT_EQ(Downloader::RunningCount(), 1u);
    server.Release(good.Path());
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    EXPECT_EQ(server.RequestCount(bad.Path()), 4u);
    EXPECT_EQ(server.RequestCount(last.Path()), 1u);
    const auto seen = server.Requests();
    ASSERT_GE(seen.size(), 3u);
    // The server saw bad, good, bad: the third request is the retry, ahead of "last", which had
    // been waiting longer.
    EXPECT_EQ(seen[2].target, bad.Path());
    EXPECT_EQ(request->Failed(), std::vector<std::string>{"bad"});
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("good"));
    EXPECT_FALSE(Manifest::BundleNeedsUpdate("last"));
}

TEST_F(DownloadTest, AListedSha256MustMatchTheDownloadedFile)
{
    Built a = Make("a", 7);
    // Other content than a's, so that the two files have different digests.
    Built b = Make("b", 7, "{\"other\":1}");
    Serve(a);
    Serve(b);
    auto entryA = Entry(a);
    entryA->sha256 = Sha256(a.bytes);
    auto entryB = Entry(b);
    entryB->sha256 = Sha256(a.bytes); // not b's
    Latest({entryA, entryB});
    int synced = 0;
    auto request = std::dynamic_pointer_cast<Manager::BulkDownloads>(Assets::SyncAll([&] { ++synced; }));
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    EXPECT_EQ(request->Failed(), std::vector<std::string>{"b"});
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "[AssetSystem]Downloader: bundle[b] version[7] does not match the SHA-256 of its "
                     "manifest; the cached copy is removed."));
    // The listed CRC is right here, so the digest alone causes the failure. It is treated like a
    // wrong CRC: the copy is removed and four attempts are made.
    EXPECT_EQ(server.RequestCount(b.Path()), 4u);
    EXPECT_TRUE(Engine::BundleCache::Device().IsCached("a", a.hash));
    EXPECT_FALSE(Engine::BundleCache::Device().IsCached("b", b.hash));
    // The digest goes along into the current manifest when the bundle is synchronised.
    EXPECT_EQ(Manifest::Current()->FindByName("a")->sha256, entryA->sha256);
}

TEST_F(DownloadTest, WithoutAnErrorHookAFailedTransferCountsAsAnAttempt)
{
    Built a = Make("a", 7); // not served: 404
    Latest({Entry(a)});
    std::vector<bool> results;
    auto entry = Downloader::Download("a", 7, a.hash, a.crc, true,
                                      [&](std::shared_ptr<Engine::BundleFile> bundle)
                                      { results.push_back(!!bundle); });
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    // A single call with null, made after the last attempt and not after each one.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(entry->Failed());
    // A failed download also reports full progress, so Failed() has to be asked for the outcome.
    EXPECT_FLOAT_EQ(entry->Progress(), 1.0f);
    EXPECT_EQ(server.RequestCount(a.Path()), 4u);
    EXPECT_TRUE(log.Contains(
        Engine::LogLevel::Error,
        "[AssetSystem]Error: Bundle download retries consumed! BundleName[a].Version[7].load[True]"));

    // With the start-up hook, failures are the hook's to repeat.
    int hooked = 0;
    Kelvo::Networking::WebHelper::SetOnErrorCallback(
        [&](const auto&, std::function<void()> retry)
        {
            // The first failure is repeated against the same 404. On the second, the bundle is put
            // on the server before the retry, so the third request succeeds and the hook has run
            // twice.
            if (++hooked == 2) Serve(a);
            retry();
        });
    results.clear();
    Downloader::Download("a", 7, a.hash, a.crc, false, [&](auto bundle) { results.push_back(!!bundle); });
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{false}); // load false: succeeded, bundle closed again
    EXPECT_EQ(hooked, 2);
    EXPECT_TRUE(Engine::BundleCache::Device().IsCached("a", a.hash));
}

TEST_F(DownloadTest, SyncAllWithNothingToUpdateClearsUnusedBundlesAndCallsBackAtOnce)
{
    Built kept = Make("kept", 3);
    Built old = Make("old", 2);
    ASSERT_TRUE(Engine::BundleCache::Device().Store("kept", kept.hash, kept.bytes).ok);
    ASSERT_TRUE(Engine::BundleCache::Device().Store("old", old.hash, old.bytes).ok);
    // "old" is in the current manifest but not in the latest, which is what makes it unused.
    Manifest::Current()->bundles = {Entry(kept), Entry(old)};
    Manifest::Current()->version = ContentVersion; // nothing needs an update
    Latest({Entry(kept)});
    std::vector<std::string> closed;
    Manager::SetLoadedBundleRemover([&](const std::string& name) { closed.push_back(name); });
    int synced = 0;
    auto request = Assets::SyncAll([&] { ++synced; });
    // The remover writes to the local list `closed`, so it is taken out before that list goes
    // away.
    Manager::SetLoadedBundleRemover(nullptr);
    // No frame was stepped, so the callback ran inside SyncAll(). A caller must have its state
    // ready before the call.
    EXPECT_EQ(synced, 1);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
    // The unused bundle leaves everywhere: it is closed if loaded, dropped from the current
    // manifest and deleted from the cache. The changed manifest is stored as well.
    EXPECT_EQ(closed, std::vector<std::string>{"old"});
    EXPECT_EQ(Manifest::Current()->FindByName("old"), nullptr);
    EXPECT_TRUE(Engine::BundleCache::Device().CachedVersions("old").empty());
    EXPECT_TRUE(Engine::BundleCache::Device().IsCached("kept", kept.hash));
    EXPECT_EQ(Engine::StoredSettings::GetString(Manifest::CurrentKey), Manifest::Current()->ToString());
    EXPECT_EQ(server.RequestCount(), 0u);

    // In this mode SyncAll() returns null and does not call back, so the count stays at 1. Code
    // that waits for the callback has to check the result first.
    settings->bundleModeRuntime = BundlesMode::Editor;
    EXPECT_EQ(Assets::SyncAll([&] { ++synced; }), nullptr);
    EXPECT_EQ(synced, 1);
}

TEST_F(DownloadTest, TheInvalidBundleCheckForgetsABundleWhoseFileIsGoneAndTheNextSyncFetchesIt)
{
    Built a = Make("a", 5);
    Built b = Make("b", 6);
    Serve(a);
    // Just "a" is served, as "b" must not be asked for at all.
    Latest({Entry(a), Entry(b)});
    ASSERT_TRUE(Engine::BundleCache::Device().Store("a", a.hash, a.bytes).ok);
    ASSERT_TRUE(Engine::BundleCache::Device().Store("b", b.hash, b.bytes).ok);
    // Brings the latest entry into the current manifest, as a finished download would. The files
    // are already in the cache, so neither bundle needs an update afterwards.
    Manifest::SyncBundle("a");
    Manifest::SyncBundle("b");
    ASSERT_FALSE(Manifest::BundleNeedsUpdate("a"));

    // Deletes the file directly, so the manifest still lists a bundle that is no longer there.
    std::filesystem::remove(Manifest::Current()->FindByName("a")->GetBundleCachePath());
    Assets::CheckAndClearInvalidBundles();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[AssetSystem]Assets.CheckAndClearInvalidBundles() bundle[a] "
                             "doesn't exist at path:" +
                                 Engine::BundleCache::Device().DataPath("a", a.hash)->generic_string()));
    EXPECT_EQ(Manifest::Current()->FindByName("a"), nullptr);
    EXPECT_TRUE(Manifest::Current()->FindByName("b"));
    // Looks for the quoted names in the stored text, which shows that the removal was saved and
    // not just made in memory.
    EXPECT_NE(Engine::StoredSettings::GetString(Manifest::CurrentKey).find("\"b\""), std::string::npos);
    EXPECT_EQ(Engine::StoredSettings::GetString(Manifest::CurrentKey).find("\"a\""), std::string::npos);

    int synced = 0;
    Assets::SyncAll([&] { ++synced; });
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    // Forgetting the entry is what makes the bundle count as outdated again; "b" kept its entry
    // and is not requested.
    EXPECT_EQ(server.RequestCount(a.Path()), 1u);
    EXPECT_EQ(server.RequestCount(b.Path()), 0u);
    EXPECT_TRUE(Engine::BundleCache::Device().IsCached("a", a.hash));
}

TEST_F(DownloadTest, AManifestOfAVersionIsFetchedAndParsedButNotInstalled)
{
    server.Set("/android/manifests/" + std::to_string(ContentVersion) + "/manifest.json",
               Reply(200, R"({"version":20240101000000000,"bundles":[{"name":"x","version":3}]})"));
    // Valid JSON, but an array where a manifest has to be an object.
    server.Set("/android/manifests/1/manifest.json", Reply(200, "[1,2]"));
    std::vector<std::shared_ptr<Manifest>> got;
    Assets::DownloadManifestWithVersion(ContentVersion, [&](auto m) { got.push_back(m); });
    Assets::DownloadManifestWithVersion(1, [&](auto m) { got.push_back(m); });
    Assets::DownloadManifestWithVersion(2, [&](auto m) { got.push_back(m); }); // 404, no hook
    // Failures answer too, with null, so three calls give three answers.
    ASSERT_TRUE(StepUntil([&] { return got.size() == 3; }));
    int manifests = 0;
    // The answers may come in any order, so the test counts those with a manifest and does not go
    // by position.
    for (const auto& m : got)
        if (m)
        {
            ++manifests;
            EXPECT_EQ(m->version, ContentVersion);
            EXPECT_EQ(m->bundles.at(0)->name, "x");
        }
    EXPECT_EQ(manifests, 1);
    // The latest manifest keeps its version of 0: the result goes to the callback alone, and
    // installing it is up to the caller.
    EXPECT_EQ(Manifest::Latest()->version, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[AssetSystem]Manifest[" +
                                                          server.Url("/android/manifests/1/manifest.json") +
                                                          "] is not a manifest: not a JSON object"));
}

TEST_F(DownloadTest, ABundleNameThatWouldLeaveTheCacheIsNeverRequested)
{
    Built a = Make("a", 7);
    auto evil = Entry(a);
    // Hash, CRC and size are still right, so the name alone is the reason for the refusal.
    evil->name = "../../escape";
    Latest({evil});
    int synced = 0;
    auto request = std::dynamic_pointer_cast<Manager::BulkDownloads>(Assets::SyncAll([&] { ++synced; }));
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    // The refusal is reported like a failed download, through the callback and Failed(), so a
    // synchronisation does not hang on it.
    EXPECT_EQ(request->Failed(), std::vector<std::string>{"../../escape"});
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(Downloader::AllCount(), 0u);
}

// Object keys are escaped once, alike in the address and in the signed path: a
// plain web server and object storage with signature checking both serve them.
TEST_F(DownloadTest, ABundleNameWithASpaceAndAPlusIsFetchedByItsEscapedKey)
{
    Built odd = Make("ui atlas+1", 7);
    // The space becomes %20 and the plus %2B, since a plus left as it is can be read as a space.
    // Escaping a second time would turn %20 into %2520 and miss the file.
    const std::string escapedPath = "/android/bundles/7/ui%20atlas%2B1";
    // Set directly and not through Serve(), whose path holds the plain name.
    server.Set(escapedPath, Reply(200, odd.Body()));
    Latest({Entry(odd)});
    int synced = 0;
    Assets::SyncAll([&] { ++synced; });
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, escapedPath);
    EXPECT_TRUE(Engine::BundleCache::Device().IsCached(odd.name, odd.hash));

    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    auto credentials = moto.CreateFullAccessUser("odd-key-reader");
    ASSERT_TRUE(credentials);
    ASSERT_TRUE(moto.CreateBucket("ravik-odd-keys"));
    // A new version with other content, because version 7 is already cached and listed as current.
    Built again = Make("ui atlas+1", 8, R"({"second":true})");
    ASSERT_TRUE(moto.PutObject("ravik-odd-keys", "android/bundles/8/ui%20atlas%2B1", again.Body()));
    // The storage keys are process-wide. They have to be set before the provider signs its first
    // request, and they are reset once the synchronisation is over.
    ObjectStorageKeys::Set({credentials->accessKey, credentials->secretKey});
    settings->serverProvider = std::make_shared<ServerProviderAWSV2>(
        moto.Endpoint() + "/ravik-odd-keys", false, "", "", "", RavikTest::MotoServer::Region, "ravik-odd-keys");
    // The higher manifest version goes with the new bundle version: with the old one in both,
    // SyncAll() would find nothing to do.
    Latest({Entry(again)}, ContentVersion + 1);
    synced = 0;
    auto request = std::dynamic_pointer_cast<Manager::BulkDownloads>(Assets::SyncAll([&] { ++synced; }));
    ASSERT_TRUE(StepUntil([&] { return synced == 1; }));
    ObjectStorageKeys::Reset();
    // Prints the logged errors on failure, since Failed() gives just the names and not the reason.
    EXPECT_TRUE(request->Failed().empty()) << ::testing::PrintToString(log.Texts(Engine::LogLevel::Error));
    EXPECT_TRUE(Engine::BundleCache::Device().IsCached(again.name, again.hash));
    EXPECT_EQ(Manifest::Current()->FindByName(again.name)->version, 8);
}
