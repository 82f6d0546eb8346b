/*
 * Keeps one discount choice in the stored settings and decides when it is replaced and when its
 * popup is due. Refresh leaves a choice alone while it is both active and of the current segment;
 * otherwise it writes a new id and date and a zero last-shown time, which HasToShowPopup then
 * finds long overdue. MarkShown restarts that wait. The last-shown time is also held in memory,
 * while the id and date are read from the settings at each call.
 */
#include "progress/offers/DiscountPacks.h"

#include <optional>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/TimeSpan.h"
#include "progress/Progress.h"
#include "progress/offers/OfferTime.h"

namespace Ravik
{

namespace
{

// Empty means the setting has not been read yet, which is different from a stored tick 0.
std::optional<Engine::DateTime>& CachedLastShown()
{
    static std::optional<Engine::DateTime> cached;
    return cached;
}

Engine::DateTime Now()
{
    return Kelvo::NetworkDateTime::UtcNow();
}

} // namespace

DiscountPacksConfiguration* DiscountPacks::Current()
{
    const auto configuration = RootSettings::Configuration();
    const auto& settings = configuration ? configuration->general.staticConfiguration : nullptr;
    return settings ? settings->discountPacks.get() : nullptr;
}

bool DiscountPacks::IsUnlocked()
{
    return Progress::Unlocks::IsFeatureUnlocked(Data::UnlockFeature::DiscountPacks);
}

InappId DiscountPacks::CurrentPackId()
{
    return static_cast<InappId>(Engine::StoredSettings::GetInt(CurrentPackIdKey, 0));
}

void DiscountPacks::SetCurrentPackId(InappId value)
{
    Engine::StoredSettings::SetInt(CurrentPackIdKey, static_cast<int32_t>(value));
    Engine::StoredSettings::Flush();
}

Engine::DateTime DiscountPacks::CurrentPackDateTime()
{
    return OfferTime::ReadTicks(CurrentPackDateKey);
}

void DiscountPacks::SetCurrentPackDateTime(Engine::DateTime value)
{
    OfferTime::WriteTicks(CurrentPackDateKey, value);
}

Engine::DateTime DiscountPacks::LastShownUtc()
{
    auto& cached = CachedLastShown();
    if (!cached) cached = OfferTime::ReadTicks(LastShownKey);
    return *cached;
}

void DiscountPacks::SetLastShownUtc(Engine::DateTime value)
{
    // Comparing through LastShownUtc fills the cache first; an equal value then skips both the
    // settings write and its flush.
    if (LastShownUtc().Ticks() == value.Ticks()) return;
    CachedLastShown() = value;
    OfferTime::WriteTicks(LastShownKey, value);
}

void DiscountPacks::ForgetLastShown()
{
    CachedLastShown().reset();
}

const DiscountPack* DiscountPacks::ActivePack()
{
    const DiscountPacksConfiguration* packs = Current();
    if (!packs) return nullptr;
    const InappId id = CurrentPackId();
    for (const DiscountPack& pack : packs->packs)
        if (pack.discountInappId == id) return &pack;
    return nullptr;
}

bool DiscountPacks::HasActivePack()
{
    // A missing id key reads as 0, which a configured pack could carry, so ActivePack alone cannot
    // tell whether a choice was made.
    if (!Engine::StoredSettings::HasKey(CurrentPackIdKey) || !Engine::StoredSettings::HasKey(CurrentPackDateKey))
        return false;
    const DiscountPack* pack = ActivePack();
    if (!pack) return false;
    // Widened before multiplying: at 10,000,000 ticks a second, 215 seconds already exceed 32
    // bits.
    return OfferTime::TicksBetween(CurrentPackDateTime(), Now()) <
           int64_t(pack->duration) * Engine::TimeSpan::TicksPerSecond;
}

int64_t DiscountPacks::SegmentOf(Engine::DateTime utc, int32_t calendarDurationHours)
{
    const int64_t hours = utc.Ticks() / TicksPerHour;
    // With 24-hour segments, hour 50 falls in segment 2 and hour 72 starts segment 3.
    return hours / std::max<int64_t>(1, calendarDurationHours);
}

bool DiscountPacks::IsOnRightTimeSegment()
{
    const DiscountPacksConfiguration* packs = Current();
    const int32_t hours = packs ? packs->calendarDurationHours : DiscountPacksConfiguration().calendarDurationHours;
    return SegmentOf(CurrentPackDateTime(), hours) == SegmentOf(Now(), hours);
}

bool DiscountPacks::HasToShowPopup()
{
    const DiscountPacksConfiguration* packs = Current();
    const int32_t delay = packs ? packs->showAgainDelaySeconds : DiscountPacksConfiguration().showAgainDelaySeconds;
    return OfferTime::TicksBetween(LastShownUtc(), Now()) > int64_t(delay) * Engine::TimeSpan::TicksPerSecond;
}

void DiscountPacks::MarkShown()
{
    SetLastShownUtc(Now());
}

void DiscountPacks::Refresh()
{
    if (!IsUnlocked()) return;
    const DiscountPacksConfiguration* packs = Current();
    if (!packs || packs->packs.empty()) return;
    if (HasActivePack() && IsOnRightTimeSegment()) return;
    // One clock reading serves both the segment and the stored date; two readings across a
    // boundary could pair one segment's pack with the next segment's date.
    const Engine::DateTime now = Now();
    const int64_t segment = SegmentOf(now, packs->calendarDurationHours);
    // Packs take turns by segment: with 3 packs, segment 7 gives index 1. A pack that expired
    // within its segment is therefore chosen again with a new start. The empty list was ruled out
    // above, so the modulo has a divisor.
    const DiscountPack& pack = packs->packs[size_t(segment % int64_t(packs->packs.size()))];
    SetCurrentPackId(pack.discountInappId);
    SetCurrentPackDateTime(now);
    SetLastShownUtc(Engine::DateTime(0, Engine::DateTimeKind::Utc));
}

void DiscountPacks::Clear()
{
    Engine::StoredSettings::DeleteKey(CurrentPackIdKey);
    Engine::StoredSettings::DeleteKey(CurrentPackDateKey);
    Engine::StoredSettings::Flush();
}

} // namespace Ravik
