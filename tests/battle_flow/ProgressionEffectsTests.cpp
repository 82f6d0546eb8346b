// What the player earned outside battles reaches the battle units at setup:
// the progress is changed as the hub's screens change it (talent points,
// equipped items), then the quest is entered from the hub and the effects the
// setup put on the player and the towers are read back.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/Configuration.h"
#include "config/Item.h"
#include "config/battle/SkillCard.h"
#include "config/battle/Talent.h"
#include "config/levels/LevelMutation.h"
#include "foundation/json/JSON.h"
#include "foundation/services/ResourceManager.h"
#include "progress/Progress.h"
#include "progress/RaidServices.h"

namespace
{

using BattleCore::BattleMonster;
using Data::ItemRarity;
using LPC = Ravik::Battle::LevelPlayController;
using P = Ravik::Progress;

// Sample records.
constexpr const char* PowerTalentEffect = "f1acceea-c4bd-4add-9ff1-adaeb0c12c34";    // talent_power, PlayerEffects
// The effect ids in this table are compared with IDRow() of the effects that the setup created,
// while the item ids are passed to Equip.
constexpr const char* TowerTalentEffect = "a2bddffb-d5ce-4bee-8a02-beb1c1d23d45";    // talent_tower, TowerEffects
constexpr const char* BulwarkTalentEffect = "8c2e4a6b-1d3f-4e5a-9b7c-0e2f4a6c8d91";  // talent_bulwark, PlayerTowerEffects
// Looked up among the player's SynergyEffects() by ID(), not in the setup's list of effects.
constexpr const char* FrostMasterySynergy = "d2f4a6c8-0e1b-4d3f-9a5c-7e9b1d3f5a33";  // the frost mastery skill's effect
constexpr const char* SwordId = "16c1d9fa-da51-5698-86e7-b0cbed554fb3";
constexpr const char* SwordRareEffect = "d115be7c-9503-5b25-a519-8c8ff832b906";      // starts on Rare
constexpr const char* BowId = "0abc2f77-fe1f-5612-b06d-ed8fa8750d08";
constexpr const char* BowTowerEffect = "c9e1a3d5-7f9b-4c1e-8a2d-5e7a9c1e3a46";
constexpr const char* AmuletId = "f940bd6f-6af6-5774-9a6c-2db8c4143125";             // magic find and control
constexpr const char* EmpoweredLevelId = "45b2aea0-fd85-57d2-8d71-5b48e4de8166";     // the effect-based mutation

// Changes the stored progress first and enters a battle afterwards, because the setup reads
// talents and equipment when the battle starts. A change made during a battle would not show in
// the effects read here.
struct ProgressionEffects : FlowTest::WaveFixture
{
    // Goes through the player controller of the running battle, so it is meant to be called
    // between Enter or Play and Quit.
    static BattleMonster* Player() { return BattleCore::PlayerController::Instance()->unit->Brain(); }
    // Returns one tower per lane in lane order. The mutation test relies on that order when it
    // matches effects to towers by index.
    static std::vector<BattleMonster*> Towers()
    {
        std::vector<BattleMonster*> towers;
        for (const auto* lane : Battle()->levelController->lanes)
            towers.push_back(Battle()->TowerOf(*lane)->Unit()->Brain());
        return towers;
    }
    // The setup's effects of one row: who wears each, "player" or "tower".
    static std::vector<std::string> Wearers(const LPC::Effects& effects, const std::string& rowId)
    {
        std::vector<std::string> wearers;
        // Whoever is not the player counts as a tower. Entries keep the order of the effects and
        // repeats are kept, so an effect put on twice shows as an extra entry.
        for (const auto& effect : effects)
            if (effect->IDRow() == rowId) wearers.push_back(effect->Caster() == Player() ? "player" : "tower");
        return wearers;
    }
    static std::vector<std::string> Wearers(const std::string& rowId)
    {
        return Wearers(Battle()->ProgressionEffects(), rowId);
    }
    // Grants as many points as the level needs and spends them in one call, so level 3 costs three
    // points. The assertion at the end leaves this helper but does not stop the calling test.
    static void RaiseTalent(const std::string& talent, int32_t level)
    {
        for (int32_t i = 0; i < level; ++i)
            P::instance().talents().addTalentPoint();
        P::Talents::TalentAddPoints(talent, level);
        ASSERT_EQ(P::Talents::GetTalentLevel(talent), level) << talent;
    }
    // Adds a new item on each call and equips it by the id that addItem returns, not by the record
    // id passed in. Equipping the same slot again therefore puts the newer item in place of the
    // older one.
    static void Equip(const char* itemId, Data::EquipmentSlot slot, int32_t level, ItemRarity rarity)
    {
        const std::string id = P::instance().items().addItem(itemId, 1, level, rarity, 0);
        bool equipped = false;
        ASSERT_TRUE(P::Items::SetItemInSlot(slot, id, equipped)) << itemId;
    }
    // Hands out the shared configuration record and not a copy. A change made through it reaches
    // the next battle setup and has to be undone by the test.
    static std::shared_ptr<Data::Talent> TalentRecord(const std::string& id)
    {
        return P::Talents::GetTalentByID(id)->TalentInfo()->talent.Get();
    }
    // The sample level has four lanes with one tower each, and the setup handles the player before
    // the towers.
    const std::vector<std::string> FourTowers{"tower", "tower", "tower", "tower"};
    const std::vector<std::string> PlayerAndTowers{"player", "tower", "tower", "tower", "tower"};
};

TEST_F(ProgressionEffects, TalentsAboveLevelZeroReachTheirTargetsWithTheirLevelValues)
{
    RaiseTalent("talent_bulwark", 3);
    RaiseTalent("talent_tower", 2);
    RaiseTalent("talent_cards", 1);  // read by the card provider, put on nobody
    RaiseTalent("talent_chance", 1); // likewise
    // Drops what raising the talents may have logged, so that the check for errors covers the
    // battle setup alone.
    log.Clear();
    ASSERT_NE(Enter("C01D01L01"), nullptr);

    EXPECT_EQ(Wearers(PowerTalentEffect), std::vector<std::string>{}) << "level 0 puts nothing";
    EXPECT_EQ(Wearers(TowerTalentEffect), FourTowers);
    EXPECT_EQ(Wearers(BulwarkTalentEffect), PlayerAndTowers);
    for (const auto& effect : Battle()->ProgressionEffects())
    {
        // Both values come from the talent's curve at the raised level, not from a fixed number:
        // 0.15 for three points in bulwark and 0.1 for two in tower. The loop checks each copy, so
        // all wearers must have the same value.
        if (effect->IDRow() == BulwarkTalentEffect)
        {
            EXPECT_NEAR(effect->value(), 0.15f, 1e-4f) << "curve at level 3";
        }
        else if (effect->IDRow() == TowerTalentEffect)
        {
            EXPECT_NEAR(effect->value(), 0.1f, 1e-4f) << "curve at level 2";
        }
    }
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{});
    // Both units wear the bulwark effect. The first tower wears the tower talent's 0.1 as well,
    // yet its HP value stays at 0.15, so the two do not add up on this property.
    for (BattleMonster* unit : {Player(), Towers()[0]})
        EXPECT_NEAR(unit->ValActual(Data::PropertyType::HP_, Data::PropertyValueType::All), 0.15f, 1e-4f);
}

