// The battle unit's lifecycle, HP and mana fractions and events.

#include <algorithm>
#include <string>
#include <vector>

#include "battle/model/HitInfo.h"
#include "battle/support/BattleFixture.h"
#include "platform/Guid.h"

using BattleCore::BattleMonster;
using BattleCore::TimeManager;
using namespace BattleTest;

namespace
{
using BattleMonsterTest = BattleFixture;

// Counts matches instead of searching for one, so a unit listed twice fails just as a missing one
// does.
bool InBodies(const BattleMonster& unit)
{
    return std::count(BattleMonster::bodies.begin(), BattleMonster::bodies.end(), &unit) == 1;
}
} // namespace

TEST_F(BattleMonsterTest, InitializeGivesAnIdLinksTheParentTicksOnlyWhenEmbodiedAndJoinsTheBodies)
{
    // The handler counts are taken before the test makes a unit, so the checks below compare
    // differences and do not depend on what already listens.
    const size_t frameTicks = TimeManager::OnUpdate.Count();
    const size_t effectTicks = TimeManager::OnUpdateEffects.Count();
    auto definition = Definition({{PropertyType::HP, 100}});

    BattleMonster& headless = Headless(definition);
    EXPECT_TRUE(Engine::Guid::IsGuidText(headless.ID()));
    EXPECT_TRUE(headless.IsAlive());
    EXPECT_TRUE(InBodies(headless));
    EXPECT_EQ(TimeManager::OnUpdate.Count(), frameTicks);
    EXPECT_EQ(TimeManager::OnUpdateEffects.Count(), effectTicks);

    BattleMonster& parent = Embodied(definition);
    EXPECT_EQ(TimeManager::OnUpdate.Count(), frameTicks + 1);
    EXPECT_EQ(TimeManager::OnUpdateEffects.Count(), effectTicks + 1);
    EXPECT_NE(parent.ID(), headless.ID());

    // This unit is built by hand so that its init can carry a parent and a level. It gets no
    // transform, so like the headless one it adds nothing to the tick counts.
    BattleMonster child;
    BattleCore::BMInit init(definition, Data::TeamMember::Monsters);
    init.parent = &parent;
    init.level = 3;
    child.Initialize(init);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(child.Level(), 3);
    // The child's link to its parent is one handler on this event. Raising the event must clear
    // both the parent pointer and the handler, or the parent would keep calling into a child it no
    // longer owns.
    EXPECT_EQ(parent.OnDeathFinalEmpty.Count(), 1u);
    // The parent's death sequence frees a summon whose effect does not take it along.
    parent.Callback_OnDeathFinal(nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(parent.OnDeathFinalEmpty.Count(), 0u);
    EXPECT_TRUE(child.IsAlive());

    // The parent was the one unit that ticked, so its Dispose has to bring both counts back to the
    // values taken at the start.
    parent.Dispose();
    EXPECT_EQ(TimeManager::OnUpdate.Count(), frameTicks);
    EXPECT_EQ(TimeManager::OnUpdateEffects.Count(), effectTicks);
    EXPECT_FALSE(InBodies(parent));
}

TEST_F(BattleMonsterTest, StartManaIsAFractionOfTheMaximumClampedAndFullWithoutMaximum)
{
    struct Case
    {
        float mana;
        float startMana;
        float fraction;
    };
    // A maximum of 0 gives 1 without a division. With a maximum of 100, a start of 150 would be
    // 1.5 and is cut to 1, -5 is raised to 0, and 25 gives 0.25.
    for (const Case& c : {Case{0, 30, 1}, Case{100, 150, 1}, Case{100, -5, 0}, Case{100, 25, 0.25f}})
    {
        BattleMonster& unit = Headless(Definition({{PropertyType::Mana, c.mana}}, c.startMana));
        EXPECT_FLOAT_EQ(unit.ManaFraction(), c.fraction) << c.mana << " " << c.startMana;
    }
}

TEST_F(BattleMonsterTest, HPFollowsItsMaximumInProportion)
{
    BattleMonster& unit = Headless(Definition({{PropertyType::HP, 100}}));
    // The argument is the amount of HP missing, not the amount left: 50 missing of 100 leaves a
    // fraction of 0.5.
    unit.UpdateHPFraction(50);
    EXPECT_EQ(unit.HPActual(), 50);
    // HP_ scales the maximum: 100 * (1 + 0.5) = 150. The fraction is what is kept, so the 50 HP
    // become 0.5 * 150 = 75, with 75 missing.
    auto buff = Buff(unit, PropertyType::HP_, 0.5f);
    EXPECT_FLOAT_EQ(unit.HPMaxFloat(), 150);
    EXPECT_FLOAT_EQ(unit.HPFraction(), 0.5f);
    EXPECT_EQ(unit.HPActual(), 75);
    EXPECT_FLOAT_EQ(unit.DamageTaken(), 75);
    // The fraction is still 0.5 when the maximum falls back to 100, so a buff that comes and goes
    // neither heals nor hurts.
    unit.DetachPassiveEffect(buff);
    EXPECT_EQ(unit.HPActual(), 50);
    // Missing HP beyond the maximum leaves none; a negative amount none missing.
    unit.UpdateHPFraction(500);
    EXPECT_EQ(unit.HPFraction(), 0);
    unit.UpdateHPFraction(-5);
    EXPECT_EQ(unit.HPFraction(), 1);
}

TEST_F(BattleMonsterTest, AMaximumOfZeroKeepsTheFractionInsteadOfDividingByIt)
{
    BattleMonster& unit = Headless(Definition({}));
    // A fraction of 0.5 differs from both 0 and 1, so a reset or a clamp in the update would show.
    unit.SetHPFraction(0.5f);
    unit.UpdateHPFraction(10);
    unit.UpdateManaFraction(10);
    EXPECT_EQ(unit.HPFraction(), 0.5f);
    EXPECT_EQ(unit.ManaFraction(), 1.0f);
    EXPECT_EQ(unit.HPActual(), 0);
    EXPECT_EQ(unit.ManaActual(), 0);
}

TEST_F(BattleMonsterTest, InitializeAndDisposeTwiceLogOnceAndChangeNothing)
{
    BattleMonster& unit = Embodied(Definition({{PropertyType::HP, 10}}));
    const std::string id = unit.ID();
    // The second init differs in definition and team, so anything it overwrote would show in the
    // checks that follow.
    unit.Initialize(BattleCore::BMInit(Definition({}), Data::TeamMember::Player));
    EXPECT_EQ(log.Count(BattleMonster::AlreadyInitializedText), 1u);
    EXPECT_EQ(unit.ID(), id);
    EXPECT_EQ(unit.Team(), Data::TeamMember::Monsters);

    // An effect is still attached when the unit is disposed, so the count of 0 below proves that
    // Dispose detaches it.
    Buff(unit, PropertyType::HP_, 1);
    unit.Dispose();
    unit.Dispose();
    EXPECT_EQ(log.Count(BattleMonster::AlreadyDeinitializedText), 1u);
    EXPECT_FALSE(InBodies(unit));
    EXPECT_EQ(unit.EffectsPassiveCount(), 0);
    EXPECT_EQ(unit.transform(), nullptr);
}

TEST_F(BattleMonsterTest, NoOperationOfALifeRaisesLevelUp)
{
    BattleMonster& headless = Headless(Definition({{PropertyType::HP, 10}}));
    BattleMonster& embodied = Embodied(Definition({{PropertyType::HP, 10}}));
    // One counter serves both forms of the event on both units, so a single raise anywhere makes
    // the final check fail.
    int levelUps = 0;
    for (BattleMonster* unit : {&headless, &embodied})
    {
        unit->OnLevelUp.Add([&](BattleMonster*) { ++levelUps; });
        unit->OnLevelUpEmpty.Add([&] { ++levelUps; });
    }
    auto buff = Buff(embodied, PropertyType::HP_, 1);
    embodied.UpdateHPFraction(5);
    for (int i = 0; i < 30; ++i)
        runtime->Step(0.1);
    embodied.DetachPassiveEffect(buff);
    // A direct call on top of the 30 runtime steps, made while the unit is still initialized and
    // no longer has the buff.
    embodied.Update();
    headless.Dispose();
    embodied.Dispose();
    EXPECT_EQ(levelUps, 0);
}

TEST_F(BattleMonsterTest, EachRaiseGivesTheArgumentFormThenItsTwinAndTheClassWideEventBeforeTheUnits)
{
    BattleMonster& unit = Headless(Definition({{PropertyType::HP, 10}}));
    std::vector<std::string> order;
    // The class-wide events outlive this unit and their handlers write to the local order vector.
    // Declared after that vector, the subscriptions are destroyed before it.
    std::vector<Engine::Subscription> statics;
    // The returned lambda takes arguments of whatever number and type, so it fits the argument
    // forms and the empty ones alike.
    auto note = [&order](const char* name) { return [&order, name](auto&&...) { order.push_back(name); }; };
    unit.OnAttack.Add(note("OnAttack"));
    unit.OnAttackEmpty.Add(note("OnAttackEmpty"));
    unit.OnHit.Add(note("OnHit"));
    unit.OnHitEmpty.Add(note("OnHitEmpty"));
    unit.OnKill.Add(note("OnKill"));
    unit.OnKillEmpty.Add(note("OnKillEmpty"));
    unit.OnDamaged.Add(note("OnDamaged"));
    statics.emplace_back(BattleMonster::OnDamagedAny, BattleMonster::OnDamagedAny.Add(note("OnDamagedAny")));
    unit.OnEvade.Add(note("OnEvade"));
    statics.emplace_back(BattleMonster::OnEvadeAny, BattleMonster::OnEvadeAny.Add(note("OnEvadeAny")));
    unit.OnDeathFinal.Add(note("OnDeathFinal"));
    unit.OnDeathFinalEmpty.Add(note("OnDeathFinalEmpty"));
    statics.emplace_back(BattleMonster::OnDeathFinalAny,
                         BattleMonster::OnDeathFinalAny.Add(note("OnDeathFinalAny")));

    struct Case
    {
        std::function<void()> raise;
        std::vector<std::string> expected;
    };
    BattleCore::HitInfo* hit = BattleCore::HitInfo::Create(nullptr, &unit, 5);
    // The order differs between callbacks, and each list fixes it exactly. A kill raises the empty
    // form first, while an attack raises it second. The final death raises its class-wide event
    // last, while damage and evasion raise theirs first.
    const Case cases[] = {
        {[&] { unit.Callback_OnAttack(hit); }, {"OnAttack", "OnAttackEmpty"}},
        {[&] { unit.Callback_OnHit(hit); }, {"OnHit", "OnHitEmpty"}},
        {[&] { unit.Callback_OnKill(&unit, hit); }, {"OnKillEmpty", "OnKill"}},
        {[&] { unit.Callback_OnDamaged(hit); }, {"OnDamagedAny", "OnDamaged"}},
        {[&] { unit.Callback_OnEvade(); }, {"OnEvadeAny", "OnEvade"}},
        {[&] { unit.Callback_OnDeathFinal(hit); }, {"OnDeathFinal", "OnDeathFinalEmpty", "OnDeathFinalAny"}},
    };
    for (const Case& c : cases)
    {
        order.clear();
        c.raise();
        EXPECT_EQ(order, c.expected);
    }
    hit->Dispose();
}

TEST_F(BattleMonsterTest, AHandlerRemovingItselfMidRaiseDoesNotDisturbTheOthers)
{
    BattleMonster& unit = Headless(Definition({{PropertyType::HP, 10}}));
    std::vector<int> ran;
    // Add returns the id only after the lambda is made, so the lambda captures this variable by
    // reference and reads it when it runs.
    Engine::ListenerId second = 0;
    unit.OnSilenced.Add([&] { ran.push_back(1); });
    second = unit.OnSilenced.Add([&] {
        ran.push_back(2);
        unit.OnSilenced.Remove(second);
    });
    unit.OnSilenced.Add([&] { ran.push_back(3); });
    unit.OnSilenced.Raise();
    unit.OnSilenced.Raise();
    // The first raise still reaches handler 3 after handler 2 has removed itself, and the second
    // raise skips 2, which gives 1, 2, 3 and then 1, 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 1, 3}));
}
