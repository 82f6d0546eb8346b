#pragma once
// The discount offer: one discounted pack of the static configuration's
// discountPacks at a time, chosen by the calendar segment of the network UTC
// clock, active for the pack's duration from the moment it was chosen, and
// announced by a popup spaced by showAgainDelaySeconds. The choice, its time
// and the last popup time live in the device's stored settings (tick text,
// flushed at every write), not in the save document; Progress::Clear removes
// the choice and keeps the last popup time.
//
// Calendar segments: segment number = whole hours since 0001-01-01 00:00 UTC
// (ticks / 36,000,000,000) divided by calendarDurationHours (whole division; a
// value below 1 counts as 1). Refresh and IsOnRightTimeSegment both use it,
// so a choice made late in a segment is replaced at the segment's end.
//
// A stored pack id that no configured pack has reads as no active pack; with
// no configured pack Refresh does nothing. Main thread only.

#include <cstdint>

#include "config/enums/InappId.h"
#include "config/offers/DiscountPacksConfiguration.h"
#include "platform/time/DateTime.h"

namespace Ravik
{

class DiscountPacks
{
  public:
    static constexpr const char* CurrentPackIdKey = "current_discount_pack_id";
    static constexpr const char* CurrentPackDateKey = "current_discount_pack_date";
    static constexpr const char* LastShownKey = "popup_discount_pack_last_shown";
    static constexpr int64_t TicksPerHour = 36'000'000'000;

    // The configuration's discount packs; null without them.
    static DiscountPacksConfiguration* Current();
    // The feature DiscountPacks is unlocked.
    static bool IsUnlocked();
    static InappId CurrentPackId();
    static void SetCurrentPackId(InappId value);
    static Engine::DateTime CurrentPackDateTime();
    static void SetCurrentPackDateTime(Engine::DateTime value);
    // Read from the stored setting once, then from memory; a write of the
    // value in memory does nothing.
    static Engine::DateTime LastShownUtc();
    static void SetLastShownUtc(Engine::DateTime value);
    // The first pack whose discountInappId is the current pack id; null when none.
    static const DiscountPack* ActivePack();
    // A pack is chosen (both keys stored), configured, and fewer than its
    // duration seconds have passed since it was chosen.
    static bool HasActivePack();
    static bool IsOnRightTimeSegment();
    // More than showAgainDelaySeconds since the last popup.
    static bool HasToShowPopup();
    static void MarkShown();
    // Chooses the pack of the current segment when the feature is unlocked
    // and the current choice is expired or of another segment; the popup is
    // then due at once.
    static void Refresh();
    // Deletes the choice (id and date) and flushes.
    static void Clear();

    // The calendar segment of an instant.
    static int64_t SegmentOf(Engine::DateTime utc, int32_t calendarDurationHours);
    // Forgets the last popup time read into memory (a new run).
    static void ForgetLastShown();
};

} // namespace Ravik
