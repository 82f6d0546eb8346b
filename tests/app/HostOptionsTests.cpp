#include <gtest/gtest.h>

#include "HostOptions.h"

using namespace Ravik::Host;

TEST(HostOptionsTest, ParsesAndRejects)
{
    std::string error;
    auto o = ParseHostOptions({"--frames", "600", "--seed", "7", "--data-dir", "/tmp/x"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->timeServer, "") << "no time server unless given";
    o = ParseHostOptions({"--time-server", "https://time.example.org/"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->timeServer, "https://time.example.org/");

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--frames"}, {"--frames", "-1"}, {"--bogus"}, {"--log-level", "loud"}, {"--seconds", "x"}, {"--time-server"}})
    {
        error.clear();
        EXPECT_FALSE(ParseHostOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
