// Timed (linked) effects: their countdown on the effect tick, over-time values,
// stacking, and the conditional triggers with their children.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleEffectLinked.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/support/BattleFixture.h"
#include "config/battle/Skill.h"

using BattleCore::BattleEffect;
using BattleCore::BattleEffectLinked;
using BattleCore::BattleMonster;
using BattleCore::HitInfo;
using BattleCore::TimeManager;
using Data::EffectCondition;
using Data::EffectPowerSource;
using Data::EffectStackability;
using namespace BattleTest;
using PT = Data::PropertyType;

namespace
{

// Exercises timed and conditional effects on live units, with the clock and the dice both driven
// by hand. A test builds a row, makes a runtime effect from it and puts it on a unit through the
// battle services; the effect keeps a slot for each application in its items. Time moves when a
// test raises the effect tick, and the slots run down on it. Conditional effects also bind a unit
// event and set off a child effect when it is raised. Where evasion and chance rolls matter, the
// draws are set before the strike that consumes them.
struct Linked : BattleFixture
{
    static void PutOn(BattleEffect& effect, BattleMonster& unit, int32_t castId = 0)
    {
        Data::BattleServices::Instance().PutOn(effect, unit, castId);
    }
    static void PutOff(BattleEffect& effect, BattleMonster& unit, int32_t castId = 0)
    {
        Data::BattleServices::Instance().PutOff(effect, unit, castId);
    }
    // Each raise stands for half a second, and the tick counts and amounts expected below rest on
    // that: a duration of 3 is six ticks, and 4 per second is 2 per tick.
    static void Tick() { TimeManager::OnUpdateEffects.Raise(0.5f); }
    static std::shared_ptr<Data::Effect> Timed(EffectType type, PT property, float value, float duration,
                                               EffectStackability stackType = EffectStackability::None,
                                               int32_t stackCount = 1)
    {
        auto row = Row(type, property, value);
        row->duration = duration;
        row->stackType = stackType;
        row->stackCount = stackCount;
        return row;
    }
    // The cast is unchecked, so the effect must have been made from a temporal, over-time or
    // conditional row; an Immediate one would be undefined behaviour here.
    static BattleEffectLinked& AsLinked(const std::shared_ptr<BattleEffect>& effect)
    {
        return static_cast<BattleEffectLinked&>(*effect);
    }
    // One flag per slot in the order of items, so comparing the result with a literal vector
    // checks the number of slots as well as which of them count.
    static std::vector<bool> Enabled(const BattleEffectLinked& effect)
    {
        std::vector<bool> flags;
        for (const auto& slot : effect.items)
            flags.push_back(slot->enabled);
        return flags;
    }
    // Replaces the shared random source with fixed words handed out in order. For a strike the
    // first word goes to evasion and the second to the trigger's chance, so the order of the words
    // matters.
    static void Draws(std::vector<uint32_t> words)
    {
        Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::move(words)));
    }
    // Over-time damage scales with DamageOverTime_; at 1 a caster's burn deals exactly the value
    // of its row.
    std::shared_ptr<Data::Monster> Body() { return Definition({{PT::HP, 100}, {PT::DamageOverTime_, 1}}); }
};

} // namespace

TEST_F(Linked, ATemporalEffectCountsInStatsAndGoesOnTheSixthTickOfDurationThree)
{
    BattleMonster& unit = Embodied(Definition({{PT::HP, 100}, {PT::Power, 10}}));
    auto effect = Make(Timed(EffectType::PassiveTemporal, PT::Power, 5, 3), &unit);
    PutOn(*effect, unit);
    EXPECT_FLOAT_EQ(unit.Power(), 15);
    EXPECT_TRUE(AsLinked(effect).CountdownSubscribed());
    for (int tick = 1; tick <= 5; ++tick)
    {
        Tick();
        ASSERT_EQ(unit.EffectsPassiveCount(), 1) << tick;
    }
    // Five ticks used up 2.5 of the 3 seconds; this one takes the last half second, so the slot,
    // its 5 Power and the countdown subscription all go together.
    Tick();
    EXPECT_EQ(unit.EffectsPassiveCount(), 0);
    EXPECT_FLOAT_EQ(unit.Power(), 10);
    EXPECT_FALSE(AsLinked(effect).CountdownSubscribed());
}