TEST_F(ProgressionEffects, ATalentOfAnotherTargetAndAConditionalEffectWithoutItsConditionPutNothing)
{
    RaiseTalent("talent_chance", 1);
    RaiseTalent("talent_power", 4);
    Equip(SwordId, Data::EquipmentSlot::Weapon1, 5, ItemRarity::Normal);
    auto chance = TalentRecord("talent_chance");
    auto power = TalentRecord("talent_power");
    auto sword = P::Items::Source(*P::Items::GetItemInSlot(Data::EquipmentSlot::Weapon1));
    // The records are shared with the other tests in the process, so the fields about to be
    // changed are copied first. The sword's effect is copied by value because the pointer in its
    // entry keeps leading to the same record.
    const auto savedTarget = chance->target;
    const auto savedTalentEffects = power->effects;
    const Data::Effect savedSwordEffect = *sword->effects[0].effect;
    chance->target = Data::TalentTarget::Economy;
    // Makes a talent effect and an item effect depend on an effect id that neither source has.
    // Both are otherwise valid and would be put on the player, so an empty result can be traced to
    // the missing condition.
    for (Data::Effect* row : {&power->effects[0], sword->effects[0].effect.get()})
    {
        row->type = Data::EffectType::PassiveConditional;
        row->conditionEffectID = "gone";
    }
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    // Put back right after the setup has read the records and before the expectations. The checks
    // below work on the battle's own effects and on the log.
    chance->target = savedTarget;
    power->effects = savedTalentEffects;
    *sword->effects[0].effect = savedSwordEffect;

    EXPECT_EQ(Wearers(PowerTalentEffect), std::vector<std::string>{});
    EXPECT_EQ(Wearers(savedSwordEffect.ID()), std::vector<std::string>{});
    EXPECT_EQ(log.Count("Unimplemented TalentTarget[100]!"), 1u);
    // The message names the source, the effect and the missing id. One entry for the talent and
    // one for the item show that each source reports its own gap.
    EXPECT_EQ(log.Count(Engine::Format(LPC::MissingConditionText, "talent[talent_power]", PowerTalentEffect, "gone")), 1u);
    EXPECT_EQ(log.Count(Engine::Format(LPC::MissingConditionText, "item[" + sword->id + "]", savedSwordEffect.ID(), "gone")),
              1u);
}

