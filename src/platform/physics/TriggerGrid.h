#pragma once
// Where the triggers of one contact step lie on the ground, so that a collider
// is measured only against the triggers near it. The step's triggers are
// numbered 0..n-1 in rank order (their slots). The x and z extent of their
// boxes is cut into bands along each axis; each band keeps the set of slots
// whose box reaches into it. A box's candidates are the slots found both in
// its x bands and in its z bands: exactly the triggers whose cells (of the
// grid the bands make) meet its cells, found without walking the cells.
// Gather never gives one too few, so the exact tests after it decide as if
// every trigger had been tried, and reading the bits upwards (bit s of word
// s / 64) visits them in rank order. A box that is not finite is everywhere.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/Vector3.h"

namespace Engine
{

class TriggerGrid
{
  public:
    // Bands along each axis at most.
    static constexpr int MaxBands = 32;

    // Starts over with slots 0..count-1; boxOf(slot) gives a pair of the
    // slot's lowest and highest corner.
    template <typename BoxOf> void Build(size_t count, BoxOf&& boxOf);
    // Moves one slot from the bands of the box it was placed with (from) to
    // those of its new box (to), the bands staying where Build put them (a
    // box beyond them is in the edge bands). Refresh follows the moves.
    void Move(size_t slot, std::pair<Vector3, Vector3> from, std::pair<Vector3, Vector3> to);
    void Refresh();
    // Words of a slot set: (count + 63) / 64, at least 1.
    size_t WordCount() const { return words; }
    // Writes into `into` (WordCount() words) the slots whose box may meet lo..hi.
    void Gather(Vector3 lo, Vector3 hi, uint64_t* into) const;
    // The same for a single word (up to 64 slots).
    uint64_t Gather1(Vector3 lo, Vector3 hi) const
    {
        if (!Finite(lo, hi)) return slots >= 64 ? ~uint64_t{0} : (uint64_t{1} << slots) - 1;
        return x.Word(x.Bands(lo.x, hi.x, 1), 0, 1) & z.Word(z.Bands(lo.z, hi.z, 1), 0, 1);
    }

  private:
    struct Axis
    {
        float origin = 0, scale = 0;
        int bands = 1, levels = 1;
        // Level k holds, for each band i, the slots of bands i..i + 2^k - 1
        // (so any run of bands is two sets of one level); then the set of the
        // slots that are everywhere.
        std::vector<uint64_t> sets = std::vector<uint64_t>(2, 0);
        // Bands over lo..hi, their sets of `words` words empty.
        void Span(float lo, float hi, size_t words);
        // Monotonic in v (finite), so two meeting intervals share a band.
        int BandOf(float v) const
        {
            return static_cast<int>(std::min(std::max((v - origin) * scale, 0.0f), float(bands - 1)));
        }
        // Puts the slot (its bit of one word) in the bands lo..hi (either
        // order: a box turned inside out is still found), or everywhere.
        void Place(size_t word, uint64_t bit, float lo, float hi, bool everywhere, size_t words);
        // Takes it out of the bands Place put it in with lo..hi.
        void Unplace(size_t word, uint64_t bit, float lo, float hi, bool everywhere, size_t words);
        // Fills the levels above the first, once every slot is placed.
        void Spread(size_t words);
        // Where, in sets, the two sets of the bands of lo..hi (either order) lie.
        std::pair<size_t, size_t> Bands(float lo, float hi, size_t words) const
        {
            const int from = BandOf(std::min(lo, hi)), to = BandOf(std::max(lo, hi));
            const int level = std::bit_width(unsigned(to - from + 1)) - 1;
            const size_t row = size_t(level) * size_t(bands);
            return {(row + size_t(from)) * words, (row + size_t(to - (1 << level) + 1)) * words};
        }
        // One word of the slot set of those bands and of the everywhere set.
        uint64_t Word(std::pair<size_t, size_t> at, size_t w, size_t words) const
        {
            return sets[at.first + w] | sets[at.second + w] | sets[size_t(levels * bands) * words + w];
        }
    };
    static bool Finite(Vector3 lo, Vector3 hi)
    {
        return std::isfinite(lo.x) && std::isfinite(lo.z) && std::isfinite(hi.x) && std::isfinite(hi.z);
    }

    size_t slots = 0, words = 1;
    Axis x, z;
};

template <typename BoxOf> void TriggerGrid::Build(size_t count, BoxOf&& boxOf)
{
    slots = count;
    words = std::max<size_t>(1, (count + 63) / 64);
    float loX = 0, hiX = 0, loZ = 0, hiZ = 0;
    bool any = false;
    for (size_t s = 0; s < count; ++s)
    {
        const auto [lo, hi] = boxOf(s);
        if (!Finite(lo, hi)) continue;
        loX = any ? std::min({loX, lo.x, hi.x}) : std::min(lo.x, hi.x);
        hiX = any ? std::max({hiX, lo.x, hi.x}) : std::max(lo.x, hi.x);
        loZ = any ? std::min({loZ, lo.z, hi.z}) : std::min(lo.z, hi.z);
        hiZ = any ? std::max({hiZ, lo.z, hi.z}) : std::max(lo.z, hi.z);
        any = true;
    }
    x.Span(loX, hiX, words);
    z.Span(loZ, hiZ, words);
    for (size_t s = 0; s < count; ++s)
    {
        const auto [lo, hi] = boxOf(s);
        const uint64_t bit = uint64_t{1} << (s % 64);
        const bool everywhere = !Finite(lo, hi);
        x.Place(s / 64, bit, lo.x, hi.x, everywhere, words);
        z.Place(s / 64, bit, lo.z, hi.z, everywhere, words);
    }
    x.Spread(words);
    z.Spread(words);
}

inline void TriggerGrid::Gather(Vector3 lo, Vector3 hi, uint64_t* into) const
{
    if (!Finite(lo, hi))
    {
        std::fill(into, into + words, ~uint64_t{0});
        if (slots % 64 != 0 || slots == 0) into[words - 1] = (uint64_t{1} << (slots % 64)) - 1;
        return;
    }
    const auto alongX = x.Bands(lo.x, hi.x, words), alongZ = z.Bands(lo.z, hi.z, words);
    for (size_t w = 0; w < words; ++w)
        into[w] = x.Word(alongX, w, words) & z.Word(alongZ, w, words);
}

} // namespace Engine
