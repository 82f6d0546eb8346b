/*
 * Chooses which chapter pack to offer and when to open its popup. A pack's unlock state comes from
 * Progress by the pack's name. The date of the newest usable unlock starts a rotation through the
 * unlocked packs, and CurrentChapterPackIndex works out its place from the clock, so no rotation
 * state is stored. TryAutoShowPack combines that with the stored last show time, the one value
 * this code saves.
 */
#include "progress/offers/ChapterPacks.h"

#include <cmath>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/TimeSpan.h"
#include "progress/Progress.h"
#include "progress/offers/OfferTime.h"
#include "progress/offers/PopupChapterPacks.h"

namespace Ravik
{

namespace
{

// Answers 0 without a configuration, so the loops over packs simply do not run.
int32_t PackCount()
{
    const ChapterPacksConfiguration* packs = ChapterPacks::Current();
    return packs ? int32_t(packs->packs.size()) : 0;
}

// The level id of the quest id "C{c}D{d}L{l}": chapter, then the questline at
// the difficulty's position in the chapter, then the level; none when the
// campaign has no such place.
std::optional<std::string> LevelOfQuestId(const std::string& questId)
{
    int32_t chapterIndex = -1, difficulty = -1, levelIndex = -1;
    if (!Data::Chapter::GetIndexesFromQuestID(questId, chapterIndex, difficulty, levelIndex)) return std::nullopt;
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return std::nullopt;
    const auto& chapters = configuration->quests.questline;
    if (chapterIndex < 0 || size_t(chapterIndex) >= chapters.size() || difficulty < 0 || levelIndex < 0)
        return std::nullopt;
    const auto& chapter = chapters[size_t(chapterIndex)].Get();
    if (!chapter || size_t(difficulty) >= chapter->questlines.size()) return std::nullopt;
    const auto& quests = chapter->questlines[size_t(difficulty)].quests;
    if (size_t(levelIndex) >= quests.size()) return std::nullopt;
    return quests[size_t(levelIndex)].id;
}

} // namespace

// The pointer belongs to the configuration; callers must not delete it or keep it beyond the
// configuration's life.
ChapterPacksConfiguration* ChapterPacks::Current()
{
    const auto configuration = RootSettings::Configuration();
    const auto& settings = configuration ? configuration->general.staticConfiguration : nullptr;
    return settings ? settings->chapterPacks.get() : nullptr;
}

bool ChapterPacks::IsPackUnlocked(int32_t index)
{
    return Progress::Unlocks::IsUnlocked(Data::UnlockTargetType::ChapterPack, ChapterPack::PackName(index));
}

int32_t ChapterPacks::AvailablePacksCount()
{
    int32_t count = 0;
    for (int32_t i = 0, n = PackCount(); i < n; ++i) count += IsPackUnlocked(i) ? 1 : 0;
    return count;
}

bool ChapterPacks::CanResetToPack(int32_t index)
{
    // The range is checked first, so a pack name is never built from an index outside the list.
    return index >= 0 && index < PackCount() && IsPackUnlocked(index);
}

std::vector<ChapterPack*> ChapterPacks::GetValidPacks()
{
    std::vector<ChapterPack*> valid;
    // The pointers lead into the configuration's own vector and become invalid if that vector is
    // resized.
    if (ChapterPacksConfiguration* packs = Current())
        for (int32_t i = 0, n = int32_t(packs->packs.size()); i < n; ++i)
            if (IsPackUnlocked(i)) valid.push_back(&packs->packs[size_t(i)]);
    return valid;
}

std::vector<ChapterPack*> ChapterPacks::GetAllPacks()
{
    ChapterPacksConfiguration* packs = Current();
    return packs ? packs->GetAllPacks() : std::vector<ChapterPack*>();
}

int32_t ChapterPacks::LastChapterUnlockedIndex()
{
    // Searches from the end, so "last" means the highest unlocked position, not the latest unlock
    // in time.
    for (int32_t i = PackCount() - 1; i >= 0; --i)
        if (IsPackUnlocked(i)) return i;
    Engine::Log::Error(LastUnlockedIndexNotFoundText);
    return -1;
}

std::optional<Engine::DateTime> ChapterPacks::LastChapterUnlockedDate()
{
    for (int32_t i = PackCount() - 1; i >= 0; --i)
    {
        if (!IsPackUnlocked(i)) continue;
        Data::UnlockSourceType sourceType{};
        std::string sourceValue;
        if (!Progress::Unlocks::GetUnlockSource(Data::UnlockTargetType::ChapterPack, ChapterPack::PackName(i),
                                                sourceType, sourceValue))
            continue;
        // A pack whose source is no known quest is passed over, so the date can belong to an
        // earlier pack than LastChapterUnlockedIndex names: if pack 3 has no such source, pack 2
        // is asked next.
        if (const auto level = LevelOfQuestId(sourceValue)) return Progress::Quests::GetLevelUnlockDateTime(*level);
    }
    Engine::Log::Error(LastUnlockedDateNotFoundText);
    return std::nullopt;
}

// Starts at the newest unlocked pack and moves one unlocked pack on for each full switch delay.
// With packs 0, 1 and 3 of five unlocked and a delay of 3600 seconds, 9000 seconds give c = 2 and
// k = 2; the order is 3, 0, 1, so the answer is 1.
int32_t ChapterPacks::CurrentChapterPackIndex()
{
    const int32_t available = AvailablePacksCount();
    if (available <= 0) return -1;
    // Not null here: a positive count above means the packs were found.
    const ChapterPacksConfiguration* packs = Current();
    const auto unlocked = LastChapterUnlockedDate();
    const int32_t newest = LastChapterUnlockedIndex();
    if (!unlocked || newest < 0) return -1;
    const double seconds =
        double(OfferTime::TicksBetween(*unlocked, Kelvo::NetworkDateTime::UtcNow())) / Engine::TimeSpan::TicksPerSecond;
    // A delay of 0 or less never switches (it would divide by zero).
    const int32_t delay = packs->PackSwitchDelay();
    const int64_t c = delay > 0 ? int64_t(std::floor(float(seconds) / float(delay))) : 0;
    // An unlock date ahead of the clock makes c negative, and the remainder with it; the clamp
    // then keeps the newest pack.
    const int64_t k = std::max<int64_t>(0, c % available);
    const int32_t count = PackCount();
    int64_t met = 0;
    for (int32_t step = 0; step < count; ++step)
    {
        const int32_t index = (newest + step) % count;
        if (!IsPackUnlocked(index)) continue;
        // Locked packs do not advance met, so k counts unlocked packs only.
        if (met++ == k) return index;
    }
    Engine::Log::Error(CurrentIndexNotFoundText);
    return -1;
}

ChapterPack* ChapterPacks::GetCurrentPack()
{
    const int32_t index = CurrentChapterPackIndex();
    ChapterPacksConfiguration* packs = Current();
    return packs && index >= 0 ? &packs->packs[size_t(index)] : nullptr;
}

Engine::DateTime ChapterPacks::LastShowTime()
{
    return OfferTime::ReadTicks(LastShowTimeKey);
}

void ChapterPacks::SetLastShowTime(Engine::DateTime value)
{
    OfferTime::WriteTicks(LastShowTimeKey, value);
}

void ChapterPacks::Clear()
{
    Engine::StoredSettings::DeleteKey(LastShowTimeKey);
    Engine::StoredSettings::Flush();
}

bool ChapterPacks::TryAutoShowPack()
{
    // Leaving early also keeps LastChapterUnlockedDate from logging an error when no pack is
    // unlocked.
    if (AvailablePacksCount() <= 0) return false;
    const ChapterPacksConfiguration* packs = Current();
    const auto unlocked = LastChapterUnlockedDate();
    if (!unlocked) return false;
    const Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    const Engine::DateTime lastShow = LastShowTime();
    int32_t index = -1;
    // An unlock later than the last show opens the newest pack without waiting. Otherwise more
    // than the show delay must have passed: with a delay of 600, exactly 600 seconds is still too
    // early.
    if (lastShow.Ticks() < unlocked->Ticks())
        index = LastChapterUnlockedIndex();
    else if (OfferTime::TicksBetween(lastShow, now) > int64_t(packs->PackShowDelay()) * Engine::TimeSpan::TicksPerSecond)
        index = CurrentChapterPackIndex();
    else
        return false;
    if (index < 0) return false;
    // Stored before the popup is looked at, so an attempt made while it is open also restarts the
    // show delay.
    SetLastShowTime(now);
    PopupChapterPacks& popup = PopupChapterPacks::Instance();
    if (popup.Visible()) return false;
    // The popup lists the unlocked packs: open it at the pack's place among them.
    int32_t position = 0;
    // With packs 0, 1 and 3 unlocked, index 3 becomes position 2.
    for (int32_t i = 0; i < index; ++i) position += IsPackUnlocked(i) ? 1 : 0;
    popup.Show(position);
    return true;
}

} // namespace Ravik
