// The damage, heal, mana and death pipeline: the order of its events, the
// rolls, defence, death and its once-per-life sequence, and re-entry.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleEffectSummon.h"
#include "battle/model/HitInfo.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/EventRecorder.h"

using BattleCore::BattleEffect;
using BattleCore::BattleMonster;
using BattleCore::HitInfo;
using Data::EffectPowerSource;
using namespace BattleTest;
using PT = Data::PropertyType;
using Strings = std::vector<std::string>;

namespace
{

// Puts hand-built units through damage, healing, mana changes and death, and checks both the
// numbers left behind and the exact order of the events raised. The helpers build an effect, wrap
// it in a pooled HitInfo and pass that to Damage, which gives the record back itself. Tests whose
// outcome hangs on a roll fix the random words first, since the order of the draws (evasion, then
// critical or get-hit) is part of what they check. Some events are static and outlive a test, so
// handlers added to them have to be taken off again.
struct Pipeline : BattleFixture
{
    // Draws exactly these words, in a loop.
    static void Draws(std::vector<uint32_t> words)
    {
        // Replaces the global random source until another one is set. Low words make a chance
        // succeed and high ones make it fail: 0 passes a chance of 0.5, 0xFFFFFFFF does not.
        Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::move(words)));
    }
    static std::shared_ptr<BattleEffect> Hit(BattleMonster& caster, EffectType type = EffectType::Immediate,
                                             EffectPowerSource source = EffectPowerSource::None,
                                             float chanceForGetHit = 0)
    {
        // The -1 only makes this an HP-lowering row. The amount of a hit comes from the value
        // given to HitInfo::Create, so Lost(unit, effect, 10) costs 10 HP, not 1. The caller has
        // to hold the returned pointer while hits run, because they are handed the raw one.
        auto row = Row(type, PT::HP, -1);
        row->source = source;
        row->chanceForGetHit = chanceForGetHit;
        return Make(row, &caster);
    }
    // A unit whose Main skill (a hostile hit) is what it attacks with: only
    // such a unit has a target.
    BattleMonster& Attacker()
    {
        auto row = *Row(EffectType::Immediate, PT::HP, -1);
        row.target = Data::SkillTarget::Hostile;
        return Headless(WithSlot(Definition({{PT::HP, 100}}), Data::SkillSlot::Main,
                                 SkillDef("bite", Data::SkillTargeting::AutoTarget, Data::SkillTarget::Hostile, {row})),
                        Data::TeamMember::Player);
    }
    // The effect stays with the attacker's skill, so the pointer is good only while the attacker
    // exists.
    static BattleEffect* MainHit(BattleMonster& attacker) { return &attacker.SkillMain()->EffectByIndex(0); }
    // HP lost by the unit through one hit of that raw value.
    static float Lost(BattleMonster& unit, BattleEffect* effect, float value, bool ignoreDefence = false)
    {
        // Measured on the unit's HP and not on the record, which is already back in the pool when
        // Damage returns. The result therefore stops at what the unit had: a hit of 30 on 20 HP
        // gives 20.
        const float before = unit.HPActualFloat();
        unit.Damage(HitInfo::Create(effect, &unit, value), ignoreDefence);
        return before - unit.HPActualFloat();
    }
};

} // namespace

// The attacker's hit events enclose the victim's damage events, and the whole death sequence runs
// between OnDamaged and OnDamagedEndedAny, so the end handlers already see a dead unit. Static
// events come before the unit's own, except OnDeathFinalAny, which comes last of its group. The
// Empty form follows its event, except for OnKill, where it comes first.
TEST_F(Pipeline, AKillingHitRaisesItsEventsInTheContractOrder)
{
    BattleMonster& attacker = Attacker();
    BattleMonster& victim = Headless(Definition({{PT::HP, 20}}), Data::TeamMember::Monsters);
    BattleEffect* effect = MainHit(attacker);
    EventRecorder record;
    record.Watch(attacker, "a");
    record.Watch(victim, "v");
    // Taken before the record exists, so an equal count at the end shows that the pipeline gave it
    // back even though the unit died on the way.
    const size_t used = HitInfo::UsedCount();
    // Makes this the first hit on a new target, which is what puts a.OnAttack into the list.
    attacker.SetTarget(&victim);

    victim.Damage(HitInfo::Create(effect, &victim, 30), false);

    EXPECT_EQ(record.calls,
              (Strings{"a.OnHitBegin", "a.OnHitBeginEmpty", "OnDamagedBeginAny", "v.OnDamagedBegin",
                       "OnBeforeDamagedAny", "v.OnBeforeDamaged", "a.OnAttack", "a.OnAttackEmpty", "a.OnHit",
                       "a.OnHitEmpty", "v.OnGetHit", "v.OnGetHitEmpty", "OnDamagedAny", "v.OnDamaged",
                       "v.OnPreDeath", "v.OnPreDeathEmpty", "a.OnKillEmpty", "a.OnKill", "v.OnDeath",
                       "v.OnDeathEmpty", "v.OnDeathFinal", "v.OnDeathFinalEmpty", "OnDeathFinalAny",
                       "OnDamagedEndedAny", "v.OnDamagedEnded", "a.OnHitEnd", "a.OnHitEndEmpty"}));
    EXPECT_TRUE(victim.IsDead());
    EXPECT_EQ(victim.HPActual(), 0);
    EXPECT_EQ(HitInfo::UsedCount(), used);
}

