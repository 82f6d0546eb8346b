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
        const float perUnit = float(MaxBands) / extent;
        if (std::isfinite(perUnit))
        {
            bands = MaxBands;
            scale = perUnit;
        }
    }
    sets.assign(size_t(bands + 1) * words, 0);
}

void TriggerGrid::Axis::Place(size_t word, uint64_t bit, float lo, float hi, bool everywhere, size_t words)
{
    if (everywhere)
    {
        sets[size_t(bands) * words + word] |= bit;
        return;
    }
    const auto [from, to] = Bands(lo, hi);
    for (int band = from; band <= to; ++band)
        sets[size_t(band) * words + word] |= bit;
}

} // namespace Engine
