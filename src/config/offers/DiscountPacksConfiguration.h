#pragma once
// Discount packs: the discounted offers the discount popup presents one at a
// time, each active for `duration` seconds after it was chosen, and the
// calendar and popup spacing the choice follows. The choice and its times are
// kept in the device's stored settings by player progress
// (progress/offers/DiscountPacks.h).

#include <cstdint>
#include <vector>

#include "config/enums/InappId.h"
#include "foundation/json/Record.h"

namespace Ravik
{

class DiscountPack
{
  public:
    // The discounted offer; stored as the current pack id.
    InappId discountInappId = InappId::None;
    // Seconds the pack stays active after it was chosen.
    int32_t duration = 0;
    // Shown by the popup.
    int32_t percentOff = 0;

    KELVO_RECORD(DiscountPack, KELVO_FIELD(discountInappId), KELVO_FIELD(duration), KELVO_FIELD(percentOff))
};

class DiscountPacksConfiguration
{
  public:
    // Hours of one calendar segment: the pack of a segment is the one at
    // (segment number mod pack count).
    int32_t calendarDurationHours = 48;
    // Minimum seconds between two automatic popups.
    int32_t showAgainDelaySeconds = 18000;
    std::vector<DiscountPack> packs;

    KELVO_RECORD(DiscountPacksConfiguration, KELVO_FIELD(calendarDurationHours), KELVO_FIELD(showAgainDelaySeconds),
                 KELVO_FIELD(packs))
};

} // namespace Ravik
