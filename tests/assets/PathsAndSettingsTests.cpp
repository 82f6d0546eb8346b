#include <gtest/gtest.h>

#include <fstream>

#include "assets/Settings.h"
#include "assets/Utils.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderLocal.h"
#include "assets/net/WebHelper.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/BuiltinResources.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

using namespace Kelvo::AssetSystem;

namespace
{

constexpr int64_t Version = 20230315143005123;

struct AssetPathsTest : ::testing::Test
{
    Engine::LogCapture log;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Settings::Set(settings);
    }
    void TearDown() override
    {
        Settings::Set(nullptr);
        Engine::PlatformInfo::Reset();
        Engine::AppStorage::Reset();
    }
    void UseServer(std::shared_ptr<ServerProvider> provider)
    {
        settings->bundleModeRuntime = BundlesMode::Server;
        settings->serverProvider = std::move(provider);
    }
};

} // namespace

TEST_F(AssetPathsTest, ServerAddressesOnAndroid)
{
    UseServer(std::make_shared<ServerProviderLocal>("https://cdn.example.test/content"));
    EXPECT_EQ(Settings::BundlesSource(), BundlesSource::Server);
    EXPECT_EQ(Utils::RemoteManifestVersionPath(BundlesSource::Server, Version),
              "https://cdn.example.test/content/android/manifests/20230315143005123/manifest.json");
    EXPECT_EQ(Utils::RemoteManifestEditorVersionPath(BundlesSource::Server, Version),
              "https://cdn.example.test/content/android/manifests/20230315143005123/manifest_edit.json");
    EXPECT_EQ(Utils::RemoteBundlePath(BundlesSource::Server, "ui_atlas", 20230101000000000),
              "https://cdn.example.test/content/android/bundles/20230101000000000/ui_atlas");
    EXPECT_EQ(Utils::RemoteBundlePath(BundlesSource::Server, "ui_atlas", 7, true), "android/bundles/7/ui_atlas");
    // The address escapes the object key; the key itself stays as it is.
    EXPECT_EQ(Utils::RemoteBundlePath(BundlesSource::Server, "ui atlas+1", 7),
              "https://cdn.example.test/content/android/bundles/7/ui%20atlas%2B1");
    EXPECT_EQ(Utils::RemoteBundlePath(BundlesSource::Server, "ui atlas+1", 7, true), "android/bundles/7/ui atlas+1");
    EXPECT_EQ(Utils::RemoteManifestsFolderPath(BundlesSource::Server, true), "android/manifests");

    // A server written with trailing slashes joins its paths with one.
    UseServer(std::make_shared<ServerProviderLocal>("http://127.0.0.1:8080//"));
    EXPECT_EQ(Utils::RemotePlatformFolderPath(BundlesSource::Server) + "/" + Utils::LatestVersionFile,
              "http://127.0.0.1:8080/android/latestVersion.txt");
    EXPECT_EQ(Utils::RemoteBundlePath(BundlesSource::Server, "ui_atlas", 7),
              "http://127.0.0.1:8080/android/bundles/7/ui_atlas");
}

TEST_F(AssetPathsTest, ModesFollowTheEditorFlag)
{
    settings->bundleModeEditor = BundlesMode::Editor;
    settings->bundleModeRuntime = BundlesMode::Server;
    EXPECT_EQ(settings->GetBuildMode(true), BundlesMode::Editor);
    EXPECT_EQ(settings->GetBundlesSource(true), BundlesSource::Local);
    EXPECT_EQ(settings->GetBundlesSource(false), BundlesSource::Server);
    EXPECT_EQ(Settings::BundleMode(), BundlesMode::Server);
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    EXPECT_EQ(Settings::BundleMode(), BundlesMode::Editor);
    EXPECT_EQ(Settings::BundlesSource(), BundlesSource::Local);
}

