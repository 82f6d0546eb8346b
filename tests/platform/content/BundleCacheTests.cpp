/*
 * Checks the on-disk bundle cache, which keeps each version of a bundle in a folder named by
 * bundle name and hash. The tests store, look up and clear versions in a temporary folder, then
 * open a cached bundle through the bundle reader. Names and hashes become path segments, so
 * refused ones must fail before anything is written. The last test uses the shared device cache,
 * whose state depends on the application storage and must be reset around it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleFile.h"
#include "platform/content/BundleWriter.h"
#include "platform/storage/AppStorage.h"
#include "support/TestSupport.h"

using namespace Engine;

namespace
{

std::vector<uint8_t> Bytes(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

Hash128 H(char digit)
{
    // Repeats one digit to the full 32 characters. The result is dereferenced unchecked, so the
    // digit must be a hexadecimal one.
    return *Hash128::Parse(std::string(32, digit));
}

struct CacheFixture : ::testing::Test
{
    // Must stay above the cache: members are built in order of declaration, and the cache's path
    // is taken from this folder.
    RavikTest::TempDir dir;
    BundleCache cache{dir.Path() / "cache"};
};

} // namespace

TEST_F(CacheFixture, LaysOutVersionsByNameAndHashText)
{
    EXPECT_TRUE(cache.IsReady());
    EXPECT_EQ(cache.WritePath(), dir.Path() / "cache");
    // The version has not been stored, yet a path is returned: this call only works out where the
    // data belongs. Upper-case digits come back in lower case, so one hash has one folder.
    auto path = cache.DataPath("settings", "ABCDEF0123456789abcdef0123456789");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->string(), (dir.Path() / "cache").string() + "/settings/abcdef0123456789abcdef0123456789/__data");
}

TEST_F(CacheFixture, RefusesNamesAndHashesThatWouldLeaveTheCache)
{
    for (const char* name : {"..", ".", "", "a/b", "../outside", "a\\b", "/abs"})
    {
        LogCapture log;
        EXPECT_FALSE(cache.DataPath(name, H('1'))) << name;
        EXPECT_FALSE(cache.Store(name, H('1'), Bytes("x")).ok) << name;
        EXPECT_FALSE(cache.ClearAllVersions(name)) << name;
        // One message from each of the three calls above, so none of them fails silently.
        EXPECT_EQ(log.Count(Format(BundleCache::UnsafeNameText, name)), 3u) << name;
    }
    for (const char* hash : {"", "../../../../../../../../../../etc", "0123", "zz000000000000000000000000000000"})
    {
        LogCapture log;
        EXPECT_FALSE(cache.DataPath("settings", hash)) << hash;
        EXPECT_TRUE(log.Contains(LogLevel::Error, Format(BundleCache::BadHashText, hash, "settings")));
    }
    // Nothing was created anywhere near the cache.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "cache"));
    // The cache folder is the single entry here; a name such as "../outside" that got through
    // would show up as a second one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(CacheFixture, StoreWritesOnceThenHits)
{
    auto first = cache.Store("settings", H('1'), Bytes("one"));
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.cacheHit);
    EXPECT_TRUE(cache.IsCached("settings", H('1')));

    auto again = cache.Store("settings", H('1'), Bytes("other bytes"));
    EXPECT_TRUE(again.ok);
    // The name and hash alone decide a hit. The new bytes are not compared or written, and the
    // caller still gets success and the path.
    EXPECT_TRUE(again.cacheHit);
    std::ifstream in(again.path, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "one");
    // No temporary files are left beside the data file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(again.path.parent_path()), {}), 1);

    auto downloaded = dir.Path() / "download.tmp";
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // handed to the cache.
    std::ofstream(downloaded) << "two";
    auto moved = cache.StoreFile("settings", H('2'), downloaded);
    EXPECT_TRUE(moved.ok);
    EXPECT_FALSE(moved.cacheHit);
    // The file is moved in, so the caller's download no longer exists after a successful store.
    EXPECT_FALSE(std::filesystem::exists(downloaded));
    EXPECT_EQ(cache.CachedVersions("settings"), (std::vector<Hash128>{H('1'), H('2')}));
}

TEST_F(CacheFixture, ClearsAllVersionsAllButOneOrOne)
{
    // Both bundles get the same three hashes, which shows that clearing one name leaves equal
    // hashes under the other alone.
    for (char c : {'1', '2', '3'})
    {
        ASSERT_TRUE(cache.Store("a", H(c), Bytes("a")).ok);
        ASSERT_TRUE(cache.Store("b", H(c), Bytes("b")).ok);
    }
    EXPECT_TRUE(cache.ClearOtherVersions("a", H('2')));
    EXPECT_EQ(cache.CachedVersions("a"), std::vector<Hash128>{H('2')});
    EXPECT_TRUE(cache.ClearVersion("b", H('1')));
    EXPECT_EQ(cache.CachedVersions("b"), (std::vector<Hash128>{H('2'), H('3')}));
    EXPECT_TRUE(cache.ClearAllVersions("b"));
    EXPECT_TRUE(cache.CachedVersions("b").empty());
    // With its last version gone, the bundle's own folder is removed too.
    EXPECT_FALSE(std::filesystem::exists(cache.WritePath() / "b"));
    // Clearing what is not there succeeds and changes nothing.
    EXPECT_TRUE(cache.ClearVersion("never", H('1')));
    EXPECT_TRUE(cache.ClearAllVersions("never"));
    EXPECT_EQ(cache.CachedVersions("a"), std::vector<Hash128>{H('2')});
    EXPECT_TRUE(cache.ClearAll());
    EXPECT_TRUE(std::filesystem::is_empty(cache.WritePath()));
    // Only the contents go: the root folder stays, and the cache can be used without being set up
    // again.
    EXPECT_TRUE(cache.IsReady());
}

TEST_F(CacheFixture, ACachedBundleOpensWithItsCrcAndAMissingOneIsReported)
{
    BundleWriter w("settings");
    w.AddAsset("Maelon/Data/Misc/a.json", Bytes("A"));
    auto bytes = *w.Finish();
    auto stored = cache.Store("settings", w.ContentHash(), bytes);
    ASSERT_TRUE(stored.ok);
    // The CRC covers the whole archive as written, while the hash only names the version folder.
    auto bundle = BundleFile::Open(*cache.DataPath("settings", w.ContentHash().ToText()), Crc32(bytes));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->ReadAsset("Maelon/Data/Misc/a.json"), Bytes("A"));

    ASSERT_TRUE(cache.ClearVersion("settings", w.ContentHash()));
    LogCapture log;
    // The path can still be worked out after the version is cleared, so it is the open that finds
    // the file missing.
    auto path = *cache.DataPath("settings", w.ContentHash());
    EXPECT_FALSE(BundleFile::Open(path, Crc32(bytes)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, Format(BundleFile::NotFoundText, path.string())));
}

TEST(BundleCache, IsNotReadyWhenItsFolderCannotBeMade)
{
    RavikTest::TempDir dir;
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // permissions the test runs with.
    std::ofstream(dir.Path() / "file") << "x";
    BundleCache cache(dir.Path() / "file" / "cache");
    EXPECT_FALSE(cache.IsReady());
    LogCapture log;
    EXPECT_FALSE(cache.Store("a", H('1'), Bytes("a")).ok);
    EXPECT_TRUE(log.Contains(LogLevel::Error, BundleCache::NotReadyText));
}

TEST(BundleCache, TheDeviceCacheLivesInTheApplicationsCacheFolder)
{
    // Storage settings outlive a single test, so they are dropped first here and again at the end.
    AppStorage::Reset();
    EXPECT_FALSE(BundleCache::Device().IsReady());
    RavikTest::TempDir dir;
    ASSERT_TRUE(AppStorage::SetCacheFolder(dir.Path() / "cache"));
    // Fetched again after the folder is set, because the earlier call ran while there was no cache
    // folder.
    BundleCache& cache = BundleCache::Device();
    EXPECT_TRUE(cache.IsReady());
    EXPECT_EQ(cache.WritePath(), dir.Path() / "cache" / "bundles");
    AppStorage::Reset();
    EXPECT_FALSE(BundleCache::Device().IsReady());
}
