#pragma once
// Seedable randomness for game logic (never rand() or the clock, so a battle
// replays exactly from its seed).
//
// Random is the one global generator with the engine's semantics:
//   Value()            uniform in [0, 1], both ends possible;
//   Range(float, float) uniform between the bounds, both bounds included;
//   Range(int, int)    uniform in [min, max), the upper bound excluded; max <= min gives min;
//   InsideUnitCircle / InsideUnitSphere / OnUnitSphere.
// RandomGenerator is a separate instance generator (Next(n) in [0, n)), for code
// that keeps its own stream. Both draw 32-bit words from a RandomSource, which tests
// replace with a SequenceSource to hit exact bounds. Main thread only, like all
// game logic; the host seeds the global generator from its --seed option.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine
{

// A stream of uniformly distributed 32-bit words.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual uint32_t NextUInt32() = 0;
};

// The default source: xoshiro128** seeded through splitmix64 (fast, small state,
// the same sequence for the same seed on every machine).
class SeededSource final : public RandomSource
{
public:
    explicit SeededSource(uint64_t seed);
    uint32_t NextUInt32() override;

private:
    uint32_t s[4];
};

// Hands out the given words in order, then starts over (tests).
class SequenceSource final : public RandomSource
{
public:
    explicit SequenceSource(std::vector<uint32_t> words);
    uint32_t NextUInt32() override;
    // Number of words drawn so far.
    size_t Draws() const { return draws; }

private:
    std::vector<uint32_t> words;
    size_t draws = 0;
};

namespace RandomDraw
{
// The shared mappings from 32-bit words to values, used by both generators.
float Value(RandomSource& source);
float Range(RandomSource& source, float min, float max);
int32_t Range(RandomSource& source, int32_t min, int32_t max);
// Uniform in [0, 1).
double UnitInterval(RandomSource& source);
} // namespace RandomDraw

class Random
{
public:
    static constexpr uint64_t DefaultSeed = 0x5EED;

    // Restarts the global generator from a seed (the same seed gives the same sequence).
    static void InitState(uint64_t seed);
    // Replaces the word source (tests); ResetSource returns to a seeded source with DefaultSeed.
    static void SetSource(std::shared_ptr<RandomSource> source);
    static void ResetSource();
    static RandomSource& Source();

    static float Value();
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t max);
    // A point inside or on the unit circle, uniform over its area.
    static Vector2 InsideUnitCircle();
    // A point inside or on the unit sphere, uniform over its volume.
    static Vector3 InsideUnitSphere();
    // A point on the unit sphere's surface.
    static Vector3 OnUnitSphere();
};

// An instance generator with its own stream.
class RandomGenerator
{
public:
    // Seeded from the global generator, so it too follows the global seed.
    RandomGenerator();
    explicit RandomGenerator(uint64_t seed);
    explicit RandomGenerator(std::shared_ptr<RandomSource> source);

    // In [0, 2147483647).
    int32_t Next();
    // In [0, maxExclusive); 0 when maxExclusive <= 0.
    int32_t Next(int32_t maxExclusive);
    // In [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int32_t Next(int32_t minInclusive, int32_t maxExclusive);
    // In [0, 1).
    double NextDouble();
    // In [0, 1], both ends possible, as the global Value().
    float Value();
    // Both bounds included, as the global float Range.
    float Range(float min, float max);

private:
    std::shared_ptr<RandomSource> source;
};

} // namespace Engine
