// Immediate and passive effects, put on through the battle services as skills
// and talents do.

#include <memory>

#include "battle/model/BattleEffectPassive.h"
#include "battle/support/BattleFixture.h"

using BattleCore::BattleEffect;
using BattleCore::BattleMonster;
using Data::SkillTarget;
using namespace BattleTest;
using PT = Data::PropertyType;

namespace
{

// Applies effects to units through the shared battle services and checks what they change. The
// effect works out its real target from its row, its caster and the unit passed in, and does
// nothing if there is none. An immediate effect changes HP or mana once, with the sign of the
// value choosing loss or gain. A passive one holds a slot on the unit and in its own list until it
// is put off or the unit is disposed of, and both sides have to agree.
struct ImmediatePassive : BattleFixture
{
    static void PutOn(BattleEffect& effect, BattleMonster& unit, int32_t castId = 0)
    {
        Data::BattleServices::Instance().PutOn(effect, unit, castId);
    }
    static void PutOff(BattleEffect& effect, BattleMonster& unit, int32_t castId = 0)
    {
        Data::BattleServices::Instance().PutOff(effect, unit, castId);
    }
    static std::shared_ptr<BattleEffect> Effect(BattleMonster& caster, EffectType type, PT property, float value,
                                                SkillTarget target = SkillTarget::All)
    {
        auto row = Row(type, property, value);
        row->target = target;
        return Make(row, &caster);
    }
};

} // namespace

TEST_F(ImmediatePassive, AnImmediateHPEffectDamagesOrHealsItsRealTarget)
{
    BattleMonster& caster = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    BattleMonster& enemy = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Monsters);
    BattleMonster& friendUnit = Headless(Definition({{PT::HP, 100}}), Data::TeamMember::Player);
    // The high word keeps the strike from being evaded.
    Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0xFFFFFFFFu}));

    auto strike = Effect(caster, EffectType::Immediate, PT::HP, -30, SkillTarget::Hostile);
    PutOn(*strike, enemy);
    EXPECT_FLOAT_EQ(enemy.HPActualFloat(), 70);
    PutOn(*strike, friendUnit); // not hostile: no real target
    EXPECT_FLOAT_EQ(friendUnit.HPActualFloat(), 100);

    auto mend = Effect(caster, EffectType::Immediate, PT::HP, 30);
    PutOn(*mend, enemy);
    EXPECT_FLOAT_EQ(enemy.HPActualFloat(), 100);

    // Silenced without resistance: the heal is dropped silently; with it, it lands.
    enemy.Damage(60, true);
    auto silence = Buff(enemy, PT::Silence, 1);
    // The enemy stands at 40 after losing 60. The first heal of 30 is lost to the silence, the one
    // after the resistance brings it to 70.
    PutOn(*mend, enemy);
    EXPECT_FLOAT_EQ(enemy.HPActualFloat(), 40);
    auto resistance = Buff(enemy, PT::ResistSilence_, 1);
    PutOn(*mend, enemy);
    EXPECT_FLOAT_EQ(enemy.HPActualFloat(), 70);

    // Self lands on the caster whatever unit is passed.
    auto self = Effect(caster, EffectType::Immediate, PT::HP, -10, SkillTarget::Self);
    PutOn(*self, enemy);
    EXPECT_FLOAT_EQ(caster.HPActualFloat(), 90);
    EXPECT_FLOAT_EQ(enemy.HPActualFloat(), 70);

    // Mana: gained, or spent down to 0.
    BattleMonster& mage = Headless(Definition({{PT::HP, 100}, {PT::Mana, 10}}, 3), Data::TeamMember::Monsters);
    // A spend larger than the mana left ends at 0, so the gain of 4 after it gives exactly 4.
    PutOn(*Effect(caster, EffectType::Immediate, PT::Mana, -5), mage);
    EXPECT_FLOAT_EQ(mage.ManaActualFloat(), 0);
    PutOn(*Effect(caster, EffectType::Immediate, PT::Mana, 4), mage);
    EXPECT_FLOAT_EQ(mage.ManaActualFloat(), 4);

    PutOn(*Effect(caster, EffectType::Immediate, PT::Power, 4), mage);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "EffectImmediate bad property: Power"));
}