// Walks through the ways a hit can end early or skip steps. The get-hit chance is 1 on the effects
// used, so a missing OnGetHitEffect comes from the path taken and not from bad luck.
TEST_F(Pipeline, EvadedZeroAndTimedHitsRaiseOnlyTheirEvents)
{
    BattleMonster& attacker = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    BattleMonster& victim = Headless(Definition({{PT::HP, 100}, {PT::Evade_, 0.5f}}), Data::TeamMember::Monsters);
    EventRecorder record;
    record.Watch(attacker, "a");
    record.Watch(victim, "v");

    Draws({0}); // below the evasion
    auto immediate = Hit(attacker, EffectType::Immediate, EffectPowerSource::None, 1);
    // Evasion is settled before OnHitBegin, so the attacker hears nothing at all and no begin
    // event is left without its end.
    EXPECT_EQ(Lost(victim, immediate.get(), 10), 0);
    EXPECT_EQ(record.calls, (Strings{"OnEvadeAny", "v.OnEvade"}));

    // Over-time and conditional hits: never evaded, no OnHit / OnGetHit, no get-hit roll.
    auto overTime = Hit(attacker, EffectType::ImmediateOverTime, EffectPowerSource::None, 1);
    auto child = Hit(attacker, EffectType::Immediate, EffectPowerSource::None, 1);
    auto parent = Make(Row(EffectType::PassiveConditional, PT::HP, 0), &attacker);
    // The link to a parent is what exempts the child: it is an Immediate hit just like the one
    // evaded above, and the source still returns 0, which would evade again if a roll counted.
    parent->SetConditionalEffect(child);
    for (BattleEffect* effect : {overTime.get(), child.get()})
    {
        record.calls.clear();
        EXPECT_FLOAT_EQ(Lost(victim, effect, 10), 10);
        EXPECT_EQ(record.calls, (Strings{"a.OnHitBegin", "a.OnHitBeginEmpty", "OnDamagedBeginAny", "v.OnDamagedBegin",
                                         "OnBeforeDamagedAny", "v.OnBeforeDamaged", "OnDamagedAny", "v.OnDamaged",
                                         "OnDamagedEndedAny", "v.OnDamagedEnded", "a.OnHitEnd", "a.OnHitEndEmpty"}))
            << effect->ClassName();
    }

    // A final value of exactly 0: begin and end only, inside the caster's hit events.
    BattleMonster& wall = Headless(Definition({{PT::HP, 100}, {PT::DamageReduction_, 1}}), Data::TeamMember::Monsters);
    // A fresh recorder keeps the first victim out of this list. The attacker is watched again
    // because its hit events should still enclose the damage.
    EventRecorder wallRecord;
    wallRecord.Watch(attacker, "a");
    wallRecord.Watch(wall, "w");
    Draws({0xFFFFFFFFu});
    // A reduction of 1 leaves 10 * (1 - 1) = 0. The hit stops after the begin events, so neither
    // OnBeforeDamaged nor OnDamaged is raised, but the end events still come to pair with the
    // begin ones.
    EXPECT_EQ(Lost(wall, immediate.get(), 10), 0);
    EXPECT_EQ(wallRecord.calls, (Strings{"a.OnHitBegin", "a.OnHitBeginEmpty", "OnDamagedBeginAny", "w.OnDamagedBegin",
                                         "OnDamagedEndedAny", "w.OnDamagedEnded", "a.OnHitEnd", "a.OnHitEndEmpty"}));
    wallRecord.calls.clear();
    // Damage given as a plain number has no effect and so no caster, which is why the attacker's
    // four events are missing here.
    wall.Damage(5, false, "plain");
    EXPECT_EQ(wallRecord.calls, (Strings{"OnDamagedBeginAny", "w.OnDamagedBegin", "OnDamagedEndedAny", "w.OnDamagedEnded"}));
}

