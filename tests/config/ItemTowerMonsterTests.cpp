// Item and tower effects valued, generated and described; monster skill ids.

#include <gtest/gtest.h>

#include "config/Balance.h"
#include "config/Item.h"
#include "config/Monster.h"
#include "config/Tower.h"
#include "config/battle/Skill.h"
#include "config/fakes/FakeServices.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

using namespace Data;

namespace
{

// Injections as the battle applies them; a description shows the key and
// the value ("key=value", "key=value->future").
class ValuingBattle : public Ravik::Testing::FakeBattleServices
{
public:
    // The base class runs first so that the value set here is the one that stays. Add builds on
    // the running total and any other mode replaces it: after a reset, adding 8 and then 40 leaves
    // 48.
    void Inject(BattleEffect& effect, EffectFloatField field, EffectFieldMode mode, float value) override
    {
        FakeBattleServices::Inject(effect, field, mode, value);
        effect.value = mode == EffectFieldMode::Add ? before + value : value;
        before = effect.value;
    }
    // The running total belongs to the battle and not to an effect, so it must be cleared before
    // another effect is valued. Without this the next effect would add to the sum of the last one.
    void ResetInjections(BattleEffect& effect) override
    {
        FakeBattleServices::ResetInjections(effect);
        before = 0;
    }
    bool HasDescription(const BattleEffect& effect) override { return !effect.definition->desc.empty(); }
    // A null future means there is nothing to compare with, and the arrow part is left out.
    std::string Description(const BattleEffect& effect, const BattleEffect* future) override
    {
        std::string text = Engine::Format("{0}={1}", effect.definition->desc, effect.value);
        return future ? text + Engine::Format("->{0}", future->value) : text;
    }

private:
    float before = 0;
};

using ScopedBattle = Ravik::Testing::ScopedServices<BattleServices, ValuingBattle>;

// The line passes through the origin, so the value at x is slope times x, for x from 0 to 100.
// Line(5) gives 15 at 3.
Kelvo::RoundedCurve Line(float slope)
{
    Kelvo::RoundedCurve curve(Kelvo::RoundedCurveMode::Float);
    curve.curve = Engine::Curve::Linear(0, 0, 100, 100 * slope);
    return curve;
}

Balance TestBalance()
{
    Balance balance;
    const std::pair<ItemRarity, int32_t> rows[] = {
        {ItemRarity::Normal, 3}, {ItemRarity::Magic, 4}, {ItemRarity::Rare, 5}};
    int32_t start = 1;
    for (const auto& [rarity, stars] : rows)
    {
        Balance::ItemRarityResource row;
        row.rarity = rarity;
        row.starsCount = stars;
        // Each rarity begins ten levels after the one before: Normal at 1, Magic at 11 and Rare at
        // 21. Level growth is counted from these starts.
        row.itemRarityMin = start;
        start += 10;
        balance.itemRarityStarCost.push_back(row);
    }
    balance.towersMaxLevel = 100;
    return balance;
}

std::shared_ptr<Effect> Described(const char* key, PropertyType property = PropertyType::HP)
{
    auto effect = std::make_shared<Effect>();
    effect->desc = key;
    effect->property = property;
    return effect;
}

// The level curve of the damage gives 2 per level and its rarity curve 10 per ladder step. The
// silent entry leaves no line in the expected texts but still takes a place in the effects list,
// which separates the two ways of counting effects tested below.
Item Sword()
{
    Item item;
    item.id = "sword";
    Item::EffectItem damage;
    damage.effect = Described("dmg");
    damage.values.push_back({EffectFloatField::Value, Line(2)});
    damage.rarityValues.push_back({EffectFloatField::Value, Line(10)});
    Item::EffectItem silent;
    silent.effect = Described("");
    Item::EffectItem crit;
    crit.startOnRarity = ItemRarity::Rare;
    crit.effect = Described("crit");
    crit.values.push_back({EffectFloatField::Value, Line(1)});
    item.effects = {damage, silent, crit};
    return item;
}

} // namespace

