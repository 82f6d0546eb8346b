/*
 * Kills a device process in the middle of its cloud pushes, 40 times over, and checks that the
 * next start can still pull and push. The parent test runs its own binary again with a gtest
 * filter: first as an endless pusher that it ends with SIGKILL, then as a checker that must exit
 * with 0. Role, data folder, endpoint, identity and keys reach the children through environment
 * variables. The data folder and the cloud item stay the same for the whole loop, so whatever one
 * kill leaves behind is the starting state of the next round.
 */
#include "progress/ProgressFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "foundation/services/R.h"
#include "online/CloudProgress.h"
#include "online/CloudServices.h"
#include "online/CloudSettings.h"
#include "online/DynamoDB.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SettingsStore.h"
#include "support/MotoServer.h"
#include "support/TestSupport.h"

using namespace ProgressTest;
using Engine::StoredSettings;
using Ravik::CloudProgress;
using Ravik::CloudPullOutcome;
using Ravik::Progress;
using Ravik::ServerSyncResult;
using Ravik::AWS::CloudService;
using Ravik::AWS::CloudSettings;

namespace
{

// What a child process is given: its role and the device it plays.
constexpr const char* RoleVariable = "RAVIK_PUSH_KILL_ROLE";
constexpr const char* FolderVariable = "RAVIK_PUSH_KILL_FOLDER";
constexpr const char* EndpointVariable = "RAVIK_PUSH_KILL_ENDPOINT";
constexpr const char* IdentityVariable = "RAVIK_PUSH_KILL_IDENTITY";
constexpr const char* Region = "eu-west-1";
constexpr int Kills = 40;

// One start of the device in a process of its own, on the data folder the
// parent gives; the cloud is the parent's emulator.
struct PushKillChild : ProgressFixture
{
    void SetUp() override
    {
        ProgressFixture::SetUp();
        // Without a role, as in an ordinary run of the whole test binary, the child tests skip
        // here, before any other variable is read. The test bodies can therefore rely on the role
        // being set.
        if (!std::getenv(RoleVariable)) GTEST_SKIP() << "run by PushKillLoop.NoDeviceIsLeftBehind";
        ASSERT_TRUE(StoredSettings::Open(std::getenv(FolderVariable)));
        CloudSettings::Reset();
        CloudSettings::SetRegion(Region);
        ASSERT_TRUE(CloudSettings::SetEndpoint(CloudService::Database, std::getenv(EndpointVariable)));
        CloudSettings::SetEndpoint(CloudService::Function, "");
        CloudSettings::SetEndpoint(CloudService::Identity, "");
        CloudSettings::SetKeys(std::getenv(CloudSettings::AccessKeyVariable),
                               std::getenv(CloudSettings::SecretKeyVariable));
        CloudSettings::SetIdentityId(std::getenv(IdentityVariable));
        Ravik::CloudServices::Install();
        Ravik::R::SetServerSyncReadWrite(true);
        Progress::Unload();
    }
    void TearDown() override
    {
        // The fixture's clean-up must not reach the device's store.
        Settle();
        StoredSettings::Close();
        ProgressFixture::TearDown();
    }
    // Hands start a callback that collects the result, then runs frames until it comes or 30
    // seconds of real time have passed. T can't be deduced from start, so callers name it. On a
    // timeout the size check fails and a default T is returned.
    template <class T, class Start> T Await(Start start)
    {
        std::vector<T> got;
        start([&](T value) { got.push_back(value); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (got.empty() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? T{} : got.front();
    }
    ServerSyncResult ChangeAndPush()
    {
        // The extra gold makes the document differ from the last one pushed, so there is a change
        // to send.
        P().general()._AddGold(1);
        P().Save();
        return Await<ServerSyncResult>([](auto done) { Progress::SaveToServer(done); });
    }
};

} // namespace

// Pushes change after change until it is killed.
TEST_F(PushKillChild, Pusher)
{
    if (std::string(std::getenv(RoleVariable)) != "push") GTEST_SKIP();
    // Has no exit of its own: the parent requires this process to have died by a signal.
    for (;;) ChangeAndPush();
}

// The next start: the pull, then a push that must be accepted.
TEST_F(PushKillChild, NextStart)
{
    if (std::string(std::getenv(RoleVariable)) != "check") GTEST_SKIP();
    const CloudPullOutcome pulled = Await<CloudPullOutcome>([](auto done) { CloudProgress::Pull(done); });
    EXPECT_NE(pulled, CloudPullOutcome::Failed);
    const ServerSyncResult pushed = ChangeAndPush();
    EXPECT_TRUE(pushed == ServerSyncResult::Success) << Ravik::ToText(pushed) << "\n" << [&] {
        std::string lines;
        for (const auto& text : log.Texts()) lines += text + "\n";
        return lines;
    }();
    // Reached even when the checks above fail, since EXPECT doesn't end the test. Appending keeps
    // one line for each finished start, which the parent counts at the end.
    std::ofstream(std::string(std::getenv(FolderVariable)) + "/outcomes", std::ios::app)
        << static_cast<int>(pulled) << "\n";
}

// Kills a pushing device at many points of its pushes; each next start pulls
// and pushes, and none is left behind for good (its answer lost or not).
TEST(PushKillLoop, NoDeviceIsLeftBehind)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.EnsureGameTables(Region));
    auto keys = moto.CreateFullAccessUser("kill-loop-device");
    ASSERT_TRUE(keys);
    RavikTest::TempDir dir;
    const std::string folder = dir.Path().string();
    const std::string identity = "eu-west-1:kill-loop-" + std::to_string(::getpid());
    std::string self(4096, '\0');
    // readlink writes no terminator and returns -1 on failure, so the string is cut to the
    // returned length, or to nothing.
    self.resize(static_cast<size_t>(std::max<ssize_t>(0, readlink("/proc/self/exe", self.data(), self.size()))));
    auto spawn = [&](const char* role, const char* filter) {
        const pid_t child = fork();
        if (child == 0)
        {
            setenv(RoleVariable, role, 1);
            setenv(FolderVariable, folder.c_str(), 1);
            setenv(EndpointVariable, moto.Endpoint().c_str(), 1);
            setenv(IdentityVariable, identity.c_str(), 1);
            setenv(CloudSettings::AccessKeyVariable, keys->accessKey.c_str(), 1);
            setenv(CloudSettings::SecretKeyVariable, keys->secretKey.c_str(), 1);
            // The next start's output is kept for the failure message.
            const int quiet = std::string(role) == "check"
                                  ? open((folder + "/next-start.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                  : open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execl(self.c_str(), self.c_str(), filter, static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit ends the forked copy without running the parent's
            // exit handlers or flushing its duplicated buffers.
            _exit(127);
        }
        return child;
    };
    for (int kill = 0; kill < Kills; ++kill)
    {
        const pid_t pusher = spawn("push", "--gtest_filter=PushKillChild.Pusher");
        ASSERT_GT(pusher, 0);
        // Shifts the moment of the kill: 300 ms at kill 0, 311 ms at kill 1, up to 476 ms at kill
        // 16, then 300 ms again at kill 17.
        usleep(300000 + 11000 * (kill % 17));
        ::kill(pusher, SIGKILL);
        int status = 0;
        waitpid(pusher, &status, 0);
        // A pusher that skipped or couldn't be executed would exit normally, and then no push
        // would have been interrupted.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the pusher ended by itself: " << status;
        const pid_t check = spawn("check", "--gtest_filter=PushKillChild.NextStart");
        ASSERT_GT(check, 0);
        waitpid(check, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "kill " << kill << " left the device behind:\n"
            << std::string(std::istreambuf_iterator<char>(std::ifstream(folder + "/next-start.log").rdbuf()), {});
    }
    std::ifstream outcomes(folder + "/outcomes");
    int lines = 0;
    for (std::string line; std::getline(outcomes, line);) ++lines;
    // A child whose test was skipped also exits with 0, so the exit status alone doesn't show that
    // the checks ran; the line count does.
    EXPECT_EQ(lines, Kills);
}
