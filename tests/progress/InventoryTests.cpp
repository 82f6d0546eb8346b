// The inventory on the sample content: how grants land, removal, slots, the
// dispatcher's routes, the stacking rule of reward lists and the generators.

#include <gtest/gtest.h>

#include <set>

#include "config/Balance.h"
#include "config/DropEntity.h"
#include "config/EquipmentHelpers.h"
#include "config/ItemRarityHelper.h"
#include "config/ItemTypeHelper.h"
#include "platform/storage/SettingsStore.h"
#include "progress/ProgressUtils.h"
#include "progress/SampleProgressFixture.h"

using namespace ProgressTest;
using Data::EquipmentSlot;
using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;
using Items = Ravik::Progress::Items;

namespace
{

// Runs on the sample content. Table() lets a test fix what a token yields, so that results can be
// compared exactly instead of within a range.
struct InventoryTest : SampleProgressFixture
{
    // A table that drops `count` of the item every time (none for a null item).
    static std::shared_ptr<Data::DropEntity> Table(const std::shared_ptr<Data::Item>& item, int32_t count)
    {
        auto table = std::make_shared<Data::DropEntity>();
        table->id = "test-table";
        if (item)
        {
            Data::DropEntity::ChanceItem row;
            row.mode = Data::DropMode::SpecificItem;
            row.item = item;
            row.dropChance = 1;
            // With a chance of 1 and equal bounds the roll has a single outcome.
            row.dropAmmountMin = row.dropAmmountMax = count;
            table->items.push_back(row);
        }
        return table;
    }
    static int32_t Gold() { return P().general()._Gold(); }
};

} // namespace

// Other tests pick their items by type with Used(), so a kind that the sample lacks shows up here
// by name instead of as an odd failure elsewhere.
TEST_F(InventoryTest, TheGeneratorsAndTheTestsFindTheirItemsInTheSampleContent)
{
    for (ItemType type : {ItemType::Gold, ItemType::Gems, ItemType::Stamina})
        EXPECT_TRUE(Used(type));
    for (EquipmentType type : {EquipmentType::Armor, EquipmentType::Gear, EquipmentType::Trinket,
                               EquipmentType::Weapon1, EquipmentType::Weapon2})
    {
        EXPECT_TRUE(Used(ItemType::Equipment, type)) << static_cast<int>(type);
        auto material = Items::GenerateEquipmentMaterialItem(type, 3);
        // A generated item carries only a content id; Source() resolves it, which shows that the
        // generator picked a material of the requested equipment type.
        auto source = Items::Source(*material);
        ASSERT_TRUE(source) << static_cast<int>(type);
        EXPECT_EQ(source->type, ItemType::EquipmentMaterial);
        EXPECT_EQ(source->equipmentType, type);
        EXPECT_EQ(material->Count(), 3);
        // 36 characters is the length of a GUID written with hyphens, so the item has a record id
        // of its own besides its content id.
        EXPECT_EQ(material->Id().size(), 36u);
    }
    EXPECT_EQ(Items::Source(*Items::GenerateGoldItem(7))->type, ItemType::Gold);
    EXPECT_EQ(Items::Source(*Items::GenerateGemItem(7))->type, ItemType::Gems);
    EXPECT_EQ(Items::Source(*Items::GenerateStaminaItem(7))->type, ItemType::Stamina);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(InventoryTest, StackablesJoinTheirEntryEquipmentGetsNewEntriesAndCurrenciesAreRefused)
{
    Items& inventory = P().items();
    const auto material = Used(ItemType::EquipmentMaterial, EquipmentType::Armor);
    // Both calls return the same record id, and the record holds 5 plus 5. Stackables aren't
    // marked as new, unlike the equipment below.
    const std::string first = inventory.addItem(material->id, 5, 0, ItemRarity::Any, 0);
    const std::string second = inventory.addItem(material->id, 5, 0, ItemRarity::Any, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(inventory.findItemByID(first)->Count(), 10);
    EXPECT_FALSE(inventory.findItemByID(first)->IsNew());

    const auto sword = Used(ItemType::Equipment, EquipmentType::Weapon1);
    // The two swords agree in level, rarity and stars and still get separate records, so nothing
    // about equipment makes it stack.
    const std::string a = inventory.addItem(sword->id, 1, 3, ItemRarity::Rare, 1);
    const std::string b = inventory.addItem(sword->id, 1, 3, ItemRarity::Rare, 1);
    EXPECT_NE(a, b);
    EXPECT_TRUE(inventory.findItemByID(a)->IsNew());
    EXPECT_TRUE(inventory.findItemByID(b)->IsNew());
    EXPECT_EQ(inventory.findItemByID(b)->Level(), 3);

    // Gold and gems are balances and not records. The inventory refuses them, returns no id and
    // keeps its size.
    const size_t before = inventory.entries().size();
    for (ItemType type : {ItemType::Gold, ItemType::Gems})
    {
        // Cleared for each type, so the comparison below can demand exactly one error.
        log.Clear();
        EXPECT_EQ(inventory.addItem(Used(type)->id, 10, 0, ItemRarity::Any, 0), "");
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{Engine::Format(Items::WrongItemTypeText, type)});
    }
    EXPECT_EQ(inventory.entries().size(), before);
}

TEST_F(InventoryTest, RemovingTheHeldCountDeletesTheEntryAndMoreIsRefused)
{
    Items& inventory = P().items();
    const auto material = Used(ItemType::EquipmentMaterial, EquipmentType::Gear);
    const std::string id = inventory.addItem(material->id, 4, 0, ItemRarity::Any, 0);
    // A removal is taken whole or not at all: asking for 5 of 4 leaves all 4 in place.
    EXPECT_FALSE(inventory.removeItem(id, 5));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Items::RemoveTooFewText, id, 5, 4)});
    EXPECT_EQ(inventory.findItemByID(id)->Count(), 4);
    EXPECT_FALSE(inventory.removeItem(id, 0)) << "a count below 1 would add";
    // Taking the last piece removes the record instead of keeping it with a count of 0. Both
    // lookups have to forget it, the one by record id and the one by content id.
    EXPECT_TRUE(inventory.removeItem(id, 4));
    EXPECT_FALSE(inventory.findItemByID(id));
    EXPECT_FALSE(inventory.findItemByItemID(material->id)) << "the index forgets the entry too";
    log.Clear();
    // An id that is no longer held gets a different error from a count that is too high.
    EXPECT_FALSE(inventory.removeItem(id, 1));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Items::RemoveNotOwnedText, id, 1)});
    // A new entry of the content id after the removal is found again.
    const std::string again = inventory.addItem(material->id, 2, 0, ItemRarity::Any, 0);
    EXPECT_EQ(inventory.findItemByItemID(material->id)->Id(), again);
}

