// A unit's stats (definition + statable effects + balance overrides, clamped)
// and the statuses built on its effect slots: silence, its resistance, stun.

#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleEffectActive.h"
#include "battle/model/BattleSkill.h"
#include "battle/support/BattleFixture.h"
#include "config/battle/SynergyItem.h"

using BattleCore::BattleMonster;
using namespace BattleTest;
using PT = Data::PropertyType;

namespace
{
using StatsTest = BattleFixture;
constexpr auto All = PropertyValueType::All;
constexpr auto Pos = PropertyValueType::Positive;
constexpr auto Neg = PropertyValueType::Negative;
} // namespace

TEST_F(StatsTest, EachPropertyIsClampedToItsRange)
{
    struct Case
    {
        PT property;
        std::vector<float> effects;
        float expected;
    };
    const Case cases[] = {
        {PT::CriticalHitChance_, {0.9f, 0.5f}, 1.0f},
        {PT::AttackSpeed_, {-1.0f, -0.5f}, -1.0f},
        {PT::DamageReduction_, {1.5f}, 1.0f},
        {PT::Slow_, {-0.3f}, 0.0f},
        {PT::HP_, {-3.0f}, -1.0f},
        {PT::Range, {-4.0f}, -4.0f},
        {PT::Stun, {-1.0f}, 0.0f},
        {PT::None, {5.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        BattleMonster& unit = Headless(Definition({{PT::AttackSpeed, 2}}));
        for (float v : c.effects)
            Buff(unit, c.property, v);
        EXPECT_FLOAT_EQ(unit.ValActual(c.property, All), c.expected) << Data::ToText(c.property);
        if (c.property == PT::AttackSpeed_)
        {
            EXPECT_EQ(unit.AttackSpeed(), 0.0f);
        }
    }
}

TEST_F(StatsTest, SignFiltersPickTheContributionsOfTheirSign)
{
    BattleMonster& unit = Headless(Definition({{PT::Evade_, 0.25f}, {PT::Power, 10}}));
    Buff(unit, PT::Evade_, -0.5f);
    Buff(unit, PT::Evade_, 0.125f);
    unit.SetBalanceProperty(PT::Evade_, 0.0625f);
    EXPECT_FLOAT_EQ(unit.ValActual(PT::Evade_, Pos), 0.4375f);
    EXPECT_FLOAT_EQ(unit.ValActual(PT::Evade_, Neg), 0.0f); // clamped to [0, 1]
    EXPECT_FLOAT_EQ(unit.ValEffect(PT::Evade_, Neg), -0.5f);
    EXPECT_FLOAT_EQ(unit.Evade(), 0.4375f);
    EXPECT_FLOAT_EQ(unit.ValBase(PT::Power, Neg), 0.0f);
    EXPECT_FLOAT_EQ(unit.ValBase(PT::Power, Pos), 10.0f);
}

TEST_F(StatsTest, HPMaximumComesFromTheDefinitionOrTheOverrideAndItsModifiers)
{
    BattleMonster& bare = Headless(Definition({}));
    EXPECT_EQ(bare.HPMaxFloat(), 0.0f);
    bare.SetBalanceProperty(PT::HP, 200);
    EXPECT_FLOAT_EQ(bare.HPMaxFloat(), 200.0f);

    BattleMonster& unit = Headless(Definition({{PT::HP, 100}}));
    Buff(unit, PT::HP_, 0.5f);
    Buff(unit, PT::HP_, -0.2f);
    Buff(unit, PT::HPSuper_, 1.0f);
    EXPECT_FLOAT_EQ(unit.HPMaxFloat(), 100 * 0.8f * 2 * 1.5f);
    EXPECT_EQ(unit.HPMax(), 240);
}

TEST_F(StatsTest, SlowAndItsResistanceScaleTheMoveSpeedAndStunStopsIt)
{
    BattleMonster& unit = Headless(Definition({{PT::MoveSpeed, 4}}));
    Buff(unit, PT::MoveSpeed_, 0.5f);
    const float unslowed = unit.MoveSpeed();
    EXPECT_FLOAT_EQ(unslowed, 6.0f);
    Buff(unit, PT::Slow_, 0.5f);
    Buff(unit, PT::ResistSlow_, 0.5f);
    EXPECT_FLOAT_EQ(unit.MoveSpeed(), 0.75f * unslowed);
    // The walk animation's pace: the speed over the definition's.
    EXPECT_FLOAT_EQ(unit.MoveSpeedFactor(), 0.75f * unslowed / 4);
    EXPECT_EQ(Headless(Definition({{PT::HP, 1}})).MoveSpeedFactor(), 1.0f) << "without a move speed of its own";

    auto stun = Buff(unit, PT::Stun, 1, EffectType::PassiveTemporal);
    EXPECT_TRUE(unit.IsStunned());
    EXPECT_EQ(unit.MoveSpeed(), 0.0f);
    for (float resist : {1.0f, 1.5f})
    {
        auto resistance = Buff(unit, PT::ResistStun_, resist);
        EXPECT_FALSE(unit.IsStunned()) << resist;
        EXPECT_TRUE(unit.IsResistentToStun());
        EXPECT_FLOAT_EQ(unit.MoveSpeed(), 0.75f * unslowed);
        unit.DetachPassiveEffect(resistance);
    }
}

TEST_F(StatsTest, DerivedStatsAgreeWithTheirFormulaOverSingleReads)
{
    BattleMonster& unit = Headless(Definition({{PT::MoveSpeed, 3}, {PT::Power, 20}, {PT::ManaRegen, 2}}));
    const std::vector<std::pair<PT, float>> slots = {
        {PT::MoveSpeed_, 0.3f},  {PT::MoveSpeed_, -0.1f},     {PT::MoveSpeedSuper_, 0.2f}, {PT::Slow_, 0.4f},
        {PT::ResistSlow_, 0.1f}, {PT::Power_, -0.25f},        {PT::Power_, 0.5f},          {PT::PowerTower_, 0.3f},
        {PT::ManaRegen_, 0.2f},  {PT::ManaRegenSuper_, 0.5f}, {PT::MoveSpeedSuper_, -0.1f}};
    for (const auto& [property, value] : slots)
        Buff(unit, property, value);
    auto v = [&](PT p, PropertyValueType s) { return unit.ValActual(p, s); };
    const float s = (1 + v(PT::MoveSpeed_, Neg)) * v(PT::MoveSpeed, All) * (1 + v(PT::MoveSpeed_, Pos)) *
                    (1 + v(PT::MoveSpeedSuper_, Neg)) * (1 + v(PT::MoveSpeedSuper_, Pos));
    EXPECT_FLOAT_EQ(unit.MoveSpeed(), s - s * v(PT::Slow_, All) * (1 - v(PT::ResistSlow_, All)));
    EXPECT_FLOAT_EQ(unit.Power(), 0.75f * 20 * 1.5f);
    EXPECT_FLOAT_EQ(unit.PowerTower(), 20 * 1.3f);
    EXPECT_FLOAT_EQ(unit.ManaRegen(), 2 * 1.2f * 1.5f);
}

TEST_F(StatsTest, AnUnknownPropertyLogsAndReadsZero)
{
    BattleMonster& unit = Headless(Definition({{PT::Synergy, 3}}));
    EXPECT_EQ(unit.ValActual(PT::Synergy, All), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ValActual NO Property[Synergy]"));
}

TEST_F(StatsTest, TwoSilencesRaiseSilencedOnceAndUnSilencedWhenTheLastGoes)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    int silenced = 0, unsilenced = 0;
    unit.OnSilenced.Add([&] { ++silenced; });
    unit.OnUnSilenced.Add([&] { ++unsilenced; });
    auto first = Buff(unit, PT::Silence, 1, EffectType::PassiveTemporal);
    auto second = Buff(unit, PT::Silence, 1, EffectType::PassiveTemporal);
    EXPECT_TRUE(unit.IsSilenced());
    EXPECT_EQ(silenced, 1);
    EXPECT_EQ(unit.ValActual(PT::Silence, All), 2.0f);
    unit.DetachPassiveEffect(first);
    EXPECT_TRUE(unit.IsSilenced());
    EXPECT_EQ(unsilenced, 0);
    unit.DetachPassiveEffect(second);
    EXPECT_FALSE(unit.IsSilenced());
    EXPECT_EQ(unsilenced, 1);
}

TEST_F(StatsTest, SilenceResistanceKeepsTheUnitUnsilencedWhileTheCounterCounts)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    int events = 0;
    unit.OnSilenced.Add([&] { ++events; });
    unit.OnUnSilenced.Add([&] { ++events; });
    auto resistance = Buff(unit, PT::ResistSilence_, 0.5f);
    Buff(unit, PT::Silence, 1, EffectType::PassiveTemporal);
    EXPECT_FALSE(unit.IsSilenced());
    EXPECT_TRUE(unit.IsResistentToSilence());
    EXPECT_FLOAT_EQ(unit.ValActual(PT::ResistSilence_, All), 0.5f);
    unit.DetachPassiveEffect(resistance);
    EXPECT_TRUE(unit.IsSilenced());
    EXPECT_EQ(events, 0);
}

TEST_F(StatsTest, SilenceSwitchesOffStatEffectsThatDoNotIgnoreIt)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 100}}));
    Buff(unit, PT::HP_, 1.0f);
    auto ignoring = Row(EffectType::Passive, PT::Power, 7);
    ignoring->ignoreSilence = true;
    Attach(unit, ignoring);
    unit.UpdateHPFraction(100);
    EXPECT_EQ(unit.HPActual(), 100);
    EXPECT_FLOAT_EQ(unit.Power(), 7.0f);

    auto silence = Buff(unit, PT::Silence, 1, EffectType::ImmediateTemporal);
    EXPECT_FLOAT_EQ(unit.HPMaxFloat(), 100.0f);
    EXPECT_EQ(unit.HPActual(), 50);
    EXPECT_FLOAT_EQ(unit.Power(), 7.0f);
    unit.DetachPassiveEffect(silence);
    EXPECT_EQ(unit.HPActual(), 100);
}

