#pragma once
// The chapter-pack offer: which packs of the static configuration's
// chapterPacks are unlocked (pack i by the unlock rule of target type
// ChapterPack named "chapter_pack_{i+1}"), the current pack, which rotates
// through the unlocked packs every PackSwitchDelay seconds from the newest
// unlock, and the automatic show of the offer popup after a new unlock or a
// quiet period. All times are network UTC; the last automatic show is the
// stored setting "chapter_pack_last_show_time" (tick text), removed by
// Progress::Clear.
//
// When the unlock data and the content disagree (an unlocked pack whose rule
// names no readable quest id, or no configured level), the lookups log and
// answer -1 or none, and the offer stays hidden (no current pack, no show).
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "config/offers/ChapterPacksConfiguration.h"
#include "platform/time/DateTime.h"

namespace Ravik
{

class ChapterPacks
{
  public:
    static constexpr const char* LastShowTimeKey = "chapter_pack_last_show_time";
    static constexpr const char* LastUnlockedIndexNotFoundText = "ChapterPacks.LastChapterUnlockedIndex NOT found!";
    static constexpr const char* LastUnlockedDateNotFoundText = "ChapterPacks.LastChapterUnlockedDate NOT found!";
    static constexpr const char* CurrentIndexNotFoundText = "ChapterPacks.CurrentChapterIndex NOT found!";

    // The configuration's chapter packs; null without them.
    static ChapterPacksConfiguration* Current();
    static bool IsPackUnlocked(int32_t index);
    static int32_t AvailablePacksCount();
    static bool HasPacks() { return AvailablePacksCount() > 0; }
    // Pack `index` exists and is unlocked.
    static bool CanResetToPack(int32_t index);
    // The unlocked packs in order (a new list).
    static std::vector<ChapterPack*> GetValidPacks();
    static std::vector<ChapterPack*> GetAllPacks();
    // The highest unlocked pack index; -1 after the error when none is.
    static int32_t LastChapterUnlockedIndex();
    // The unlock date of the level that unlocked the newest pack with a
    // usable unlock rule; none after the error.
    static std::optional<Engine::DateTime> LastChapterUnlockedDate();
    // The current pack's index; -1 without packs or after an error.
    static int32_t CurrentChapterPackIndex();
    // The pack at CurrentChapterPackIndex; null when there is none.
    static ChapterPack* GetCurrentPack();
    static Engine::DateTime LastShowTime();
    static void SetLastShowTime(Engine::DateTime value);
    // Deletes the stored last show and flushes.
    static void Clear();
    // Opens the popup by itself after a new unlock or PackShowDelay seconds of
    // quiet; true when it opened it. The show time is stored whenever a show
    // is due, also when the popup is already visible.
    static bool TryAutoShowPack();
};

} // namespace Ravik
