#pragma once
// Shuffling with a caller-chosen generator, so the order replays from its seed.

#include <span>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace Kelvo
{

struct RandomHelper
{
    // Fisher-Yates from the end: for n = length down to 2, swap element n - 1 with
    // element Next(n). Arrays of length 0 or 1 never draw.
    template <typename T>
    static void Shuffle(Engine::RandomGenerator& rng, std::span<T> array)
    {
        for (size_t n = array.size(); n > 1; --n)
        {
            size_t k = static_cast<size_t>(rng.Next(static_cast<int32_t>(n)));
            std::swap(array[n - 1], array[k]);
        }
    }
    template <typename T>
    static void Shuffle(Engine::RandomGenerator& rng, std::vector<T>& array)
    {
        Shuffle(rng, std::span<T>(array));
    }
};

} // namespace Kelvo
