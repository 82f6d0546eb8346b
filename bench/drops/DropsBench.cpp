// Evaluations per second of a nested drop table: three levels of 20 rows each
// (specific items, wild cards of several kinds and one nested table per
// level), rolled with the seeded global generator.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "platform/Random.h"

namespace
{

using Data::DropEntity;
using Data::DropMode;
using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;

constexpr int RowsPerLevel = 20;
constexpr int Levels = 3;

// Only id, type and equipmentType are set here; all other fields keep the defaults of Data::Item.
// Kinds that belong to no equipment slot leave the last argument at Any.
std::shared_ptr<Data::Item> MakeItem(const std::string& id, ItemType type, EquipmentType equipment = EquipmentType::Any)
{
    auto item = std::make_shared<Data::Item>();
    item->id = id;
    item->type = type;
    item->equipmentType = equipment;
    return item;
}

struct Fixture
{
    Data::Configuration configuration;
    std::shared_ptr<DropEntity> root;

    Fixture()
    {
        const EquipmentType equipmentTypes[] = {EquipmentType::Armor, EquipmentType::Gear, EquipmentType::Trinket,
                                                EquipmentType::Weapon1, EquipmentType::Weapon2};
        // One counter serves all three id prefixes, so no number repeats: equipment-0, material-1,
        // equipment-2 and so on up to 39, then plain-40 to plain-45. That makes 46 entries, and
        // their order matters because the rows below pick items by index.
        int n = 0;
        for (EquipmentType e : equipmentTypes)
            for (int k = 0; k < 4; ++k)
            {
                AddToCatalogue(MakeItem("equipment-" + std::to_string(n++), ItemType::Equipment, e));
                AddToCatalogue(MakeItem("material-" + std::to_string(n++), ItemType::EquipmentMaterial, e));
            }
        const ItemType plain[] = {ItemType::Gold, ItemType::Gems, ItemType::RarityExperience, ItemType::TreasureKeyA,
                                  ItemType::LootBoxA, ItemType::GoldToken};
        for (ItemType t : plain)
            AddToCatalogue(MakeItem("plain-" + std::to_string(n++), t));

        // Tables are built from the innermost outwards. At level 0 this is null, so row 19 of that
        // table falls through to the wild card branch (19 % 3 is 1); at levels 1 and 2 row 19
        // holds the table made just before.
        std::shared_ptr<DropEntity> inner;
        for (int level = 0; level < Levels; ++level)
        {
            auto table = std::make_shared<DropEntity>();
            for (int i = 0; i < RowsPerLevel; ++i)
            {
                DropEntity::ChanceItem row;
                // The chances of a level add up to 20 * 0.035 = 0.70 in the innermost table and to
                // 19 * 0.035 + 0.15 = 0.815 in the two around it.
                row.dropChance = 0.035f;
                row.dropAmmountMin = 1;
                row.dropAmmountMax = 20;
                row.levelMin = 1;
                row.levelMax = 10;
                if (i == RowsPerLevel - 1 && inner)
                {
                    row.mode = DropMode::DropEntity;
                    row.entity = inner;
                    row.dropChance = 0.15f;
                }
                else if (i % 3 == 0)
                {
                    row.mode = DropMode::SpecificItem;
                    // The catalogue must be filled before this point, or the remainder would
                    // divide by zero.
                    row.item = configuration.items.usedItemRefs[size_t(i) % configuration.items.usedItemRefs.size()].item;
                }
                else
                {
                    row.mode = DropMode::WildCard;
                    // Rows 1, 4, 7 and so on ask for equipment. The others take their kind by i %
                    // 6: rows 2, 8 and 14 get RarityExperience, rows 5, 11 and 17 get GoldToken.
                    row.itemType = i % 3 == 1 ? ItemType::Equipment : plain[size_t(i) % std::size(plain)];
                }
                table->items.push_back(row);
            }
            inner = table;
        }
        root = inner;
    }

    void AddToCatalogue(std::shared_ptr<Data::Item> item)
    {
        Data::Configuration::Items::ItemRef entry;
        entry.item = std::move(item);
        entry.droppable = true;
        configuration.items.usedItemRefs.push_back(entry);
    }
};

void BM_NestedDropTable(benchmark::State& state)
{
    Fixture fixture;
    // A fixed seed set on each call of the function makes every run start from the same sequence
    // of rolls.
    Engine::Random::InitState(7);
    int64_t drops = 0;
    for (auto _ : state)
    {
        auto item = fixture.root->Evaluate(fixture.configuration, 0.25f, 0.1f, 1);
        // Adds 1 when the roll gave an item and 0 when it gave none.
        drops += item != nullptr;
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["dropRate"] = benchmark::Counter(double(drops) / double(state.iterations()));
}
BENCHMARK(BM_NestedDropTable);

} // namespace

BENCHMARK_MAIN();