TEST(ItemDefinition, DescriptionsWithAndWithoutFutureValuesByStartRarity)
{
    ScopedBattle battle;
    const Balance balance = TestBalance();
    const Item sword = Sword();
    // Level 5 grows 4 levels from Normal's start 1 (x2), Magic with 1 star is
    // 4 stars up the ladder (x10). Crit starts on Rare (level 21): shown at
    // its minimum values, without a future value.
    EXPECT_EQ(sword.GetDescription(5, ItemRarity::Magic, 1, 5, ItemRarity::Magic, 1, balance), "dmg=48\ncrit=0\n");
    // Shown at Rare: crit is described with current and future values too.
    EXPECT_EQ(sword.GetDescription(5, ItemRarity::Magic, 1, 25, ItemRarity::Rare, 0, balance),
              "dmg=48->118\ncrit=0->4\n");
    // The future rarity decides the shown rarity even without future values.
    EXPECT_EQ(sword.GetDescription(25, ItemRarity::Rare, 0, 25, ItemRarity::Rare, 0, balance), "dmg=118\ncrit=4\n");
    // A level not above the start level adds nothing from the level curves.
    EXPECT_EQ(sword.GetDescription(1, ItemRarity::Normal, 0, 1, ItemRarity::Any, 0, balance), "dmg=0\ncrit=0\n");

    EXPECT_EQ(sword.GetEffectWithDescRarity(0), ItemRarity::Normal);
    // The index counts described effects only, so 1 means crit although it is the third entry of
    // the list. Index 2 is therefore already out of range.
    EXPECT_EQ(sword.GetEffectWithDescRarity(1), ItemRarity::Rare);
    Engine::LogCapture log;
    EXPECT_EQ(sword.GetEffectWithDescRarity(2), ItemRarity::Any);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"GetEffectWithDescRarity(2) NOT found!"}));

    // Three caches of three effects, made once however often descriptions are asked for.
    EXPECT_EQ(battle->effects.size(), 9u);
}

TEST(ItemDefinition, GeneratedEffectsAreCopiesMadeForTheTarget)
{
    ScopedBattle battle;
    const Balance balance = TestBalance();
    const Item sword = Sword();
    // The effect keeps this monster's address. The monster is declared first and so outlives the
    // effect.
    BattleCore::BattleMonster player;
    player.name = "player";
    const auto effect = sword.GenerateEffect(0, 5, ItemRarity::Magic, 1, &player, balance);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->caster, &player);
    EXPECT_EQ(effect->skill, nullptr);
    // The definition is a separate object with the same content, so changes made to it in battle
    // do not reach the item's own record.
    EXPECT_NE(effect->definition, sword.effects[0].effect);
    EXPECT_EQ(effect->definition->desc, "dmg");
    // The same arguments give 48 in the description too, so the text and the battle agree.
    EXPECT_FLOAT_EQ(effect->value, 48);

    Engine::LogCapture log;
    // This index counts all three entries of the list, including the silent one, so 3 is the first
    // bad value.
    EXPECT_EQ(sword.GenerateEffect(3, 5, ItemRarity::Magic, 1, &player, balance), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Item[sword].GenerateEffect(3) no such effect!"));
}

TEST(ItemDefinition, TitleAndDescriptionAreLocalised)
{
    // Only the description key gets a text with a placeholder, which is filled from valueInt after
    // the lookup. Other keys come back with a prefix that proves they were looked up.
    Kelvo::TextLookup::SetHandler([](std::string_view key) {
        return key == "item_desc" ? std::string("Gives {0} gold") : "T:" + std::string(key);
    });
    Item item;
    item.title = "item_title";
    item.description = "item_desc";
    item.valueInt = 30;
    EXPECT_EQ(item.Title(), "T:item_title");
    EXPECT_EQ(item.Description(), "Gives 30 gold");
    Kelvo::TextLookup::SetHandler(nullptr);
}

