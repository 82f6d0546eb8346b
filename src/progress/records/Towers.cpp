/*
 * Keeps the selected tower valid, tells which towers the player owns and sells tower packs for
 * gems. Lookups by content tower id go through one shared index, which is checked against the
 * current configuration before it is read and rebuilt when it no longer fits. Ownership combines
 * the entry found there with the item types the inventory holds. A purchase runs its checks before
 * gems move, then grants the rewards, and pays the gems back if the grant fails.
 */
#include "progress/records/Towers.h"

#include "config/RootSettings.h"
#include "foundation/services/Analytics.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{

// Content tower id -> position of the first configuration entry with it, for
// the configuration it was built from.
struct EntryIndex
{
    // Weak, so the index does not keep a replaced configuration alive; comparing the locked
    // pointer also cannot mistake a new configuration at a reused address for the old one.
    std::weak_ptr<Data::Configuration> configuration;
    // Compared but not dereferenced: together with size it shows that the tower list was
    // reallocated or resized inside the same configuration.
    const Towers::Entry* data = nullptr;
    size_t size = 0;
    // Some entry's tower record did not resolve yet: build again next time.
    bool complete = false;
    std::unordered_map<std::string, size_t> byTowerId;
};

EntryIndex& TheIndex()
{
    static EntryIndex index;
    return index;
}

// Brings the index up to date and returns the entry list it refers to. Call it before reading
// TheIndex, since the stored positions fit this list alone.
const std::vector<Towers::Entry>* CurrentEntries()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return nullptr;
    auto& entries = configuration->towers.towers;
    EntryIndex& index = TheIndex();
    if (!index.complete || index.configuration.lock() != configuration || index.data != entries.data() ||
        index.size != entries.size())
    {
        index.configuration = configuration;
        index.data = entries.data();
        index.size = entries.size();
        index.complete = true;
        index.byTowerId.clear();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& tower = entries[i].TowerAsset();
            if (!tower)
            {
                // The entry is left out but the rest is indexed; the false flag makes the next
                // call build again, so the tower is found once its record resolves.
                index.complete = false;
                continue;
            }
            // try_emplace keeps the first position: an id at positions 0 and 2 maps to 0.
            index.byTowerId.try_emplace(tower->id, i);
        }
    }
    return &entries;
}

TowerPacksConfiguration* Packs()
{
    const auto configuration = RootSettings::Configuration();
    const auto& settings = configuration ? configuration->general.staticConfiguration : nullptr;
    return settings ? settings->towerPacks.get() : nullptr;
}

Towers& Current()
{
    return Progress::instance().towers();
}

} // namespace

const Towers::Entry* Towers::FindEntry(std::string_view tid)
{
    const auto* entries = CurrentEntries();
    if (!entries) return nullptr;
    const auto& byTowerId = TheIndex().byTowerId;
    const auto found = byTowerId.find(std::string(tid));
    return found != byTowerId.end() ? &(*entries)[found->second] : nullptr;
}

bool Towers::isTowerOwned(std::string_view tid, const Items& inventory) const
{
    const Entry* entry = FindEntry(tid);
    if (!entry)
    {
        Engine::Log::Error(Engine::Format(TowerNotFoundText, tid));
        return false;
    }
    return entry->availability == Data::Configuration::Towers::TowerAvailability::Available ||
           inventory.holdsItemOfType(entry->token);
}

bool Towers::Refresh(const Items& inventory)
{
    // Without configured towers there is nothing to select.
    const auto* entries = CurrentEntries();
    if (!entries || entries->empty()) return false;
    // An id without an entry logs an error here and counts as not owned, so it is replaced below
    // like a tower the player does not own.
    if (isTowerOwned(selectedTowerID, inventory)) return false;
    const std::string before = selectedTowerID;
    for (const Entry& entry : *entries)
    {
        const auto& tower = entry.TowerAsset();
        // There is no break, so a later owned tower overwrites an earlier one: with positions 0
        // and 2 owned, 2 is selected. With none owned the old id stays and the result is false.
        if (tower && isTowerOwned(tower->id, inventory)) selectedTowerID = tower->id;
    }
    return selectedTowerID != before;
}

