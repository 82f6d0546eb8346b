#pragma once
// A fingerprint of a battle: FNV-1a over the state of every unit in bodies
// (definition, id, team, HP and mana, statuses, place, facing and clip of the
// embodied, effect slots, skills' cooldowns, pick and targets). Folded once per
// frame it tells two battles apart: equal digests mean the battles went the
// same way, frame by frame. The determinism tests compare it, and the host
// prints it at the end of a --battle run.
//
// It covers content and battle state only, never an address or a run-wide
// serial (effect runtime ids carry one), so one seed gives one digest in any
// process. Reading it changes nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace BattleCore
{

class BattleDigest
{
  public:
    // The state of every unit of bodies now.
    static uint64_t State();
    // 16 lower-case hex digits.
    static std::string Hex(uint64_t value);

    // Folds the state now into the running digest: once per battle frame.
    void AddFrame() { AddBits(State()); }
    uint64_t Value() const { return hash; }

    void Add(std::string_view text);
    template <typename T> void AddBits(T value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            Byte(bytes[i]);
    }

  private:
    void Byte(unsigned char b)
    {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    uint64_t hash = 14695981039346656037ull;
};

} // namespace BattleCore
