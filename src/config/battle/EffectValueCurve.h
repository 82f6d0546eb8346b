#pragma once
// A field of a battle effect and the curve it grows along (with an item's
// level, rarity and stars, or a tower's level). Items and towers share it.

#include "config/battle/EffectEnums.h"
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

} // namespace Data
