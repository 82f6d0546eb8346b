/*
 * Checks that Runtime::Current() falls back to a runtime still alive when another is destroyed,
 * and to null when none is left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Runtime.h"

using Engine::Runtime;

TEST(RuntimeCurrent, NeverNamesADestroyedRuntime)
{
    auto first = std::make_unique<Runtime>();
    auto second = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), second.get());
    first.reset(); // out of order
    EXPECT_EQ(Runtime::Current(), second.get());
    second.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);

    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();
    // The newer one was current, so the role returns to a.
    b.reset();
    EXPECT_EQ(Runtime::Current(), a.get());
}