// Reduction works as a factor of 1 - value, so -1 gives 10 * 2 = 20 and 0.25 gives 7.5. Tower and
// skill armour count only against a hit of the matching power source: 0.5 tower armour halves a
// tower hit to 5 and leaves a skill hit at 10.
TEST_F(Pipeline, DefenceCriticalHitsAndIgnoreDefence)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<PT, float>> victim;
        EffectPowerSource source;
        bool ignoreDefence;
        float expected;
    };
    const Case cases[] = {
        {"reduction -1 doubles", {{PT::DamageReduction_, -1}}, EffectPowerSource::None, false, 20},
        {"reduction 0.25", {{PT::DamageReduction_, 0.25f}}, EffectPowerSource::CasterPower, false, 7.5f},
        {"tower armour halves tower damage", {{PT::ArmorTower_, 0.5f}}, EffectPowerSource::CasterPowerTower, false, 5},
        {"tower armour leaves skill damage", {{PT::ArmorTower_, 0.5f}}, EffectPowerSource::CasterPowerSkill, false, 10},
        {"negative armour weakens armour", {{PT::ArmorSkill_, 0.5f}}, EffectPowerSource::CasterPowerSkill, false, 5},
        {"ignore defence", {{PT::DamageReduction_, 0.5f}, {PT::ArmorTower_, 0.5f}}, EffectPowerSource::CasterPowerTower,
         true, 10},
    };
    BattleMonster& attacker = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    for (const auto& c : cases)
    {
        auto definition = Definition({{PT::HP, 1000}});
        // The definition is new for every case, so the defences of one victim do not carry over to
        // the next.
        for (const auto& [type, value] : c.victim)
            definition->properties.list.emplace_back(type, value);
        BattleMonster& victim = Headless(definition, Data::TeamMember::Monsters);
        auto effect = Hit(attacker, EffectType::Immediate, c.source);
        // No words are fixed for this loop. Without Evade_ even a draw of 0 does not evade, as the
        // last part of this test shows.
        EXPECT_FLOAT_EQ(Lost(victim, effect.get(), 10, c.ignoreDefence), c.expected) << c.name;
    }

    // Critical hits: the multiplier itself; no roll at chance 0 even on a draw of 0;
    // no roll with ignoreDefence.
    BattleMonster& critter =
        Headless(Definition({{PT::HP, 100}, {PT::CriticalHitChance_, 0.5f}, {PT::CriticalHitDamage_, 1.5f}}));
    BattleMonster& plain = Headless(Definition({{PT::HP, 100}}));
    BattleMonster& victim = Headless(Definition({{PT::HP, 1000}}), Data::TeamMember::Monsters);
    auto crit = Hit(critter);
    auto none = Hit(plain);
    // The order matters: the high word goes to the evasion roll and the 0 to the critical roll,
    // which passes 0.5 and gives 10 * 1.5 = 15. Swapped, the critical roll would fail and the loss
    // would stay at 10.
    Draws({0xFFFFFFFFu, 0}); // no evasion, then a critical draw
    EXPECT_FLOAT_EQ(Lost(victim, crit.get(), 10), 15);
    Engine::SequenceSource* source = nullptr;
    auto words = std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0});
    source = words.get();
    Engine::Random::SetSource(words);
    EXPECT_FLOAT_EQ(Lost(victim, none.get(), 10), 10);
    // The evasion roll is drawn even though the victim has no evasion, while the critical roll is
    // skipped at chance 0. Drawing for it too would shift the words of every later roll.
    EXPECT_EQ(source->Draws(), 1u); // the evasion roll only
    // The source still returns 0, which would pass the chance of 0.5 and cost 15. Losing 10 shows
    // that the critical step was left out.
    EXPECT_FLOAT_EQ(Lost(victim, crit.get(), 10, true), 10);
}

