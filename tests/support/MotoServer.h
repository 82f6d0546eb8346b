#pragma once
// The cloud emulator `moto_server` run on a free loopback port for the cloud
// tests, with request signature checking switched on. It is looked for on PATH,
// then in the build folder's "cloud-emulator" virtualenv that scripts/test
// installs, and started through a small shim run by the Python beside it. Not
// there, or RAVIK_SKIP_CLOUD_TESTS=1: Running() is false and SkipReason() says
// why, for GTEST_SKIP. Setup calls (users, roles, tables, rows, pools) pass
// unsigned through a short window the emulator opens on request, closed again
// right after, so every request of the test itself is checked. Setup calls may
// come from any thread (the account-endpoint stand-in makes them on its own).

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace RavikTest
{

class MotoServer
{
public:
    struct Credentials
    {
        std::string accessKey;
        std::string secretKey;
    };
    // Temporary credentials of an assumed role.
    struct SessionCredentials
    {
        std::string accessKey;
        std::string secretKey;
        std::string sessionToken;
        // Seconds since 1970.
        long long expiration = 0;
    };

    static constexpr const char* Program = "moto_server";
    static constexpr const char* SkipVariable = "RAVIK_SKIP_CLOUD_TESTS";
    // Under the build folder.
    static constexpr const char* EmulatorFolder = "cloud-emulator";
    // The tables, indexes and function the game's cloud account holds.
    static constexpr const char* ProgressTable = "RavikUserProgress";
    static constexpr const char* GlobalRankingIndex = "UserGlobalRankingV3";
    static constexpr const char* CountryRankingIndex = "UserCountryRanking";
    static constexpr const char* RemoteConfigTable = "RavikRemoteConfig";

    // Starts the emulator and waits (bounded) until it answers.
    MotoServer();
    // Stops the emulator it started.
    ~MotoServer();
    MotoServer(const MotoServer&) = delete;
    MotoServer& operator=(const MotoServer&) = delete;

    // One emulator for the whole test program, started on first use.
    static MotoServer& Shared();
    // Where moto_server is: on PATH, else in the build folder's virtualenv.
    static std::optional<std::filesystem::path> Find();
    static bool Installed() { return Find().has_value(); }

    bool Running() const { return running; }
    // Why it is not running: skipped, not installed, or did not start.
    const std::string& SkipReason() const { return skipReason; }
    int Port() const { return port; }
    // The emulator's process (-1 when it is not running).
    pid_t Pid() const { return pid; }
    // "http://127.0.0.1:<port>"
    std::string Endpoint() const;
    static constexpr const char* Region = "us-east-1";

    // A user allowed every action, with a fresh key pair.
    std::optional<Credentials> CreateFullAccessUser(const std::string& name);
    // A role allowed every action; its ARN.
    std::optional<std::string> CreateFullAccessRole(const std::string& name);
    // Session credentials of the role (the emulator checks their token).
    std::optional<SessionCredentials> AssumeRole(const std::string& roleArn, const std::string& sessionName);
    bool CreateBucket(const std::string& bucket);
    // `key` is the object's path as it goes into the address (escaped).
    bool PutObject(const std::string& bucket, const std::string& key, const std::string& content);
    // Cloud database set-up: a table with the string partition key `key`, and
    // any other operation (its JSON request body; the answer's body, empty on
    // failure), both unsigned, in `region`.
    bool CreateTable(const std::string& table, const std::string& key, const std::string& region);
    std::string DatabaseCall(const std::string& operation, const std::string& body, const std::string& region);
    // The progress table with its two ranking indexes (partition "powerId" or
    // "country", sort "power", projecting the leaderboard row and the filter
    // attributes) and the configuration table, once per region.
    bool EnsureGameTables(const std::string& region);
    // Items (attribute-value maps as JSON text), written in batches.
    bool PutItems(const std::string& table, const std::vector<std::string>& items, const std::string& region);
    // Any JSON operation of another service (X-Amz-Target `target`), unsigned.
    std::string ServiceCall(const std::string& service, const std::string& target, const std::string& contentType,
                            const std::string& body, const std::string& region);
    // Lambda without containers: an invocation answers its own request body,
    // or the next of the answers queued for the region.
    bool UseSimpleLambda();
    bool QueueLambdaAnswers(const std::vector<std::string>& answers, const std::string& region);
    // A developer-authenticated identity pool; its id.
    std::optional<std::string> CreateIdentityPool(const std::string& name, const std::string& developerProvider,
                                                  const std::string& region);

    // Sends a request received elsewhere (a loopback stand-in in front of the
    // emulator) on to the emulator as it came, its Host header included so its
    // signature still holds; the emulator's status and body as the answer.
    ScriptedResponse Forward(const RecordedRequest& request);

    // Lets the next `calls` requests pass without a signature (the identity
    // service's unsigned exchange, say), until CloseUnsignedWindow.
    bool OpenUnsignedWindow(int calls);
    bool CloseUnsignedWindow();

private:
    std::recursive_mutex setup;
    std::vector<std::string> tablesMade;
    pid_t pid = -1;
    int port = 0;
    bool running = false;
    std::string skipReason;
};

} // namespace RavikTest

// Skips the current test when the emulator is not there.
#define RAVIK_REQUIRE_MOTO(server)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(server).Running())                                                                                       \
            GTEST_SKIP() << (server).SkipReason();                                                                     \
    } while (0)
