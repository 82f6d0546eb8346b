/*
 * Serves tower packs: lookup, two-stage asset loading, and the spacing of the automatic popup. The
 * time of the last popup is shared by the whole process in one cached value, filled from the
 * stored settings on first read and written back only when the caller asks to save. Stored times
 * are written as plain tick counts, while reading also accepts older date texts. A pack's assets
 * load in sequence, background first and then video, and the pack counts as loaded only after
 * both.
 */
#include "config/offers/TowerPacksConfiguration.h"

#include <cctype>
#include <charconv>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "foundation/services/TextLookup.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeSpan.h"

namespace Ravik
{

namespace
{

std::optional<Engine::DateTime>& CachedLastShown()
{
    // Empty means the stored settings have not been read yet; ForgetLastShown returns it to that
    // state.
    static std::optional<Engine::DateTime> cached;
    return cached;
}

bool AllDigits(std::string_view text)
{
    // Without this an empty part, as in "1//3", would pass as a number.
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Splits "a?b?c" at a separator into three numbers.
bool ReadTriple(std::string_view text, char separator, int32_t (&out)[3])
{
    size_t start = 0;
    for (int part = 0; part < 3; ++part)
    {
        // The last part takes all the remaining text, so a fourth part fails the digit test:
        // "1:2:3:4" leaves "3:4".
        size_t end = part < 2 ? text.find(separator, start) : text.size();
        if (end == std::string_view::npos) return false;
        std::string_view digits = text.substr(start, end - start);
        // Four digits at most keeps each value within 9999, so the conversion below cannot
        // overflow.
        if (!AllDigits(digits) || digits.size() > 4) return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), out[part]);
        start = end + 1;
    }
    return true;
}

// The general date-and-time forms the older versions wrote in the device's
// culture: month/day/year (with an AM/PM mark or not), day.month.year or
// year-month-day, then hours:minutes:seconds.
std::optional<Engine::DateTime> ParseCultureForm(std::string_view text)
{
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::string_view date = text.substr(0, blank);
    std::string_view rest = text.substr(blank + 1);
    std::string_view mark;
    // A second blank splits off the mark: "1:05:09 PM" becomes the time "1:05:09" and the mark
    // "PM".
    if (const size_t second = rest.find(' '); second != std::string_view::npos)
    {
        mark = rest.substr(second + 1);
        rest = rest.substr(0, second);
    }
    int32_t d[3] = {};
    int32_t year = 0, month = 0, day = 0;
    // A failed attempt may leave some numbers in d, but a successful one overwrites all three.
    if (ReadTriple(date, '/', d))
        month = d[0], day = d[1], year = d[2];
    else if (ReadTriple(date, '.', d))
        day = d[0], month = d[1], year = d[2];
    else if (ReadTriple(date, '-', d))
        year = d[0], month = d[1], day = d[2];
    else
        return std::nullopt;
    int32_t t[3] = {};
    if (!ReadTriple(rest, ':', t)) return std::nullopt;
    int32_t hour = t[0];
    if (!mark.empty())
    {
        if (mark != "AM" && mark != "PM") return std::nullopt;
        if (hour < 1 || hour > 12) return std::nullopt;
        // The remainder maps 12 to 0 before the afternoon offset: 12 AM is 0, 12 PM is 12 and 1 PM
        // is 13.
        hour = hour % 12 + (mark == "PM" ? 12 : 0);
    }
    // Year and month are tested first so that DaysInMonth is asked only about a valid month.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > Engine::DateTime::DaysInMonth(year, month) ||
        hour > 23 || t[1] > 59 || t[2] > 59)
        return std::nullopt;
    return Engine::DateTime(year, month, day, hour, t[1], t[2], Engine::DateTimeKind::Local);
}

} // namespace

// ---- TowerPack ---------------------------------------------------------------

std::string TowerPack::Description() const
{
    return Kelvo::TextLookup::Get(txtDescription);
}

const std::vector<TowerPack::ItemPtr>& TowerPack::GeneratedRewards()
{
    return run.Rewards(rewards);
}