TEST_F(AssetPathsTest, LocalLatestVersionIsReadFromThePackagedData)
{
    RavikTest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "bundles/android");
    std::ofstream(dir.Path() / "bundles/android/latestVersion.txt") << "20230315143005123\n";
    ASSERT_TRUE(Engine::AppStorage::SetPackagedDataFolder(dir.Path()));
    std::string path = dir.Path().generic_string() + "/bundles/android/latestVersion.txt";

    EXPECT_EQ(Utils::LocalReadAddress(BundlesSource::Local, path), path);
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Utils::LocalReadAddress(BundlesSource::Local, path), "file://" + path);
    EXPECT_EQ(Utils::LocalReadAddress(BundlesSource::Server, path), path);
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::Android);

    std::vector<int64_t> versions;
    Utils::GetLatestLocalBuiltVersion([&](int64_t v) { versions.push_back(v); });
    EXPECT_TRUE(versions.empty()); // never inside the call
    ASSERT_TRUE(RavikTest::PumpUntil(Engine::HttpClient::Main(), [&] { return !versions.empty(); }));
    EXPECT_EQ(versions, std::vector<int64_t>{Version});

    // Not a number, then no file: -1 with an error each.
    std::ofstream(dir.Path() / "bundles/android/latestVersion.txt") << "v2";
    Utils::GetLatestLocalBuiltVersion([&](int64_t v) { versions.push_back(v); });
    ASSERT_TRUE(RavikTest::PumpUntil(Engine::HttpClient::Main(), [&] { return versions.size() == 2; }));
    std::filesystem::remove(dir.Path() / "bundles/android/latestVersion.txt");
    Utils::GetLatestLocalBuiltVersion([&](int64_t v) { versions.push_back(v); });
    ASSERT_TRUE(RavikTest::PumpUntil(Engine::HttpClient::Main(), [&] { return versions.size() == 3; }));
    EXPECT_EQ(versions[1], -1);
    EXPECT_EQ(versions[2], -1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 2u);
}

TEST_F(AssetPathsTest, CachePathAndVersionNames)
{
    RavikTest::TempDir cache;
    ASSERT_TRUE(Engine::AppStorage::SetCacheFolder(cache.Path()));
    EXPECT_EQ(Utils::GetBundleCachePath("ui_atlas", "0123456789abcdef0123456789abcdef"),
              cache.Path().generic_string() + "/bundles/ui_atlas/0123456789abcdef0123456789abcdef/__data");

    EXPECT_EQ(Utils::VersionToFolderName(Version), "2023.03.15_14.30.05.123");
    EXPECT_EQ(Utils::VersionToDisplayName(Version), "2023.03.15 14:30:05.123");
    EXPECT_EQ(Utils::FolderNameToVersion("2023.03.15_14.30.05.123"), Version);
    EXPECT_EQ(Utils::FolderNameToVersion("no digits"), 0);

    EXPECT_EQ(Utils::VersionToFolderName(2023031514300512), std::nullopt);
    EXPECT_EQ(Utils::VersionToDisplayName(2023031514300512), std::nullopt);
    EXPECT_EQ(log.Count("[AssetSystem]VersionToFolderName(2023031514300512) BAD Length! Should be 17 chars length."), 2u);
}

