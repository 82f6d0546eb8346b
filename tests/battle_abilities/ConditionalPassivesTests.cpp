// The shield, heal and conditional passives in the first sample quest,
// launched from the sample records as an item's effect of kind Skill launches
// them on the player or a tower, and struck by plain hits of a unit's own
// skill through the damage pipeline.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/abilities/passives/ConditionalPassives.h"
#include "battle/abilities/passives/PassiveSupport.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle_abilities/support/PassivesFixture.h"
#include "foundation/services/LL.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using namespace AbilitiesTest::PassiveRecords;
using BattleCore::BattleMonster;
using Ravik::UI::CanvasPlayPlayerEffectsHandler;

// Adds two helpers to the shared passives fixture. Give changes a unit's stat through a real
// passive skill, and Shown asks the effects panel whether it still lists an entry. The tests pair
// each passive's effect object with its panel entry, so both the combat result and the display are
// checked.
struct ConditionalPassives : AbilitiesTest::PassivesFixture
{
    // A lasting stat of the unit's own.
    void Give(BattleMonster* unit, Data::PropertyType property, float value)
    {
        // Builds a one-row passive aimed at its own caster and applies it directly, without a
        // cast. The id takes the current size of the skills list, so it differs from call to call
        // as the list grows.
        auto definition = std::make_shared<Data::Skill>();
        definition->id = "test_stat_" + std::to_string(skills.size());
        Data::Effect row;
        row.type = Data::EffectType::Passive;
        row.property = property;
        row.target = Data::SkillTarget::Self;
        row.value = value;
        definition->effects = {row};
        // The list owns the skill, so the skill outlives this function. It has to be stored before
        // it is applied, because the effect comes from that stored object.
        skills.push_back(std::make_unique<BattleSkill>(definition, unit));
        skills.back()->PutOn_NoneCollisionBasedEffects(unit);
    }
    static bool Shown(const std::shared_ptr<Ravik::UI::UIPlayerEffect>& entry)
    {
        // The panel must exist when this is called. Entries are compared by pointer, so another
        // entry with the same text does not count as this one.
        const auto& shown = CanvasPlayPlayerEffectsHandler::self()->activeEffects;
        return std::find(shown.begin(), shown.end(), entry) != shown.end();
    }
};

