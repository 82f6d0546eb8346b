#pragma once
// A field of a battle effect and the curve it grows along (with an item's
// level, rarity and stars, or a tower's level), and the battle effects items
// and towers keep to describe their entries. Items and towers share both.

#include <memory>
#include <vector>

#include "config/battle/EffectEnums.h"
#include "config/services/BattleServices.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"

namespace Data
{

class EffectValueCurve
{
public:
    EffectFloatField effectField = EffectFloatField::Value;
    Kelvo::RoundedCurve values{Kelvo::RoundedCurveMode::Float};

    KELVO_RECORD(EffectValueCurve, KELVO_FIELD(effectField), KELVO_FIELD(values))
};

using DescriptionEffects = std::vector<std::shared_ptr<BattleServices::BattleEffect>>;

// The cache with one battle effect per entry (made on first use from the
// entry's own definition, with no skill and no caster), refilled when the
// number of entries changed.
template <class Entries>
DescriptionEffects& PrepareDescriptionEffects(DescriptionEffects& cache, const Entries& entries)
{
    if (cache.size() != entries.size())
    {
        cache.clear();
        for (const auto& entry : entries)
            cache.push_back(BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, entry.effect, nullptr));
    }
    return cache;
}

} // namespace Data
