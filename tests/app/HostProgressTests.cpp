#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ConfigurationLoad.h"
#include "ContentSync.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "HostProgress.h"
#include "assets/Manifest.h"
#include "online/DynamoDB.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "progress/LastProgressUpdate.h"
#include "progress/Progress.h"
#include "support/AccountEndpoints.h"
#include "support/MotoServer.h"
#include "support/TestSupport.h"

using namespace Ravik::Host;
namespace fs = std::filesystem;

namespace
{

struct HostProgressTest : ::testing::Test
{
    RavikTest::TempDir dir;
    Engine::LogCapture log;
    std::string output;

    void SetUp() override { Restart(); }
    void TearDown() override
    {
        Kelvo::AssetSystem::Manifest::ClearRuntime();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
    }
    // A new start of the game on the same data folder.
    void Restart()
    {
        Engine::StoredSettings::Close();
        Kelvo::AssetSystem::Manifest::ClearRuntime();
        Engine::AppStorage::SetDataFolder(dir.Path() / "data");
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        ASSERT_TRUE(Engine::StoredSettings::Open(dir.Path() / "data"));
    }
    HostOptions Options() const
    {
        HostOptions options;
        options.frames = 120;
        options.contentDir = DefaultContentDir();
        return options;
    }
    std::string ProgressLine() const
    {
        const size_t at = output.find("ravik: progress: ");
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    }
    HostRunResult Run(const HostOptions& options)
    {
        output.clear();
        return RunFrameLoop(options, [this](std::string_view text) { output += text; });
    }
};

} // namespace