TEST_F(ProgressionEffects, EquippedItemsApplyTheEntriesTheirRarityHasReachedToThePlayerOrEachTower)
{
    struct Case
    {
        ItemRarity swordRarity;
        bool rareEntry;
    };
    // Both passes use the same sword at the same level, so the rarity alone decides: Normal leaves
    // the Rare entry out, and Rare puts it on the player. The bow stays Normal in both passes and
    // must reach all four towers either way.
    for (const Case& c : {Case{ItemRarity::Normal, false}, Case{ItemRarity::Rare, true}})
    {
        SCOPED_TRACE(Data::ToText(c.swordRarity));
        Equip(SwordId, Data::EquipmentSlot::Weapon1, 5, c.swordRarity);
        Equip(BowId, Data::EquipmentSlot::Weapon2, 5, ItemRarity::Normal);
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        EXPECT_EQ(Wearers(SwordRareEffect), c.rareEntry ? std::vector<std::string>{"player"} : std::vector<std::string>{});
        EXPECT_EQ(Wearers(BowTowerEffect), FourTowers);
        for (BattleMonster* tower : Towers())
            EXPECT_GT(tower->ValActual(Data::PropertyType::PowerTower_, Data::PropertyValueType::All), 0.0f);
        // The next pass needs a fresh setup, because the equipment is read when the battle is
        // entered.
        Quit();
    }
}

TEST_F(ProgressionEffects, ControlItemsApplyOnlyWithAControlStatAboveZero)
{
    const auto& items = Configuration()->control.items;
    // Guards against an empty or nearly empty list, with which the counts below would prove
    // little.
    ASSERT_GE(items.size(), 3u);
    // Adds up the wearers over all control items. With no control the sum must be 0, and with
    // control it must equal the number of items, one wearer for each.
    auto controlEffects = [&] {
        size_t count = 0;
        for (const auto& item : items)
            count += Wearers(item.effect->ID()).size();
        return count;
    };
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    EXPECT_EQ(Player()->Control(), 0.0f);
    EXPECT_EQ(controlEffects(), 0u);
    Quit();

    Equip(AmuletId, Data::EquipmentSlot::Trinket, 1, ItemRarity::Normal); // Control +1
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    EXPECT_EQ(Player()->Control(), 1.0f);
    EXPECT_EQ(controlEffects(), items.size());
    // The sum alone would also fit if one effect were put on twice and another not at all. This
    // loop rules that out and shows that the player is the wearer, never a tower.
    for (const auto& item : items)
        EXPECT_EQ(Wearers(item.effect->ID()), std::vector<std::string>{"player"});
}

