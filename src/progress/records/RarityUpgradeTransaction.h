#pragma once
// One merge while the player picks materials: the selected units of inventory
// entries, the experience they give, the gold the merge costs and where the
// target item will land. Completing it spends the gold, consumes the
// materials, gives back part of what the consumed equipment's levels cost and
// applies the experience to the target. Nothing of it is stored; only its
// result reaches the progress document.
//
// The selection is checked against the inventory before any gold moves: every
// selected entry must be held at least as many times as selected, not
// equipped and not the target itself, and the target must be held; otherwise
// the merge is refused and nothing changes. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/enums/ItemRarity.h"
#include "foundation/json/Dictionary.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

class RarityUpgradeTransaction
{
  public:
    using Item = ProgressItems::Item;
    using ItemPtr = std::shared_ptr<Item>;

    static constexpr const char* AlreadyStartedText =
        "RarityUpgradeTransaction.TransactionStart({0}) already started!";
    static constexpr const char* MaxStarsText = "Max stars reached for item rarity!";
    static constexpr const char* NotSelectedText = "Item[{0}] was NOT selected!";
    static constexpr const char* NotStartedText =
        "RarityUpgradeTransaction.TransactionComplete() NOT started!";
    static constexpr const char* NotEnoughGoldText =
        "RarityUpgradeTransaction.TransactionComplete() NOT enough gold! cost[{0}].have[{1}]";
    static constexpr const char* SelectionRefusedText =
        "RarityUpgradeTransaction.TransactionComplete() selection[{0}] x{1} refused: {2}";

    void TransactionStart(ItemPtr item);
    void TransactionCancel() { started = false; }
    // Drops the selections and opens the merge again for the same item.
    void Reset();
    // Selects one more unit of the entry; false (after the max-stars message)
    // once the target cannot take more experience.
    bool ItemAdd(const Item& selection);
    // Unselects one unit; false (after an error) when none is selected.
    bool ItemRemove(const Item& selection);
    int32_t GetSelectionCountForItemId(const std::string& id) const;
    // Performs the merge; resourcesReturn lists what was given back.
    void TransactionComplete(std::vector<ItemPtr>& resourcesReturn);

    bool Started() const { return started; }
    bool HasSelections() const { return !selections.empty(); }
    int32_t ExperienceToAdd() const { return experienceToAdd; }
    Data::ItemRarity RarityInitial() const { return rarityInitial; }
    Data::ItemRarity RarityTarget() const { return rarityTarget; }
    float StarsInitial() const { return starsInitial; }
    float StarsTarget() const { return starsTarget; }
    int32_t ExperienceTarget() const { return experienceTarget; }
    int32_t GoldToSpendTarget() const { return goldToSpendTarget; }

  private:
    // Recomputes the cost and the three targets from experienceToAdd.
    void Recompute();
    // Whether the inventory can give every selected unit and holds the target.
    bool SelectionsHeld() const;

    bool started = false;
    ItemPtr item;
    Kelvo::JSON::Dictionary<std::string, int32_t> selections;
    int32_t experienceToAdd = 0;
    Data::ItemRarity rarityInitial = Data::ItemRarity::Any;
    Data::ItemRarity rarityTarget = Data::ItemRarity::Any;
    float starsInitial = 0;
    float starsTarget = 0;
    int32_t experienceTarget = 0;
    int32_t goldToSpendTarget = 0;
};

} // namespace Ravik::ProgressRecords
