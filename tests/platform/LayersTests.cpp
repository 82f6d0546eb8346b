/*
 * Checks the static table of 32 layer names: lookup both ways, building bit masks, renaming slots
 * and restoring the defaults.
 */
#include <gtest/gtest.h>

#include "platform/Layers.h"

using namespace Engine;

TEST(Layers, NameTableLookups)
{
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Monster"), 11);
    EXPECT_EQ(Layers::NameToLayer("monster"), -1); // exact names only
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1); // unnamed slots are not found by ""
    EXPECT_EQ(Layers::LayerToName(10), "Rocket");
    EXPECT_EQ(Layers::LayerToName(31), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    // An unknown name adds no bit, so the mask is 1 + 1024 = 1025.
    EXPECT_EQ(Layers::Mask({"Default", "Rocket", "Nope"}), (1u << 0) | (1u << 10));

    EXPECT_TRUE(Layers::SetName(20, "Water"));
    EXPECT_FALSE(Layers::SetName(32, "Outside"));
    EXPECT_EQ(Layers::NameToLayer("Water"), 20);
    // An empty name frees the slot, so its old name is no longer found.
    EXPECT_TRUE(Layers::SetName(11, ""));
    EXPECT_EQ(Layers::NameToLayer("Monster"), -1);
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("Monster"), 11);
    EXPECT_EQ(Layers::NameToLayer("Water"), -1);
}
