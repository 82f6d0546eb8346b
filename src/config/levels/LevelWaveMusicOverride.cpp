/*
 * Derives the moment of a wave slot's music change from its two volume curves, and warns after
 * deserialization about a curve that has no keys.
 */
#include "config/levels/LevelWaveMusicOverride.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

float LevelWaveMusicOverride::ChangeDelay() const
{
    const auto& in = musicIn.Keys();
    const auto& out = musicOut.Keys();
    if (in.empty() && out.empty()) return 0;
    if (in.empty()) return out.front().time;
    if (out.empty()) return in.front().time;
    // With first keys at 0.5 in and 0.2 out the change comes at 0.2.
    return std::min(in.front().time, out.front().time);
}

void LevelWaveMusicOverride::Deserialized()
{
    if (musicOut.Keys().empty()) Engine::Log::Warning(Engine::Format(NoKeysText, id, "musicOut"));
    if (musicIn.Keys().empty()) Engine::Log::Warning(Engine::Format(NoKeysText, id, "musicIn"));
}

} // namespace Data