TEST_F(StatsTest, SlotListsTakeTheirTypesAndAnswerStackAndSkillQueries)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    auto skillDefinition = std::make_shared<Data::Skill>();
    skillDefinition->id = "fireball";
    BattleCore::BattleSkill skill(skillDefinition, &unit);

    auto overTime = Make(Row(EffectType::ImmediateOverTime, PT::HP, -3), &unit, &skill);
    auto buff = Make(Row(EffectType::Passive, PT::Power, 2));
    auto linkedSlot = std::make_shared<BattleCore::BattleEffectSlot>(&unit, overTime, 2.0f, 7);
    unit.AttachPassiveEffect(linkedSlot);
    std::vector<std::shared_ptr<BattleCore::BattleEffectSlot>> passive;
    for (int i = 0; i < 2; ++i)
    {
        passive.push_back(std::make_shared<BattleCore::BattleEffectSlot>(&unit, buff, 0.0f, i, true));
        unit.AttachPassiveEffect(passive.back());
    }
    auto immediate = std::make_shared<BattleCore::BattleEffectSlot>(
        &unit, Make(Row(EffectType::Immediate, PT::HP, -1)), 0.0f, 0);
    unit.AttachPassiveEffect(immediate);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleMonster try to attach Bad passive effect type[BattleEffectActive]."));

    EXPECT_EQ(unit.EffectsPassiveCount(), 2);
    EXPECT_EQ(unit.EffectsLinkedCount(), 1);
    EXPECT_EQ(&unit.GetEffectLinkedAt(0), linkedSlot.get());
    EXPECT_THROW(unit.GetEffectPassiveAt(2), std::out_of_range);
    EXPECT_EQ(unit.EffectStackByIDCount(buff->ID()), 2);
    EXPECT_EQ(unit.EffectStackByIDCount(overTime->ID()), 1);
    std::vector<std::pair<int32_t, int32_t>> seen;
    unit.EffectStackByID(buff->ID(), [&](int32_t ordinal, BattleCore::BattleEffectSlot& slot) {
        seen.emplace_back(ordinal, slot.castId);
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}}));
    unit.EffectStackByID(buff->ID(), nullptr);
    EXPECT_TRUE(unit.IsAffectedBySkill("fireball"));
    EXPECT_FALSE(unit.IsAffectedBySkill("frost"));
    unit.DetachPassiveEffect(linkedSlot);
    EXPECT_FALSE(unit.IsAffectedBySkill("fireball"));
    EXPECT_FLOAT_EQ(unit.Power(), 4.0f);
}

