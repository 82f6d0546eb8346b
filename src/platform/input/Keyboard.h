#pragma once
// The hardware keyboard, when one is connected (the on-screen keyboard of text
// fields is InputField's). Headless there is none until a test (or a host
// option) connects one and presses keys between frames: a press counts in the
// next frame stepped, as the device's input is read at a frame's start, and
// WasPressedThisFrame reads it in that frame only. Main thread only.

#include <cstdint>
#include <vector>

namespace Engine
{

enum class Key
{
    K,
    Q,
    W,
    E,
};

class Keyboard
{
  public:
    static bool IsConnected();
    static void SetConnected(bool connected);
    // Presses a key for the next frame (nothing without a keyboard).
    static void Press(Key key);
    // Whether the key was pressed in this frame; false without a keyboard.
    static bool WasPressedThisFrame(Key key);
    // Disconnects and forgets every press.
    static void Reset();
};

} // namespace Engine