TEST_F(InventoryTest, AfterALoadEveryIdIsItsKeyAndReceivedSubscribersSurviveAReplacement)
{
    // The listener writes to this local list, so it is removed at the end of the test, before the
    // list goes away.
    std::vector<std::string> received;
    const auto listener =
        Items::OnItemReceived().Add([&](const Data::Item& item) { received.push_back(item.id); });
    const auto material = Used(ItemType::EquipmentMaterial, EquipmentType::Armor);
    const auto armor = Used(ItemType::Equipment, EquipmentType::Armor);
    Give(material, 3);
    bool equiped = false;
    ASSERT_TRUE(
        Items::SetItemInSlot(EquipmentSlot::Armor, Give(armor, 1, 2, ItemRarity::Magic)->Id(), equiped));
    // The raw text is read only after this, so that it includes the items and the slot set above.
    Settle();

    const std::string text = Ravik::Progress::GetRaw();
    auto loaded = Ravik::Progress::FromText(text);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->items().entries().size(), P().items().entries().size());
    // Records are found by key but passed around by Id(), in slots and removals for example, so
    // the two must agree after a load.
    for (const auto& [key, item] : loaded->items().entries())
        EXPECT_EQ(item->Id(), key);
    EXPECT_EQ(loaded->items().findItemByItemID(material->id)->Count(), 3) << "the index is rebuilt on load";
    EXPECT_EQ(loaded->items().getItemIDInSlot(EquipmentSlot::Armor),
              P().items().getItemIDInSlot(EquipmentSlot::Armor));

    // The loaded document replaces the one that was current when the listener was added. One more
    // material must still reach that listener, exactly once, and raise the loaded count from 3 to
    // 4.
    Ravik::Progress::Set(loaded, false);
    received.clear();
    Give(material, 1);
    EXPECT_EQ(received, std::vector<std::string>{material->id});
    EXPECT_EQ(P().items().findItemByItemID(material->id)->Count(), 4);
    Items::OnItemReceived().Remove(listener);
}

