/*
 * Keeps two separate indexes, one along x and one along z, each a bit set of slots per band with
 * unions of longer band runs above it. Spanning an axis fixes its bands and empties its sets;
 * placing and unplacing touch only the single-band level or the everywhere set. The longer runs
 * are derived from that level, so after any number of moves one Refresh is needed before lookups
 * over several bands are right.
 */
#include "platform/physics/TriggerGrid.h"

namespace Engine
{

void TriggerGrid::Axis::Span(float lo, float hi, size_t words)
{
    origin = lo;
    bands = 1;
    scale = 0;
    const float extent = hi - lo;
    if (extent > 0 && std::isfinite(extent))
    {
        // An extent so small that this overflows keeps the single band, as a zero or infinite
        // extent does.
        const float perUnit = float(MaxBands) / extent;
        if (std::isfinite(perUnit))
        {
            bands = MaxBands;
            scale = perUnit;
        }
    }
    // 32 bands give 6 levels, for runs of 1, 2, 4, 8, 16 and 32 bands; the one set added below is
    // the everywhere set.
    levels = std::bit_width(unsigned(bands));
    sets.assign(size_t(levels * bands + 1) * words, 0);
}

void TriggerGrid::Axis::Place(size_t word, uint64_t bit, float lo, float hi, bool everywhere, size_t words)
{
    if (everywhere)
    {
        sets[size_t(levels * bands) * words + word] |= bit;
        return;
    }
    for (int band = BandOf(std::min(lo, hi)), to = BandOf(std::max(lo, hi)); band <= to; ++band)
        sets[size_t(band) * words + word] |= bit;
}

// The bands are worked out again from lo and hi, so these must be the values the slot was placed
// with, or stale bits stay behind.
void TriggerGrid::Axis::Unplace(size_t word, uint64_t bit, float lo, float hi, bool everywhere, size_t words)
{
    if (everywhere)
    {
        sets[size_t(levels * bands) * words + word] &= ~bit;
        return;
    }
    for (int band = BandOf(std::min(lo, hi)), to = BandOf(std::max(lo, hi)); band <= to; ++band)
        sets[size_t(band) * words + word] &= ~bit;
}

void TriggerGrid::Move(size_t slot, std::pair<Vector3, Vector3> from, std::pair<Vector3, Vector3> to)
{
    const size_t word = slot / 64;
    const uint64_t bit = uint64_t{1} << (slot % 64);
    const bool wasEverywhere = !Finite(from.first, from.second), everywhere = !Finite(to.first, to.second);
    // Taking out comes before putting in: the old and new box often share bands, and clearing last
    // would wipe the new bits there.
    x.Unplace(word, bit, from.first.x, from.second.x, wasEverywhere, words);
    z.Unplace(word, bit, from.first.z, from.second.z, wasEverywhere, words);
    x.Place(word, bit, to.first.x, to.second.x, everywhere, words);
    z.Place(word, bit, to.first.z, to.second.z, everywhere, words);
}

void TriggerGrid::Refresh()
{
    x.Spread(words);
    z.Spread(words);
}

void TriggerGrid::Axis::Spread(size_t words)
{
    for (int level = 1; level < levels; ++level)
    {
        // Bands 0 .. bands - 2 half of this level, their words one run: the
        // union of two runs of the level below, half a band's run apart.
        const int half = 1 << (level - 1);
        // With 32 bands, level 1 fills 31 entries and level 5 only one; further entries would run
        // past the last band, and Bands never asks for them.
        const size_t count = size_t(bands - 2 * half + 1) * words;
        uint64_t* to = sets.data() + size_t(level * bands) * words;
        const uint64_t* low = sets.data() + size_t((level - 1) * bands) * words;
        const uint64_t* high = low + size_t(half) * words;
        for (size_t i = 0; i < count; ++i)
            to[i] = low[i] | high[i];
    }
}

} // namespace Engine
