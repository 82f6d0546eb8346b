/*
 * Pins the exact JSON of the cloud function records and the addresses that Const builds for the
 * account endpoints. The record tests need no setup: a record is filled, or read from text, and
 * its fields or its whole serialized string are compared. The address test works on CloudSettings,
 * which is shared by the whole process, so its fixture resets it on both sides. Hosts have to be
 * set before Const is asked, because an address follows the host in force at the time of the call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/json/Deserializer.h"
#include "foundation/json/Serializer.h"
#include "online/CloudSettings.h"
#include "online/Const.h"
#include "online/FunctionRecords.h"
#include "platform/Log.h"
#include "platform/Text.h"

using namespace Ravik::AWS;
using Kelvo::JSON::Deserializer;
using Kelvo::JSON::Serializer;

namespace
{

template <class T> std::string Json(const T& record)
{
    return Serializer::Serialize(record)->ToString();
}

template <class T> std::shared_ptr<T> Read(std::string_view text)
{
    return Deserializer::Deserialize<T>(text);
}

// The settings are static and outlive a test. The reset before makes the empty addresses and the
// default region hold, and the reset after keeps these hosts away from later tests.
struct ConstTest : ::testing::Test
{
    Engine::LogCapture log;
    void SetUp() override { CloudSettings::Reset(); }
    void TearDown() override { CloudSettings::Reset(); }
};

} // namespace

TEST(FunctionRecords, InputsWriteTheirFieldsInOrderThenTheirMode)
{
    InputLoginOrLinkWithGooglePlayGames google;
    google.defaultUDID = "device-1";
    google.googleUserIdToken = "id-token";
    InputLoginOrLinkWithGooglePlayGames adopted;
    adopted.googleUserIdToken = "id-token";
    InputLoginOrLinkWithAppleId apple;
    apple.defaultUDID = "device-1";
    apple.appleUserIdentifier = "apple-user";
    InputDeleteUserAccount deletion;
    deletion.udid = "device-1";
    InputDeveloperAuthentication developer;
    developer.uid = "device-1";
    InputCheckFacebookLoginStatus facebook;
    facebook.facebookAccessToken = "fb";

    // Whole strings are compared, so field order and the closing mode count as much as the values.
    // Unset fields differ by kind: a missing defaultUDID is left out, while a missing
    // facebookAccessToken is still written as an empty text.
    const std::pair<std::string, std::string> cases[] = {
        {Json(google), R"({"defaultUDID":"device-1","googleUserIdToken":"id-token","mode":9})"},
        // A device on an adopted key sends no defaultUDID at all.
        {Json(adopted), R"({"googleUserIdToken":"id-token","mode":9})"},
        {Json(InputGetUserLogins()), R"({"mode":10})"},
        {Json(deletion), R"({"udid":"device-1","mode":12})"},
        {Json(apple), R"({"defaultUDID":"device-1","appleUserIdentifier":"apple-user","mode":11})"},
        {Json(developer), R"({"uid":"device-1","mode":1})"},
        {Json(facebook), R"({"facebookAccessToken":"fb","mode":4})"},
        {Json(InputLinkWithFacebookAccount()), R"({"facebookAccessToken":"","mode":3})"},
        {Json(InputSwitchToFacebookAccount()), R"({"facebookAccessToken":"","mode":5})"},
        {Json(InputUnlinkFacebook()), R"({"facebookAccessToken":"","mode":8})"},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
}

TEST(FunctionRecords, AMappedInModeNeverChangesARecordsMode)
{
    // The text claims mode 3, yet the record writes 10 again. The deletion below also gets its
    // mode first and still writes it last, so neither value nor position comes from the input.
    auto logins = Read<InputGetUserLogins>(R"({"mode":3})");
    ASSERT_TRUE(logins);
    EXPECT_EQ(Json(*logins), R"({"mode":10})");
    auto deletion = Read<InputDeleteUserAccount>(R"({"mode":9,"udid":"u"})");
    EXPECT_EQ(Json(*deletion), R"({"udid":"u","mode":12})");
}

TEST(FunctionRecords, OutputsReadTheirFieldsAndTheError)
{
    // The member "extra" has no field in the record and must not make the read fail.
    auto logins = Read<OutputGetUserLogins>(
        R"({"error":"","logins":["login.ravik.dev","accounts.google.com"],"extra":1})");
    EXPECT_EQ(logins->error, "");
    EXPECT_EQ(logins->logins, (std::vector<std::string>{"login.ravik.dev", "accounts.google.com"}));
    auto google = Read<OutputLoginOrLinkWithGooglePlayGames>(
        R"({"error":"refused","udid":"owner","secret":"s"})");
    EXPECT_EQ(google->error, "refused");
    EXPECT_EQ(google->udid, "owner");
    EXPECT_EQ(google->secret, "s");
    // The state travels as text, and that text is not the enumerator's name: "BothFBLinked" maps
    // to FBStateBothLinked. The absent error leaves an empty string, the same as an explicit empty
    // one.
    auto status = Read<OutputCheckFacebookLoginStatus>(R"({"state":"BothFBLinked"})");
    EXPECT_EQ(status->state, OutputCheckFacebookLoginStatus::FBStateBothLinked);
    EXPECT_EQ(status->error, "");
}

TEST_F(ConstTest, TheDebugSwitchPicksEachEndpointsPathAfterItsHost)
{
    struct Case
    {
        AccountEndpoint endpoint;
        const char* host;
        const char* release;
    };
    // The table mixes a host with a trailing slash and a plain http loopback host among ordinary
    // https ones. An endpoint may appear only once, because the loop first expects it to have no
    // host.
    const Case cases[] = {
        {AccountEndpoint::DeveloperAuthentication, "https://dev.example.com", "/default/release/v1"},
        {AccountEndpoint::GooglePlayGames, "https://google.example.com/", "/default/release/v2"},
        {AccountEndpoint::AppleId, "https://apple.example.com", "/default/release/v1"},
        {AccountEndpoint::DeleteUserAccount, "http://127.0.0.1:8080", "/default/release/v2"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Const::Url(c.endpoint, true), "") << "no host, no address";
        EXPECT_TRUE(CloudSettings::SetAccountHost(c.endpoint, c.host));
        std::string host = c.host;
        if (host.back() == '/') host.pop_back();
        EXPECT_EQ(Const::Url(c.endpoint, true), host + "/default/debug");
        EXPECT_EQ(Const::Url(c.endpoint, false), host + c.release);
    }
    // The build's own switch is the release one.
    EXPECT_EQ(Const::URL_AUTH_DEV(), "https://dev.example.com/default/release/v1");
    EXPECT_EQ(Const::URL_AUTH_GOOGLE(), "https://google.example.com/default/release/v2");
    EXPECT_EQ(Const::URL_AUTH_APPLE(), "https://apple.example.com/default/release/v1");
    EXPECT_EQ(Const::URL_DELETE_USER_ACCOUNT(), "http://127.0.0.1:8080/default/release/v2");

    // Only https, or plain http on the loopback address, is taken.
    EXPECT_FALSE(CloudSettings::SetAccountHost(AccountEndpoint::GooglePlayGames, "http://accounts.example.com"));
    // A refused host also clears the one set in the loop, so calls cannot go on to the old
    // address.
    EXPECT_EQ(Const::URL_AUTH_GOOGLE(), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(CloudSettings::RefusedEndpointText, "http://accounts.example.com/")));

    // After a reset the region has a default, while the identity pool and the provider stay empty
    // until they are set.
    EXPECT_EQ(Const::REGION(), "eu-west-1");
    EXPECT_EQ(Const::IDENTITY_POOL(), "");
    EXPECT_EQ(Const::PROVIDER_DEV(), "");
    CloudSettings::SetIdentityPool("eu-west-1:5f0c1d2e-0000-4000-8000-000000000001");
    CloudSettings::SetDeveloperProvider("login.ravik.dev");
    EXPECT_EQ(Const::IDENTITY_POOL(), "eu-west-1:5f0c1d2e-0000-4000-8000-000000000001");
    EXPECT_EQ(Const::PROVIDER_DEV(), "login.ravik.dev");
}
