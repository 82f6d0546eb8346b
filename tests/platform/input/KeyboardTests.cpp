/*
 * Presses a key around connecting, disconnecting and stepping to show that a press waits for the
 * next frame and lasts for that one frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/input/Keyboard.h"

using namespace Engine;

TEST(Keyboard, APressCountsInTheNextFrameOnlyAndNeedsAConnectedKeyboard)
{
    Runtime runtime;
    // Keyboard state is static and would leak between tests, so it is reset here and at the end.
    Keyboard::Reset();
    runtime.Step(1.0 / 60);
    Keyboard::Press(Key::K);
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(Keyboard::WasPressedThisFrame(Key::K)); // none connected: the press is lost

    Keyboard::SetConnected(true);
    Keyboard::Press(Key::K);
    EXPECT_FALSE(Keyboard::WasPressedThisFrame(Key::K));
    runtime.Step(1.0 / 60);
    EXPECT_TRUE(Keyboard::WasPressedThisFrame(Key::K));
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(Keyboard::WasPressedThisFrame(Key::K));

    Keyboard::Press(Key::K);
    // Disconnecting also discards a press still waiting for its frame.
    Keyboard::SetConnected(false);
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(Keyboard::WasPressedThisFrame(Key::K));
    Keyboard::Reset();
}
