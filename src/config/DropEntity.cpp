/*
 * Rolls a drop table: Evaluate turns the row chances into running sums, draws one value and hands
 * the row whose slice holds it to EvaluateRow, which descends into a nested table, builds a named
 * item or picks one from the catalogue. Both item paths end in NewOwnedItem and Finish. Magic find
 * acts on the sums before the roll and gold drop on the amount after it; both are passed down to
 * nested tables. Evaluate and DropsOnlyEquipment share the busy flag, so each tests it before
 * setting it.
 */
#include "config/DropEntity.h"

#include <cmath>

#include "config/Configuration.h"
#include "config/EquipmentHelpers.h"
#include "config/Item.h"
#include "config/ItemRarityHelper.h"
#include "config/ItemTypeHelper.h"
#include "config/services/ProgressServices.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace Data
{
namespace
{

// Marks a table busy for the length of a scope.
class BusyScope
{
public:
    // The destructor clears the flag on every way out, early returns included. Test the flag
    // before making a scope: a second scope on a busy table would clear the flag while the first
    // still needs it.
    explicit BusyScope(bool& flag) : flag(flag) { flag = true; }
    ~BusyScope() { flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag;
};

// An integer draw over [min, max], both ends possible (one draw even when
// min equals max, so the sequence of draws does not depend on the ranges).
int32_t RandomInclusive(int32_t min, int32_t max)
{
    // At INT32_MAX the max + 1 below would overflow, so the range then ends one lower.
    if (max == INT32_MAX)
        max -= 1;
    return Engine::Random::Range(min, max + 1);
}

// Normal to Legendary at random.
ItemRarity RandomRarity()
{
    const auto& rarities = ItemRarityHelper::Rarity();
    // Starting at 1 leaves out the first entry of the list, so the result depends on the order of
    // Rarity().
    return rarities[size_t(Engine::Random::Range(1, static_cast<int32_t>(rarities.size())))];
}

// Gold counts grow with the gold-drop bonus; truncated toward zero.
int32_t GoldCount(int32_t count, float addGoldDrop)
{
    // A count of 15 with a bonus of 0.25 gives 18.75 and so 18. The result can fall to 0 or below
    // with a negative bonus, which is why callers test for less than 1.
    return static_cast<int32_t>(std::trunc((1 + addGoldDrop) * static_cast<float>(count)));
}

DropEntity::OwnedItemPtr NewOwnedItem(const Item& definition, int32_t level, ItemRarity rarity, int32_t count)
{
    auto owned = std::make_shared<DropEntity::OwnedItem>();
    owned->SetId(Engine::Guid::NewText());
    owned->SetItemID(definition.id);
    owned->SetLevel(level);
    owned->SetRarity(rarity);
    owned->SetStars(0);
    owned->SetStarExp(0);
    owned->SetCount(count);
    return owned;
}

// Hidden gold tokens are handed out as the gold they stand for.
DropEntity::OwnedItemPtr Finish(const Item& definition, DropEntity::OwnedItemPtr owned, float addGoldDrop)
{
    // The conversion takes the whole factor, not the bonus alone. Plain gold is not handled here
    // because its count has already been through GoldCount.
    if (definition.type == ItemType::GoldTokenHidden)
        return ProgressServices::Instance().ConvertGoldTokenToGoldItem(owned.get(), 1 + addGoldDrop);
    return owned;
}

bool IsEquipmentKind(ItemType type)
{
    return type == ItemType::Equipment || type == ItemType::EquipmentMaterial ||
           type == ItemType::EquipmentTokenHidden;
}

bool IsAlwaysCandidate(ItemType type)
{
    switch (type)
    {
    case ItemType::TowerMaterial:
    case ItemType::RarityExperience:
    case ItemType::Gold:
    case ItemType::Gems:
    case ItemType::Stamina:
    case ItemType::LootBoxA:
    case ItemType::LootBoxB:
    case ItemType::LootBoxC:
    case ItemType::TreasureKeyA:
    case ItemType::TreasureKeyB:
    case ItemType::GoldToken:
    case ItemType::ItemToken: return true;
    default: return false;
    }
}

// A skill material drops while the player can still use it: before any local
// progress exists, or when the skills screen and the skill are unlocked and
// the skill is below its maximum level.
bool SkillMaterialWanted(const Item& item, const Configuration& configuration)
{
    const std::string skillId = configuration.skills.FindSkillIdBySkill(item.skill.Get());
    // A skill missing from the catalogue rules the material out even before local progress exists.
    if (skillId.empty())
        return false;
    auto& progress = ProgressServices::Instance();
    if (!progress.HasLocalProgress())
        return true;
    return progress.IsUnlocked(UnlockTargetType::UIScreen, DropEntity::screenIDSkills) &&
           progress.IsSkillUnlocked(skillId) && !progress.IsSkillMaxLevel(skillId);
}

} // namespace

// A kind in none of these tests ends as NotGiven, so a new item type must be added to one of them
// before wild cards can give it.
DropEntity::WildCardNeed DropEntity::WildCardNeedOf(ItemType type)
{
    if (IsEquipmentKind(type))
        return WildCardNeed::EquipmentType;
    if (IsAlwaysCandidate(type))
        return WildCardNeed::Nothing;
    if (type == ItemType::SkillMaterial)
        return WildCardNeed::CatalogueSkill;
    return WildCardNeed::NotGiven;
}

const std::string& DropEntity::Name() const { return ObjectName().empty() ? id : ObjectName(); }

// Gives the width of the row's slice before the amplifier: an equipment row of 0.2 with a magic
// find of 0.5 becomes 0.3. A row whose reference is unset gets width 0 instead of stopping the
// evaluation.
float DropEntity::RowChance(const ChanceItem& row, float addMagicFind) const
{
    switch (row.mode)
    {
    case DropMode::WildCard:
        return row.itemType == ItemType::Equipment ? row.dropChance * (1 + addMagicFind) : row.dropChance;
    case DropMode::SpecificItem:
        if (!row.item)
        {
            Engine::Log::Error(ItemNotSetChanceText);
            return 0;
        }
        return row.item->type == ItemType::Equipment ? row.dropChance * (1 + addMagicFind) : row.dropChance;
    case DropMode::DropEntity:
        if (!row.entity)
        {
            Engine::Log::Error(EntityNotSetChanceText);
            return 0;
        }
        // A negative magic find never lowers a nested table.
        return addMagicFind > 0 && row.entity->DropsOnlyEquipment() ? row.dropChance * (1 + addMagicFind)
                                                                     : row.dropChance;
    }
    return 0;
}

DropEntity::OwnedItemPtr DropEntity::Evaluate(const Configuration& configuration, float addMagicFind,
                                              float addGoldDrop, float chanceAmplifier) const
{
    if (busy)
    {
        Engine::Log::Error(Engine::Format(NestedCycleText, Name()));
        return nullptr;
    }
    BusyScope scope(busy);

    if (!items.empty())
    {
        if (cumulative.size() != items.size())
            cumulative.resize(items.size());
        float sum = 0;
        for (size_t i = 0; i < items.size(); ++i)
        {
            // Chances of 0.2 and 0.3 give sums of 0.2 and 0.5: a roll of 0.35 takes the second row
            // and 0.7 takes none. Sums may pass 1, at the cost of the later rows: with 0.8 and 0.6
            // the second keeps only the part from 0.8 to 1.
            sum += RowChance(items[i], addMagicFind) * chanceAmplifier;
            cumulative[i] = sum;
        }
    }

    // Drawn before the test for an empty table, so that such a table also uses up one draw and a
    // seeded sequence stays in step.
    const float roll = Engine::Random::Value();
    if (items.empty())
        return nullptr;

    float previous = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const bool last = i + 1 == items.size();
        // Each slice includes its lower end and excludes its upper one, so a roll on a border
        // belongs to the next row. The last row has no next one and includes its upper end too.
        if (previous <= roll && (roll < cumulative[i] || (last && roll <= cumulative[i])))
            return EvaluateRow(items[i], configuration, addMagicFind, addGoldDrop);
        previous = cumulative[i];
    }
    return nullptr;
}

DropEntity::OwnedItemPtr DropEntity::EvaluateRow(const ChanceItem& row, const Configuration& configuration,
                                                 float addMagicFind, float addGoldDrop) const
{
    switch (row.mode)
    {
    case DropMode::DropEntity:
        if (!row.entity)
        {
            Engine::Log::Error(Engine::Format(EntityNotSetText, Name()));
            return nullptr;
        }
        // The amplifier has already widened this row's slice in the outer table; passing it on
        // would apply it twice.
        return row.entity->Evaluate(configuration, addMagicFind, addGoldDrop, 1);
    case DropMode::SpecificItem: return EvaluateSpecificItem(row, addGoldDrop);
    case DropMode::WildCard: return EvaluateWildCard(row, configuration, addGoldDrop);
    }
    return nullptr;
}

DropEntity::OwnedItemPtr DropEntity::EvaluateSpecificItem(const ChanceItem& row, float addGoldDrop) const
{
    if (!row.item)
    {
        Engine::Log::Error(Engine::Format(ItemNotSetText, Name()));
        return nullptr;
    }
    const Item& item = *row.item.Get();
    // Drawn before the item's type is looked at, so a row with rarity Any uses up this draw even
    // for items that then discard the rarity.
    const ItemRarity rarity = row.itemRarity == ItemRarity::Any ? RandomRarity() : row.itemRarity;
    int32_t count = ItemTypeHelper::Stackable(item.type) ? RandomInclusive(row.dropAmmountMin, row.dropAmmountMax) : 1;
    if (item.type == ItemType::Gold)
    {
        count = GoldCount(count, addGoldDrop);
        // Gold reduced to nothing is no drop; leaving here also skips the level draw.
        if (count < 1)
            return nullptr;
    }
    const int32_t level = RandomInclusive(row.levelMin, row.levelMax);
    auto owned = NewOwnedItem(item, level, item.type == ItemType::Equipment ? rarity : ItemRarity::Any, count);
    return Finish(item, std::move(owned), addGoldDrop);
}

DropEntity::OwnedItemPtr DropEntity::EvaluateWildCard(const ChanceItem& row, const Configuration& configuration,
                                                      float addGoldDrop) const
{
    // A row of any kind picks among every droppable item a wild card can
    // give; a row of one kind among the items of that kind.
    const bool anyKind = row.itemType == ItemType::Any;
    const auto& equipmentTypes = EquipmentTypeHelper::Values();
    // This draw happens for rows of other kinds too when their equipment type is Any, which keeps
    // the order of draws independent of the catalogue.
    const EquipmentType equipmentType =
        row.equipmentType != EquipmentType::Any
            ? row.equipmentType
            : equipmentTypes[size_t(Engine::Random::Range(1, static_cast<int32_t>(equipmentTypes.size())))];
    const ItemRarity rarity = row.itemRarity == ItemRarity::Any ? RandomRarity() : row.itemRarity;
    // The item is not picked yet, so the amount is drawn even if a non-stackable item later
    // ignores it.
    const int32_t amount = RandomInclusive(row.dropAmmountMin, row.dropAmmountMax);

    // Holds catalogue positions, not items. Clearing is needed because the list survives from the
    // previous evaluation.
    candidates.clear();
    const auto& catalogue = configuration.items.usedItemRefs;
    for (size_t j = 0; j < catalogue.size(); ++j)
    {
        const auto& entry = catalogue[j];
        if (!entry.item || !entry.droppable)
            continue;
        const Item& item = *entry.item.Get();
        if (!anyKind && item.type != row.itemType)
            continue;
        bool candidate = false;
        switch (WildCardNeedOf(item.type))
        {
        case WildCardNeed::EquipmentType: candidate = item.equipmentType == equipmentType; break;
        case WildCardNeed::Nothing: candidate = true; break;
        case WildCardNeed::CatalogueSkill: candidate = SkillMaterialWanted(item, configuration); break;
        case WildCardNeed::NotGiven:
            // A row of any kind is expected to meet such items and skips them quietly; only a row
            // that names the kind reports it, once per droppable entry.
            if (!anyKind)
                Engine::Log::Error(Engine::Format(UnimplementedItemTypeText, item.type));
            break;
        }
        if (candidate)
            candidates.push_back(static_cast<int32_t>(j));
    }

    if (candidates.empty())
    {
        // Finding no skill material is normal while the player has no skill that can use one, so
        // it is not logged.
        if (row.itemType != ItemType::SkillMaterial)
            Engine::Log::Error(Engine::Format(NoDropSourceText, row.itemType, equipmentType, rarity, amount));
        return nullptr;
    }

    // Each candidate entry has the same chance, so a row of any kind favours kinds with many
    // entries: 6 equipment entries among 8 candidates give equipment 6 times in 8.
    const int32_t picked = candidates[size_t(Engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
    const Item& item = *catalogue[size_t(picked)].item.Get();
    int32_t count = ItemTypeHelper::Stackable(item.type) ? amount : 1;
    if (item.type == ItemType::Gold)
    {
        count = GoldCount(count, addGoldDrop);
        if (count < 1)
            return nullptr;
    }
    // Wild cards give level 1; the row's level range is read only for specific items.
    auto owned = NewOwnedItem(item, 1, item.type == ItemType::Equipment ? rarity : ItemRarity::Any, count);
    return Finish(item, std::move(owned), addGoldDrop);
}

// Decides whether magic find may raise a row that nests this table. One row that could give
// something else, or has an unset reference, makes it false; an empty table counts as true.
bool DropEntity::DropsOnlyEquipment() const
{
    if (busy)
    {
        Engine::Log::Error(Engine::Format(NestedCycleText, Name()));
        return false;
    }
    // Released on return, so a table checked here for its chance can still be evaluated afterwards
    // when its row is picked.
    BusyScope scope(busy);
    for (const auto& row : items)
    {
        switch (row.mode)
        {
        case DropMode::WildCard:
            if (row.itemType != ItemType::Equipment)
                return false;
            break;
        case DropMode::SpecificItem:
            if (!row.item || row.item->type != ItemType::Equipment)
                return false;
            break;
        case DropMode::DropEntity:
            if (!row.entity || !row.entity->DropsOnlyEquipment())
                return false;
            break;
        default: Engine::Log::Error(Engine::Format(ModeUnimplementedText, row.mode)); return false;
        }
    }
    return true;
}

} // namespace Data
