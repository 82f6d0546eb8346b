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

bool SynergyQuery::Matches(const SynergyItem& row, SynergyMode mode, std::string_view skillID, std::string_view key)
{
    if (row.SkillID() != skillID)
        return false;
    if (mode == SynergyMode::SkillParameter)
        return row.Mode() == SynergyMode::SkillParameter && row.RocketParameter() == key;
    if (row.Mode() != mode)
        return false;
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
            if (Matches(row, mode, skillID, key))
                rows.push_back(&row);
    }
    Order(rows);
    return rows;
}

void SynergyQuery::Order(Rows& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SynergyItem* a, const SynergyItem* b) { return a->SortOrder() > b->SortOrder(); });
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

// x * 10^k, rounded once.
double Scale(double x, int k) { return k >= 0 ? x * Pow10[k] : x / Pow10[-k]; }

// RoundTripSingle without text where the answer is certain. Storing keeps 7
// significant digits: the digits n of |x| x 10^k with 10^6 <= n < 10^7,
// rounded to the nearest (ties to even, on the exact binary value). Reading
// parses n x 10^-k to the nearest double, then narrows it to float. Here both
// steps are single correctly rounded double operations; the one doubtful case
// is a scaled value too near a tie to be sure of the exact one, which goes the
// text way.
float RoundTripFast(float value)
{
    if (value == 0 || !std::isfinite(value))
        return SynergyQuery::RoundTripSingle(value);
    const double magnitude = std::fabs(static_cast<double>(value));
    int k = 6 - static_cast<int>(std::floor(std::log10(magnitude)));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (k < -MaxExactPower || k > MaxExactPower)
            return SynergyQuery::RoundTripSingle(value);
        const double scaled = Scale(magnitude, k);
        if (scaled < 1e6)
        {
            ++k;
            continue;
        }
        if (scaled >= 1e7)
        {
            --k;
            continue;
        }
        // The scaled value is off the exact one by at most 2^-30 (half an ulp
        // below 2^24); a margin well above that keeps the rounding certain.
        const double fraction = scaled - std::floor(scaled);
        if (std::fabs(fraction - 0.5) < 1e-6)
            return SynergyQuery::RoundTripSingle(value);
        const double digits = std::nearbyint(scaled);
        const double read = Scale(digits, -k);
        return static_cast<float>(value < 0 ? -read : read);
    }
    return SynergyQuery::RoundTripSingle(value);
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
    if (rows.empty())
        return base;
    float value = RoundTripFast(base);
    for (const SynergyItem* row : rows)
    {
        if (row->ValueFinal().Type() != JSONValueType::Float)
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
            Engine::Log::Error(Engine::Format(SynergyChangeModeHelper::UnimplementedModeText, ToText(row->ChangeMode())));
            break;
        }
    }
    return value;
}

float SynergyQuery::ApplyFloatThroughText(std::span<const SynergyItem* const> rows, float base)
{
    if (rows.empty())
        return base;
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