// ---- Static facade ------------------------------------------------------------

std::string Towers::SelectedTowerID()
{
    return Current().selectedTowerID;
}

void Towers::SetSelectedTowerID(const std::string& value)
{
    Progress& document = Progress::instance();
    Towers& towers = document.towers();
    if (value == towers.selectedTowerID)
    {
        Engine::Log::Error(Engine::Format(AlreadySelectedText, value));
        return;
    }
    if (!FindEntry(value))
    {
        Engine::Log::Error(Engine::Format(SelectUnknownText, value));
        return;
    }
    towers.selectedTowerID = value;
    Analytics::TowerSelect(value, TowersUnlocked());
    document.Save();
}

const Towers::Entry* Towers::SelectedTower()
{
    return Current().selectedTower();
}

int32_t Towers::TowersUnlocked()
{
    const auto* entries = CurrentEntries();
    if (!entries) return 0;
    int32_t count = 0;
    for (const Entry& entry : *entries) count += Progress::Unlocks::IsTowerUnlocked(entry.id) ? 1 : 0;
    return count;
}

bool Towers::IsTowerOwned(std::string_view tid)
{
    Progress& document = Progress::instance();
    return document.towers().isTowerOwned(tid, document.items());
}

bool Towers::PurchaseTowerForGems(InappId packIid)
{
    TowerPacksConfiguration* packs = Packs();
    TowerPack* pack = packs ? packs->GetPackByIId(packIid) : nullptr;
    if (!pack)
    {
        Engine::Log::Error(Engine::Format(PackNotFoundText, packIid));
        return false;
    }
    // A cost of -5 would otherwise become a gift, since the charge below negates it to +5.
    if (pack->costGems <= 0)
    {
        Engine::Log::Error(Engine::Format(BadGemsCostText, packIid, pack->costGems));
        return false;
    }
    Progress& document = Progress::instance();
    auto& general = document.general();
    if (general._Gems() < pack->costGems)
    {
        Engine::Log::Error(Engine::Format(NotEnoughGemsText, packIid));
        return false;
    }
    // Fetched once before the charge, so a pack without rewards costs nothing and the list checked
    // here is the one granted.
    const auto& rewards = pack->GeneratedRewards();
    if (rewards.empty())
    {
        Engine::Log::Error(Engine::Format(NoRewardsText, packIid));
        return false;
    }
    if (!general._AddGems(-pack->costGems))
    {
        Engine::Log::Error(Engine::Format(TakeGemsFailedText, packIid));
        return false;
    }
    if (!document.AddItems(nullptr, rewards))
    {
        Engine::Log::Error(Engine::Format(AddRewardsFailedText, packIid));
        // Nothing was bought: the player keeps the gems.
        general._AddGems(pack->costGems);
        document.Save();
        return false;
    }
    Analytics::PurchaseTowerPackForGems(pack->id);
    document.Save();
    return true;
}

std::vector<int32_t> Towers::GetTowerPacksIndexesNotOwned()
{
    std::vector<int32_t> indexes;
    TowerPacksConfiguration* packs = Packs();
    const auto* entries = CurrentEntries();
    if (!packs || !entries) return indexes;
    for (size_t i = 0; i < packs->packs.size(); ++i)
    {
        const Data::ItemType token = packs->packs[i].itemToken;
        for (const Entry& entry : *entries)
        {
            if (entry.token != token) continue;
            const auto& tower = entry.TowerAsset();
            if (tower && Progress::Unlocks::IsTowerUnlocked(entry.id) && !IsTowerOwned(tower->id))
                indexes.push_back(int32_t(i));
            // The first entry with the pack's token decides, whether or not it qualified, so a
            // pack adds its index at most once. The index counts packs, not towers.
            break;
        }
    }
    return indexes;
}

} // namespace Ravik::ProgressRecords