TEST_F(Linked, OverTimeDealsItsValuePerSecondFromTheFirstTickAndTheSlotGoes)
{
    BattleMonster& unit = Embodied(Body());
    // A duration of 1.2 is deliberately no multiple of the tick: the slot lives through two whole
    // ticks and a remainder of 0.2 seconds.
    auto effect = Make(Timed(EffectType::ImmediateOverTime, PT::HP, -4, 1.2f), &unit);
    PutOn(*effect, unit);
    EXPECT_FLOAT_EQ(unit.HPActualFloat(), 100); // nothing before the first tick
    std::vector<float> lost;
    for (int tick = 0; tick < 4; ++tick)
    {
        const float before = unit.HPActualFloat();
        Tick();
        lost.push_back(before - unit.HPActualFloat());
    }
    ASSERT_EQ(lost.size(), 4u);
    EXPECT_FLOAT_EQ(lost[0], 2);
    EXPECT_FLOAT_EQ(lost[1], 2);
    // The last tick pays for the time that was left, not for a whole tick: 4 per second over 0.2
    // seconds is 0.8, which makes 4.8 in all.
    EXPECT_NEAR(lost[2], 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(lost[3], 0);
    EXPECT_TRUE(AsLinked(effect).items.empty());
    EXPECT_EQ(unit.EffectsLinkedCount(), 0);

    // Healing over time, dropped while silenced.
    auto heal = Make(Timed(EffectType::PassiveOverTime, PT::HP, 4, 1), &unit);
    PutOn(*heal, unit);
    Tick();
    // The burn left 95.2, and half a second of healing at 4 per second adds 2.
    EXPECT_NEAR(unit.HPActualFloat(), 97.2f, 1e-4);
    auto silence = Buff(unit, PT::Silence, 1);
    Tick();
    // The heal still had half a second to run and would have reached 99.2; under silence that
    // tick's share is lost.
    EXPECT_NEAR(unit.HPActualFloat(), 97.2f, 1e-4);
}

TEST_F(Linked, StackingByTypeAndCount)
{
    BattleMonster& unit = Embodied(Definition({{PT::HP, 100}, {PT::MoveSpeed, 1}}));

    // None, 1: the second waits unseen and stays disabled when the first runs out.
    auto none = Make(Timed(EffectType::PassiveTemporal, PT::Slow_, 0.5f, 1), &unit);
    PutOn(*none, unit, 1);
    Tick();
    PutOn(*none, unit, 2);
    // Both applications have their slot, but with a stack count of 1 the later one is disabled and
    // adds nothing to Slow.
    EXPECT_EQ(Enabled(AsLinked(none)), (std::vector<bool>{true, false}));
    Tick();
    EXPECT_EQ(Enabled(AsLinked(none)), (std::vector<bool>{false}));
    // A waiting slot counts down like an enabled one: put on with 1 second, it has lived through
    // one tick. It therefore ends on the next tick without ever having counted.
    EXPECT_FLOAT_EQ(AsLinked(none).items[0]->timeLeft, 0.5f);
    EXPECT_FLOAT_EQ(unit.Slow(), 0);
    Tick();
    EXPECT_TRUE(AsLinked(none).items.empty());

    // Resetable, 1: both back to the full duration, one counts.
    auto reset = Make(Timed(EffectType::PassiveTemporal, PT::Slow_, 0.5f, 2, EffectStackability::Resetable), &unit);
    PutOn(*reset, unit, 1);
    Tick();
    PutOn(*reset, unit, 2);
    EXPECT_EQ(Enabled(AsLinked(reset)), (std::vector<bool>{true, false}));
    // The first slot was down to 1.5 after its tick; the second application lifts it back to 2,
    // level with the new slot.
    for (const auto& slot : AsLinked(reset).items)
        EXPECT_FLOAT_EQ(slot->timeLeft, 2);
    EXPECT_FLOAT_EQ(unit.Slow(), 0.5f);
    PutOff(*reset, unit, 1);
    PutOff(*reset, unit, 2);

    // Three count, a fourth waits; two casters of one definition share the stack.
    BattleMonster& other = Embodied(Definition({{PT::HP, 100}}));
    // Both effects are made from this one row and so share an ID. The stack on a unit is kept by
    // that ID, not by effect object or caster.
    auto row = Timed(EffectType::ImmediateTemporal, PT::Power, 1, 5, EffectStackability::Stackable, 3);
    auto mine = Make(row, &unit);
    auto theirs = Make(row, &other);
    PutOn(*mine, unit, 1);
    PutOn(*theirs, unit, 2);
    PutOn(*mine, unit, 3);
    PutOn(*theirs, unit, 4);
    // Casts 1 and 3 belong to mine, 2 and 4 to theirs. The limit of 3 is filled in the order of
    // application, so cast 4 is the one that waits, in the second slot of theirs.
    EXPECT_EQ(Enabled(AsLinked(mine)), (std::vector<bool>{true, true}));
    EXPECT_EQ(Enabled(AsLinked(theirs)), (std::vector<bool>{true, false}));
    // The count takes in the waiting application too, so it is 4 although three are enabled.
    EXPECT_EQ(unit.EffectStackByIDCount(mine->ID()), 4);
    // A put-off re-evaluates the stack: the waiting one counts.
    PutOff(*mine, unit, 1);
    EXPECT_EQ(Enabled(AsLinked(theirs)), (std::vector<bool>{true, true}));
}

TEST_F(Linked, DeadUnitsAndZeroDurationsLeaveAtTheNextTickAndMissingTargetsAreLogged)
{
    BattleMonster& caster = Embodied(Body(), Data::TeamMember::Player);
    BattleMonster& first = Embodied(Body());
    BattleMonster& second = Embodied(Body());
    auto burn = Make(Timed(EffectType::PassiveOverTime, PT::HP, -4, 5), &caster);
    PutOn(*burn, first);
    PutOn(*burn, second);
    // The kill comes between the put-on and the tick, so the burn still has two slots when the
    // tick starts. The dead unit's slot is dropped while the living one pays its 2 HP.
    second.Kill();
    Tick();
    EXPECT_EQ(AsLinked(burn).items.size(), 1u);
    EXPECT_FLOAT_EQ(first.HPActualFloat(), 98);

    // A timed trigger without a duration is gone at the next tick; a passive
    // one without a duration is a trait of its unit and stays until put off.
    auto quick = Row(EffectType::ImmediateConditional, PT::HP, 0);
    quick->condition = EffectCondition::OnGetHit;
    auto trigger = Make(quick, &caster);
    PutOn(*trigger, first);
    EXPECT_EQ(first.OnGetHit.Count(), 1u);
    Tick();
    EXPECT_TRUE(AsLinked(trigger).items.empty());
    EXPECT_EQ(first.OnGetHit.Count(), 0u);
    auto lasting = Row(EffectType::PassiveConditional, PT::HP, 0);
    lasting->condition = EffectCondition::OnGetHit;
    auto trait = Make(lasting, &caster);
    PutOn(*trait, first);
    // Ten ticks are five seconds, far past the single tick that ended the trigger above, which
    // also had no duration.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(AsLinked(trait).items.size(), 1u);
    EXPECT_EQ(first.OnGetHit.Count(), 1u);
    PutOff(*trait, first);
    EXPECT_EQ(first.OnGetHit.Count(), 0u);
    // The row is edited in place and a new effect made from it. One second is two ticks, so the
    // passive kind expires as well once it has a duration.
    lasting->duration = 1;
    auto timed = Make(lasting, &caster);
    PutOn(*timed, first);
    Tick();
    Tick();
    EXPECT_TRUE(AsLinked(timed).items.empty()) << "with a duration it runs out";

    // First and second are embodied on the same default team, so a hostile-only effect cast by one
    // finds no target in the other. The logged number is the cast id: 0 by default for the put-on,
    // 5 as passed to the put-off.
    auto hostile = Timed(EffectType::PassiveTemporal, PT::Power, 1, 1);
    hostile->target = Data::SkillTarget::Hostile;
    auto onFriend = Make(hostile, &first);
    PutOn(*onFriend, second);
    PutOff(*onFriend, second, 5);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleEffectLinked.PutOn(, 0) has no target!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleEffectLinked.PutOff(, 5) has no target!"));
}

TEST_F(Linked, AnAreaSlotPutOffAndAnotherPutOnBeforeTheTickKeepsOneCountdown)
{
    BattleMonster& unit = Embodied(Body());
    auto area = Make(Timed(EffectType::ImmediateTemporal, PT::Power, 1, 1), &unit);
    PutOn(*area, unit, 1);
    PutOff(*area, unit, 1);
    // Taken after the put-off, yet it still includes the area's own countdown: an effect without
    // slots stays subscribed until the next tick. The last line of the test shows this by ending
    // one lower.
    const size_t ticks = TimeManager::OnUpdateEffects.Count();
    PutOn(*area, unit, 2);
    EXPECT_EQ(TimeManager::OnUpdateEffects.Count(), ticks);
    Tick();
    ASSERT_EQ(AsLinked(area).items.size(), 1u);
    // One tick must cost one half second. With a second subscription the slot would lose a whole
    // second here and be gone already.
    EXPECT_FLOAT_EQ(AsLinked(area).items[0]->timeLeft, 0.5f);
    Tick();
    EXPECT_TRUE(AsLinked(area).items.empty());
    EXPECT_EQ(TimeManager::OnUpdateEffects.Count(), ticks - 1);
}

TEST_F(Linked, TheConstructorsReportAWrongProperty)
{
    // Neither effect is put on a unit: making it is enough to log the error. HP is wrong for a
    // temporal effect, while an over-time effect accepts nothing but HP.
    Make(Timed(EffectType::ImmediateTemporal, PT::HP, 1, 1));
    Make(Timed(EffectType::ImmediateOverTime, PT::Power, 1, 1));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ImmediateTemporal Effect affects HP."));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Immediate Over Time Effect affects other property than HP: Power"));
}