TEST_F(Pipeline, ACriticalChanceWithoutMultiplierIsReportedAtInitialisationAndNeverLowersDamage)
{
    auto definition = Definition({{PT::HP, 100}, {PT::CriticalHitChance_, 1}});
    definition->id = "no-multiplier";
    BattleMonster& first = Headless(definition);
    // Checked before any hit is dealt, so the message has to come from setting the unit up and not
    // from its first critical hit.
    EXPECT_EQ(log.Count("BattleMonster[no-multiplier] has CriticalHitChance_ but no CriticalHitDamage_: its critical "
                        "hits deal normal damage."),
              1u);
    BattleMonster& victim = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Monsters);
    auto effect = Hit(first);
    HitInfo* hit = HitInfo::Create(effect.get(), &victim, 10);
    bool crit = false;
    // The flag is copied while the hit is running, because the record is cleared on release and
    // reading hit->isCrit after Damage would tell nothing.
    victim.OnDamaged.Add([&](HitInfo* h) { crit = h->isCrit; });
    Draws({0xFFFFFFFFu, 0});
    victim.Damage(hit, false);
    EXPECT_TRUE(crit);
    // The hit counts as critical, yet the missing multiplier is not applied as 0, which would have
    // left the victim at 100. It loses the plain 10.
    EXPECT_FLOAT_EQ(victim.HPActualFloat(), 90);
}

// An attack is counted per change of target and not per hit: two hits on the first unit give 1,
// and the first hit on the second gives 2.
TEST_F(Pipeline, OnAttackComesForTheFirstHitOnANewTargetOnlyAndNeverOnItself)
{
    BattleMonster& attacker = Attacker();
    BattleMonster& first = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Monsters);
    BattleMonster& second = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Monsters);
    BattleEffect* effect = MainHit(attacker);
    int attacks = 0;
    attacker.OnAttack.Add([&](HitInfo*) { ++attacks; });
    attacker.SetTarget(&first);
    Lost(first, effect, 1);
    Lost(first, effect, 1);
    EXPECT_EQ(attacks, 1);
    attacker.SetTarget(&second);
    Lost(second, effect, 1);
    EXPECT_EQ(attacks, 2);
    // The refused call keeps the earlier target instead of clearing it.
    attacker.SetTarget(&attacker);
    EXPECT_EQ(attacker.Target(), &second) << "a hostile Main skill never targets its own unit";
    // The hit itself still goes through the pipeline, but it is not on the current target, so the
    // count stays at 2.
    Lost(attacker, effect, 1);
    EXPECT_EQ(attacks, 2);
}

TEST_F(Pipeline, ADeathShieldHealingInPreDeathKeepsTheUnitAliveAndTheGetHitRollIsMade)
{
    BattleMonster& attacker = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    BattleMonster& victim = Headless(Definition({{PT::HP, 20}}), Data::TeamMember::Monsters);
    auto effect = Hit(attacker, EffectType::Immediate, EffectPowerSource::None, 1);
    EventRecorder record;
    record.Watch(attacker, "a");
    record.Watch(victim, "v");
    // At this point the unit has 0 HP but does not yet count as dead, so the heal works. It is
    // capped at the maximum: 0 + 50 ends at 20. The handler is added after the recorder, which is
    // why v.OnHealed stands after v.OnPreDeath.
    victim.OnPreDeath.Add([](BattleMonster* unit) { unit->Heal(50); });
    Draws({0xFFFFFFFFu, 0}); // no evasion; the get-hit roll hits

    victim.Damage(HitInfo::Create(effect.get(), &victim, 30), false);

    EXPECT_TRUE(victim.IsAlive());
    EXPECT_FLOAT_EQ(victim.HPActualFloat(), 20);
    // Only the last ten calls are compared, which takes in everything from OnDamagedAny on. No
    // kill or death event may appear among them, and the get-hit roll comes after the unit has
    // been saved.
    const Strings tail(record.calls.end() - 10, record.calls.end());
    EXPECT_EQ(tail, (Strings{"OnDamagedAny", "v.OnDamaged", "v.OnPreDeath", "v.OnHealed", "v.OnPreDeathEmpty",
                             "v.OnGetHitEffect", "OnDamagedEndedAny", "v.OnDamagedEnded", "a.OnHitEnd",
                             "a.OnHitEndEmpty"}));
}