void TowerPack::LoadAssets(std::function<void()> callback)
{
    // In any other state the call returns without keeping or calling the callback, so a caller
    // must not wait for it then.
    if (run.state != LoadState::Initial) return;
    run.state = LoadState::Loading;
    std::weak_ptr<bool> alive = run.lifetime;
    spriteBG.LoadAsync(
        [this, alive, callback = std::move(callback)](std::shared_ptr<Kelvo::AssetSystem::Sprite>) mutable
        {
            if (alive.expired()) return;
            // Started from the first callback, so the video load begins only once the background
            // load has reported back. The token is checked again afterwards because the pack may
            // go away during either load.
            video.LoadAsync(
                [this, alive, callback = std::move(callback)](std::shared_ptr<Kelvo::AssetSystem::VideoClip>)
                {
                    if (alive.expired()) return;
                    // Set before the callback runs, so the callback already sees a loaded pack and
                    // may unload it.
                    run.state = LoadState::Loaded;
                    if (callback) callback();
                });
        });
}

void TowerPack::UnloadAssets()
{
    // During loading this does nothing, and the load in flight still ends in Loaded.
    if (run.state != LoadState::Loaded) return;
    spriteBG.Unload();
    video.Unload();
    // Back to Initial, so LoadAssets can load both again.
    run.state = LoadState::Initial;
}

// ---- TowerPacksConfiguration ---------------------------------------------------

std::vector<TowerPack*> TowerPacksConfiguration::GetPacks()
{
    std::vector<TowerPack*> list;
    list.reserve(packs.size());
    for (auto& pack : packs) list.push_back(&pack);
    return list;
}

TowerPack* TowerPacksConfiguration::GetPackByIndex(int32_t index)
{
    return index >= 0 && size_t(index) < packs.size() ? &packs[size_t(index)] : nullptr;
}

TowerPack* TowerPacksConfiguration::GetPackByIId(InappId iid)
{
    for (auto& pack : packs)
        if (pack.iid == iid) return &pack;
    return nullptr;
}

TowerPack* TowerPacksConfiguration::GetPackByToken(Data::ItemType itemToken)
{
    for (auto& pack : packs)
        if (pack.itemToken == itemToken) return &pack;
    return nullptr;
}

bool TowerPacksConfiguration::ShouldShowPopup(bool save)
{
    const Engine::DateTime now = Engine::DeviceClock::Now();
    const int64_t elapsed = now.Ticks() - LastShown().Ticks();
    // The delay must be exceeded: with a delay of 60, exactly 60 seconds is still too early. A
    // clock set back behind the last show gives a negative span and also refuses. Widening first
    // keeps the product in 64 bits.
    if (elapsed <= int64_t(showDelayInSeconds) * Engine::TimeSpan::TicksPerSecond) return false;
    // A true answer counts as a show and restarts the delay, so call this only when the popup can
    // really open.
    SetLastShown(Engine::DeviceClock::Now(), save);
    return true;
}

Engine::DateTime TowerPacksConfiguration::LastShown()
{
    auto& cached = CachedLastShown();
    if (!cached)
    {
        // With no stored or readable time the earliest date stands in, which makes the elapsed
        // time huge and lets the popup open.
        cached = Engine::DateTime::MinValue();
        if (Engine::StoredSettings::HasKey(LastShownKey))
            if (auto read = ParseLastShown(Engine::StoredSettings::GetString(LastShownKey))) cached = *read;
    }
    return *cached;
}

void TowerPacksConfiguration::SetLastShown(Engine::DateTime value, bool save)
{
    // The cache changes even without saving, so the delay holds for this run but is not stored.
    CachedLastShown() = value;
    if (!save) return;
    Engine::StoredSettings::SetString(LastShownKey, std::to_string(value.Ticks()));
    Engine::StoredSettings::Flush();
}

void TowerPacksConfiguration::ForgetLastShown()
{
    CachedLastShown().reset();
}

std::optional<Engine::DateTime> TowerPacksConfiguration::ParseLastShown(std::string_view text)
{
    // The date forms contain separators, so text made of digits alone can only be a tick count.
    if (AllDigits(text))
    {
        int64_t ticks = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
        // A digit string too long for 64 bits reports an error here, and a number outside the
        // DateTime range is refused before construction.
        if (error != std::errc() || end != text.data() + text.size() || ticks < Engine::DateTime::MinTicks ||
            ticks > Engine::DateTime::MaxTicks)
            return std::nullopt;
        return Engine::DateTime(ticks, Engine::DateTimeKind::Local);
    }
    return ParseCultureForm(text);
}

} // namespace Ravik