TEST_F(InventoryTest, SlotsEquipReplaceAndUnequipWithTheirEventsAndStoredNames)
{
    std::vector<std::string> events;
    const auto on =
        Items::OnItemEquipped().Add([&](EquipmentSlot slot, const std::string& id)
                                    { events.push_back("equip " + std::to_string(int(slot)) + " " + id); });
    const auto off = Items::OnItemUnequipped().Add(
        [&](EquipmentSlot slot, const std::string& id)
        { events.push_back("unequip " + std::to_string(int(slot)) + " " + id); });
    // Filled in the order of the slots below, so ids[0] is the first weapon, ids[2] the armor and
    // ids[5] the trinket.
    std::vector<std::string> ids;
    for (EquipmentSlot slot : {EquipmentSlot::Weapon1, EquipmentSlot::Weapon2, EquipmentSlot::Armor,
                               EquipmentSlot::Gear1, EquipmentSlot::Gear2, EquipmentSlot::Trinket})
    {
        // The item is chosen by what the slot accepts. Two slots can share an equipment type, so a
        // slot can't be worked out from the type alone.
        ids.push_back(
            Give(Used(ItemType::Equipment, Data::EquipmentSlotHelper::EquipType(slot)), 1, 1, ItemRarity::Normal)->Id());
        bool equiped = false;
        ASSERT_TRUE(Items::SetItemInSlot(slot, ids.back(), equiped));
        EXPECT_TRUE(equiped);
    }
    Settle();
    auto stored = Kelvo::JSON::JSONNode::Parse(Ravik::Progress::GetRaw());
    auto slots = stored["items"]["equipedItems"];
    ASSERT_TRUE(slots && slots->AsObject());
    std::vector<std::string> names;
    for (const auto& [key, node] : *slots->AsObject())
        names.emplace_back(key);
    // Slots are stored under their number as text, so renumbering the enum would move the items of
    // stored players.
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(slots["3"]->AsString(), ids[2]);

    // Another armor into the occupied slot replaces it without an unequip.
    events.clear();
    // The new armor is a separate record of the same content item, so only the record id tells the
    // two apart.
    const std::string other = Give(Used(ItemType::Equipment, EquipmentType::Armor), 1, 1, ItemRarity::Normal)->Id();
    bool equiped = false;
    ASSERT_TRUE(Items::SetItemInSlot(EquipmentSlot::Armor, other, equiped));
    EXPECT_EQ(events, std::vector<std::string>{"equip 3 " + other});
    EXPECT_EQ(Items::GetItemInSlot(EquipmentSlot::Armor)->Id(), other);
    EXPECT_EQ(Items::GetSlotForItem(*Items::FindItemByID(other)), EquipmentSlot::Armor);
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, Ravik::Analytics::ItemEquipedEvent);
    ASSERT_EQ(analytics->events.back().parameters.size(), 1u);
    EXPECT_EQ(analytics->events.back().parameters[0].key, "itemId");
    // Analytics gets the content id, while the equip event above carries the record id.
    EXPECT_EQ(std::get<std::string>(analytics->events.back().parameters[0].value),
              Used(ItemType::Equipment, EquipmentType::Armor)->id);

    log.Clear();
    EXPECT_FALSE(Items::SetItemInSlot(EquipmentSlot::Gear1, "no-such-id", equiped));
    // The same call also empties a slot: it returns true and sets equiped to false. Doing it again
    // on the empty slot is refused with an error, so the return value tells success and the flag
    // tells what happened.
    ASSERT_TRUE(Items::SetItemInSlot(EquipmentSlot::Trinket, "", equiped));
    EXPECT_FALSE(equiped);
    EXPECT_EQ(events.back(), "unequip 6 ");
    EXPECT_FALSE(Items::SetItemInSlot(EquipmentSlot::Trinket, "", equiped));
    // Exactly two errors, so the unequip that worked logged nothing.
    EXPECT_EQ(
        log.Texts(Engine::LogLevel::Error),
        (std::vector<std::string>{Engine::Format(Items::EquipNotFoundText, "no-such-id"),
                                  Engine::Format(Items::UnequipEmptyText, "", EquipmentSlot::Trinket)}));
    EXPECT_FALSE(Items::IsItemEquiped(ids[5]));
    EXPECT_TRUE(Items::IsItemEquiped(ids[0]));
    // Both listeners refer to the local event list and have to be removed before it goes out of
    // scope.
    Items::OnItemEquipped().Remove(on);
    Items::OnItemUnequipped().Remove(off);
}