namespace
{

Tower ArrowTower()
{
    Tower tower;
    tower.id = "arrow";
    tower.towerMonster = std::make_shared<Monster>();
    // The unit has a base for Power alone. The HP entry has nothing to build on, so its described
    // value is the growth by itself.
    tower.towerMonster->properties.list.push_back({PropertyType::Power, 100});
    Tower::EffectItem power;
    power.effect = Described("pwr", PropertyType::Power);
    power.values.push_back({EffectFloatField::Value, Line(5)});
    Tower::EffectItem hp;
    hp.effect = Described("", PropertyType::HP);
    hp.values.push_back({EffectFloatField::Value, Line(1)});
    tower.effects = {power, hp};
    return tower;
}

} // namespace

TEST(TowerDefinition, DescriptionsShowFutureValuesBelowTheMaximumLevel)
{
    ScopedBattle battle;
    const Balance balance = TestBalance();
    const Tower tower = ArrowTower();
    // Power: the unit's base 100 plus the growth; every entry is described.
    EXPECT_EQ(tower.GetDescription(3, 5, balance), "pwr=115->125\n=3->5\n");
    // The future level equals towersMaxLevel, so no future value is shown. The current one is 100
    // + 99 x 5 = 595, as tower growth counts the full level and subtracts no start level.
    EXPECT_EQ(tower.GetDescription(99, 100, balance), "pwr=595\n=99\n");
    EXPECT_EQ(tower.GetDescription(5, 5, balance), "pwr=125\n=5\n");
    // A future level below the current one is ignored in the same way as an equal one.
    EXPECT_EQ(tower.GetDescription(7, 3, balance), "pwr=135\n=7\n");
}

TEST(TowerDefinition, BattleEffectWithTheUnitsBasePowerMakesTheDescribedTotal)
{
    ScopedBattle battle;
    const Tower tower = ArrowTower();
    BattleCore::BattleMonster unit;
    unit.name = "tower";
    const auto effect = tower.GenerateEffect(0, 3, &unit);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->caster, &unit);
    EXPECT_NE(effect->definition, tower.effects[0].effect);
    const float base = tower.Monster()->properties[PropertyType::Power].value;
    // The effect carries only the growth of 15, because the unit already has its base of 100.
    // Adding the base to the effect as well would count it twice.
    EXPECT_FLOAT_EQ(base + effect->value, 115); // as described at level 3

    // A tower without a unit describes its Power growth alone.
    Tower bare = ArrowTower();
    // With an empty reference the base counts as zero, and the description still works.
    bare.towerMonster = RecordRef<Monster>();
    EXPECT_EQ(bare.GetDescription(3, 3, TestBalance()), "pwr=15\n=3\n");
}

TEST(TowerDefinition, TowerSkillMakesItsBattleSkillOnce)
{
    ScopedBattle battle;
    Tower::TowerSkill towerSkill;
    towerSkill.skill = std::make_shared<Skill>();
    const auto first = towerSkill.BattleSkill();
    ASSERT_NE(first, nullptr);
    // The second call hands back the object made by the first, and the single recorded creation
    // confirms it.
    EXPECT_EQ(towerSkill.BattleSkill(), first);
    // The skill's definition is shared with the record, unlike the definitions of generated
    // effects, which are copies.
    EXPECT_EQ(first->definition, towerSkill.skill);
    EXPECT_EQ(battle->calls, (std::vector<std::string>{"CreateBattleSkill(none)"}));
}

TEST(MonsterDefinition, AllSkillIdsListActiveSlotsThenPassiveSkills)
{
    Monster monster;
    auto passive1 = std::make_shared<Skill>();
    passive1->id = "aura";
    auto passive2 = std::make_shared<Skill>();
    passive2->id = "thorns";
    monster.skillsPassive = {passive1, passive2};
    // A monster without active slots lists its passive skills alone, in their stored order.
    EXPECT_EQ(monster.AllSkillIDs(), (std::vector<std::string>{"aura", "thorns"}));

    auto active = std::make_shared<Skill>();
    active->id = "bite";
    // The active skill is added last but must come out first.
    monster.skillsActive.list.push_back(SkillSlots::Slot(SkillSlot::Main, active));
    EXPECT_EQ(monster.AllSkillIDs(), (std::vector<std::string>{"bite", "aura", "thorns"}));
}
