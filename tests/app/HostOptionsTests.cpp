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

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--frames"}, {"--frames", "-1"}, {"--bogus"}, {"--log-level", "loud"}, {"--seconds", "x"}})
    {
        error.clear();
        EXPECT_FALSE(ParseHostOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