// Each equipped item adds the level curve of its equipment type and the
// rarity curve at its ladder position; an item of no equipment type adds only
// its rarity, with an error.
TEST_F(InventoryTest, EquippedItemsAddTheirLevelAndRarityToThePlayerPower)
{
    const Data::Balance& balance = *Config()->Balance();
    // Repeats the mapping from equipment type to curve on the test's side, so a curve swapped in
    // the power calculation changes the sum. It returns a reference into the balance, which the
    // configuration owns.
    auto levelCurve = [&](EquipmentType type) -> const Kelvo::RoundedCurve& {
        switch (type)
        {
        case EquipmentType::Armor: return balance.playerPowerItemsLevelArmor;
        case EquipmentType::Gear: return balance.playerPowerItemsLevelGear;
        case EquipmentType::Trinket: return balance.playerPowerItemsLevelTrinket;
        case EquipmentType::Weapon1: return balance.playerPowerItemsLevelWeapon1;
        default: return balance.playerPowerItemsLevelWeapon2;
        }
    };
    // Starts from the power the player already has, so the test doesn't depend on what the
    // sample's base value is.
    int32_t expected = Ravik::Progress::PlayerPower();
    // Raised for each slot, so every item has its own level and a level read from the wrong item
    // shows in the sum.
    int level = 3;
    for (EquipmentSlot slot : Data::EquipmentSlotHelper::Values())
    {
        const EquipmentType type = Data::EquipmentSlotHelper::EquipType(slot);
        auto item = Give(Used(ItemType::Equipment, type), 1, level++, Data::ItemRarity::Rare, 1);
        bool equiped = false;
        ASSERT_TRUE(Items::SetItemInSlot(slot, item->Id(), equiped));
        // The level term and the rarity term are cast to int32 separately and then added, so that
        // no fractions are carried from one to the other.
        expected += static_cast<int32_t>(levelCurve(type).Evaluate(item->Level())) +
                    static_cast<int32_t>(balance.playerPowerItemsRarity.Evaluate(
                        Data::ItemRarityHelper::GetIndex(item->Rarity(), item->Stars(), balance)));
    }
    EXPECT_EQ(Ravik::Progress::PlayerPower(), expected);
    EXPECT_GT(expected, 6 * 12) << "every slot adds at least its level term";
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // A slot that holds an item of no equipment type (a stored document).
    auto gold = Give(Used(ItemType::TreasureKeyA), 1);
    // The key is written into slot 6, the trinket's, through the document's JSON and loaded back,
    // since a stored document is how such an item gets into a slot here.
    auto document = P().ToJSON();
    document->GetIfPresent("items")->AsObject()->GetIfPresent("equipedItems")->AsObject()->Set(
        "6", std::make_shared<Kelvo::JSON::JSONData>(gold->Id()));
    Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    log.Clear();
    const auto trinket = Items::GetItemInSlot(EquipmentSlot::Trinket);
    ASSERT_EQ(trinket->Id(), gold->Id());
    // Called for its log line only; the result isn't compared.
    Ravik::Progress::PlayerPower();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Error: Unimplemented[Any]."));
}

