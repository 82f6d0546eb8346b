#pragma once
// Bit-mask helpers over 32-bit masks (clip choices of cast animations).

#include <array>
#include <cstdint>

namespace BattleCore
{

class MaskHelper
{
  public:
    // bit i = 1 << i.
    static const std::array<int32_t, 32>& bits();
    // Set bits among bits 0 .. min(max, 32) - 1; -1 when max is 0.
    static int32_t Count(int32_t val, int32_t max);
    // The bit position of a uniformly drawn one of the first Count(val, max)
    // set bits; -1 when there is none.
    static int32_t Random(int32_t val, int32_t max);
    // The bit position of the index-th set bit, -1 when none.
    static int32_t RealIndex(int32_t val, int32_t index);
    static bool Empty(int32_t val) { return val == 0; }
    static bool Intersect(int32_t val1, int32_t val2) { return (val1 & val2) != 0; }
    // val shifted left by bits mod 32 and back right arithmetically.
    static int32_t FlatenAbove(int32_t val, int32_t bits);
};

} // namespace BattleCore