namespace
{
// Every derived stat the unit remembers, as bits.
std::vector<uint32_t> DerivedStats(const BattleMonster& unit)
{
    // The factor before the speed it divides, which it reads.
    const float values[] = {unit.HPMaxFloat(),     unit.ManaMaxFloat(), unit.Power(),          unit.PowerTower(),
                            unit.PowerSkill(),     unit.ManaDamage(),   unit.HPRegen(),        unit.HPRegenMax(),
                            unit.ManaRegen(),      unit.AttackSpeed(),  unit.MoveSpeedFactor(), unit.MoveSpeed(),
                            unit.DamageOverTime(), unit.IsStunned() ? 1.0f : 0.0f};
    std::vector<uint32_t> bits;
    for (float v : values)
        bits.push_back(std::bit_cast<uint32_t>(v));
    return bits;
}

Kelvo::JSON::JSONValue FloatValue(float f)
{
    Kelvo::JSON::JSONValue v(Kelvo::JSON::JSONValueType::Float);
    v.SetAsFloat(f);
    return v;
}
} // namespace

// Derived stats are remembered between reads; after every kind of change of
// what they are computed from, the remembered read gives the bits a fresh
// computation gives.
TEST_F(StatsTest, RememberedStatsEqualFreshOnesAfterEveryKindOfChange)
{
    using Data::SynergyMode;
    // A caster whose Main skill's two rows are worn by the target, and whose
    // synergy slot multiplies the first row's value.
    auto moveRow = Row(EffectType::Passive, PT::MoveSpeed_, 0.25f);
    auto powerRow = Row(EffectType::Passive, PT::Power_, 0.5f);
    auto boon = SkillDef("boon", Data::SkillTargeting::AutoSelf, Data::SkillTarget::Friendly);
    auto caster = std::make_unique<BattleMonster>();
    caster->Initialize(BattleCore::BMInit(WithSlot(Definition({{PT::HP, 10}}), Data::SkillSlot::Main, boon),
                                          Data::TeamMember::Player));
    auto synergy = Row(EffectType::Passive, PT::Synergy, 0);
    synergy->synergies.emplace_back(SynergyMode::EffectValue, "boon", moveRow->ID(), Data::SynergyChangeMode::Multiply,
                                    FloatValue(2));
    synergy->synergies.emplace_back(SynergyMode::EffectValue, "boon", powerRow->ID(), Data::SynergyChangeMode::Add,
                                    FloatValue(0.25f));
    auto synergySlot = Attach(*caster, synergy);

    BattleMonster& unit = Headless(Definition({{PT::HP, 100},
                                               {PT::Mana, 10},
                                               {PT::ManaRegen, 1},
                                               {PT::HPRegen, 2},
                                               {PT::Power, 5},
                                               {PT::AttackSpeed, 1},
                                               {PT::MoveSpeed, 2},
                                               {PT::ManaDamage, 3},
                                               {PT::DamageOverTime_, 0.5f}}));
    auto wear = [&](std::shared_ptr<Data::Effect> row) {
        auto effect = Make(row, caster.get(), caster->SkillMain());
        auto slot = std::make_shared<BattleCore::BattleEffectSlot>(&unit, effect, 0.0f, 0, true);
        unit.AttachPassiveEffect(slot);
        return slot;
    };
    auto move = wear(moveRow);
    auto power = wear(powerRow);
    std::shared_ptr<BattleCore::BattleEffectSlot> slow, silence, resist, stun;
    std::shared_ptr<BattleCore::BattleEffect> spare;

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a stat slot attached", [&] { slow = Buff(unit, PT::Slow_, 0.5f); }},
        {"its resistance attached", [&] { Buff(unit, PT::ResistSlow_, 0.5f); }},
        {"a slot disabled", [&] { unit.SetSlotEnabled(*slow, false); }},
        {"a slot enabled", [&] { unit.SetSlotEnabled(*slow, true); }},
        {"a slot detached", [&] { unit.DetachPassiveEffect(slow); }},
        {"a stun", [&] { stun = Buff(unit, PT::Stun, 1); }},
        {"the stun gone", [&] { unit.DetachPassiveEffect(stun); }},
        {"a silence", [&] { silence = Buff(unit, PT::Silence, 1); }},
        {"a silence resistance", [&] { resist = Buff(unit, PT::ResistSilence_, 0.5f); }},
        {"the resistance gone", [&] { unit.DetachPassiveEffect(resist); }},
        {"the silence gone", [&] { unit.DetachPassiveEffect(silence); }},
        {"a balance override", [&] { unit.SetBalanceProperty(PT::HP, 250); }},
        {"the overrides replaced", [&] { unit.SetBalanceProperties({}); }},
        {"a lower limit", [&] {
             Buff(unit, PT::MoveSpeed_, -3);
             unit.limit_move_speed = -0.5f;
         }},
        {"the unit's level", [&] { unit.SetLevel(7); }},
        {"an effect's value injected (its level)",
         [&] { move->effect->Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Set, 0.75f); }},
        {"the injections reset", [&] { move->effect->ResetInjections(); }},
        {"an effect no slot holds injected",
         [&] {
             spare = Make(Row(EffectType::Passive, PT::MoveSpeed_, 0.1f), caster.get(), caster->SkillMain());
             spare->Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Set, 0.4f);
         }},
        {"that effect worn, then injected again",
         [&] {
             unit.AttachPassiveEffect(std::make_shared<BattleCore::BattleEffectSlot>(&unit, spare, 0.0f, 0, true));
             (void)DerivedStats(unit);
             spare->Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Multiply, 2);
         }},
        {"a synergy row's value", [&] { synergy->synergies[0].SetValue(Data::SynergyItem::BoxedValue(3.0f)); }},
        {"the caster's synergy slot disabled", [&] { caster->SetSlotEnabled(*synergySlot, false); }},
        {"the caster's synergy slot enabled", [&] { caster->SetSlotEnabled(*synergySlot, true); }},
        {"the caster's effects all taken off", [&] { caster->DetachAllEffects(); }},
        {"the caster's synergy worn again", [&] { synergySlot = Attach(*caster, synergy); }},
        {"the skill let go of its effect", [&] { move->effect->ForgetParentSkill(); }},
        {"the caster gone", [&] { caster.reset(); }},
        {"another definition", [&] { unit.SetInfo(Definition({{PT::HP, 40}, {PT::MoveSpeed, 3}})); }},
        {"every effect taken off", [&] { unit.DetachAllEffects(); }},
    };
    std::vector<uint32_t> before = DerivedStats(unit);
    int moved = 0;
    for (const Change& change : changes)
    {
        change.apply();
        const std::vector<uint32_t> remembered = DerivedStats(unit);
        BattleMonster::SetRememberStats(false);
        const std::vector<uint32_t> fresh = DerivedStats(unit);
        BattleMonster::SetRememberStats(true);
        EXPECT_EQ(remembered, fresh) << change.what;
        moved += remembered != before;
        before = remembered;
    }
    // Nearly every change moves some stat: the reads above are not all of unchanged values.
    EXPECT_GE(moved, int(std::size(changes)) - 3);
}
