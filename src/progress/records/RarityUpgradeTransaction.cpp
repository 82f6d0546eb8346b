/*
 * Runs a merge in two phases. While the player picks, ItemAdd and ItemRemove keep the selected
 * counts and experienceToAdd in step, and Recompute derives the gold cost and the projected
 * rarity, stars and experience from that sum. TransactionComplete then checks the picks against
 * the inventory and turns them into gold, inventory and item changes with one save.
 * TransactionStart has to come first, since it sets the target and clears the sums; after a
 * completed or refused merge a new start is needed.
 */
#include "progress/records/RarityUpgradeTransaction.h"

#include <cmath>

#include "config/Balance.h"
#include "config/BalanceStarLadder.h"
#include "config/Configuration.h"
#include "config/Item.h"
#include "config/OwnedItemRules.h"
#include "config/RootSettings.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{

std::shared_ptr<Data::Balance> CurrentBalance()
{
    const auto configuration = RootSettings::Configuration();
    return configuration ? configuration->Balance() : nullptr;
}

// The experience one unit of the entry gives; 0 when the entry has no configuration source.
int32_t ExperienceOf(const ProgressItems::Item& item, const Data::Balance& balance)
{
    const auto source = Items::Source(item);
    return source ? Data::OwnedItemRules::RarityExperience(item, *source, balance) : 0;
}

} // namespace

// The projected values begin equal to the initial ones, because nothing is selected yet. A second
// start leaves a running transaction untouched, and a null target is ignored. Without a balance
// the stars read 0.
void RarityUpgradeTransaction::TransactionStart(ItemPtr target)
{
    if (started)
    {
        Engine::Log::Error(Engine::Format(AlreadyStartedText, target ? target->Id() : std::string()));
        return;
    }
    if (!target) return;
    item = std::move(target);
    started = true;
    selections.clear();
    experienceToAdd = 0;
    rarityInitial = rarityTarget = item->Rarity();
    const auto balance = CurrentBalance();
    starsInitial = starsTarget = balance ? item->GetStarsCount(0, Data::BalanceStarLadder(*balance)) : 0;
    experienceTarget = item->StarExp();
    goldToSpendTarget = 0;
}

void RarityUpgradeTransaction::Reset()
{
    selections.clear();
    // Cleared first, because TransactionStart refuses while the flag is set. With no item yet, the
    // start returns early and the transaction stays closed.
    started = false;
    TransactionStart(item);
}

bool RarityUpgradeTransaction::ItemAdd(const Item& selection)
{
    const auto balance = CurrentBalance();
    if (!item || !balance) return false;
    const Data::BalanceStarLadder ladder(*balance);
    // The test looks at the sum before this unit, so the last unit may overshoot: with 100 left
    // and units of 60 the sum goes 0, 60, 120, and the third pick is refused.
    if (item->IsMaxRarityStarLevel(ladder) || experienceToAdd >= item->RarityExperienceLeftToFull(ladder))
    {
        Engine::Log::Message(MaxStarsText);
        return false;
    }
    selections[selection.Id()] += 1;
    experienceToAdd += ExperienceOf(selection, *balance);
    Recompute();
    return true;
}

bool RarityUpgradeTransaction::ItemRemove(const Item& selection)
{
    auto found = selections.find(selection.Id());
    if (found == selections.end())
    {
        Engine::Log::Error(Engine::Format(NotSelectedText, selection.Id()));
        return false;
    }
    // A count that reaches 0 loses its entry, so HasSelections and the test below see an empty
    // dictionary once the last unit is gone.
    if (--found->second <= 0) selections.erase(selection.Id());
    if (const auto balance = CurrentBalance()) experienceToAdd -= ExperienceOf(selection, *balance);
    Recompute();
    if (selections.empty() && item) experienceTarget = item->StarExp();
    return true;
}

int32_t RarityUpgradeTransaction::GetSelectionCountForItemId(const std::string& id) const
{
    auto found = selections.find(id);
    return found == selections.end() ? 0 : found->second;
}