TEST_F(HostProgressTest, TheProgressLineComesOnceTheConfigurationLoadedAndSurvivesARestart)
{
    auto run = Run(Options());
    ASSERT_TRUE(run.configurationLoaded) << output;
    const std::string line = ProgressLine();
    EXPECT_EQ(line.rfind("ravik: progress: Wanderer_", 0), 0u) << output;
    EXPECT_NE(line.find(", level 1, gold "), std::string::npos) << line;
    // A new player starts with the configuration's starting items.
    EXPECT_EQ(line.substr(line.rfind(", ") + 2), "items held: " + std::to_string(Ravik::Progress::Items::ItemsCount()));
    EXPECT_GT(Ravik::Progress::Items::ItemsCount(), 0) << line;
    // A new player: nothing completed, the first chapter open, the first daily reward to claim.
    EXPECT_NE(output.find("ravik: campaign: levels completed: 0, chapters unlocked: 1, daily reward: ready\n"),
              std::string::npos)
        << output;
    // The configuration's default tower selected, nothing to claim yet (the
    // season shown depends on today's date against the sample seasons).
    EXPECT_NE(output.find("ravik: rewards: tower tower_archer, battle pass: "), std::string::npos) << output;
    EXPECT_NE(output.find(", achievement rewards: none\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("ravik: progress pushed"), std::string::npos);
    EXPECT_FALSE(Engine::StoredSettings::HasKey(Ravik::AWS::DynamoDB::keyGeneration));

    Restart();
    Run(Options());
    EXPECT_EQ(ProgressLine(), line);

    HostOptions none = Options();
    none.contentDir.clear();
    Run(none);
    EXPECT_EQ(ProgressLine(), "");
}

TEST_F(HostProgressTest, ACloudServerOptionPushesOnce)
{
    std::string error;
    EXPECT_FALSE(ParseHostOptions({"--cloud-server", "http://example.com"}, error));
    EXPECT_NE(error.find("--cloud-server takes an https address"), std::string::npos);
    // A loopback-looking prefix with user information names another host.
    EXPECT_FALSE(ParseHostOptions({"--cloud-server", "http://127.0.0.1:1@db.example:8000/"}, error));
    auto parsed = ParseHostOptions({"--cloud-server", "https://db.example", "--cloud-region", "us-east-2",
                                    "--cloud-keys", "keys.json"},
                                   error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->cloudRegion, "us-east-2");
    EXPECT_EQ(parsed->cloudKeyFile, "keys.json");

    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.EnsureGameTables("eu-west-1"));
    auto keys = moto.CreateFullAccessUser("host-player");
    ASSERT_TRUE(keys);
    const std::string identity = "eu-west-1:host-" + std::to_string(::getpid());
    Engine::AppStorage::Data().WriteText("cloud.json", R"({"accessKey":")" + keys->accessKey + R"(","secretKey":")" +
                                                           keys->secretKey + R"(","readOnlyAccessKey":")" +
                                                           keys->accessKey + R"(","readOnlySecretKey":")" +
                                                           keys->secretKey + R"(","identityId":")" + identity + R"("})");
    HostOptions options = Options();
    options.cloudServer = moto.Endpoint();
    options.cloudKeyFile = "cloud.json";
    // No row for the sample build yet: the host says so and goes on.
    Ravik::LastProgressUpdate::Clear();
    Run(options);
    EXPECT_NE(output.find("ravik: remote config: not read (see the log)"), std::string::npos) << output;
    EXPECT_NE(output.find("ravik: progress pulled: nothing newer in the cloud\n"), std::string::npos) << output;
    EXPECT_NE(output.find("ravik: progress pushed: Success\n"), std::string::npos) << output;
    EXPECT_EQ(Engine::StoredSettings::GetInt(Ravik::AWS::DynamoDB::keyGeneration), 1);

    // The sample build's row (content/Resources/VersionHolder.json), and a newer
    // cloud copy written by another device: the next start reads the one and
    // installs the other.
    ASSERT_TRUE(moto.PutItems(
        "RavikRemoteConfig",
        {R"({"id":{"S":"sample-row"},"platform":{"S":"Android"},"isDebug":{"BOOL":false},"generation":{"N":"3"},)"
         R"("buildVersion":{"N":"1"},"buildSubversion":{"N":"0"},"buildRevision":{"N":"0"},)"
         R"("lambdaVersion":{"S":"v2"},"contentVersion":{"N":"0"}})"},
        "eu-west-1"));
    nlohmann::json item = nlohmann::json::parse(moto.DatabaseCall(
        "GetItem", R"({"TableName":"RavikUserProgress","Key":{"id":{"S":")" + identity + R"("}}})", "eu-west-1"),
        nullptr, false);
    ASSERT_TRUE(item.is_object() && item.contains("Item")) << item;
    item = item["Item"];
    EXPECT_EQ(item["generation"]["N"], "1");
    item["generation"]["N"] = "2";
    item["name"]["S"] = "Other Device";
    const std::string newer = item.dump();
    ASSERT_TRUE(moto.PutItems("RavikUserProgress", {newer}, "eu-west-1"));
    Restart();
    Ravik::LastProgressUpdate::Clear();
    Run(options);
    Ravik::LastProgressUpdate::Clear();
    EXPECT_NE(output.find("ravik: remote config: build 1.0.0, generation 3, function version v2, content version 0\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("ravik: progress pulled: the cloud's newer copy (generation 2) installed"), std::string::npos)
        << output;
    EXPECT_EQ(ProgressLine().rfind("ravik: progress: Other Device, ", 0), 0u) << output;
    EXPECT_NE(output.find("ravik: progress pushed: Success\n"), std::string::npos) << output;
}

TEST_F(HostProgressTest, WithoutACloudServerTheHostSaysTheServiceIsOff)
{
    Run(Options());
    EXPECT_NE(output.find(HostProgress::CloudOffLine), std::string::npos) << output;
    EXPECT_EQ(output.find("ravik: remote config"), std::string::npos) << output;
    EXPECT_EQ(output.find("ravik: progress pulled"), std::string::npos) << output;
}

// A stored progress the game cannot read (a record given as a text): the host
// starts anyway, the log says which record it kept aside and under which key,
// and the stored text is kept there.
TEST_F(HostProgressTest, AStoredProgressItCannotReadIsKeptAsideAndTheHostStarts)
{
    const std::string damaged = R"({"name":"Ann","general":"x"})";
    Engine::StoredSettings::SetString(Ravik::Progress::KeyPlayerProgress, damaged);
    ASSERT_TRUE(Engine::StoredSettings::Flush());
    Restart();
    auto run = Run(Options());
    ASSERT_TRUE(run.configurationLoaded) << output;
    EXPECT_EQ(ProgressLine().rfind("ravik: progress: ", 0), 0u) << output;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Progress: the stored progress cannot be read (general: Deserializer: an object expected "
                             "for General, found a string); it is kept under [key_player_progress_corrupt]"));
    Restart();
    EXPECT_EQ(Engine::StoredSettings::GetString(Ravik::Progress::KeyCorruptProgress), damaged);
}

TEST_F(HostProgressTest, WithAnAccountServerThePushSignsAsThePlayersIdentity)
{
    std::string error;
    EXPECT_FALSE(ParseHostOptions({"--account-server", "http://accounts.example"}, error));
    EXPECT_NE(error.find("--account-server takes an https address"), std::string::npos);

    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.EnsureGameTables("eu-west-1"));
    RavikTest::AccountEndpoints accounts(moto, "eu-west-1");
    ASSERT_TRUE(accounts.Ready());
    const std::string device = "host-device-" + std::to_string(::getpid());
    Engine::PlatformInfo::SetDeviceUniqueIdentifier(device);
    HostOptions options = Options();
    options.cloudServer = moto.Endpoint();
    options.accountServer = accounts.Url();
    // A process of its own: no snapshot cached from another test's store, none left for the next.
    Ravik::LastProgressUpdate::Clear();
    Run(options);
    Ravik::LastProgressUpdate::Clear();
    EXPECT_NE(output.find("ravik: progress pushed: Success\n"), std::string::npos) << output;
    const std::string identity = accounts.IdentityOf(device);
    ASSERT_FALSE(identity.empty()) << output;
    EXPECT_NE(
        moto.DatabaseCall("GetItem",
                          R"({"TableName":"RavikUserProgress","Key":{"id":{"S":")" + identity + R"("}}})",
                          "eu-west-1")
            .find(R"("generation")"),
        std::string::npos);
    Engine::PlatformInfo::Reset();
}
