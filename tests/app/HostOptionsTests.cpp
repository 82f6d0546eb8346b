#include <gtest/gtest.h>

#include "ContentSync.h"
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
             {"--frames"}, {"--frames", "-1"}, {"--bogus"}, {"--log-level", "loud"}, {"--seconds", "x"}, {"--time-server"},
             {"--time-server", "http://127.0.0.1:1@time.example.org/"}, {"--content-server", "http://cdn.example.org/b"},
             {"--content-server", "https://user:secret@cdn.example.org/b"}})
    {
        error.clear();
        EXPECT_FALSE(ParseHostOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

TEST(HostOptionsTest, ContentComesFromThisBuildUnlessTold)
{
    std::string error;
    auto o = ParseHostOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->contentDir, DefaultContentDir());
    EXPECT_EQ(o->contentServer, "");
    EXPECT_EQ(o->contentVersion, -1);
    o = ParseHostOptions({"--content-server", "http://127.0.0.1:9/b", "--content-region", "us-east-1",
                          "--content-version", "20240101000000000", "--content-keys", "keys.json"},
                         error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->contentServer, "http://127.0.0.1:9/b");
    EXPECT_EQ(o->contentRegion, "us-east-1");
    EXPECT_EQ(o->contentVersion, 20240101000000000);
    EXPECT_EQ(o->contentKeyFile, "keys.json");
    o = ParseHostOptions({"--no-content"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->contentDir, "");
    EXPECT_FALSE(ParseHostOptions({"--content-version", "soon"}, error));
}

TEST(HostOptionsTest, TapsAtFramesAndScreenPositions)
{
    std::string error;
    auto o = ParseHostOptions({"--tap", "3:540,960", "--tap", "0:1.5,2"}, error);
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->taps.size(), 2u);
    EXPECT_EQ(o->taps[0].frame, 3);
    EXPECT_FLOAT_EQ(o->taps[0].x, 540);
    EXPECT_FLOAT_EQ(o->taps[0].y, 960);
    EXPECT_FLOAT_EQ(o->taps[1].x, 1.5f);
    for (std::string bad : {"3", "3:540", "-1:5,5", "a:1,2", "3:1,x"})
    {
        error.clear();
        EXPECT_FALSE(ParseHostOptions({"--tap", bad}, error)) << bad;
        EXPECT_NE(error.find("--tap"), std::string::npos);
    }
}
