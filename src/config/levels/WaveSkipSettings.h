#pragma once
// When a battle offers to skip to the next wave slot, and what the skipped
// time pays. The settings in force for a slot are the slot's own, else the
// level's, else the static default.

#include <cstdint>
#include <memory>

#include "config/Asset.h"
#include "config/RecordRef.h"
#include "foundation/json/Record.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class WaveSkipSettings : public Data::Asset
{
  public:
    // Seconds after a slot starts before skipping is offered.
    float skipDelay = 5;
    // Skipping stops being offered this many seconds before the next slot.
    float minSkipDuration = 1;
    // Above 0: the offer window lasts at most this long (it then opens later).
    float maxSkipDuration = 0;
    // Factor on the gold paid for skipped time.
    float goldDropAmplifier = 1;
    // Authored, read by nothing.
    Data::RecordRef<Data::DropEntity> dropEntity;

    KELVO_RECORD_DERIVED(WaveSkipSettings, Data::Asset, KELVO_FIELD(skipDelay), KELVO_FIELD(minSkipDuration),
                         KELVO_FIELD(maxSkipDuration), KELVO_FIELD(goldDropAmplifier),
                         KELVO_FIELD(dropEntity))
};

} // namespace Ravik
