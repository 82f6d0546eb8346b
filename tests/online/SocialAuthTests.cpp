/*
 * Runs the sign-in services against a scripted platform: a test queues the statuses the platform
 * will answer with, starts an attempt, steps the runtime, then compares tries, sign-outs,
 * callbacks and log text. The platform state and the stored settings are static, so the fixture
 * resets them around each test, and loops over cases reset them again per row. A fresh runtime
 * stands for a new run of the program. Platform and debug flags have to be set before the service
 * is loaded, because its configuration is made at that point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/content/ComponentRegistry.h"
#include "foundation/json/JSON.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "online/FacebookAuth.h"
#include "online/Lambda.h"
#include "online/OnlineHooks.h"
#include "online/SocialAuth.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/social/PlatformSignIn.h"
#include "platform/social/SocialSdk.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

using Engine::PlatformInfo;
using Engine::PlatformSignIn;
using Engine::SignInStatus;
using Engine::SocialSdk;
using Engine::StoredSettings;
using Ravik::FacebookAuth;
using Ravik::SocialAuth;

namespace
{

struct SignInTest : ::testing::Test
{
    // Declared before the runtime, so it is built first and destroyed after it.
    Engine::LogCapture log;
    std::unique_ptr<Engine::Runtime> runtime;
    // Counts the calls of callbacks made by Count(). It adds up over attempts, so loops set it
    // back to zero for each row.
    int callbacks = 0;

    void SetUp() override
    {
        Reset();
        StartRuntime();
    }
    void TearDown() override
    {
        // The runtime goes first, while the hooks and the platform state it was started with still
        // stand.
        runtime.reset();
        // Actions left waiting may refer to this fixture or to a test's locals, so they are
        // dropped instead of running in the next test.
        Kelvo::MainThreadDispatcher::DiscardWaiting();
        // Left in place, the hooks would make the services in the next test as soon as its runtime
        // starts.
        Ravik::OnlineHooks::Uninstall();
        Reset();
    }
    static void Reset()
    {
        PlatformInfo::Reset();
        PlatformSignIn::Reset();
        SocialSdk::Reset();
        StoredSettings::DeleteAll();
    }
    // A new run: a new runtime, so the services are made anew.
    void StartRuntime()
    {
        // The old runtime is destroyed before the new one is built. Assigning directly would have
        // both alive for a moment.
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        Kelvo::MainThreadDispatcher::Initialize();
    }
    // Five frames are enough for the longest chains used here: two tries in one attempt, or two
    // attempts back to back.
    void Frames(int count = 5)
    {
        for (int i = 0; i < count; ++i)
            runtime->Step(1.0 / 60);
    }
    SocialAuth::Callback Count()
    {
        return [this] { ++callbacks; };
    }
    // One attempt run to its end.
    void Attempt(bool forced)
    {
        forced ? SocialAuth::LoginForcedAsync(Count()) : SocialAuth::LoginAsync(Count());
        Frames();
    }
    std::vector<std::string> StatusLogs() const
    {
        std::vector<std::string> found;
        // With position 0, rfind can match only at the start of the text, so this is a prefix
        // test.
        for (const auto& text : log.Texts(Engine::LogLevel::Message))
            if (text.rfind("SocialAuth.onAuthenticatedGPlay(", 0) == 0) found.push_back(text);
        return found;
    }
};

} // namespace

// Each row is one attempt on a fresh run. A silent try answered with SignInRequired is followed by
// an interactive one; a first InternalError causes a sign-out and one more interactive try; the
// other statuses end the attempt. For InternalError then Success, the tries are false, true with
// one sign-out, and the user is signed in.
TEST_F(SignInTest, AnAttemptChainsTriesAsTheStatusesAskAndCompletesOnce)
{
    using S = SignInStatus;
    struct Case
    {
        const char* name;
        // A forced login starts with an interactive try, an unforced one with a silent try.
        bool forced;
        // One status is used per try, so each row lists as many statuses as tries.
        std::vector<S> statuses;
        std::vector<bool> tries; // interactive flag of each try
        // Stays at 1 even when both tries answer InternalError: only the first error leads to a
        // sign-out.
        int signOuts;
        bool signedIn;
    };
    const Case cases[] = {
        {"silent success", false, {S::Success}, {false}, 0, true},
        {"the interface is needed", false, {S::SignInRequired, S::Success}, {false, true}, 0, true},
        {"one internal error", false, {S::InternalError, S::Success}, {false, true}, 1, true},
        {"two internal errors", false, {S::InternalError, S::InternalError}, {false, true}, 1, false},
        {"cancelled", true, {S::Cancelled}, {true}, 0, false},
        {"a network error", false, {S::NetworkError}, {false}, 0, false},
        // An interactive try that still asks for the interface ends the attempt.
        {"the interface is needed twice", false, {S::SignInRequired, S::SignInRequired}, {false, true}, 0, false},
        {"forced, internal error", true, {S::InternalError, S::DeveloperError}, {true, true}, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Login state and unused statuses of the previous row would otherwise leak into this one.
        Reset();
        StartRuntime();
        log.Clear();
        callbacks = 0;
        PlatformInfo::SetPlatform(Engine::RuntimePlatform::Android);
        SocialAuth::Load();
        PlatformSignIn::SetAccount({"id-token", "Mira"});
        for (S status : c.statuses)
            PlatformSignIn::QueueStatus(status);
        Attempt(c.forced);
        // Exactly one call, even where two tries ran: the step between tries must not report to
        // the caller.
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(PlatformSignIn::Tries(), c.tries);
        EXPECT_EQ(PlatformSignIn::SignOuts(), c.signOuts);
        EXPECT_EQ(SocialAuth::Authenticated(), c.signedIn);
        EXPECT_EQ(SocialAuth::UserIdToken(), c.signedIn ? std::optional<std::string>("id-token") : std::nullopt);
        std::vector<std::string> logged;
        // Each try logs its status, also the one that is followed by another try.
        for (S status : c.statuses)
            logged.push_back("SocialAuth.onAuthenticatedGPlay(" + Engine::ToText(status) + ")");
        EXPECT_EQ(StatusLogs(), logged);
    }
}

// Only one attempt runs at a time. A login made meanwhile gets its callback inside the call,
// starts no try and does not replace the callback of the running attempt.
TEST_F(SignInTest, ALoginDuringAnAttemptAnswersAtOnceAndTheAttemptKeepsItsCallback)
{
    SocialAuth::Load();
    EXPECT_TRUE(PlatformSignIn::Configured());
    EXPECT_TRUE(PlatformSignIn::Configuration().requestIdToken);
    // Follows the debug build flag, which is off after a reset; the restart test below turns it
    // on.
    EXPECT_FALSE(PlatformSignIn::Configuration().debugLog);
    PlatformSignIn::SetAccount({"id-token", "Mira"});
    PlatformSignIn::QueueStatus(SignInStatus::SignInRequired);
    PlatformSignIn::QueueStatus(SignInStatus::Success);
    int first = 0;
    int second = 0;
    SocialAuth::LoginAsync([&] { ++first; });
    SocialAuth::LoginForcedAsync(
        [&]
        {
            ++second;
            // Called while the attempt still runs: the state before it.
            EXPECT_FALSE(SocialAuth::Authenticated());
        });
    // No frame has been stepped yet, so the second callback ran inside its own call and the first
    // attempt is still open.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    Frames();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(SocialAuth::Authenticated());
    // The forced login added no try. The interactive one comes from the SignInRequired answer.
    EXPECT_EQ(PlatformSignIn::Tries(), (std::vector<bool>{false, true}));

    // A callback that starts the next attempt keeps its own callback for it.
    PlatformSignIn::QueueStatus(SignInStatus::Success);
    // One status for the outer attempt, one for the attempt its callback starts.
    PlatformSignIn::QueueStatus(SignInStatus::Cancelled);
    int next = 0;
    // The service must let go of the finished attempt before it calls back; otherwise the inner
    // login would count as made during an attempt, or its callback would be lost.
    SocialAuth::LoginAsync([&] { SocialAuth::LoginAsync([&] { ++next; }); });
    Frames();
    EXPECT_EQ(next, 1);
    // Success set the flag and Cancelled cleared it, which shows that the inner login ran a real
    // attempt instead of answering at once.
    EXPECT_FALSE(SocialAuth::Authenticated());
    // A failed attempt keeps the name and the token it had.
    EXPECT_EQ(SocialAuth::UserIdToken(), std::optional<std::string>("id-token"));
    EXPECT_EQ(SocialAuth::UserName(), std::optional<std::string>("Mira"));
}

// Only the name goes to the settings store. After a restart it is there before any login, while
// the token and the signed-in state have to come from a new attempt.
TEST_F(SignInTest, TheNameIsStoredAcrossARestartTheTokenIsNot)
{
    RavikTest::TempDir folder;
    ASSERT_TRUE(StoredSettings::Open(folder.Path()));
    PlatformInfo::SetDebugBuild(true);
    SocialAuth::Load();
    EXPECT_TRUE(PlatformSignIn::Configuration().debugLog);
    EXPECT_EQ(SocialAuth::UserName(), std::nullopt);
    EXPECT_EQ(SocialAuth::UserIdToken(), std::nullopt);
    PlatformSignIn::SetAccount({"id-token", "Mira"});
    PlatformSignIn::QueueStatus(SignInStatus::Success);
    Attempt(false);
    EXPECT_EQ(SocialAuth::UserName(), std::optional<std::string>("Mira"));
    EXPECT_EQ(StoredSettings::GetString(SocialAuth::UserNameKey), "Mira");

    // A restart: the store as last flushed, a new run.
    StoredSettings::Discard();
    // The test never flushes the store itself, so a name found after reopening was written out
    // during the attempt.
    ASSERT_TRUE(StoredSettings::Open(folder.Path()));
    // Only the sign-in state is reset here. The fixture's Reset() would also delete the stored
    // settings this test is about.
    PlatformSignIn::Reset();
    StartRuntime();
    SocialAuth::Load();
    EXPECT_EQ(SocialAuth::UserName(), std::optional<std::string>("Mira"));
    EXPECT_EQ(SocialAuth::UserIdToken(), std::nullopt);
    EXPECT_FALSE(SocialAuth::Authenticated());

    // An account without a name deletes the stored one.
    PlatformSignIn::SetAccount({"other-token", ""});
    PlatformSignIn::QueueStatus(SignInStatus::Success);
    Attempt(true);
    EXPECT_EQ(SocialAuth::UserIdToken(), std::optional<std::string>("other-token"));
    EXPECT_EQ(SocialAuth::UserName(), std::nullopt);
    // Discarding and reopening again checks that the deletion reached the folder, not just the
    // copy in memory.
    StoredSettings::Discard();
    ASSERT_TRUE(StoredSettings::Open(folder.Path()));
    EXPECT_FALSE(StoredSettings::HasKey(SocialAuth::UserNameKey));
    // The store is closed before the folder is destroyed at the end of the scope.
    StoredSettings::Close();
}

// Outside Android an attempt fails without a single try, but its callback still comes exactly
// once, so callers need no special case.
TEST_F(SignInTest, ElsewhereNoPlatformIsConfiguredAndAnAttemptFails)
{
    struct Case
    {
        Engine::RuntimePlatform platform;
        const char* logged; // "" when nothing is logged
    };
    // The two players log an error naming the platform; the two editors fail without one.
    const Case cases[] = {
        {Engine::RuntimePlatform::IPhonePlayer, "SocialAuth.login() platform[IPhonePlayer] no action taken!"},
        {Engine::RuntimePlatform::LinuxPlayer, "SocialAuth.login() platform[LinuxPlayer] no action taken!"},
        {Engine::RuntimePlatform::LinuxEditor, ""},
        {Engine::RuntimePlatform::WindowsEditor, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Engine::ToText(c.platform));
        Reset();
        StartRuntime();
        log.Clear();
        callbacks = 0;
        PlatformInfo::SetPlatform(c.platform);
        SocialAuth::Load();
        EXPECT_FALSE(PlatformSignIn::Configured());
        SocialAuth::LoginAsync(Count());
        // It ends inside the call: there is nothing to wait for.
        EXPECT_EQ(callbacks, 1);
        // Frames are stepped only to show that no second callback arrives late.
        Frames();
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(SocialAuth::Authenticated());
        EXPECT_TRUE(PlatformSignIn::Tries().empty());
        const auto errors = log.Texts(Engine::LogLevel::Error);
        // Tests the first character, which is the terminating zero for an empty text.
        if (*c.logged)
            EXPECT_EQ(errors, std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(errors.empty());
    }
}

// Three runs of the same service: SDK ready beforehand, ready after a successful initialisation,
// and failing to initialise.
TEST_F(SignInTest, TheSocialSdkIsActivatedOnceItIsInitialised)
{
    // Initialised already: the activation comes at once.
    SocialSdk::SetInitialized(true);
    FacebookAuth::Initialize();
    ASSERT_TRUE(FacebookAuth::Instance());
    EXPECT_EQ(FacebookAuth::Instance()->GetObject()->Name(), "[Facebook]FacebookAuth");
    EXPECT_EQ(SocialSdk::Activations(), 1);
    EXPECT_EQ(SocialSdk::InitCalls(), 0);
    // A repeated call finds the service already made and must not activate the SDK a second time.
    FacebookAuth::Initialize();
    EXPECT_EQ(SocialSdk::Activations(), 1);

    // Not yet: initialised first, activated once that answered.
    Reset();
    StartRuntime();
    FacebookAuth::Initialize();
    EXPECT_EQ(SocialSdk::InitCalls(), 1);
    // The SDK has been asked to initialise, but its answer arrives only with the stepped frames.
    EXPECT_EQ(SocialSdk::Activations(), 0);
    Frames();
    EXPECT_EQ(SocialSdk::Activations(), 1);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // A failed initialisation is logged, and nothing is activated.
    Reset();
    StartRuntime();
    SocialSdk::SetInitSucceeds(false);
    // Through the loader a scene written as data names.
    Ravik::RegisterOnlineComponents();
    const auto* factory = Kelvo::Content::ComponentRegistry::Find("FacebookAuthLoader");
    ASSERT_TRUE(factory);
    std::vector<std::string> problems;
    // An empty JSON object is enough: the loader needs no field, so no problem is reported.
    auto* loader = (*factory)(*runtime->CreateObject("Scene Loader"), Kelvo::JSON::JSONNode::Parse("{}"),
                              [&](std::string_view field, std::string_view) { problems.emplace_back(field); });
    ASSERT_TRUE(dynamic_cast<Ravik::FacebookAuthLoader*>(loader));
    EXPECT_TRUE(problems.empty());
    // Making the loader component is enough to create the service; no frame has run yet.
    EXPECT_TRUE(FacebookAuth::Instance());
    Frames();
    EXPECT_EQ(SocialSdk::Activations(), 0);
    // The log is not cleared in this test, so a list of one also shows the failure is logged only
    // once.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"Failed to Initialize the Facebook SDK"});
}

TEST_F(SignInTest, TheStartUpHooksMakeTheServicesOnTheirObjects)
{
    Ravik::OnlineHooks::Install();
    // The fixture's runtime started before the hooks were installed, so a second start is needed
    // for them to take effect.
    StartRuntime();
    for (const char* name : {"[AWS]Lambda", "SocialAuth", "[Facebook]FacebookAuth"})
    {
        auto* object = runtime->FindObject(name);
        ASSERT_TRUE(object) << name;
    }
    EXPECT_TRUE(Ravik::AWS::Lambda::Instance());
    EXPECT_TRUE(SocialAuth::Instance());
    // No test code called Load() here: the service made by the hook configures the platform by
    // itself.
    EXPECT_TRUE(PlatformSignIn::Configured());
}