// Five equal hits of 10 follow one evaded hit. Each shielded hit still costs 1 HP, so four shields
// give losses of 1, 1, 1, 1 and the fifth hit costs the full 10.
TEST_F(ConditionalPassives, AbsorbShieldsFourDamageEventsCountingDownAndAnEvadedHitIsNone)
{
    BattleMonster* player = Player();
    BattleUnit* goblin = OnLane(Lane::Lane_I, 6);
    BattleSkill* claw = Weapon(goblin->Brain(), 10);
    Carry(AbsorbFirstHits, player);
    auto* absorb = Live<Orlun_EffectAbsorbFirstHits>();
    ASSERT_NE(absorb, nullptr);
    // A shared pointer of the test's own keeps the entry readable after the effect has ended and
    // left the panel.
    const auto entry = absorb->effectUI;
    ASSERT_TRUE(entry && Shown(entry));
    // The starting count is put in by hand because the event reports only later changes.
    std::vector<int32_t> counts{entry->Count()};
    listeners.emplace_back(entry->OnCountChanged, entry->OnCountChanged.Add([&](int32_t c) { counts.push_back(c); }));

    // A hit the player evades never reaches the shield.
    Give(player, Data::PropertyType::Evade_, 1);
    // If the evaded hit used up a shield, the counts below would look the same, but the losses
    // would read 1, 1, 1, 10, 10.
    Draws({0});
    const int32_t full = player->HPActual();
    claw->PutOn_NoneCollisionBasedEffects(player);
    EXPECT_EQ(player->HPActual(), full);
    // The evasion is cancelled by a second passive of -1, not removed, so both skills stay on the
    // player.
    Give(player, Data::PropertyType::Evade_, -1);
    NoEvasion();

    std::vector<int32_t> lost;
    for (int i = 0; i < 5; ++i)
    {
        // HP is read anew before each hit, so every loss is measured alone.
        const int32_t before = player->HPActual();
        claw->PutOn_NoneCollisionBasedEffects(player);
        lost.push_back(before - player->HPActual());
    }
    // Five hits give only four changes after the starting 4, since the last hit finds no shield to
    // count down.
    EXPECT_EQ(counts, (std::vector<int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(lost, (std::vector<int32_t>{1, 1, 1, 1, 10})) << "the fourth hit still shielded, the fifth not";
    EXPECT_FALSE(Shown(entry));
    EXPECT_EQ(Live<Orlun_EffectAbsorbFirstHits>(), nullptr);
}

TEST_F(ConditionalPassives, AbsorbWithNoHitsToIgnoreEndsAtTheFirstHitAndNeverCountsBelowZero)
{
    BattleMonster* player = Player();
    // The JSON replaces the sample record's parameters for this launch only, giving a shield that
    // starts with nothing to absorb.
    Launch(WithParameters(AbsorbFirstHits, R"({"ignoreHits":0})"), player);
    auto* absorb = Live<Orlun_EffectAbsorbFirstHits>();
    ASSERT_NE(absorb, nullptr);
    ASSERT_EQ(absorb->ignoreHits, 0);
    const auto entry = absorb->effectUI;
    ASSERT_TRUE(entry);
    std::vector<int32_t> counts{entry->Count()};
    listeners.emplace_back(entry->OnCountChanged, entry->OnCountChanged.Add([&](int32_t c) { counts.push_back(c); }));
    player->Damage(1, true);
    // Checking the smallest count lets a repeated 0 pass while a -1 fails.
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 0);
    EXPECT_EQ(Live<Orlun_EffectAbsorbFirstHits>(), nullptr) << "a shield with nothing left to absorb stays for ever";
    EXPECT_FALSE(Shown(entry));
}

// The text is filled with the hits left, 4 at launch and 3 after one hit. The frame between the
// damage and the second check is needed, because the description is refreshed per frame.
TEST_F(ConditionalPassives, AbsorbDescriptionFollowsTheHitsLeftOnTheNextFrame)
{
    Carry(AbsorbFirstHits, Player());
    auto* absorb = Live<Orlun_EffectAbsorbFirstHits>();
    ASSERT_NE(absorb, nullptr);
    const std::string format = Kelvo::Localization::LL::Get(absorb->effectDescription);
    EXPECT_EQ(absorb->effectUI->Description(), Engine::Format(format, 4));
    Player()->Damage(1, true);
    Frame();
    EXPECT_EQ(absorb->effectUI->Description(), Engine::Format(format, 3));
}

TEST_F(ConditionalPassives, DescriptionsAskingForOtherArgumentsAreReportedOncePerKey)
{
    // The doubled braces are an escaped literal, so only {1} and {0} ask for arguments, which
    // makes 2. Braces holding a name or nothing ask for none.
    EXPECT_EQ(Engine::FormatArgumentCount("{{0}} {1} {0}"), 2);
    EXPECT_EQ(Engine::FormatArgumentCount("no {x} number {}"), 0);
    // "Slows by {0}% for {1} s" filled with one argument: the second stays as written.
    const std::string text = Passives::DescriptionFormat("eff_frost_slow", 1);
    // The second call with the same key must add nothing, so the error list compared below holds a
    // single line: two arguments wanted, one given.
    Passives::DescriptionFormat("eff_frost_slow", 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{Engine::Format(Passives::DescriptionArgumentsText, "eff_frost_slow", 2, 1)});
    EXPECT_EQ(Engine::Format(text, 30), "Slows by 30% for {1} s");
}

TEST_F(ConditionalPassives, DeathShieldSavesFromOneLethalHitAndTheNextOneKills)
{
    BattleMonster* player = Player();
    Carry(DeathShield, player);
    auto* shield = Live<Orlun_EffectDeathShield>();
    ASSERT_NE(shield, nullptr);
    const auto entry = shield->effectUI;
    ASSERT_TRUE(entry && Shown(entry));
    int deaths = 0;
    listeners.emplace_back(player->OnDeathEmpty, player->OnDeathEmpty.Add([&] { ++deaths; }));

    // Twice the maximum is lethal at whatever HP the player has, so surviving can only come from
    // the shield.
    player->Damage(player->HPMaxFloat() * 2, true);
    EXPECT_TRUE(player->IsAlive());
    EXPECT_GT(player->HPActual(), 0);
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(Shown(entry));
    EXPECT_EQ(Live<Orlun_EffectDeathShield>(), nullptr);

    // The same blow is repeated with the shield gone. The death counter, still 0 after the first
    // blow, must now read exactly 1.
    player->Damage(player->HPMaxFloat() * 2, true);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(deaths, 1);
}

TEST_F(ConditionalPassives, CritChanceIsOnWhileTheLatestHitIsOnAHealthyTarget)
{
    BattleMonster* player = Player();
    BattleUnit* healthy = OnLane(Lane::Lane_I, 6);
    BattleUnit* hurt = OnLane(Lane::Lane_II, 6);
    hurt->Brain()->Damage(hurt->Brain()->HPMaxFloat() / 2, true);
    // The bolt is very weak, so two hits barely move the healthy target's HP and it still counts
    // as healthy at the second one.
    BattleSkill* bolt = Weapon(player, 0.01f);
    Carry(CritChanceOnHPAbove, player);
    // Read after the passive is on but before any hit, so the 0.5 bonus is not yet part of it.
    const float base = player->CriticalHitChance();

    bolt->PutOn_NoneCollisionBasedEffects(healthy->Brain());
    EXPECT_FLOAT_EQ(player->CriticalHitChance(), base + 0.5f);
    bolt->PutOn_NoneCollisionBasedEffects(healthy->Brain());
    EXPECT_FLOAT_EQ(player->CriticalHitChance(), base + 0.5f) << "on once, however many hits";
    bolt->PutOn_NoneCollisionBasedEffects(hurt->Brain());
    EXPECT_FLOAT_EQ(player->CriticalHitChance(), base);
}

TEST_F(ConditionalPassives, SlowTargetsActsOnlyOnHitsOfTheMainSkill)
{
    BattleMonster* tower = Tower(Lane::Lane_I);
    BattleUnit* struck = OnLane(Lane::Lane_I, 6);
    BattleUnit* spared = OnLane(Lane::Lane_II, 6);
    Carry(SlowTargets, tower);
    // This speed also serves as the reference for the spared unit, so both lanes must hold units
    // of equal speed.
    const float speed = struck->Brain()->MoveSpeed();

    Weapon(tower, 1)->PutOn_NoneCollisionBasedEffects(spared->Brain());
    EXPECT_FLOAT_EQ(spared->Brain()->MoveSpeed(), speed) << "a hit of another skill of the tower";
    tower->SkillMain()->PutOn_NoneCollisionBasedEffects(struck->Brain());
    EXPECT_LT(struck->Brain()->MoveSpeed(), speed);
}

TEST_F(ConditionalPassives, HealOnCardUseHealsForEveryCastCardOnly)
{
    BattleMonster* player = Player();
    Carry(HealOnCardUse, player);
    // HP is halved first, since a heal at full HP would not show.
    player->Damage(player->HPMaxFloat() / 2, true);
    const int32_t hurt = player->HPActual();
    // No card is passed, so the flag alone tells a cast from a card put back.
    SkillCardItem::OnCardDeselected.Raise(nullptr, false);
    EXPECT_EQ(player->HPActual(), hurt) << "a card let go without a cast";
    SkillCardItem::OnCardDeselected.Raise(nullptr, true);
    EXPECT_GT(player->HPActual(), hurt);
}

TEST_F(ConditionalPassives, IncreaseOverTimeGrowsEveryIntervalWithOneEntryPerId)
{
    BattleMonster* player = Player();
    Carry(IncreaseOverTime, player);
    auto* increase = Live<Orlun_EffectIncreaseOverTime>();
    ASSERT_NE(increase, nullptr);
    // The cast id lies in a half-open range: the minimum is allowed, the maximum is not.
    EXPECT_GE(increase->castId, BattleSkill::CastIdMin);
    EXPECT_LT(increase->castId, BattleSkill::CastIdMax);
    const auto entry = increase->effectUI;
    ASSERT_TRUE(entry && Shown(entry));
    EXPECT_EQ(entry->Id(), increase->effectUIId);
    BattleCore::BattleEffect* grown = increase->effectDamage;
    ASSERT_NE(grown, nullptr);
    const std::string format = Kelvo::Localization::LL::Get(increase->effectDescription);

    // A second source works without an entry of its own.
    Carry(IncreaseOverTime, player);
    auto* second = Live<Orlun_EffectIncreaseOverTime>();
    ASSERT_NE(second, increase);
    EXPECT_EQ(second->effectUI, nullptr);

    struct Step
    {
        double at;
        int32_t count;
        float value;
        const char* percent;
    };
    const float configured = grown->value();
    for (const Step& step : {Step{9.7, 0, configured, "0"}, Step{10.6, 1, 0.01f, "1"}, Step{20.6, 2, 0.02f, "2"}})
    {
        // Advances to the moment step.at seconds after the effect's own start, whatever has run
        // already. From 9.7 the next step waits about 0.9 s to reach 10.6.
        Seconds(step.at - Engine::Time::TimeSinceStart() + increase->timeStart);
        EXPECT_EQ(entry->Count(), step.count) << step.at;
        EXPECT_FLOAT_EQ(grown->value(), step.value) << step.at;
        EXPECT_EQ(entry->Description(), Engine::Format(format, step.percent, increase->increaseInterval)) << step.at;
    }
    // The streamed message is evaluated only when the check fails, so the first error is not read
    // from an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ConditionalPassives, SampleArmourLaunchesItsPassivesOnThePlayerAtSetup)
{
    // The armour has to be equipped before the battle is set up, because its passives are launched
    // during setup.
    Reenter([] { Equip(WardenMail, Data::EquipmentSlot::Armor); });
    // Fetched only after the re-entry, which sets up a new battle.
    BattleMonster* player = Player();
    EXPECT_EQ(LiveOn<Orlun_EffectAbsorbFirstHits>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectDeathShield>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectCritChanceOnHPAbove>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectHealOnCardUse>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectIncreaseOverTime>(player), 1u);
    for (const auto& entry : {Live<Orlun_EffectAbsorbFirstHits>()->effectUI, Live<Orlun_EffectDeathShield>()->effectUI,
                              Live<Orlun_EffectIncreaseOverTime>()->effectUI})
        EXPECT_TRUE(entry && Shown(entry));
    Seconds(10.6);
    EXPECT_EQ(Live<Orlun_EffectIncreaseOverTime>()->effectUI->Count(), 1);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

} // namespace
