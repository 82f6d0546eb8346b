/*
 * Turns a stream of 32-bit words into the game's random values. The static Random calls share one
 * global source, while each RandomGenerator holds a pointer to the source it was given or made;
 * both go through the same RandomDraw mappings. A draw advances its source, so results depend on
 * the order of draws as well as on the seed, and adding or removing one shifts those after it.
 */
#include "platform/Random.h"

#include <cmath>
#include <utility>

#include "platform/math/Math.h"

namespace Engine
{

namespace
{

uint64_t SplitMix64(uint64_t& state)
{
    // The state moves by a fixed odd step, so it visits all 2^64 values before repeating; the
    // lines below only scramble a copy.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::shared_ptr<RandomSource>& GlobalSource()
{
    static std::shared_ptr<RandomSource> source = std::make_shared<SeededSource>(Random::DefaultSeed);
    return source;
}

} // namespace

SeededSource::SeededSource(uint64_t seed)
{
    uint64_t state = seed;
    uint64_t a = SplitMix64(state);
    uint64_t b = SplitMix64(state);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    if ((s[0] | s[1] | s[2] | s[3]) == 0)
        s[0] = 1; // the all-zero state would only yield zeros
}

uint32_t SeededSource::NextUInt32()
{
    // The result and t come from the old state, so they are computed first; each xor below uses
    // words already changed above it, so their order matters.
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

SequenceSource::SequenceSource(std::vector<uint32_t> words) : words(std::move(words))
{
    // The parameter has the member's name and is already moved from, hence this->. An empty list
    // becomes one zero word, as drawing takes a remainder by the size.
    if (this->words.empty())
        this->words.push_back(0);
}

uint32_t SequenceSource::NextUInt32() { return words[draws++ % words.size()]; }

namespace RandomDraw
{

float Value(RandomSource& source)
{
    // Divide by 2^32 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(source.NextUInt32() / 4294967295.0);
}

float Range(RandomSource& source, float min, float max)
{
    float t = Value(source);
    if (t <= 0.0f)
        return min;
    if (t >= 1.0f)
        return max;
    // Doubles keep the difference finite: -3e38 to 3e38 spans 6e38, more than a float holds. min
    // may also be the larger bound.
    double r = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    // Keep rounding from stepping outside the bounds.
    double lo = std::fmin(min, max), hi = std::fmax(min, max);
    return static_cast<float>(std::fmin(std::fmax(r, lo), hi));
}

int32_t Range(RandomSource& source, int32_t min, int32_t max)
{
    // No word is drawn here, so an empty range leaves the sequence where it was.
    if (max <= min)
        return min;
    // For 10 to 20 the span is 10: word 2^31 gives offset 5, so 15, and the largest word gives 19.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min); // 1 .. 2^32 - 1
    // One word per draw, scaled into the span: the largest word still lands below
    // max, and the bias (span / 2^32 at most) is far below anything a game sees.
    uint64_t offset = (static_cast<uint64_t>(source.NextUInt32()) * span) >> 32;
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

double UnitInterval(RandomSource& source) { return source.NextUInt32() / 4294967296.0; }

} // namespace RandomDraw

void Random::InitState(uint64_t seed) { GlobalSource() = std::make_shared<SeededSource>(seed); }

void Random::SetSource(std::shared_ptr<RandomSource> source)
{
    if (source)
        GlobalSource() = std::move(source);
    else
        ResetSource();
}

void Random::ResetSource() { InitState(DefaultSeed); }

RandomSource& Random::Source() { return *GlobalSource(); }

float Random::Value() { return RandomDraw::Value(Source()); }

float Random::Range(float min, float max) { return RandomDraw::Range(Source(), min, max); }

int32_t Random::Range(int32_t min, int32_t max) { return RandomDraw::Range(Source(), min, max); }

Vector2 Random::InsideUnitCircle()
{
    // Polar form: a fixed number of draws, no rejection loop.
    float angle = Value() * 2.0f * Math::Pi;
    // The square root evens out the area: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 Random::OnUnitSphere()
{
    // Equal slices of height hold equal areas of a sphere's surface, so a uniform z is enough.
    float z = Value() * 2.0f - 1.0f;
    float angle = Value() * 2.0f * Math::Pi;
    float ring = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

Vector3 Random::InsideUnitSphere()
{
    Vector3 direction = OnUnitSphere();
    // Volume grows with the cube of the radius: a draw of 0.125 gives 0.5.
    return direction * std::cbrt(Value());
}

namespace
{

uint64_t SeedFromGlobal()
{
    // Separate statements fix which draw becomes the high half.
    uint64_t high = Random::Source().NextUInt32();
    uint64_t low = Random::Source().NextUInt32();
    return (high << 32) | low;
}

} // namespace

RandomGenerator::RandomGenerator() : RandomGenerator(SeedFromGlobal()) {}

RandomGenerator::RandomGenerator(uint64_t seed) : source(std::make_shared<SeededSource>(seed)) {}

RandomGenerator::RandomGenerator(std::shared_ptr<RandomSource> source)
    : source(source ? std::move(source) : std::make_shared<SeededSource>(Random::DefaultSeed))
{
}

int32_t RandomGenerator::Next() { return Next(0, 2147483647); }

int32_t RandomGenerator::Next(int32_t maxExclusive) { return Next(0, maxExclusive); }

int32_t RandomGenerator::Next(int32_t minInclusive, int32_t maxExclusive)
{
    return RandomDraw::Range(*source, minInclusive, maxExclusive);
}

double RandomGenerator::NextDouble() { return RandomDraw::UnitInterval(*source); }

float RandomGenerator::Value() { return RandomDraw::Value(*source); }

float RandomGenerator::Range(float min, float max) { return RandomDraw::Range(*source, min, max); }

} // namespace Engine
