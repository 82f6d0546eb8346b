#pragma once
// The cloud emulator `moto_server` run on a free loopback port for object-storage
// tests, with request signature checking switched on. Not installed: Running()
// is false and SkipReason() says why, for GTEST_SKIP. Setup calls (users,
// buckets, objects) pass unsigned through a short window the emulator opens on
// request, closed again right after, so every request of the test itself is
// checked.

#include <optional>
#include <string>
#include <sys/types.h>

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

    // Starts the emulator and waits (bounded) until it answers.
    MotoServer();
    // Stops the emulator it started.
    ~MotoServer();
    MotoServer(const MotoServer&) = delete;
    MotoServer& operator=(const MotoServer&) = delete;

    // One emulator for the whole test program, started on first use.
    static MotoServer& Shared();
    // Whether moto_server can be found on PATH.
    static bool Installed();

    bool Running() const { return running; }
    // Why it is not running: not installed, or did not start.
    const std::string& SkipReason() const { return skipReason; }
    int Port() const { return port; }
    // "http://127.0.0.1:<port>"
    std::string Endpoint() const;
    static constexpr const char* Region = "us-east-1";

    // A user allowed every action, with a fresh key pair.
    std::optional<Credentials> CreateFullAccessUser(const std::string& name);
    bool CreateBucket(const std::string& bucket);
    // `key` is the object's path as it goes into the address (escaped).
    bool PutObject(const std::string& bucket, const std::string& key, const std::string& content);
    // Cloud database set-up: a table with the string partition key `key`, and
    // any other operation (its JSON request body; the answer's body, empty on
    // failure), both unsigned, in `region`.
    bool CreateTable(const std::string& table, const std::string& key, const std::string& region);
    std::string DatabaseCall(const std::string& operation, const std::string& body, const std::string& region);

private:
    bool OpenSetupWindow();
    bool CloseSetupWindow();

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