void RarityUpgradeTransaction::Recompute()
{
    const auto balance = CurrentBalance();
    if (!item || !balance) return;
    // The fraction is dropped: a rate of 0.5 and 25 experience give 12.5, so 12 gold.
    goldToSpendTarget =
        static_cast<int32_t>(std::floor(double(balance->rarityExpToGoldCostRate) * experienceToAdd));
    item->CalculateRarityAndStarsForExperienceAddition(experienceToAdd, Data::BalanceStarLadder(*balance),
                                                       rarityTarget, starsTarget, experienceTarget);
}

bool RarityUpgradeTransaction::SelectionsHeld() const
{
    Progress::Items& inventory = Progress::instance().items();
    if (!inventory.owned(item.get()))
    {
        Engine::Log::Error(Engine::Format(SelectionRefusedText, item->Id(), 0, "the target is not held"));
        return false;
    }
    // The first failing entry ends the check. The null test must stand before the count test,
    // which dereferences held.
    for (const auto& [id, count] : selections)
    {
        const char* why = nullptr;
        const auto held = inventory.findItemByID(id);
        if (id == item->Id())
            why = "the target itself";
        else if (!held)
            why = "not held";
        else if (inventory.isItemEquiped(id))
            why = "equipped";
        else if (held->Count() < count)
            why = "fewer held";
        if (why)
        {
            Engine::Log::Error(Engine::Format(SelectionRefusedText, id, count, why));
            return false;
        }
    }
    return true;
}

void RarityUpgradeTransaction::TransactionComplete(std::vector<ItemPtr>& resourcesReturn)
{
    resourcesReturn.clear();
    if (!started)
    {
        Engine::Log::Error(NotStartedText);
        return;
    }
    // Closed before the checks, so a refusal by the inventory or for lack of gold also ends the
    // transaction.
    started = false;
    const auto balance = CurrentBalance();
    if (!item || !balance || !SelectionsHeld()) return;
    Progress& progress = Progress::instance();
    Progress::Items& inventory = progress.items();
    const int32_t gold = progress.general()._Gold();
    // The last step here that can refuse. The materials are consumed after it, which is why
    // SelectionsHeld has to run before it.
    if (!progress.general()._AddGold(-goldToSpendTarget))
    {
        Engine::Log::Error(Engine::Format(NotEnoughGoldText, goldToSpendTarget, gold));
        return;
    }

    std::vector<ItemPtr> list;
    // Finds the return entry to add to, so gold ends up in one entry and materials in one per
    // equipment type: two consumed items holding 300 and 200 gold give a single entry of 500.
    auto find = [&list](Data::ItemType type, Data::EquipmentType equipmentType) -> ItemPtr
    {
        for (const ItemPtr& entry : list)
            if (auto source = Items::Source(*entry);
                source && source->type == type &&
                (type != Data::ItemType::EquipmentMaterial || source->equipmentType == equipmentType))
                return entry;
        return nullptr;
    };
    for (const auto& [id, count] : selections)
    {
        // Not null here, since SelectionsHeld found every selected id. The level resources are
        // read from the entry before removeItem takes it.
        const ItemPtr held = inventory.findItemByID(id);
        const auto source = Items::Source(*held);
        if (source && source->type == Data::ItemType::Equipment)
        {
            int32_t goldBack = 0;
            int32_t materials = 0;
            Data::OwnedItemRules::GetLevelResourcesContained(*held, *source, *balance, goldBack, materials);
            if (goldBack > 0)
            {
                if (ItemPtr record = find(Data::ItemType::Gold, Data::EquipmentType::Any))
                    record->SetCount(record->Count() + goldBack);
                else
                    list.push_back(Items::GenerateGoldItem(goldBack));
            }
            if (materials > 0)
            {
                if (ItemPtr record = find(Data::ItemType::EquipmentMaterial, source->equipmentType))
                    record->SetCount(record->Count() + materials);
                else
                    list.push_back(Items::GenerateEquipmentMaterialItem(source->equipmentType, materials));
            }
        }
        inventory.removeItem(id, count);
    }
    resourcesReturn = list;
    if (!list.empty()) progress.AddItems(nullptr, list);
    inventory.upgradeItemRarity(item->Id(), experienceToAdd);
    progress.Save();
    selections.clear();
}

} // namespace Ravik::ProgressRecords