TEST_F(InventoryTest, TheListLeavesOutEquippedItemsSkillCardsLootBoxesAndTowerTokens)
{
    // One item is equipped, four are loose and shown, and three kinds are owned but hidden. Each
    // reason for leaving an item out is therefore met by something the player really has.
    const auto equipped = Give(Used(ItemType::Equipment, EquipmentType::Weapon2), 1);
    bool equiped = false;
    ASSERT_TRUE(Items::SetItemInSlot(EquipmentSlot::Weapon2, equipped->Id(), equiped));
    const auto loose = Give(Used(ItemType::Equipment, EquipmentType::Gear), 1);
    const auto material = Give(Used(ItemType::EquipmentMaterial, EquipmentType::Gear), 2);
    const auto key = Give(Used(ItemType::TreasureKeyB), 1);
    const auto goldToken = Give(Used(ItemType::GoldToken), 1);
    for (ItemType hidden : {ItemType::SkillMaterial, ItemType::LootBoxA, ItemType::TokenTower01})
        ASSERT_TRUE(Give(Used(hidden), 1)) << static_cast<int>(hidden);
    // The leading null marks what the caller had in the list before. It must stay in front, and
    // the checks below start behind it.
    std::vector<ItemPtr> list{nullptr};
    Items::GetInventoryNonEquipedItems(list);
    EXPECT_EQ(list.front(), nullptr) << "appends without clearing";
    std::set<ItemType> kinds;
    for (size_t i = 1; i < list.size(); ++i)
        kinds.insert(Items::Source(*list[i])->type);
    for (ItemType hidden : {ItemType::SkillMaterial, ItemType::LootBoxA, ItemType::TokenTower01})
        EXPECT_FALSE(kinds.count(hidden)) << static_cast<int>(hidden);
    // Compared by pointer, so the list has to hand out the inventory's own records and not copies
    // of them.
    const std::set<ItemPtr> listed(list.begin() + 1, list.end());
    EXPECT_FALSE(listed.count(equipped));
    for (const ItemPtr& shown : {loose, material, key, goldToken})
        EXPECT_TRUE(listed.count(shown));
    // The key given above is of kind B alone, which is enough for the answer to be yes.
    EXPECT_TRUE(Items::HasTreasureChestKeys());
    EXPECT_TRUE(Items::HasNew());
    // Clears the marks of all items at once, so nothing is left for HasNew() to find.
    Items::ClearNewFlags();
    EXPECT_FALSE(Items::HasNew());
}

TEST_F(InventoryTest, TheDispatcherRollsHiddenTokensCountsLegendariesAndGoesOnAfterAnEmptyRoll)
{
    const auto gold = Used(ItemType::Gold);
    const auto hiddenEquipment = Loaded(ItemType::EquipmentTokenHidden);
    const auto hiddenItem = Loaded(ItemType::ItemTokenHidden);
    // The two tokens get fixed tables: one yields 40 gold, the other nothing. A hidden token is
    // opened on the way in, so what matters is its roll and not the token.
    hiddenEquipment->dropEntity = Table(gold, 40);
    hiddenItem->dropEntity = Table(nullptr, 0);
    const auto material = Used(ItemType::EquipmentMaterial, EquipmentType::Trinket);
    const auto amulet = Used(ItemType::Equipment, EquipmentType::Trinket);
    const int32_t goldBefore = Gold();
    const size_t entriesBefore = P().items().entries().size();

    std::vector<ItemPtr> created;
    // Four rewards go in and three items come out: 40 gold in place of the first token, nothing
    // for the second, then the material and the amulet. The empty roll must not stop the two
    // behind it.
    ASSERT_TRUE(P().AddItems(&created, {Reward(hiddenEquipment, 1), Reward(hiddenItem, 1),
                                        Reward(material, 2), Reward(amulet, 1, 1, ItemRarity::Legendary)}));
    EXPECT_EQ(Gold(), goldBefore + 40);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(Items::Source(*created[0])->type, ItemType::Gold);
    EXPECT_EQ(created[0]->Count(), 40);
    EXPECT_EQ(created[1], P().items().findItemByItemID(material->id)) << "the inventory record itself";
    EXPECT_EQ(created[2]->Rarity(), ItemRarity::Legendary);
    // The two new records are the material and the amulet; the gold went to the balance instead.
    EXPECT_EQ(P().items().entries().size(), entriesBefore + 2) << "no token reached the inventory";
    EXPECT_FALSE(P().items().findItemByItemID(hiddenEquipment->id));
    // The empty roll is the only error, so the other three rewards passed without one.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{Ravik::Progress::TokenNoDropText});
    EXPECT_EQ(Counted(Ravik::PlayerTaskType::GainLegendaryItem), 1);

    // An empty reward list counts as a failure and leaves the output list as it was.
    EXPECT_FALSE(P().AddItems(&created, {}));
    EXPECT_EQ(created.size(), 3u);
}

