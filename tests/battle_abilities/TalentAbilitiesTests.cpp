// The talent abilities in the first sample quest, launched from the sample
// records as a talent's effect of kind Skill launches them (its
// chanceToExecute is the talent's strength), on the player's unit.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/abilities/passives/TalentAbilities.h"
#include "battle/clock/TimeManager.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/model/HitInfo.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle_abilities/support/PassivesFixture.h"
#include "platform/Log.h"
#include "platform/engine/Time.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using namespace AbilitiesTest::PassiveRecords;
using BattleCore::BattleMonster;
using BattleCore::HitInfo;

// Adds a source of motionless targets with a chosen maximum HP to the passives fixture, so
// expected damage can be worked out by hand.
struct TalentAbilities : AbilitiesTest::PassivesFixture
{
    // A standing monster of that maximum HP, a boss or not.
    BattleUnit* Standing(float hp, bool boss)
    {
        // The goblin's record is copied before its id, boss flag and HP are changed, which keeps
        // the sample record as it is for other tests.
        auto definition = std::make_shared<Data::Monster>(*Monster(AbilitiesTest::GoblinId));
        definition->id = boss ? "test_boss" : "test_monster";
        definition->isBoss = boss;
        for (auto& property : definition->properties.list)
            if (property.type == Data::PropertyType::HP) property.value = hp;
        BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetPosition(LaneOf(Lane::Lane_I)->GetPositionForDistanceOnLane(6));
        unit->Initialize(definition, Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
        // Keeps the monster where it was placed, so it does not walk off during tests that let
        // seconds pass.
        unit->SetForceLockPosition(true);
        return unit;
    }
};

TEST_F(TalentAbilities, RegenerationHealsEveryIntervalWithTheTalentsValueAndItsBarHoldsWhilePaused)
{
    BattleMonster* player = Player();
    // Half of the health is taken away first, since a full player would have nothing to regain.
    player->Damage(player->HPMaxFloat() / 2, true);
    std::vector<double> heals;
    listeners.emplace_back(player->OnHealed, player->OnHealed.Add([&](HitInfo*) {
        heals.push_back(Engine::Time::TimeSinceStart());
    }));
    // Taken before the talent is carried, because the first interval is measured from its launch.
    const double start = Engine::Time::TimeSinceStart();
    Carry(Regeneration, player, 0.03f);
    auto* regeneration = Live<Orlun_TalentRegeneration>();
    ASSERT_NE(regeneration, nullptr);
    EXPECT_FLOAT_EQ(regeneration->skill()->EffectByIndex(0).value(), 0.03f) << "the talent's value";
    ASSERT_NE(regeneration->playerEffect, nullptr);

    Seconds(1);
    // One second is half of the 2 s interval, so the bar stands at 0.5.
    EXPECT_NEAR(regeneration->playerEffect->Progress(), 0.5f, 0.02f);
    BattleCore::TimeManager::Pause();
    const float held = regeneration->playerEffect->Progress();
    // Thirty frames pass while paused and the bar must not move. The first heal is still expected
    // 2 s after the start, so the clock read here stands still during the pause as well.
    Frame(30);
    EXPECT_FLOAT_EQ(regeneration->playerEffect->Progress(), held);
    BattleCore::TimeManager::Unpause();
    Seconds(6.1);
    // With the first second, 7.1 s have run outside the pause. Heals fall at 2, 4 and 6 s, and the
    // fourth would come at 8 s.
    ASSERT_EQ(heals.size(), 3u);
    const double frame = Engine::Time::DeltaTime() + 1e-6;
    EXPECT_NEAR(heals[0] - start, 2, frame);
    for (size_t i = 1; i < heals.size(); ++i)
    {
        // A heal may come up to one frame late but not early, so the lower bound has only rounding
        // slack while the upper one has a whole frame.
        EXPECT_GE(heals[i] - heals[i - 1], 2 - 1e-6) << i;
        EXPECT_LE(heals[i] - heals[i - 1], 2 + frame) << i;
    }
}

TEST_F(TalentAbilities, RegenerationWithoutATalentValueKeepsTheConfiguredOne)
{
    const float configured = Record(Regeneration)->effects.at(0).value;
    // A strength of zero counts as no value given, so the row keeps its number from the record
    // instead of being overwritten with zero.
    Carry(Regeneration, Player(), 0);
    auto* regeneration = Live<Orlun_TalentRegeneration>();
    ASSERT_NE(regeneration, nullptr);
    EXPECT_FLOAT_EQ(regeneration->skill()->EffectByIndex(0).value(), configured);
}

TEST_F(TalentAbilities, GiantSlayerAddsAShareOfTheTargetsMaximumHPToEveryRawHit)
{
    Carry(InstantKillV2, Player(), 1);
    auto* slayer = Live<Orlun_TalentInstantKillV2>();
    ASSERT_NE(slayer, nullptr);
    ASSERT_FLOAT_EQ(slayer->targetMaxHPFraction, 0.1f);
    // The boss share is set apart from the ordinary 0.1, so the two cases give different numbers
    // and a mixed-up choice would show.
    slayer->bossTargetMaxHPFraction = 0.2f;
    BattleSkill* weapon = Weapon(Player(), 50);
    struct Case
    {
        bool boss;
        float raw;
    };
    // The weapon's 50 plus 0.1 of 1000 HP makes 150 for an ordinary monster. For a boss, 50 plus
    // 0.2 of 1000 makes 250.
    for (const Case c : {Case{false, 150}, Case{true, 250}})
    {
        BattleUnit* target = Standing(1000, c.boss);
        float raw = 0;
        // The raw value is read as the damage begins, when the talent's share has already been
        // added to it.
        listeners.emplace_back(target->Brain()->OnDamagedBegin,
                               target->Brain()->OnDamagedBegin.Add([&](HitInfo* hit) { raw = hit->valueRow; }));
        weapon->PutOn_NoneCollisionBasedEffects(target->Brain());
        EXPECT_FLOAT_EQ(raw, c.raw) << (c.boss ? "boss" : "ordinary");
    }
}

TEST_F(TalentAbilities, InstantKillKillsAtOnceCreditedToThePlayerAndHidesTheNumbersForItsLifeSpan)
{
    BattleUnit* victim = Standing(1000, false);
    int credited = 0, kills = 0;
    listeners.emplace_back(BattleMonster::OnDeathFinalAny,
                           BattleMonster::OnDeathFinalAny.Add([&](HitInfo* hit, BattleMonster*) {
                               // A death may arrive without a hit or without an effect, so both
                               // are tested before the caster is read. Only kills made by the
                               // player's own effect are counted.
                               if (hit && hit->effect && hit->effect->Caster() == Player()) ++credited;
                           }));
    listeners.emplace_back(Player()->OnKillEmpty, Player()->OnKillEmpty.Add([&] { ++kills; }));
    // Read before the talent is carried, because the kill happens inside that call: no frame is
    // stepped before the victim is found dead.
    const float experience = Battle()->exprience;
    // The talent's effect put on the monster its holder hits.
    Carry(InstantKill, Player(), 1, victim->Brain());
    BattleSkill* talent = Live<Orlun_TalentInstantKill>() ? Live<Orlun_TalentInstantKill>()->skill() : nullptr;
    ASSERT_NE(talent, nullptr);
    auto* kill = Live<Orlun_TalentInstantKill>();
    ASSERT_NE(kill, nullptr);
    EXPECT_TRUE(victim->Brain()->IsDead());
    EXPECT_EQ(credited, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_GT(Battle()->exprience, experience) << "the kill pays as a hit's kill pays";
    EXPECT_TRUE(victim->ForceHideNumbers());
    // The waits bracket the life span: 0.1 s before its end the numbers are still hidden, and 0.1
    // s after it they are back.
    Seconds(talent->rocketLifeSpan() - 0.1);
    EXPECT_TRUE(victim->ForceHideNumbers());
    Seconds(0.2);
    EXPECT_FALSE(victim->ForceHideNumbers());
    EXPECT_EQ(Live<Orlun_TalentInstantKill>(), nullptr);
}

TEST_F(TalentAbilities, InstantKillLetsGoOfAUnitDisposedBeforeItsEnd)
{
    BattleUnit* victim = Standing(1000, false);
    BattleSkill* talent = Skill(Record(InstantKill));
    // Cast straight at the victim, which dies and has its numbers hidden at once, while the launch
    // lives on for its life span.
    talent->Cast(victim->Brain());
    ASSERT_TRUE(victim->ForceHideNumbers());
    // Disposal must clear the flag itself, since the launch that set it is still running.
    victim->Dispose();
    EXPECT_FALSE(victim->ForceHideNumbers());
    // The pooled unit comes back as another monster before the visual ends.
    BattleUnit* next = Standing(1000, false);
    // The test depends on this reuse. With a different unit, a late write by the old launch would
    // go unnoticed.
    ASSERT_EQ(next, victim) << "the pool hands the same unit out again";
    Seconds(talent->rocketLifeSpan() + 0.2);
    EXPECT_FALSE(next->ForceHideNumbers()) << "its numbers are not touched by the former kill";
    next->SetForceHideNumbers(true);
    EXPECT_TRUE(next->ForceHideNumbers());
    next->SetForceHideNumbers(false);
}

TEST_F(TalentAbilities, SampleTalentsLaunchTheirAbilitiesAtSetupWithTheirLevelValues)
{
    Reenter([] {
        RaiseTalent(RegenerationTalent, 3);
        RaiseTalent(GiantSlayerTalent, 2);
        RaiseTalent(InstantKillTalent, 1);
    });
    const auto strength = [](const char* talentId, int32_t level) {
        const auto talent = Ravik::Progress::Talents::GetTalentByID(talentId)->TalentInfo()->talent.Get();
        return talent->Curve(talent->effectValues.at(0).values, level);
    };
    // The player is looked up after `Reenter`, so it belongs to the battle that was set up with
    // the raised talents.
    BattleMonster* player = Player();
    ASSERT_EQ(LiveOn<Orlun_TalentRegeneration>(player), 1u);
    EXPECT_FLOAT_EQ(Live<Orlun_TalentRegeneration>()->skill()->EffectByIndex(0).value(), strength(RegenerationTalent, 3));
    ASSERT_EQ(LiveOn<Orlun_TalentInstantKillV2>(player), 1u);
    // This talent carries its strength as a multiplier, whereas regeneration writes it into the
    // first effect's value.
    EXPECT_FLOAT_EQ(Live<Orlun_TalentInstantKillV2>()->multiplier, strength(GiantSlayerTalent, 2));
    // The instant kill waits on the player's hits: its trigger is worn.
    const auto instantKill = Ravik::Progress::Talents::GetTalentByID(InstantKillTalent)->TalentInfo()->talent.Get();
    size_t worn = 0;
    // Matched by the effect's id and by its caster, so the count covers only this talent's trigger
    // as worn by the player.
    for (const auto& effect : Battle()->ProgressionEffects())
        if (effect->IDRow() == instantKill->effects.at(0).ID() && effect->Caster() == player) ++worn;
    EXPECT_EQ(worn, 1u);
    player->Damage(player->HPMaxFloat() / 2, true);
    const int32_t hurt = player->HPActual();
    // Slightly longer than the 2 s interval, so at least one heal falls inside the wait wherever
    // the running interval stood.
    Seconds(2.1);
    EXPECT_GT(player->HPActual(), hurt) << "regenerated in the battle";
}

} // namespace
