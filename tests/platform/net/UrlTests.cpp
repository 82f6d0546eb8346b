#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/Url.h"

using namespace Engine;

TEST(ServerAddress, TakesHttpsAnywhereAndPlainHttpOnlyOnLoopback)
{
    struct Case
    {
        const char* address;
        bool taken;
    };
    const Case cases[] = {
        {"https://time.example.org/", true},
        {"HTTPS://Time.Example.org/", true},
        {"HtTp://127.0.0.1:8080/", true},
        {"http://127.1/", true}, // the parser's plain form is 127.0.0.1
        {"http://localhost/", true},
        {"http://LOCALHOST:9000/x", true},
        {"http://[::1]:8080/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        // User information hides the real host and would travel in the clear.
        {"http://127.0.0.1:1@timeserver.example:8080/", false},
        {"http://localhost@timeserver.example/", false},
        {"https://user:secret@time.example.org/", false},
        {"https://@time.example.org/", false},
        // Names and addresses that only look like loopback.
        {"http://localhost.example.org/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://[::ffff:10.0.0.1]/", false},
        {"http://time.example.org/", false},
        // Other schemes and no address at all.
        {"ftp://127.0.0.1/", false},
        {"file:///etc/hosts", false},
        {"127.0.0.1:8080", false},
        {"https://", false},
        {"https://time example.org/", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(!ServerAddressProblem(c.address).has_value(), c.taken);
    }
    EXPECT_EQ(*ServerAddressProblem("https://u@time.example.org/"), "user information is not taken in an address");
}

TEST(ServerAddress, LogTextLeavesOutUserInformation)
{
    EXPECT_EQ(AddressForLog("https://user:secret@time.example.org/a?b=1"), "https://time.example.org/a?b=1");
    EXPECT_EQ(AddressForLog("https://time.example.org/"), "https://time.example.org/");
    EXPECT_EQ(AddressForLog("not an address"), "(unreadable address)");
}

TEST(RedirectPolicy, NeverFromHttpsToPlainHttp)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool followed;
    };
    const Case cases[] = {
        {"https://a.example/", "https://b.example/x", true},
        {"http://127.0.0.1:1/", "HTTPS://b.example/", true},
        {"http://127.0.0.1:1/", "http://localhost:2/", true},
        {"https://a.example/", "http://b.example/", false},
        {"https://127.0.0.1:1/", "http://127.0.0.1:2/", false},
        {"http://127.0.0.1:1/", "http://b.example/", false},
        {"https://a.example/", "https://user:pw@b.example/", false},
        {"https://a.example/", "ftp://b.example/", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(!RedirectProblem(c.from, c.to).has_value(), c.followed);
    }
}

TEST(ServerAddress, PathsAreEscapedSegmentBySegment)
{
    EXPECT_EQ(EscapePath("android/bundles/7/ui atlas+1"), "android/bundles/7/ui%20atlas%2B1");
    EXPECT_EQ(EscapePath("AZaz09-._~/"), "AZaz09-._~/");
    EXPECT_EQ(EscapePath("100%?#&=:@!*'()\xC3\xA9"), "100%25%3F%23%26%3D%3A%40%21%2A%27%28%29%C3%A9");
}
