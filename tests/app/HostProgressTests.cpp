#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigurationLoad.h"
#include "ContentSync.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "assets/Manifest.h"
#include "online/DynamoDB.h"
#include "platform/Log.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "progress/Progress.h"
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
    Engine::AppStorage::Data().WriteText("cloud.json", R"({"accessKey":")" + keys->accessKey + R"(","secretKey":")" +
                                                           keys->secretKey + R"(","identityId":"eu-west-1:host"})");
    HostOptions options = Options();
    options.cloudServer = moto.Endpoint();
    options.cloudKeyFile = "cloud.json";
    Run(options);
    EXPECT_NE(output.find("ravik: progress pushed: Success\n"), std::string::npos) << output;
    EXPECT_EQ(Engine::StoredSettings::GetInt(Ravik::AWS::DynamoDB::keyGeneration), 1);
}
