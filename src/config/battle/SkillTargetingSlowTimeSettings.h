#pragma once
// The time scale of the battle while the player holds a card.

#include "config/Asset.h"
#include "foundation/json/Record.h"

namespace Ravik
{

class SkillTargetingSlowTimeSettings : public Data::Asset
{
  public:
    float slowMinValue = 0;
    float slowInDuration = 0.4f;
    float slowOutDuration = 0.4f;

    KELVO_RECORD_DERIVED(SkillTargetingSlowTimeSettings, Data::Asset, KELVO_FIELD(slowMinValue),
                         KELVO_FIELD(slowInDuration), KELVO_FIELD(slowOutDuration))
};

} // namespace Ravik
