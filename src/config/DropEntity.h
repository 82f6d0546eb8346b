#pragma once
// A drop table: every reward of the game is rolled from one. One evaluation
// rolls once and yields one new owned item or nothing. A row names a specific
// item definition, a kind of item picked at random from the catalogue (a wild
// card), or a nested table. Chances are absolute: the rows share the interval
// [0, 1] in order and the part no row covers yields nothing. The caller's magic
// find raises the chance of equipment rows, its gold drop raises gold counts,
// and the chance amplifier scales the table's chances (nested tables roll with 1).
//
// Randomness comes from the engine's global generator, drawn in a fixed order
// (the roll, then rarity, count and level of the row), so a seeded generator
// replays every evaluation. Failures are logged and yield nothing; nothing throws.
// A table keeps scratch arrays between evaluations: main thread only, and one
// evaluation of a table at a time (nested tables have their own scratch).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/enums/DropMode.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemRarity.h"
#include "config/enums/ItemType.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Data
{

class Configuration;
class Item;

class DropEntity : public Asset
{
public:
    using OwnedItem = Ravik::ProgressItems::Item;
    using OwnedItemPtr = std::shared_ptr<OwnedItem>;

    static constexpr const char* ItemNotSetChanceText = "Item NOT set!";
    static constexpr const char* EntityNotSetChanceText = "Entity NOT set!";
    static constexpr const char* EntityNotSetText = "DropEntity[{0}].Evaluate() entity NOT set!";
    static constexpr const char* ItemNotSetText = "DropEntity[{0}].Evaluate() item NOT set!";
    static constexpr const char* UnimplementedItemTypeText = "Unimplemented item type[{0}]!";
    static constexpr const char* NoDropSourceText =
        "No drop source found! ItemType[{0}],EquipmentType[{1}],Rarity[{2}],Count[{3}]";
    static constexpr const char* ModeUnimplementedText = "Mode[{0}] unimplemented!";
    static constexpr const char* NestedCycleText = "DropEntity[{0}].Evaluate() table nested in itself!";
    // The skills screen's name, the unlock target that skill materials wait for.
    static constexpr const char* screenIDSkills = "Skills";

    class ChanceItem
    {
    public:
        DropMode mode = DropMode::WildCard;
        // Wild card: the kind of item.
        ItemType itemType = ItemType::Any;
        // Wild card: the equipment type of equipment, equipment materials and
        // hidden equipment tokens; Any draws one.
        EquipmentType equipmentType = EquipmentType::Any;
        // The rarity of dropped equipment; Any draws Normal to Legendary.
        ItemRarity itemRarity = ItemRarity::Any;
        // Absolute probability of the row before the modifiers.
        float dropChance = 0;
        // Inclusive count range of stackable items.
        int32_t dropAmmountMin = 1;
        int32_t dropAmmountMax = 1;
        RecordRef<Item> item;
        RecordRef<DropEntity> entity;
        // Specific item: inclusive range of the dropped item's level.
        int32_t levelMin = 1;
        int32_t levelMax = 1;

        KELVO_RECORD(ChanceItem, KELVO_FIELD(mode), KELVO_FIELD(itemType), KELVO_FIELD(equipmentType),
                     KELVO_FIELD(itemRarity), KELVO_FIELD(dropChance), KELVO_FIELD(dropAmmountMin),
                     KELVO_FIELD(dropAmmountMax), KELVO_FIELD(item), KELVO_FIELD(entity), KELVO_FIELD(levelMin),
                     KELVO_FIELD(levelMax))
    };

    // What a catalogue item must hold for a wild-card row to give it.
    enum class WildCardNeed
    {
        Nothing,        // given as it is
        EquipmentType,  // its equipmentType is matched against the drawn one (Any never matches)
        CatalogueSkill, // its skill must be in the configuration's skill catalogue
        NotGiven,       // wild cards never give this kind
    };
    static WildCardNeed WildCardNeedOf(ItemType type);

    std::vector<ChanceItem> items;

    // Rolls the table once: a new owned item (fresh GUID id), or null for no
    // drop. The catalogue of wild-card rows is configuration.items.usedItemRefs.
    // Pass 0, 0, 1 for no modifiers.
    OwnedItemPtr Evaluate(const Configuration& configuration, float addMagicFind, float addGoldDrop,
                          float chanceAmplifier) const;

private:
    // Every row can only yield equipment (nested tables included).
    bool DropsOnlyEquipment() const;
    float RowChance(const ChanceItem& row, float addMagicFind) const;
    OwnedItemPtr EvaluateRow(const ChanceItem& row, const Configuration& configuration, float addMagicFind,
                             float addGoldDrop) const;
    OwnedItemPtr EvaluateSpecificItem(const ChanceItem& row, float addGoldDrop) const;
    OwnedItemPtr EvaluateWildCard(const ChanceItem& row, const Configuration& configuration, float addGoldDrop) const;
    // The name errors show: the record's name, or its id when it has none.
    const std::string& Name() const;

    // Scratch, recomputed by every evaluation.
    mutable std::vector<float> cumulative;
    mutable std::vector<int32_t> candidates;
    // Set while this table is being evaluated (or checked), so a table nested
    // in itself is refused instead of recursing without end.
    mutable bool busy = false;

    KELVO_RECORD_DERIVED(DropEntity, Asset, KELVO_FIELD(items))
};

} // namespace Data

namespace Ravik
{

// Authoring record for simulating drops; the program itself never reads it.
class DropEntitiesDropSimulator : public Data::Asset
{
public:
    class Item
    {
    public:
        Data::RecordRef<Data::DropEntity> dropEntity;
        int32_t count = 1;

        KELVO_RECORD(Item, KELVO_FIELD(dropEntity), KELVO_FIELD(count))
    };

    int32_t simulateDropCount = 0;
    float addMagicFind = 0;
    float addGoldDrop = 0;
    std::vector<Item> dropEntities;

    KELVO_RECORD_DERIVED(DropEntitiesDropSimulator, Data::Asset, KELVO_FIELD(simulateDropCount),
                         KELVO_FIELD(addMagicFind), KELVO_FIELD(addGoldDrop), KELVO_FIELD(dropEntities))
};

} // namespace Ravik