// --- Conditions ---

TEST_F(Linked, EachConditionBindsItsUnitEventOncePerSlot)
{
    BattleMonster& unit = Embodied(Body());
    // Each condition is paired with a function rather than a number because the subscriber count
    // is read afresh before the put-on, after it and after the put-off. Note that OnDeath binds
    // the unit's OnPreDeath event.
    const std::pair<EffectCondition, std::function<size_t()>> table[] = {
        {EffectCondition::OnAttack, [&] { return unit.OnAttack.Count(); }},
        {EffectCondition::OnHit, [&] { return unit.OnHit.Count(); }},
        {EffectCondition::OnGetHit, [&] { return unit.OnGetHit.Count(); }},
        {EffectCondition::OnDeath, [&] { return unit.OnPreDeath.Count(); }},
        {EffectCondition::OnLevelUp, [&] { return unit.OnLevelUp.Count(); }},
        {EffectCondition::OnCastSkill, [&] { return unit.OnCastSkill.Count(); }},
        {EffectCondition::OnKill, [&] { return unit.OnKill.Count(); }},
    };
    for (const auto& [condition, count] : table)
    {
        auto row = Row(EffectType::ImmediateConditional, PT::HP, 0);
        row->condition = condition;
        row->duration = 5;
        auto effect = Make(row, &unit);
        const size_t before = count();
        PutOn(*effect, unit, 1);
        EXPECT_EQ(count(), before + 1) << Data::ToText(condition);
        PutOff(*effect, unit, 1);
        EXPECT_EQ(count(), before) << Data::ToText(condition);
    }
    auto odd = Row(EffectType::PassiveConditional, PT::HP, 0);
    // A value outside the enumeration reaches the fallback branch, which logs the bare number.
    odd->condition = static_cast<EffectCondition>(42);
    PutOn(*Make(odd, &unit), unit);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleEffectActiveLinkedConditional.Condition NOT implemented[42]."));
}