TEST_F(Pipeline, HealAndManaChangeOnlyWhatTheyMayAndRaiseOnlyOnHealed)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 100}, {PT::Mana, 10}}, 4), Data::TeamMember::Monsters);
    EventRecorder record;
    record.Watch(unit, "u");
    // Healing a unit at full HP changes nothing and so raises no OnHealed.
    unit.Heal(30);
    EXPECT_TRUE(record.calls.empty());
    EXPECT_FLOAT_EQ(unit.HPFraction(), 1);

    unit.Damage(50, true, "");
    record.calls.clear();
    // 50 + 30 = 80, then a heal of 100 stops at the maximum of 100. Both change HP, so both raise
    // the event, and the form taking a record works without an effect.
    unit.Heal(30);
    unit.Heal(HitInfo::Create(nullptr, &unit, 100));
    EXPECT_EQ(record.calls, (Strings{"u.OnHealed", "u.OnHealed"}));
    EXPECT_FLOAT_EQ(unit.HPActualFloat(), 100);

    // Spending more than there is ends at 0 and not below. In the other direction a gain of 25 is
    // cut at the maximum of 10.
    unit.ManaSpend(7);
    EXPECT_FLOAT_EQ(unit.ManaActualFloat(), 0);
    unit.ManaGain(0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleMonster.ManaGain(0) wrong value!"));
    unit.ManaSpend(-1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleMonster.ManaSpend(-1) wrong value!"));
    unit.ManaGain(25);
    EXPECT_FLOAT_EQ(unit.ManaActualFloat(), 10);

    // A value that is not a number changes nothing.
    unit.Damage(std::nanf(""), true);
    unit.Heal(std::nanf(""));
    EXPECT_FLOAT_EQ(unit.HPActualFloat(), 100);

    // Dead and uninitialised units ignore damage and heals, and the records go back.
    BattleMonster loose;
    loose.SetInfo(Definition({{PT::HP, 100}}));
    // Counted before the ignored calls. Damage and Heal may turn back early on dead or
    // uninitialised units, but whatever record they took must still be returned.
    const size_t used = HitInfo::UsedCount();
    loose.Damage(10, true);
    EXPECT_FLOAT_EQ(loose.HPFraction(), 1);
    unit.Kill();
    // Drops the events of the kill itself, so the list shows only what the two ignored calls
    // raise.
    record.calls.clear();
    unit.Heal(10);
    unit.Damage(10, true);
    EXPECT_TRUE(record.calls.empty());
    EXPECT_EQ(HitInfo::UsedCount(), used);
}

TEST_F(Pipeline, RegenerationHealsOnItsTicksAndStopsAtDeath)
{
    BattleMonster& unit =
        Embodied(Definition({{PT::HP, 100}, {PT::HPRegen, 4}, {PT::Mana, 10}, {PT::ManaRegen, 2}}));
    unit.Damage(50, true);
    unit.SetManaFraction(0);
    // HP and mana are moved by raising the ticks by hand: half a second at 4 HP per second takes
    // 50 to 52, and at 2 mana per second takes 0 to 1.
    BattleCore::TimeManager::OnUpdateEffects.Raise(0.5f);
    BattleCore::TimeManager::OnUpdate.Raise(0.5f);
    EXPECT_FLOAT_EQ(unit.HPActualFloat(), 52);
    EXPECT_FLOAT_EQ(unit.ManaActualFloat(), 1);
    // The same ticks after death leave HP at 0 and mana at 1, and without an error in the log.
    unit.Kill();
    BattleCore::TimeManager::OnUpdateEffects.Raise(0.5f);
    BattleCore::TimeManager::OnUpdate.Raise(0.5f);
    EXPECT_FLOAT_EQ(unit.HPFraction(), 0);
    EXPECT_FLOAT_EQ(unit.ManaActualFloat(), 1);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(Pipeline, TheDeathSequenceRunsOncePerLife)
{
    BattleMonster& attacker = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}), Data::TeamMember::Monsters);
    int finals = 0;
    // The event is static and reports the death of whichever unit it is, so the handler adds 1
    // only for this one.
    BattleMonster::OnDeathFinalAny.Add([&](HitInfo*, BattleMonster* dead) { finals += dead == &unit; });
    auto effect = Hit(attacker);
    unit.Damage(HitInfo::Create(effect.get(), &unit, 50), true);
    // A life span running out during the death animation, an ability removing it.
    unit.Kill();
    unit.Killed(nullptr);
    EXPECT_EQ(finals, 1);
    // The handler holds references to locals of this test and the event outlives it. Clear removes
    // all handlers of the event, not just this one.
    BattleMonster::OnDeathFinalAny.Clear();
}

