/*
 * Scripts the outcomes of platform sign-in and of the social SDK, then checks the answers and the
 * calls they record. Both keep their state for the whole process, so the fixture resets them
 * before and after each test. An answer never arrives inside the call that asks for it: it waits
 * in the main thread queue. The tests therefore make their requests, drain the queue and only then
 * compare.
 */
#include <gtest/gtest.h>

#include "platform/MainThreadQueue.h"
#include "platform/social/PlatformSignIn.h"
#include "platform/social/SocialSdk.h"

using Engine::PlatformSignIn;
using Engine::SignInStatus;
using Engine::SocialSdk;

namespace
{

struct SocialPlatformTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformSignIn::Reset();
        SocialSdk::Reset();
    }
    void TearDown() override
    {
        // Drained before the resets, so that an answer still waiting cannot reach the next test or
        // touch state that was already reset.
        Engine::MainThread::Drain();
        PlatformSignIn::Reset();
        SocialSdk::Reset();
    }
};

} // namespace

TEST_F(SocialPlatformTest, SignInAnswersEachTryLaterWithItsScriptedStatus)
{
    std::vector<SignInStatus> got;
    auto record = [&](SignInStatus status) { got.push_back(status); };

    // Nothing configured: the platform refuses.
    PlatformSignIn::Authenticate(false, record);
    // Still empty: the refusal waits in the queue even though nothing was configured.
    EXPECT_TRUE(got.empty());
    Engine::MainThread::Drain();
    EXPECT_EQ(got, std::vector<SignInStatus>{SignInStatus::DeveloperError});

    PlatformSignIn::Configure({true, false});
    PlatformSignIn::SetAccount({"id-token", "Mira"});
    // Unscripted: a device without a signed-in account.
    PlatformSignIn::Authenticate(false, record);
    // Without a script the flag decides the answer: false gives SignInRequired, true gives
    // Cancelled.
    PlatformSignIn::Authenticate(true, record);
    // The queued status goes to the next try, so the same call that just ended as Cancelled now
    // succeeds. One Drain then delivers all three answers in the order of the requests.
    PlatformSignIn::QueueStatus(SignInStatus::Success);
    PlatformSignIn::Authenticate(true, record);
    Engine::MainThread::Drain();
    EXPECT_EQ(got, (std::vector<SignInStatus>{SignInStatus::DeveloperError, SignInStatus::SignInRequired,
                                              SignInStatus::Cancelled, SignInStatus::Success}));
    // The refused try made before Configure is recorded as well, hence four entries and not three.
    EXPECT_EQ(PlatformSignIn::Tries(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(PlatformSignIn::SignedIn());
    EXPECT_EQ(PlatformSignIn::IdToken(), "id-token");
    EXPECT_EQ(PlatformSignIn::DisplayName(), "Mira");

    // Signing out empties the token and the name, but the account itself stays: the next success
    // gives "Mira" again without another SetAccount.
    PlatformSignIn::SignOut();
    EXPECT_EQ(PlatformSignIn::SignOuts(), 1);
    EXPECT_EQ(PlatformSignIn::IdToken(), "");
    EXPECT_EQ(PlatformSignIn::DisplayName(), "");

    // A configuration that asked for no token gets none.
    PlatformSignIn::Configure({false, true});
    PlatformSignIn::QueueStatus(SignInStatus::Success);
    PlatformSignIn::Authenticate(false, record);
    Engine::MainThread::Drain();
    EXPECT_EQ(PlatformSignIn::IdToken(), "");
    EXPECT_EQ(PlatformSignIn::DisplayName(), "Mira");
    EXPECT_EQ(Engine::ToText(SignInStatus::InternalError), "InternalError");
}

TEST_F(SocialPlatformTest, TheSocialSdkRecordsItsCallsAndInitialisesAsScripted)
{
    int answers = 0;
    // A failed initialisation still calls back, so answers reaches 1 while IsInitialized stays
    // false. The callback alone does not tell success.
    SocialSdk::SetInitSucceeds(false);
    SocialSdk::Init([&] { ++answers; });
    EXPECT_EQ(answers, 0);
    Engine::MainThread::Drain();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(SocialSdk::IsInitialized());

    SocialSdk::SetInitSucceeds(true);
    SocialSdk::Init([&] { ++answers; });
    Engine::MainThread::Drain();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    // The failed call is counted too.
    EXPECT_EQ(SocialSdk::InitCalls(), 2);

    SocialSdk::ActivateApp();
    SocialSdk::LogAppEvent("level_start", {{"level", int64_t{3}}, {"chapter", std::string("C01")}});
    EXPECT_EQ(SocialSdk::Activations(), 1);
    ASSERT_EQ(SocialSdk::Events().size(), 1u);
    EXPECT_EQ(SocialSdk::Events()[0].name, "level_start");
    // Parameters keep the order they were given in. std::get throws when the value holds another
    // type, so this checks the stored type along with the number.
    EXPECT_EQ(std::get<int64_t>(SocialSdk::Events()[0].parameters[0].second), 3);
    EXPECT_EQ(std::get<std::string>(SocialSdk::Events()[0].parameters[1].second), "C01");

    EXPECT_FALSE(SocialSdk::AdvertiserTrackingEnabled());
    SocialSdk::SetAdvertiserIDCollectionEnabled(true);
    // Tracking gets false while the other two get true, so a setter that changed the tracking
    // value by mistake would show below.
    SocialSdk::SetAdvertiserTrackingEnabled(false);
    SocialSdk::SetAutoLogAppEventsEnabled(true);
    EXPECT_EQ(SocialSdk::AdvertiserIDCollectionEnabled(), true);
    EXPECT_EQ(SocialSdk::AdvertiserTrackingEnabled(), false);
    EXPECT_EQ(SocialSdk::AutoLogAppEventsEnabled(), true);
}