TEST_F(Linked, AnOnGetHitChildStrikesTheAttackerOnlyWhenTheRollAllowsAndOnlyOncePerStack)
{
    BattleMonster& attacker = Embodied(Body(), Data::TeamMember::Player);
    BattleMonster& victim = Embodied(Body());
    auto thornsRow = Row(EffectType::PassiveConditional, PT::HP, 0);
    thornsRow->condition = EffectCondition::OnGetHit;
    thornsRow->conditionTarget = Data::EffectConditionTarget::Target;
    // A draw of 0 is below this chance and lets the trigger fire; the highest word is above it and
    // stops it.
    thornsRow->chanceToExecute = 0.5f;
    thornsRow->duration = 10;
    auto thorns = Make(thornsRow, &victim);
    // With DamageReceived as its source the value is a factor of the triggering damage: a strike
    // of 20 times -0.5 takes 10 HP from the attacker, hence 90 below. Two live triggers would have
    // left 80.
    auto childRow = Row(EffectType::Immediate, PT::HP, -0.5f);
    childRow->source = EffectPowerSource::DamageReceived;
    thorns->SetConditionalEffect(Make(childRow, &victim));
    PutOn(*thorns, victim, 1);
    PutOn(*thorns, victim, 2); // a second application waits: no second trigger
    auto strike = Make(Row(EffectType::Immediate, PT::HP, -20), &attacker);

    Draws({0xFFFFFFFFu, 0});   // no evasion, the roll passes
    PutOn(*strike, victim);
    EXPECT_FLOAT_EQ(victim.HPActualFloat(), 80);
    EXPECT_FLOAT_EQ(attacker.HPActualFloat(), 90);

    Draws({0xFFFFFFFFu, 0xFFFFFFFFu}); // the roll is above the chance
    PutOn(*strike, victim);
    EXPECT_FLOAT_EQ(attacker.HPActualFloat(), 90);

    // A hit without an effect never triggers; a missing child is logged each time.
    victim.Damage(5, true);
    thorns->SetConditionalEffect(nullptr);
    Draws({0xFFFFFFFFu, 0});
    PutOn(*strike, victim);
    // The victim has to outlive all the hits of this test: its HP runs 80, 60, 55, 35 and now 15.
    // A stronger strike would bring its death into the picture.
    PutOn(*strike, victim);
    // One entry for each of the two strikes. The waiting application adds none, or there would be
    // four.
    EXPECT_EQ(log.Count("Conditional effect is NULL!"), 2u);
}

