#pragma once
// The towers record of the save document (key "towers"): the tower type the
// player selected for the four lanes, by content tower id (`tower.id` of a
// configuration tower entry; the entry's own id is what the unlocks use).
// Ownership is not stored: a tower whose entry is Available is owned, a
// Purchaseable one while the inventory holds an item of its token type.
// Tower tokens come from the tower packs of the static configuration, bought
// here with gems.
//
// Entries are found by content tower id through an index built from the
// current configuration (rebuilt when it is replaced or its tower list
// changes), and ownership asks the inventory's held types, so neither scans
// the inventory per entry. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/Configuration.h"
#include "config/enums/InappId.h"
#include "foundation/json/Record.h"

namespace Ravik::ProgressRecords
{

class Items;

class Towers
{
  public:
    static constexpr const char* AlreadySelectedText = "Progress.Towers.SelectedTowerID({0}) already selected!";
    static constexpr const char* SelectUnknownText = "Progress.Towers.SelectedTowerID({0}) tower does NOT exist!";
    static constexpr const char* TowerNotFoundText = "Tower with id[{0}] NOT found!";
    static constexpr const char* PackNotFoundText = "Towers.PurchaseTowerForGems({0}) pack NOT found!";
    static constexpr const char* BadGemsCostText = "Towers.PurchaseTowerForGems({0}) bad gems cost[{1}]";
    static constexpr const char* NotEnoughGemsText = "Towers.PurchaseTowerForGems({0}) NOT enough gems.";
    static constexpr const char* NoRewardsText = "Towers.PurchaseTowerForGems({0}) pack has no rewards.";
    static constexpr const char* TakeGemsFailedText =
        "Towers.PurchaseTowerForGems({0}) couldn't take gems from player.";
    static constexpr const char* AddRewardsFailedText =
        "Towers.PurchaseTowerForGems({0}) couldn't add rewards to player.";

    using Entry = Data::Configuration::Towers::Tower;

    // --- Static facade on the current document (changes save) -------------
    static std::string SelectedTowerID();
    // Selects a configured tower (by content tower id), reports it to
    // analytics and saves; the selected tower or an unknown id is refused
    // with an error. Ownership is the caller's concern.
    static void SetSelectedTowerID(const std::string& value);
    // The configuration entry of the selected tower; null when none has its id.
    static const Entry* SelectedTower();
    // Configuration entries the unlocks record reports as not locked.
    static int32_t TowersUnlocked();
    // Unknown ids are logged and not owned.
    static bool IsTowerOwned(std::string_view tid);
    // Buys the pack of that product id with gems: its costGems taken, its
    // generated rewards granted, analytics told, saved. Refused (false,
    // logged, nothing taken) for an unknown product id, a cost of 0 or less,
    // too few gems or a pack without rewards; when the grant fails the gems
    // are given back.
    static bool PurchaseTowerForGems(InappId packIid);
    // Indices of the packs whose tower is unlocked and not owned, in order.
    static std::vector<int32_t> GetTowerPacksIndexesNotOwned();

    // --- Instance operations (none saves) ---------------------------------
    const std::string& selectedTowerId() const { return selectedTowerID; }
    // Sets the id without checks, events or saving.
    void SetSelectedTowerId(std::string value) { selectedTowerID = std::move(value); }
    const Entry* selectedTower() const { return FindEntry(selectedTowerID); }
    bool isTowerOwned(std::string_view tid, const Items& inventory) const;
    // When the selected tower is not owned, selects the last owned tower in
    // configuration order; true when the selection changed.
    bool Refresh(const Items& inventory);

    // The configuration entry with that content tower id; null when none.
    static const Entry* FindEntry(std::string_view tid);

  private:
    std::string selectedTowerID;

    KELVO_RECORD(Towers, KELVO_FIELD(selectedTowerID, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
