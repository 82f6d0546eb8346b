#pragma once
// The colours of the targeting outlines and how they change between them: an
// outline shows `colorDefault`, and `colorBlocked` while no card may be cast.

#include "config/Asset.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"

namespace Ravik
{

class SkillTargetingOutlineSO : public Data::Asset
{
  public:
    Engine::Color colorDefault = Engine::Color(1, 1, 1, 1);
    Engine::Color colorBlocked = Engine::Color(1, 0, 0, 1);
    // Blend from the default colour (0) to the blocked one (1) over the
    // fraction 0..1 of the change; the time of the last key is the length of a
    // full change toward blocked (In) or back to the default (Out).
    Engine::Curve curveColorIn = Engine::Curve::Linear(0, 0, 0.2f, 1);
    Engine::Curve curveColorOut = Engine::Curve::Linear(0, 0, 0.2f, 1);

    KELVO_RECORD_DERIVED(SkillTargetingOutlineSO, Data::Asset, KELVO_FIELD(colorDefault), KELVO_FIELD(colorBlocked),
                         KELVO_FIELD(curveColorIn), KELVO_FIELD(curveColorOut))
};

} // namespace Ravik