TEST_F(Linked, AnOnKillChildLandsOnTheKilledUnitWithTheKillingHit)
{
    BattleMonster& killer = Embodied(Body(), Data::TeamMember::Player);
    BattleMonster& prey = Embodied(Definition({{PT::HP, 10}}));
    auto row = Row(EffectType::PassiveConditional, PT::HP, 0);
    row->condition = EffectCondition::OnKill;
    row->conditionTarget = Data::EffectConditionTarget::Target;
    row->duration = 10;
    auto onKill = Make(row, &killer);
    auto child = Make(Timed(EffectType::PassiveTemporal, PT::Power, 1, 1), &killer);
    onKill->SetConditionalEffect(child);
    PutOn(*onKill, killer);
    std::shared_ptr<BattleEffect> landed;
    prey.OnEffectPutOn.Add([&](BattleCore::BattleEffectSlot* slot) { landed = slot->effect; });
    auto strike = Make(Row(EffectType::Immediate, PT::HP, -30), &killer);
    // A bare pointer kept for comparing identity. It may be read after the strike because the
    // child holds on to the record.
    HitInfo* killing = nullptr;
    prey.OnDamaged.Add([&](HitInfo* hit) { killing = hit; });
    Draws({0xFFFFFFFFu, 0});
    PutOn(*strike, prey);
    EXPECT_EQ(landed, child);
    EXPECT_EQ(child->ConditionalHitInfo(), killing);
    // The child holds the record: the pool does not hand it to the next hit.
    HitInfo* next = HitInfo::Create(nullptr, &killer, 1);
    EXPECT_NE(next, killing);
    next->Dispose();
    // The record keeps the full 30 of the strike, not the 10 HP the prey had. Reading it after
    // another record was taken and disposed shows that its contents were not overwritten.
    EXPECT_FLOAT_EQ(child->ConditionalHitInfo()->valueFinal, 30);
}