TEST_F(InventoryTest, StackingMergesByKindAndKeepsTheOrderOfFirstAppearance)
{
    const auto gold = Used(ItemType::Gold);
    const auto armorMaterial = Used(ItemType::EquipmentMaterial, EquipmentType::Armor);
    const auto gearMaterial = Used(ItemType::EquipmentMaterial, EquipmentType::Gear);
    const auto sword = Used(ItemType::Equipment, EquipmentType::Weapon1);
    const auto itemToken = Used(ItemType::ItemToken);
    const auto equipmentToken = Used(ItemType::EquipmentToken);
    // A second material of the armor type with an id of its own, and a second
    // item token: same kind, other content.
    auto otherArmorMaterial = std::make_shared<Data::Item>(*armorMaterial);
    otherArmorMaterial->id = "other-armor-material";
    auto otherToken = std::make_shared<Data::Item>(*itemToken);
    otherToken->id = "other-item-token";
    // Sets the source directly, because the changed ids above exist only in this test and aren't
    // part of the sample content.
    auto withSource = [](const std::shared_ptr<Data::Item>& source, int32_t count)
    {
        auto item = Reward(source, count);
        item->SetCachedSource(source);
        return item;
    };

    std::vector<ItemPtr> list{withSource(gold, 10),
                              withSource(armorMaterial, 1),
                              withSource(sword, 1),
                              withSource(gold, 15),
                              withSource(gearMaterial, 2),
                              withSource(itemToken, 1),
                              withSource(otherArmorMaterial, 3),
                              withSource(sword, 1),
                              withSource(otherToken, 4),
                              withSource(equipmentToken, 1),
                              withSource(gold, 5),
                              withSource(itemToken, 2)};
    // Copies the pointers and not the items, so the checks can tell which object survived a merge.
    // The counts of the survivors change in both lists.
    const std::vector<ItemPtr> original = list;
    Ravik::ProgressUtils::Stack(list);
    // Twelve entries become eight: three golds merge into one, two armor materials into one, and
    // two item tokens with the same id into one.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], original[0]);
    EXPECT_EQ(list[0]->Count(), 30) << "gold at the first one's position";
    EXPECT_EQ(list[1], original[1]);
    EXPECT_EQ(list[1]->Count(), 4) << "one equipment type merges across ids";
    EXPECT_EQ(list[1]->ItemID(), armorMaterial->id);
    EXPECT_EQ(list[2], original[2]);
    // Fourth now but fifth before, since the second gold ahead of it was merged into the first.
    EXPECT_EQ(list[3], original[4]) << "another equipment type stays apart";
    EXPECT_EQ(list[4], original[5]);
    EXPECT_EQ(list[4]->Count(), 3) << "item tokens merge only with their own id";
    // The second sword keeps its own entry although it has the same content as the one at index 2.
    EXPECT_EQ(list[5], original[7]) << "equipment never merges";
    EXPECT_EQ(list[6], original[8]);
    EXPECT_EQ(list[6]->ItemID(), "other-item-token");
    EXPECT_EQ(list[6]->Count(), 4);
    EXPECT_EQ(list[7], original[9]);

    // The configuration reaches the same rule.
    std::vector<ItemPtr> viaServices{withSource(gold, 1), withSource(gold, 2)};
    Data::ProgressServices::Instance().Stack(viaServices);
    ASSERT_EQ(viaServices.size(), 1u);
    EXPECT_EQ(viaServices[0]->Count(), 3);
}

TEST_F(InventoryTest, SourceIsCachedAndLoadedAgainWhenItsCacheIsEmpty)
{
    const auto material = Used(ItemType::EquipmentMaterial, EquipmentType::Armor);
    Item item;
    // Setting the id loads nothing; the source is looked up at the first call of Source().
    item.SetItemID(material->id);
    EXPECT_FALSE(item.CachedSource());
    const auto first = Items::Source(item);
    ASSERT_TRUE(first);
    EXPECT_EQ(item.CachedSource(), first);
    // The same pointer comes back, so the second call was answered with the object already held.
    EXPECT_EQ(Items::Source(item), first);
    // Clears the cache but keeps the id. The next call is compared by content id, since it need
    // not return the same object.
    item.SetCachedSource(nullptr);
    EXPECT_EQ(Items::Source(item)->id, material->id) << "an empty cache loads again";
    // A cache kept across this change would go on giving the material for an item that is now
    // gold, so setting another id has to empty it.
    item.SetItemID(Used(ItemType::Gold)->id);
    EXPECT_EQ(Items::Source(item)->type, ItemType::Gold) << "another content id drops the cache";
}
