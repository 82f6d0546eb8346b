/*
 * Merges matching reward entries in two passes. The first maps a text key to the index of its
 * first entry and adds later counts to that entry, marking the later ones; the second closes the
 * gaps. Indexes stay valid during the first pass because nothing is removed until the second.
 */
#include "progress/ProgressUtils.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "config/Item.h"
#include "config/ItemTypeHelper.h"
#include "config/battle/Skill.h"
#include "progress/records/Items.h"

namespace Ravik
{

namespace
{

// The match key of a stackable entry: its kind, then what else must be equal.
std::string MatchKey(const ProgressItems::Item& item, const Data::Item& source)
{
    // The separator keeps the two parts apart: kind 1 with value 23 gives "1|23", while kind 12
    // with value 3 gives "12|3".
    std::string key = std::to_string(static_cast<int32_t>(source.type));
    key += '|';
    switch (source.type)
    {
    case Data::ItemType::EquipmentMaterial:
        key += std::to_string(static_cast<int32_t>(source.equipmentType));
        break;
    case Data::ItemType::SkillMaterial:
        // The skill's address serves as its identity, so the key has meaning only within this run
        // and must not be stored. Materials without a skill all get 0 and match each other.
        key += std::to_string(reinterpret_cast<uintptr_t>(source.skill.Get().get()));
        break;
    case Data::ItemType::RarityExperience:
    case Data::ItemType::GoldToken:
        key += std::to_string(source.valueInt);
        break;
    case Data::ItemType::Gold:
    case Data::ItemType::Gems:
    case Data::ItemType::Stamina:
        break;
    default:
        key += item.ItemID();
        break;
    }
    return key;
}

} // namespace

void ProgressUtils::Stack(std::vector<ItemPtr>& list)
{
    if (list.size() < 2) return;
    std::unordered_map<std::string, size_t> first;
    first.reserve(list.size());
    std::vector<bool> merged(list.size(), false);
    bool any = false;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ItemPtr& item = list[i];
        if (!item) continue;
        const auto source = ProgressRecords::Items::Source(*item);
        if (!source || !Data::ItemTypeHelper::Stackable(source->type)) continue;
        auto [at, inserted] = first.try_emplace(MatchKey(*item, *source), i);
        if (inserted) continue;
        ProgressItems::Item& target = *list[at->second];
        // The entry is shared, so other holders of this item see the new count too.
        target.SetCount(target.Count() + item->Count());
        merged[i] = true;
        any = true;
    }
    if (!any) return;
    size_t kept = 0;
    // Gold 5, a sword, gold 7 becomes gold 12, then the sword. Null entries were never marked and
    // stay in the list.
    for (size_t i = 0; i < list.size(); ++i)
        if (!merged[i]) list[kept++] = std::move(list[i]);
    list.resize(kept);
}

} // namespace Ravik
