#include "config/battle/SynergyQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "config/battle/Effect.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/SynergyHelpers.h"
#include "config/battle/SynergyItem.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Data
{

using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;

bool SynergyQuery::Matches(const SynergyItem& row, SynergyMode mode, std::string_view skillID,
                           std::string_view key)
{
    if (row.Mode() != mode || row.SkillID() != skillID) return false;
    if (mode == SynergyMode::SkillParameter) return row.RocketParameter() == key;
    return SynergyFieldHelper::Type(mode) == SynergyType::Skill || row.EffectID() == key;
}

SynergyQuery::Rows SynergyQuery::Collect(std::span<const Effect* const> effects, SynergyMode mode,
                                         std::string_view skillID, std::string_view key)
{
    Rows rows;
    for (const Effect* effect : effects)
    {
        if (effect == nullptr || !EffectTypeHelper::IsSynergy(effect->type) ||
            effect->property != PropertyType::Synergy)
            continue;
        for (const SynergyItem& row : effect->synergies)
            if (Matches(row, mode, skillID, key)) rows.push_back(&row);
    }
    Order(rows);
    return rows;
}

void SynergyQuery::Order(Rows& rows)
{
    // Insertion sort: stable, and without the buffer a stable sort allocates
    // (a query orders a handful of rows).
    for (size_t i = 1; i < rows.size(); ++i)
    {
        const SynergyItem* row = rows[i];
        size_t j = i;
        for (; j > 0 && rows[j - 1]->SortOrder() < row->SortOrder(); --j)
            rows[j] = rows[j - 1];
        rows[j] = row;
    }
}

float SynergyQuery::Memo::Query(std::span<const Effect* const> effects, SynergyMode mode,
                                std::string_view skillID, std::string_view key, float base)
{
    uint32_t baseBits;
    std::memcpy(&baseBits, &base, sizeof baseBits);
    if (valid && revision == SynergyItem::ValuesRevision() && baseBits == lastBase && mode == lastMode &&
        skillID == lastSkill && key == lastKey &&
        std::equal(effects.begin(), effects.end(), lastEffects.begin(), lastEffects.end()))
        return result;
    result = ApplyFloat(Collect(effects, mode, skillID, key), base);
    valid = true;
    revision = SynergyItem::ValuesRevision();
    lastBase = baseBits;
    lastMode = mode;
    lastSkill = skillID;
    lastKey = key;
    lastEffects.assign(effects.begin(), effects.end());
    return result;
}

float SynergyQuery::RoundTripSingle(float value)
{
    JSONValue text(JSONValueType::Float);
    text.SetAsFloat(value);
    return text.AsFloat();
}

namespace
{
// Exact powers of ten in double precision.
constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = 22;
// Adding and taking away 2^52 rounds a double below 2^52 to an integer, ties to even.
constexpr double RoundingMagic = 4503599627370496.0;

// x * 10^k, rounded once.
inline double Scale(double x, int k)
{
    return k >= 0 ? x * Pow10[k] : x / Pow10[-k];
}

// 6 - floor(log10(2^e)) for each biased float exponent: the scale that brings
// a float of that binary exponent to 7 integer digits, or one too many.
// floor(n log10 2) is (n x 78913) >> 18 exactly for every float exponent.
struct ScaleTable
{
    int8_t k[256];
    constexpr ScaleTable() : k()
    {
        for (int e = 0; e < 256; ++e)
            k[e] = static_cast<int8_t>(6 - (((e - 127) * 78913) >> 18));
    }
};
constexpr ScaleTable scaleTable;

// RoundTripSingle without text where the answer is certain. Storing keeps 7
// significant digits: the digits n of |x| x 10^k with 10^6 <= n < 10^7,
// rounded to the nearest (ties to even, on the exact binary value). Reading
// parses n x 10^-k to the nearest double, then narrows it to float. Here both
// steps are single correctly rounded double operations; the one doubtful case
// is a scaled value too near a tie to be sure of the exact one, which goes the
// text way, as do zeros, subnormals, infinities and NaN.
inline float RoundTripFast(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t exponent = (bits >> 23) & 0xffu;
    if (exponent == 0 || exponent == 0xffu) return SynergyQuery::RoundTripSingle(value);
    int k = scaleTable.k[exponent];
    const double magnitude = std::fabs(static_cast<double>(value));
    if (k < -MaxExactPower + 1 || k > MaxExactPower) return SynergyQuery::RoundTripSingle(value);
    double scaled = Scale(magnitude, k);
    if (scaled >= 1e7)
    {
        --k;
        scaled = Scale(magnitude, k);
    }
    if (scaled < 1e6 || scaled >= 1e7) return SynergyQuery::RoundTripSingle(value);
    // The scaled value is off the exact one by at most 2^-30 (half an ulp
    // below 2^24); a margin well above that keeps the rounding certain.
    const double digits = (scaled + RoundingMagic) - RoundingMagic;
    const double off = std::fabs(scaled - digits);
    if (off > 0.5 - 1e-6) return SynergyQuery::RoundTripSingle(value);
    const float read = static_cast<float>(Scale(digits, -k));
    return (bits >> 31) != 0 ? -read : read;
}

void LogTypeError(const SynergyItem& row)
{
    Engine::Log::Error(Engine::Format(SynergyChangeModeHelper::TypesNotEqualText, ToText(row.ChangeMode()),
                                      Kelvo::JSON::ToText(JSONValueType::Float),
                                      Kelvo::JSON::ToText(row.ValueFinal().Type())));
}
} // namespace

float SynergyQuery::ApplyFloat(std::span<const SynergyItem* const> rows, float base)
{
    if (rows.empty()) return base;
    float value = RoundTripFast(base);
    for (const SynergyItem* row : rows)
    {
        if (!row->IsFinalFloat())
        {
            LogTypeError(*row);
            continue;
        }
        const float change = row->ValueFinalFloat();
        switch (row->ChangeMode())
        {
        case SynergyChangeMode::Set:
            value = change;
            break;
        case SynergyChangeMode::Add:
            value = RoundTripFast(value + change);
            break;
        case SynergyChangeMode::Multiply:
            value = RoundTripFast(value * change);
            break;
        default:
            Engine::Log::Error(
                Engine::Format(SynergyChangeModeHelper::UnimplementedModeText, ToText(row->ChangeMode())));
            break;
        }
    }
    return value;
}

float SynergyQuery::ApplyFloatThroughText(std::span<const SynergyItem* const> rows, float base)
{
    if (rows.empty()) return base;
    JSONValue value(JSONValueType::Float);
    value.SetAsFloat(base);
    Apply(rows, value);
    return value.AsFloat();
}

void SynergyQuery::Apply(std::span<const SynergyItem* const> rows, JSONValue& value)
{
    for (const SynergyItem* row : rows)
        SynergyChangeModeHelper::Apply(row->ChangeMode(), value, row->ValueFinal());
}

} // namespace Data