TEST_F(Linked, ATimedChildReadsTheTriggeringHitOnLaterTicks)
{
    BattleMonster& attacker = Embodied(Body(), Data::TeamMember::Player);
    BattleMonster& victim = Embodied(Body());
    auto row = Row(EffectType::PassiveConditional, PT::HP, 0);
    row->condition = EffectCondition::OnGetHit;
    row->conditionTarget = Data::EffectConditionTarget::Target;
    row->duration = 10;
    auto retort = Make(row, &victim);
    auto childRow = Timed(EffectType::PassiveOverTime, PT::HP, -1, 1);
    childRow->source = EffectPowerSource::DamageReceived;
    retort->SetConditionalEffect(Make(childRow, &victim));
    PutOn(*retort, victim);
    Draws({0xFFFFFFFFu, 0});
    PutOn(*Make(Row(EffectType::Immediate, PT::HP, -10), &attacker), victim);
    // Other hits come and go through the pool before the child's ticks.
    for (int i = 0; i < 4; ++i)
        victim.Damage(1, true);
    Tick();
    Tick();
    // The hit of 10 times -1 gives 10 per second, so 5 on each of two ticks. Had the child read
    // one of the later hits of 1, the attacker would have lost far less.
    EXPECT_FLOAT_EQ(attacker.HPActualFloat(), 90);
}