TEST_F(ProgressionEffects, ACardsSynergyReachesTheTowersOnlyWhenItsTargetHasTheFriendlyBit)
{
    const auto* heal = Configuration()->FindSkillByID("skill_heal");
    ASSERT_NE(heal, nullptr);
    const std::shared_ptr<Data::SkillCard>& card = heal->skillCard.Get();
    ASSERT_NE(card, nullptr);
    const std::string synergy = card->synergyEffect->ID();
    // Kept because the loop below writes to the shared card record, and the last line of the test
    // puts this value back.
    const auto authored = card->synergyEffect->target;
    EXPECT_EQ(authored, Data::SkillTarget::Friendly) << "the sample's heal card";
    ASSERT_TRUE(P::Skills::SetSkillIdInDeckSlot(P::Skills::DeckIndex(), 0, "skill_heal"));
    // The player wears the synergy in all five cases and the towers in three. The names are no
    // guide here: Hostile_Self reaches the towers and Friendly_Self does not, because what decides
    // is whether the value contains the Friendly bit.
    for (auto [target, towers] : std::vector<std::pair<Data::SkillTarget, bool>>{{Data::SkillTarget::Friendly, true},
                                                                                 {Data::SkillTarget::All, true},
                                                                                 {Data::SkillTarget::Hostile_Self, true},
                                                                                 {Data::SkillTarget::Hostile, false},
                                                                                 {Data::SkillTarget::Friendly_Self, false}})
    {
        SCOPED_TRACE(Data::ToText(target));
        card->synergyEffect->target = target;
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        EXPECT_EQ(Wearers(synergy), towers ? PlayerAndTowers : std::vector<std::string>{"player"});
        Quit();
    }
    card->synergyEffect->target = authored;
}

TEST_F(ProgressionEffects, TheSampleLevelsMutationPutsItsTowerItemOnEachTowerAndItsPlayerItemOnThePlayer)
{
    // This level is loaded by its id and started with Play, not entered from the hub by its name.
    auto level = Kelvo::ResourceManager::Load<Data::Level>(EmpoweredLevelId, Kelvo::ResourceType::Level);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(Play(level), nullptr);
    EXPECT_EQ(Wearers("f56ffbee-7143-58f9-bf82-a9dbdee43cb2"), std::vector<std::string>{"player"});
    EXPECT_EQ(Wearers("e1a3c5f7-9b1d-4e3a-8c4f-7a9c1e3a5c68"), FourTowers);
}

// A Player item, a Tower item (conditional, its child in the list), a Monster
// item, which the battle flow puts on nobody, and a conditional Player item
// whose child is missing.
const char* MutationJson = R"({"id":"m1","type":"LevelMutationEffectBased","items":[
    {"target":0,"effect":{"id":"player","type":0,"property":60,"value":0.2}},
    {"target":1,"effect":{"id":"tower","type":1,"property":60,"value":0.1,"conditionEffectID":"child"},
     "effectsConditional":[{"id":"child","type":4,"property":60,"value":5}]},
    {"target":2,"effect":{"id":"monster","type":0,"property":60,"value":1}},
    {"target":0,"effect":{"id":"unguarded","type":1,"property":60,"value":1,"conditionEffectID":"absent"}}]})";

