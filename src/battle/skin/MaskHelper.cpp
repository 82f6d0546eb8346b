/*
 * Counts, picks and locates set bits in 32-bit masks. Random draws an ordinal below Count, and
 * RealIndex turns it into a bit position.
 */
#include "battle/skin/MaskHelper.h"

#include <algorithm>

#include "platform/Random.h"

namespace BattleCore
{

const std::array<int32_t, 32>& MaskHelper::bits()
{
    static const std::array<int32_t, 32> table = [] {
        std::array<int32_t, 32> t{};
        for (int i = 0; i < 32; ++i)
            t[size_t(i)] = int32_t(uint32_t(1) << i);
        return t;
    }();
    return table;
}

int32_t MaskHelper::Count(int32_t val, int32_t max)
{
    if (max == 0) return -1;
    const int32_t top = std::min(max, 32);
    int32_t n = 0;
    for (int32_t i = 0; i < top; ++i)
        if (val & bits()[size_t(i)]) ++n;
    return n;
}

int32_t MaskHelper::Random(int32_t val, int32_t max)
{
    const int32_t r = Engine::Random::Range(0, Count(val, max));
    return RealIndex(val, r);
}

int32_t MaskHelper::RealIndex(int32_t val, int32_t index)
{
    if (index < 0) return -1;
    int32_t seen = 0;
    for (int32_t i = 0; i < 32; ++i)
        if (val & bits()[size_t(i)])
        {
            // For the mask 1010 in binary and index 1, bit 1 raises seen to 1 and bit 3 is
            // returned.
            if (seen == index) return i;
            ++seen;
        }
    return -1;
}

int32_t MaskHelper::FlatenAbove(int32_t val, int32_t bits)
{
    // Brings negative counts into 0 to 31 as well: -1 becomes 31.
    const int32_t shift = ((bits % 32) + 32) % 32;
    return int32_t(uint32_t(val) << shift) >> shift;
}

} // namespace BattleCore