TEST_F(Linked, SourceTestsCompareTheHittingSkillWithTheConditionsSkillAndSlots)
{
    auto skillDef = [](const char* id) {
        auto s = std::make_shared<Data::Skill>();
        s->id = id;
        return s;
    };
    auto mainDef = skillDef("main");
    auto slotDef = skillDef("slot1");
    auto definition = Body();
    // The child effect restores mana, so the caster needs a pool for the result to show.
    definition->properties.list.emplace_back(PT::Mana, 10);
    definition->skillsActive.list = {{Data::SkillSlot::Main, mainDef}, {Data::SkillSlot::Slot1, slotDef}};
    BattleMonster& caster = Embodied(definition, Data::TeamMember::Player);
    BattleMonster& victim = Embodied(Definition({{PT::HP, 10000}}));
    auto mainSkill = std::make_shared<BattleCore::BattleSkill>(mainDef, &caster);
    auto slotSkill = std::make_shared<BattleCore::BattleSkill>(slotDef, &caster);
    caster.skillsActive = {mainSkill, slotSkill};

    struct Case
    {
        Data::EffectConditionSource source;
        BattleCore::BattleSkill* conditionSkill;
        BattleCore::BattleSkill* hitSkill;
        bool fires;
    };
    using S = Data::EffectConditionSource;
    // ThisSkill compares the two skills themselves, so a hit without a skill matches a condition
    // without one. AnySkill accepts even a hit that has no skill, while the slot sources look the
    // hitting skill up among the caster's slots.
    const Case cases[] = {
        {S::ThisSkill, mainSkill.get(), mainSkill.get(), true},
        {S::ThisSkill, mainSkill.get(), slotSkill.get(), false},
        {S::ThisSkill, mainSkill.get(), nullptr, false},
        {S::ThisSkill, nullptr, nullptr, true},
        {S::AnySkill, mainSkill.get(), nullptr, true},
        {S::MainSkill, nullptr, mainSkill.get(), true},
        {S::MainSkill, nullptr, slotSkill.get(), false},
        {S::Slot1Skill, nullptr, slotSkill.get(), true},
        {S::Slot1Skill, nullptr, nullptr, false},
    };
    for (const auto& c : cases)
    {
        auto row = Row(EffectType::PassiveConditional, PT::HP, 0);
        row->condition = EffectCondition::OnHit;
        row->conditionSource = c.source;
        row->duration = 10;
        auto conditional = Make(row, &caster, c.conditionSkill);
        auto child = Make(Row(EffectType::Immediate, PT::Mana, 1), &caster);
        conditional->SetConditionalEffect(child);
        PutOn(*conditional, caster, 1);
        // Emptied afresh for each case, so mana above zero after the strike can only be the
        // child's doing.
        caster.SetManaFraction(0);
        Draws({0xFFFFFFFFu, 0});
        PutOn(*Make(Row(EffectType::Immediate, PT::HP, -1), &caster, c.hitSkill), victim);
        // The caster is shared by all cases; a conditional left on would fire in the next one and
        // spoil its result.
        PutOff(*conditional, caster, 1);
        EXPECT_EQ(caster.ManaActualFloat() > 0, c.fires) << Data::ToText(c.source) << " " << (c.hitSkill ? c.hitSkill->ID() : "none");
    }
}

TEST_F(Linked, ATriggerWhoseSlotAnEarlierHandlerTookOffDoesNotFire)
{
    BattleMonster& attacker = Embodied(Body(), Data::TeamMember::Player);
    BattleMonster& victim = Embodied(Body());
    auto observerDefinition = Body();
    observerDefinition->properties.list.emplace_back(PT::Mana, 10);
    BattleMonster& observer = Embodied(observerDefinition);
    observer.SetManaFraction(0);
    auto trigger = [](BattleMonster& caster, std::shared_ptr<Data::Effect> child) {
        auto row = Row(EffectType::PassiveConditional, PT::HP, 0);
        row->condition = EffectCondition::OnGetHit;
        row->duration = 10;
        auto effect = Make(row, &caster);
        effect->SetConditionalEffect(Make(std::move(child), &caster));
        return effect;
    };
    {
        // Only the slots keep the two effects: the first one's child kills the
        // victim, whose clean-up takes the second slot off mid-raise.
        auto doom = trigger(victim, Row(EffectType::Immediate, PT::HP, -1000));
        auto gift = trigger(observer, Row(EffectType::Immediate, PT::Mana, 5));
        // The order matters: doom must be bound first so that its child kills the victim while the
        // handler of gift is still to come in the same raise.
        PutOn(*doom, victim);
        PutOn(*gift, victim);
    }
    Draws({0xFFFFFFFFu, 0});
    // The strike itself takes 1 of 100 HP, so the death below is the work of doom's child.
    PutOn(*Make(Row(EffectType::Immediate, PT::HP, -1), &attacker), victim);
    EXPECT_TRUE(victim.IsDead());
    EXPECT_EQ(victim.EffectsLinkedCount(), 0);
    EXPECT_FLOAT_EQ(observer.ManaActualFloat(), 0);
}
