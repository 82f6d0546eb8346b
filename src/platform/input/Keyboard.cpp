/*
 * Keeps key presses in one shared state, each stamped with the number of the frame that may read
 * it. Press stamps the frame after the current one and the query compares stamps with the current
 * frame, so a press expires by itself as the count moves on. No lock guards the state.
 */
#include "platform/input/Keyboard.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace Engine
{

namespace
{
struct Press
{
    Key key;
    int64_t frame;
};
struct State
{
    bool connected = false;
    std::vector<Press> presses;
};
State& Keys()
{
    static State state;
    return state;
}
} // namespace

bool Keyboard::IsConnected() { return Keys().connected; }

void Keyboard::SetConnected(bool connected)
{
    Keys().connected = connected;
    // Pending presses go too, so reconnecting before the next frame does not revive them.
    if (!connected) Keys().presses.clear();
}

void Keyboard::Press(Key key)
{
    State& state = Keys();
    if (!state.connected) return;
    // With the count at 7 the press is stamped 8, and it reads as pressed only while the count is
    // 8.
    const int64_t frame = Time::FrameCount() + 1;
    // Only the next frame's presses can still be read: older ones go.
    std::erase_if(state.presses, [frame](const struct Press& press) { return press.frame != frame; });
    state.presses.push_back({key, frame});
}

bool Keyboard::WasPressedThisFrame(Key key)
{
    const State& state = Keys();
    if (!state.connected) return false;
    const int64_t frame = Time::FrameCount();
    return std::any_of(state.presses.begin(), state.presses.end(),
                       [&](const struct Press& press) { return press.key == key && press.frame == frame; });
}

void Keyboard::Reset() { Keys() = State{}; }

} // namespace Engine