TEST_F(ImmediatePassive, ADeadTargetIsSkippedUnlessTheEffectIsTheChildOfAnOnDeathCondition)
{
    BattleMonster& caster = Headless(Definition({{PT::HP, 100}, {PT::Mana, 10}}), Data::TeamMember::Player);
    BattleMonster& dead = Headless(Definition({{PT::HP, 100}, {PT::Mana, 10}}, 0), Data::TeamMember::Monsters);
    dead.Kill();
    // Mana is used because it shows on a dead unit, whereas a dead unit ignores heals.
    auto gift = Effect(caster, EffectType::Immediate, PT::Mana, 5);
    PutOn(*gift, dead);
    EXPECT_FLOAT_EQ(dead.ManaActualFloat(), 0);

    auto onDeath = Row(EffectType::PassiveConditional, PT::HP, 0);
    onDeath->condition = Data::EffectCondition::OnDeath;
    auto parent = Make(onDeath, &caster);
    // The gift is the same object as before. Only the condition of its new parent lets it reach
    // the dead unit now.
    parent->SetConditionalEffect(gift);
    PutOn(*gift, dead);
    EXPECT_FLOAT_EQ(dead.ManaActualFloat(), 5);
}

TEST_F(ImmediatePassive, APassiveEffectHoldsOneSlotPerUnitAndCastId)
{
    BattleMonster& caster = Headless(Definition({{PT::HP, 100}, {PT::Power, 10}}), Data::TeamMember::Player);
    auto effect = Effect(caster, EffectType::Passive, PT::Power, 5);
    auto& passive = static_cast<BattleCore::BattleEffectPassive&>(*effect);
    PutOn(*effect, caster, 7);
    // Repeating a cast id does not stack: Power stays at 10 + 5 = 15 with one slot. A different id
    // takes a slot of its own.
    PutOn(*effect, caster, 7);
    EXPECT_EQ(passive.slots.size(), 1u);
    EXPECT_FLOAT_EQ(caster.Power(), 15);
    PutOn(*effect, caster, 8);
    EXPECT_EQ(passive.slots.size(), 2u);
    EXPECT_EQ(caster.EffectsPassiveCount(), 2);
    PutOff(*effect, caster, 7);
    ASSERT_EQ(passive.slots.size(), 1u);
    EXPECT_EQ(passive.slots[0]->castId, 8);
    // The slot of cast 8 still gives its 5 after cast 7 has been taken off.
    EXPECT_FLOAT_EQ(caster.Power(), 15);
    // Putting off a cast that holds no slot must leave the slot of another cast alone.
    PutOff(*effect, caster, 7); // nothing left for 7
    EXPECT_EQ(caster.EffectsPassiveCount(), 1);

    // The unit's clean-up takes the slot off the effect too.
    caster.Dispose();
    EXPECT_TRUE(passive.slots.empty());
}

TEST_F(ImmediatePassive, AUnitsCleanUpDropsSlotsWhoseRealTargetNoLongerResolves)
{
    // Owned here and not by the fixture, so that it can be destroyed before the unit.
    auto caster = std::make_unique<BattleMonster>();
    caster->Initialize(BattleCore::BMInit(Definition({{PT::HP, 100}}), Data::TeamMember::Player));
    BattleMonster& unit = Headless(Definition({{PT::HP, 100}, {PT::Power, 10}}), Data::TeamMember::Player);
    auto effect = Effect(*caster, EffectType::Passive, PT::Power, 5, SkillTarget::Friendly);
    PutOn(*effect, unit);
    caster.reset(); // Friendly needs the caster to resolve the unit
    // The clean-up cannot look the target up again without the caster, so it has to go by the
    // slots themselves. A slot left behind would keep the effect tied to a disposed unit.
    unit.Dispose();
    EXPECT_TRUE(static_cast<BattleCore::BattleEffectPassive&>(*effect).slots.empty());
    EXPECT_EQ(unit.EffectsPassiveCount(), 0);
}