TEST_F(Pipeline, HandlersReenterThePipelineWithoutReadingAReleasedRecord)
{
    BattleMonster& attacker = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    BattleMonster& victim = Headless(Definition({{PT::HP, 30}}), Data::TeamMember::Monsters);
    BattleMonster& linked = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Monsters);
    auto effect = Hit(attacker);
    // A curse passing half the damage on, from the static event, and a shield.
    Engine::Subscription curse(BattleMonster::OnDamagedAny, BattleMonster::OnDamagedAny.Add([&](HitInfo* hit) {
        // The damage to the linked unit raises OnDamagedAny again from within itself. The check on
        // the target ends that, otherwise the curse would answer its own damage.
        if (hit->target == &victim) linked.Damage(hit->valueFinal / 2, true, "curse");
    }));
    int shields = 0;
    // Saves the unit once: the first hit of 40 takes 30 HP to 0 and the heal brings it back to 30,
    // so the second one kills.
    victim.OnPreDeath.Add([&](BattleMonster* unit) {
        if (shields++ == 0) unit->Heal(100);
    });
    std::vector<float> ended;
    // Runs after the nested damage and heal have used records of their own. Finding the same
    // target and value shows that the outer record was neither released nor reused meanwhile. The
    // value stays 40 although the unit had only 30 HP.
    victim.OnDamagedEnded.Add([&](HitInfo* hit) {
        EXPECT_EQ(hit->target, &victim);
        ended.push_back(hit->valueFinal);
    });
    Draws({0xFFFFFFFFu});
    victim.Damage(HitInfo::Create(effect.get(), &victim, 40), false);
    victim.Damage(HitInfo::Create(effect.get(), &victim, 40), false);
    EXPECT_EQ(ended, (std::vector<float>{40, 40}));
    // Half of 40 is passed on twice: 100 - 20 - 20 = 60.
    EXPECT_FLOAT_EQ(linked.HPActualFloat(), 60);
    EXPECT_TRUE(victim.IsDead());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(Pipeline, ASummonThatDiesWithItsParentDiesInsideTheParentsDeath)
{
    auto definition = Definition({{PT::HP, 50}});
    BattleMonster& parent = Headless(definition, Data::TeamMember::Monsters);
    auto row = Row(EffectType::Summon, PT::HP, 0);
    row->summonDieOnParentDeath = true;
    auto bound = std::static_pointer_cast<BattleCore::BattleEffectSummon>(Make(row, &parent));
    auto freeRow = Row(EffectType::Summon, PT::HP, 0);
    freeRow->summonDieOnParentDeath = false;
    auto free = std::static_pointer_cast<BattleCore::BattleEffectSummon>(Make(freeRow, &parent));
    // Built by hand because the parent and the summoning effect have to be in the init data before
    // Initialize. The unit goes into the fixture's list, and as it lives on the heap the returned
    // reference stays good when that list grows.
    auto summon = [&](BattleCore::BattleEffectSummon* effect) -> BattleMonster& {
        auto& unit = *units.emplace_back(std::make_unique<BattleMonster>());
        BattleCore::BMInit init(definition, Data::TeamMember::Monsters);
        init.parent = &parent;
        init.summonEffect = effect;
        unit.Initialize(init);
        return unit;
    };
    BattleMonster& follower = summon(bound.get());
    BattleMonster& survivor = summon(free.get());
    // The record pointers are kept only to compare them with null. They must not be read through,
    // since the records are back in the pool by then.
    std::vector<std::pair<BattleMonster*, HitInfo*>> finals;
    Engine::Subscription any(BattleMonster::OnDeathFinalAny, BattleMonster::OnDeathFinalAny.Add(
                                                                 [&](HitInfo* hit, BattleMonster* unit) {
                                                                     finals.emplace_back(unit, hit);
                                                                 }));
    parent.Damage(80, true);
    ASSERT_EQ(finals.size(), 2u);
    // The follower finishes dying first because its death runs inside the parent's. No hit caused
    // it, hence the null record, while the parent's death carries the one of the 80 damage.
    EXPECT_EQ(finals[0], std::make_pair(&follower, static_cast<HitInfo*>(nullptr)));
    EXPECT_EQ(finals[1].first, &parent);
    EXPECT_NE(finals[1].second, nullptr);
    EXPECT_TRUE(follower.IsDead());
    EXPECT_EQ(follower.HPFraction(), 0);
    EXPECT_TRUE(survivor.IsAlive());
    // The unit that lives on lets go of its dead parent instead of keeping a pointer to it.
    EXPECT_EQ(survivor.Parent(), nullptr);
}
