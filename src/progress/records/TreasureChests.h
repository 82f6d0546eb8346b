#pragma once
// The shop's treasure chests in the save document (key "treasureChests"):
// three chests, each opened with its key item, after a rewarded video, for
// gems, or for free once its free-opening cooldown has passed. The record only
// remembers when each chest was last opened for free (or when the refresh first
// started its cooldown); the rest comes from the chest's shop settings and the
// inventory. Times use the network UTC clock.
//
// A paid opening takes its payment (the key, the gems, the free opening) before
// it grants the rolled items and gives the payment back when the grant is
// refused, so no opening is both lost and paid; the result is the grant's.
// A chest type without shop settings is refused with an error. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/enums/EnumText.h"
#include "config/enums/TreasureChestType.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Ravik
{

enum class TreasureChestAvailabilityMode : int32_t
{
    Key = 0,
    Ad = 1,
    Gems = 2,
    Free = 3,
};

constexpr EnumTable<TreasureChestAvailabilityMode, 4> EnumNames(TreasureChestAvailabilityMode)
{
    using E = TreasureChestAvailabilityMode;
    return {false, {{{E::Key, "Key"}, {E::Ad, "Ad"}, {E::Gems, "Gems"}, {E::Free, "Free"}}}};
}
inline std::string ToText(TreasureChestAvailabilityMode value)
{
    return EnumText(value);
}

} // namespace Ravik

namespace Ravik::ProgressRecords
{

class TreasureChests
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* NoKeyText = "OpenTreasureChest({0}, {1}) does NOT have a key!";
    static constexpr const char* NothingDroppedText = "OpenTreasureChest({0}, {1}) nothing dropped!";
    static constexpr const char* NotEnoughGemsText = "OpenTreasureChest({0}, {1}) not enough gems!";
    static constexpr const char* NotReadyText = "OpenChest({0}) NOT ready!";
    static constexpr const char* CantOpenFreeText = "OpenTreasureChest({0}, {1}) can't open free!";
    static constexpr const char* UnimplementedText = "OpenTreasureChest. Availability[{0}] Unimplemented!";
    static constexpr const char* NoSettingsText = "OpenTreasureChest({0}) the shop has no settings for this chest!";
    static constexpr const char* NotAddedText = "OpenTreasureChest({0}, {1}) the items could not be added!";

    // Some chest's free time left is 0.
    static bool HasFreeChest();
    // -1: never free (or no settings); 0: free now; else the seconds left.
    static int32_t GetTimeLeftForFreeChest(TreasureChestType type);
    // Opens a chest; rewards receive the rolled items (stacked, or as they
    // dropped for gems) once a roll succeeded.
    static bool Open(TreasureChestType type, TreasureChestAvailabilityMode mode, std::vector<ItemPtr>& rewards);

    // Starts the free cooldowns of TypeA and TypeB for a new player; reports no change.
    bool refresh();

    const Kelvo::JSON::Dictionary<TreasureChestType, Engine::DateTime>& LastFreeOpened() const
    {
        return lastFreeOpened;
    }

  private:
    static TreasureChests& Current();
    int32_t TimeLeft(TreasureChestType type, int32_t cooldown) const;

    Kelvo::JSON::Dictionary<TreasureChestType, Engine::DateTime> lastFreeOpened;

    KELVO_RECORD(TreasureChests, KELVO_FIELD(lastFreeOpened, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