TEST_F(ProgressionEffects, TheLevelsEffectBasedMutationReachesThePlayerAndEachTowerOnceAtSetup)
{
    // The level is built by hand so that the JSON above is its one mutation. The rows read below
    // then come from that mutation alone, as no talent or item has been added.
    auto level = Level({10}, {{Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)}});
    level->mutations.resize(1);
    level->mutations[0].mutation = Ravik::LevelMutation::FromJSON(Kelvo::JSON::JSONNode::Parse(MutationJson));
    ASSERT_NE(Play(level), nullptr);

    const auto& effects = Battle()->ProgressionEffects();
    std::vector<std::string> rows;
    for (const auto& effect : effects)
        rows.push_back(effect->IDRow());
    // Four items give five effects: one for the player and one per tower for the Tower item. The
    // Monster item and "unguarded", whose child "absent" is not in any list, leave no row.
    EXPECT_EQ(rows, (std::vector<std::string>{"player", "tower", "tower", "tower", "tower"}));
    ASSERT_EQ(effects.size(), 5u);
    EXPECT_EQ(effects[0]->Caster(), Player());
    const std::vector<BattleMonster*> towers = Towers();
    for (size_t i = 0; i < towers.size(); ++i)
    {
        // Index 0 is the player's effect, so the tower of lane i is found at i + 1; lane 0, for
        // example, is at index 1.
        EXPECT_EQ(effects[i + 1]->Caster(), towers[i]) << "lane " << i;
        // The tower effect names "child" as its condition, and the setup must have found it in the
        // item's own effectsConditional list.
        ASSERT_NE(effects[i + 1]->ConditionalEffect(), nullptr);
    }
    // The message names the mutation by its id, m1, followed by the effect that was dropped and
    // the child it lacked.
    EXPECT_EQ(log.Count(Engine::Format(LPC::MissingConditionText, "mutation[m1]", "unguarded", "absent")), 1u);
}

TEST_F(ProgressionEffects, TheFrostMasteryComesOnceAndOnlyWithItsTalent)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    // Reads the synergies the player wears at the moment of the call, so the same lambda serves
    // both battles. Each comparison adds 0 or 1, and a synergy put on twice would give 2.
    auto wornSynergies = [] {
        int count = 0;
        for (const Data::Effect* effect : Player()->SynergyEffects())
            count += effect->ID() == FrostMasterySynergy;
        return count;
    };
    EXPECT_EQ(wornSynergies(), 0);
    // The talent is raised between two battles, since the running one has already been set up
    // without it.
    Quit();
    RaiseTalent("talent_frost_mastery", 1);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    EXPECT_EQ(wornSynergies(), 1);
}

TEST_F(ProgressionEffects, TheStaticsWithoutPlayerAndTowersDoNothingAndTheRaidPlayerWearsTalentsAndEquipment)
{
    // Talents and equipment are in place before the static calls. Their empty results therefore
    // come from the missing player and towers, not from a lack of anything to apply.
    RaiseTalent("talent_power", 10);
    Equip(AmuletId, Data::EquipmentSlot::Trinket, 50, ItemRarity::Normal);
    log.Clear();
    EXPECT_TRUE(LPC::ApplyTalents(nullptr, {}).empty());
    EXPECT_TRUE(LPC::ApplyEquipment(nullptr, {}).empty());
    // Counts entries of all levels, so not even a warning is accepted.
    EXPECT_EQ(log.Entries().size(), 0u);

    // Builds a player unit from the same progress with no battle entered, so the values are read
    // from the returned unit and not through Player().
    std::shared_ptr<BattleMonster> player = Ravik::RaidServices::Instance().BuildRaidPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_GT(Ravik::RaidServices::Instance().MagicFind(*player), 0.0f) << "the amulet";
    EXPECT_NEAR(player->ValActual(Data::PropertyType::PowerSkill_, Data::PropertyValueType::All), 0.3f, 1e-4f)
        << "talent_power at level 10";
    // The amulet has level 50 here and level 1 in the control test, and both give 1, so control
    // does not grow with the level between the two.
    EXPECT_EQ(player->Control(), 1.0f);
    // Comes after the last reading, because the unit is not meant to be used once it has been
    // disposed of.
    Ravik::RaidServices::Instance().DisposeRaidPlayer(*player);
}

} // namespace