TEST_F(AssetPathsTest, AreasMask)
{
    EXPECT_EQ(settings->GetAreasMask({"Area 1", "Area 3"}), 5);
    EXPECT_EQ(settings->GetAreasMask({"Area 32"}), static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(settings->GetAreasMask({}), 0);
    EXPECT_EQ(settings->GetAreasMask({"Area 2", "Nope"}), -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[AssetSystem]Settings.GetAreasMask([\"Area 2\",\"Nope\"]) index not found for Nope."));
}

TEST_F(AssetPathsTest, WithoutAProviderTheServerRootIsUnsupportedAndRequestsEndInTheirCallback)
{
    UseServer(nullptr);
    EXPECT_EQ(Utils::RemoteRootPath(BundlesSource::Server), "UNSUPPORTED");
    EXPECT_EQ(Utils::RemoteManifestVersionPath(BundlesSource::Server, Version),
              "UNSUPPORTED/android/manifests/20230315143005123/manifest.json");

    // Through the runner: the run ends in the item's callback with an error.
    Engine::Runtime runtime;
    runtime.Start();
    auto item = std::make_shared<Kelvo::Networking::UWRItem>([](Kelvo::Networking::UWRItem::RequestContinuation deliver) {
        Utils::PrepareRequestAsync(Engine::HttpRequest::Get("https://cdn.test/x"), deliver);
    });
    int calls = 0;
    Kelvo::Networking::WebHelper::UWR(item, [&](const std::shared_ptr<Kelvo::Networking::UWRItem>& done) {
        ++calls;
        EXPECT_TRUE(done->Error());
    });
    for (int i = 0; i < 3; ++i)
        runtime.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[AssetSystem]Prefs.PrepareRequest: Server Provider NOT assigned!"));

    // Local source: passed on unchanged.
    settings->bundleModeRuntime = BundlesMode::Local;
    auto request = Engine::HttpRequest::Get("/packaged/bundles/android/bundles/1/a");
    std::shared_ptr<Engine::HttpRequest> passed;
    Utils::PrepareRequestAsync(request, [&](auto r) { passed = r; });
    EXPECT_EQ(passed, request);
}

TEST_F(AssetPathsTest, SettingsReadFromJSONWithTheirProvider)
{
    auto read = Settings::FromJSON(R"({"bundleModeRuntime":2,"concurrentDownloads":4,"areas":["Base","Extra"],
        "serverProvider":{"type":"ServerProviderAWSV2","host":"https://{0}.s3.{1}.amazonaws.com",
        "useDefaultHost":true,"s3Region":"eu-central-1","s3BucketName":"ravik-content"}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bundleModeRuntime, BundlesMode::Server);
    EXPECT_EQ(read->concurrentDownloads, 4);
    EXPECT_EQ(read->concurrentLoads, 20);
    EXPECT_EQ(read->areas, (std::vector<std::string>{"Base", "Extra"}));
    ASSERT_TRUE(read->serverProvider);
    EXPECT_EQ(read->serverProvider->Host(), "https://ravik-content.s3.eu-central-1.amazonaws.com");

    auto unknown = Settings::FromJSON(R"({"serverProvider":{"type":"FtpProvider"}})");
    EXPECT_FALSE(unknown->serverProvider);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Settings: unknown server provider type [FtpProvider]."));

    // The shipped settings resource, as a text resource.
    std::ifstream in(RavikTest::SourceDir() / "content/Resources/AssetSystemSettings.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    Engine::BuiltinResources::RegisterText(Settings::ResourceName, text);
    Settings::Set(nullptr);
    EXPECT_EQ(Settings::ConcurrentLoads(), 20);
    EXPECT_EQ(Settings::Areas().size(), 32u);
    EXPECT_EQ(Settings::BundleMode(), BundlesMode::Local);
    Engine::BuiltinResources::Remove(Settings::ResourceName);
}

TEST_F(AssetPathsTest, CompressionOfBundleBuilds)
{
    EXPECT_EQ(BundlesCompressionHelper::Get(BundlesCompression::Uncompressed), Engine::BundleCompression::Store);
    EXPECT_EQ(BundlesCompressionHelper::Get(BundlesCompression::LZ4), Engine::BundleCompression::Deflate);
    EXPECT_EQ(BundlesCompressionHelper::Get(BundlesCompression::LZMA), Engine::BundleCompression::Deflate);
    EXPECT_EQ(BundlesCompressionHelper::Get(static_cast<BundlesCompression>(3)), Engine::BundleCompression::Store);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unimplemented option[3]. Uncompressed returned."));
}
