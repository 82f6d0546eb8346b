/*
 * Checks how synergy rows alter skill and effect values. Rows are gathered from a unit's effects,
 * put in order, and applied to a base by their change mode. Most float queries here run twice,
 * once directly and once through the stored text form, and must agree to the last bit. The
 * remaining tests cover remembered results, the change modes by value type, the field rules,
 * injected values, reading from content and looking up the current value on a unit. Errors are
 * checked through the captured log.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "config/battle/Effect.h"
#include "config/battle/SynergyHelpers.h"
#include "config/battle/SynergyItem.h"
#include "config/battle/SynergyQuery.h"
#include "config/fakes/FakeServices.h"
#include "foundation/json/Deserializer.h"
#include "platform/Log.h"

using namespace Data;
using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;
using Ravik::Testing::ScopedBattleServices;

namespace
{
// Takes the value in its stored text form, as content holds it, so the type and the text can be
// chosen separately.
JSONValue Typed(JSONValueType type, std::string_view text)
{
    JSONValue v;
    v.Set(type, text);
    return v;
}

JSONValue Float(float f)
{
    JSONValue v(JSONValueType::Float);
    v.SetAsFloat(f);
    return v;
}

// Puts sortOrder before the effect id, because many rows here need an order but address the skill
// itself and leave the effect empty.
SynergyItem Row(SynergyMode mode, const char* skill, SynergyChangeMode change, JSONValue value,
                int32_t sortOrder, const char* effect = "")
{
    return SynergyItem(mode, skill, effect, change, std::move(value), sortOrder);
}

// Effects of property Synergy holding the given rows, in a passive slot each.
struct Unit
{
    // Shared pointers keep each effect at a fixed address while this list grows. Raw pointers
    // taken from it stay valid as long as the effect is held here.
    std::vector<std::shared_ptr<Effect>> effects;

    void Add(std::vector<SynergyItem> rows, EffectType type = EffectType::Passive)
    {
        auto e = std::make_shared<Effect>();
        e->type = type;
        e->property = PropertyType::Synergy;
        e->synergies = std::move(rows);
        effects.push_back(e);
    }
    // The key is the effect row id for effect modes and the parameter name for SkillParameter.
    // Every query computes the result both ways, so a test that counts log entries sees each error
    // twice.
    float Query(SynergyMode mode, std::string_view skill, float base, std::string_view key = "") const
    {
        std::vector<const Effect*> list;
        for (const auto& e : effects)
            list.push_back(e.get());
        const auto rows = SynergyQuery::Collect(list, mode, skill, key);
        const float fast = SynergyQuery::ApplyFloat(rows, base);
        const float text = SynergyQuery::ApplyFloatThroughText(rows, base);
        // Bytes are compared because == would accept 0 and -0 as equal and would reject two
        // identical NaN values.
        EXPECT_EQ(std::memcmp(&fast, &text, sizeof fast), 0) << fast << " vs " << text;
        return fast;
    }
};
} // namespace

TEST(SynergyQuery, RowsApplyGreaterSortOrderFirst)
{
    using M = SynergyChangeMode;
    Unit multiplyFirst;
    // The multiply has the greater sortOrder: 4 x 1.5 = 6, then 6 + 1 = 7.
    multiplyFirst.Add({Row(SynergyMode::SkillRadius, "S", M::Multiply, Float(1.5f), 2),
                       Row(SynergyMode::SkillRadius, "S", M::Add, Float(1), 1)});
    EXPECT_EQ(multiplyFirst.Query(SynergyMode::SkillRadius, "S", 4), 7.0f);

    Unit addFirst;
    // The rows now sit in two effects, and the add in the second one still goes first: (4 + 1) x
    // 1.5 = 7.5. The order therefore holds across the whole unit, not within one effect.
    addFirst.Add({Row(SynergyMode::SkillRadius, "S", M::Multiply, Float(1.5f), 1)});
    addFirst.Add({Row(SynergyMode::SkillRadius, "S", M::Add, Float(1), 2)});
    EXPECT_EQ(addFirst.Query(SynergyMode::SkillRadius, "S", 4), 7.5f);

    // A Set with the greater sortOrder comes first: the Add lands on it.
    Unit setThenAdd;
    setThenAdd.Add({Row(SynergyMode::SkillCooldown, "S", M::Add, Float(0.5f), 0),
                    Row(SynergyMode::SkillCooldown, "S", M::Set, Float(2), 5)});
    // The base of 10 is replaced by 2 before 0.5 is added. In authored order the result would have
    // been 2.
    EXPECT_EQ(setThenAdd.Query(SynergyMode::SkillCooldown, "S", 10), 2.5f);
}

TEST(SynergyQuery, EqualSortOrdersKeepTheAuthoredOrder)
{
    using M = SynergyChangeMode;
    // Many rows of one sortOrder so that an unstable sort would reorder them.
    Unit unit;
    std::vector<SynergyItem> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(
            Row(SynergyMode::SkillRadius, "S", i % 2 ? M::Multiply : M::Add, Float(i % 2 ? 2.0f : 1.0f), 3));
    unit.Add(rows);
    // ((((0 + 1) x 2) + 1) x 2) ... twenty times.
    float expected = 0;
    // Twenty rounds end at 2097150, which a float holds exactly and which has seven digits, so
    // rounding cannot blur the comparison. Swapping an add with a multiply would change the
    // result.
    for (int i = 0; i < 20; ++i)
        expected = (expected + 1) * 2;
    EXPECT_EQ(unit.Query(SynergyMode::SkillRadius, "S", 0), expected);

    std::vector<const Effect*> list{unit.effects[0].get()};
    const auto ordered = SynergyQuery::Collect(list, SynergyMode::SkillRadius, "S", "");
    ASSERT_EQ(ordered.size(), 40u);
    // Comparing addresses shows both the order and that Collect hands out pointers to the effect's
    // own rows. They must not be used after the effect is gone or its row list has been resized.
    for (size_t i = 0; i < ordered.size(); ++i)
        EXPECT_EQ(ordered[i], &unit.effects[0]->synergies[i]);
}

TEST(SynergyQuery, CollectsOnlyTheRowsOfTheAskedFieldSkillAndEffect)
{
    using M = SynergyChangeMode;
    Unit unit;
    // The constructor has no argument for the parameter name, so it is set afterwards.
    auto param = Row(SynergyMode::SkillParameter, "S", M::Add, Float(1), 0);
    param.SetRocketParameter("bounces");
    // The amounts differ widely so that a wrongly collected row shows in the sum: 100 for another
    // skill or field, 10 and 20 for two effect rows, 1000 for effects that must not count.
    unit.Add({Row(SynergyMode::SkillRadius, "T", M::Add, Float(100), 0),
              Row(SynergyMode::SkillCastRange, "S", M::Add, Float(100), 0),
              Row(SynergyMode::EffectValue, "S", M::Add, Float(10), 0, "row1"),
              Row(SynergyMode::EffectValue, "S", M::Add, Float(20), 0, "row2"), param});
    // Not a synergy carrier: the rows of an over-time effect never apply.
    unit.Add({Row(SynergyMode::SkillRadius, "S", M::Add, Float(1000), 0)}, EffectType::PassiveOverTime);
    unit.Add({Row(SynergyMode::SkillRadius, "S", M::Add, Float(1), 0)}, EffectType::ImmediateTemporal);
    // Holds a matching row, but its property is HP. An effect's rows count just when its property
    // is Synergy.
    auto notSynergy = std::make_shared<Effect>();
    notSynergy->property = PropertyType::HP;
    notSynergy->synergies = {Row(SynergyMode::SkillRadius, "S", M::Add, Float(1000), 0)};
    unit.effects.push_back(notSynergy);

    // The single matching row comes from the ImmediateTemporal effect: 4 + 1 = 5.
    EXPECT_EQ(unit.Query(SynergyMode::SkillRadius, "S", 4), 5.0f);
    EXPECT_EQ(unit.Query(SynergyMode::SkillRadius, "T", 4), 104.0f);
    EXPECT_EQ(unit.Query(SynergyMode::EffectValue, "S", 1, "row2"), 21.0f);
    // The key matches no row, so the base comes back.
    EXPECT_EQ(unit.Query(SynergyMode::EffectValue, "S", 1, "row3"), 1.0f);
    EXPECT_EQ(unit.Query(SynergyMode::SkillParameter, "S", 2, "bounces"), 3.0f);
    EXPECT_EQ(unit.Query(SynergyMode::SkillParameter, "S", 2, "speed"), 2.0f);
    // No row: the base itself, not its stored form.
    EXPECT_EQ(unit.Query(SynergyMode::SkillCooldown, "S", 0.123456789f), 0.123456789f);
}

TEST(SynergyQuery, AnIntRowOnAFloatFieldIsSkippedWithTheTypeError)
{
    Engine::LogCapture log;
    Unit unit;
    unit.Add({Row(SynergyMode::SkillRadius, "S", SynergyChangeMode::Add, Typed(JSONValueType::Int, "3"), 0)});
    EXPECT_EQ(unit.Query(SynergyMode::SkillRadius, "S", 4), 4.0f);
    // The row is skipped and the base stays 4. The error appears twice because Query runs both
    // paths.
    EXPECT_EQ(log.Count("SynergyChangeMode.Apply(Add, Float, Int) value types NOT equal!"), 2u);
}

TEST(SynergyQuery, TheFastPathGivesTheTextPathsBits)
{
    // Values of every magnitude, near ties of the seventh digit included.
    uint64_t state = 20261225;
    const auto nextBits = [&]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    };
    // Covers both zeros, neighbours of 1, values close to a rounding tie, and the far ends of the
    // float range down to the smallest subnormal.
    const float specials[] = {0.0f,   -0.0f, 1.0f,       0.1f,       1234567.5f, 9999999.5f, 0.99999994f,
                              1e-20f, 3e38f, 1.0000005f, 16777216.f, 8.5e-7f,    1e7f,       1e-45f};
    for (float f : specials)
    {
        EXPECT_EQ(SynergyQuery::ApplyFloat({}, f), f);
        // Multiplying by 1 leaves the number alone arithmetically, so a difference in the bits can
        // come just from the conversion to and from the stored form.
        const SynergyItem times =
            Row(SynergyMode::SkillRadius, "S", SynergyChangeMode::Multiply, Float(1), 0);
        const SynergyItem* rows[] = {&times};
        const float fast = SynergyQuery::ApplyFloat(rows, f);
        const float text = SynergyQuery::ApplyFloatThroughText(rows, f);
        EXPECT_EQ(std::memcmp(&fast, &text, sizeof fast), 0) << f;
    }
    for (int i = 0; i < 20000; ++i)
    {
        uint32_t bits = nextBits();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Random bits also produce infinities and NaN, which are left out of the comparison.
        if (!std::isfinite(f)) continue;
        const SynergyItem add = Row(SynergyMode::SkillRadius, "S", SynergyChangeMode::Add, Float(0), 0);
        const SynergyItem* rows[] = {&add};
        const float fast = SynergyQuery::ApplyFloat(rows, f);
        const float text = SynergyQuery::ApplyFloatThroughText(rows, f);
        // Asserts rather than expects, so the first mismatch ends the test instead of filling the
        // output with thousands of lines.
        ASSERT_EQ(std::memcmp(&fast, &text, sizeof fast), 0) << f;
    }
    // Game-sized magnitudes, through chains of Add and Multiply.
    for (int i = 0; i < 2000; ++i)
    {
        const auto game = [&]
        {
            const uint32_t bits = nextBits();
            // The low 23 bits give a factor from 1 up to 2 and the bits above them an exponent
            // from -25 to 24, so sizes run from 2^-25 to just under 2^25. Three multiplications by
            // such numbers reach about 2^101 at most, which a float still holds.
            const float f =
                std::ldexp(1.0f + float(bits & 0x7fffffu) / 8388608.0f, int((bits >> 23) % 50) - 25);
            return (bits >> 31) ? -f : f;
        };
        std::vector<SynergyItem> chain;
        for (int r = 0; r < 6; ++r)
            chain.push_back(Row(SynergyMode::SkillRadius, "S",
                                r % 2 ? SynergyChangeMode::Multiply : SynergyChangeMode::Add, Float(game()),
                                r));
        // The pointers are taken after the chain is complete, since a growing vector may move its
        // rows. The rows skip Collect and go straight to both paths.
        std::vector<const SynergyItem*> rows;
        for (const auto& row : chain)
            rows.push_back(&row);
        const float base = game();
        const float fast = SynergyQuery::ApplyFloat(rows, base);
        const float text = SynergyQuery::ApplyFloatThroughText(rows, base);
        ASSERT_EQ(std::memcmp(&fast, &text, sizeof fast), 0) << base;
    }
}

TEST(SynergyQuery, ARememberedResultFollowsChangesOfRowsEffectsAndBase)
{
    Unit unit;
    unit.Add({Row(SynergyMode::SkillRadius, "S", SynergyChangeMode::Add, Float(1), 0)});
    // The list refers to the effects without owning them. An effect added to the unit later has no
    // influence until it is put in this list too.
    std::vector<const Effect*> list{unit.effects[0].get()};
    SynergyQuery::Memo memo;
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 4), 5.0f);
    // Same question, same answer: this is the case in which a remembered result may be used.
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 4), 5.0f);
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 6), 7.0f);
    // The list, the skill and the base are unchanged, so the memo has to notice a change inside a
    // row: 6 + 2 = 8.
    unit.effects[0]->synergies[0].Inject(2.0f);
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 6), 8.0f);
    // Setting the value also drops the injected 2, so the row adds 3 and the result is 9.
    unit.effects[0]->synergies[0].SetValue(3.0f);
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 6), 9.0f);
    unit.Add({Row(SynergyMode::SkillRadius, "S", SynergyChangeMode::Multiply, Float(2), 5)});
    list.push_back(unit.effects[1].get());
    // The new multiply has the greater sortOrder: 6 x 2 = 12, then 12 + 3 = 15.
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 6), 15.0f);
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "T", "", 6), 6.0f);
    // A shorter list must be noticed as well; without the multiply the result returns to 6 + 3 =
    // 9.
    list.pop_back();
    EXPECT_EQ(memo.Query(list, SynergyMode::SkillRadius, "S", "", 6), 9.0f);
}

TEST(SynergyChangeModeHelper, AppliesByTypeAndLogsWhatItCannot)
{
    Engine::LogCapture log;
    using M = SynergyChangeMode;
    using T = JSONValueType;
    struct Case
    {
        M mode;
        T type;
        const char* value;
        T changeType;
        const char* change;
        const char* result;
        const char* error;
    };
    // Where an error is given, the result equals the starting value: a change that cannot be
    // applied leaves the value as it was. A null error means that nothing may be logged. Adding
    // 0.1 and 0.2 as floats gives about 0.30000001, which is stored as 0.3.
    const Case cases[] = {
        {M::Add, T::String, "fire", T::String, "ball", "fireball", nullptr},
        {M::Set, T::String, "fire", T::String, "ice", "ice", nullptr},
        {M::Set, T::Boolean, "False", T::Boolean, "True", "True", nullptr},
        {M::Add, T::Int, "3", T::Int, "4", "7", nullptr},
        {M::Multiply, T::Int, "3", T::Int, "4", "12", nullptr},
        {M::Multiply, T::Float, "1.5", T::Float, "3", "4.5", nullptr},
        {M::Add, T::Float, "0.1", T::Float, "0.2", "0.3", nullptr},
        {M::Add, T::Boolean, "True", T::Boolean, "True", "True",
         "SynergyChangeMode.Apply(Add, Boolean, Boolean) unimplemented for this type!"},
        {M::Multiply, T::Boolean, "True", T::Boolean, "False", "True",
         "SynergyChangeMode.Apply(Multiply, Boolean, Boolean) unimplemented for this type!"},
        {M::Multiply, T::String, "a", T::String, "b", "a",
         "SynergyChangeMode.Apply(Multiply, String, String) unimplemented for this type!"},
        {M::Add, T::Float, "1", T::Int, "1", "1",
         "SynergyChangeMode.Apply(Add, Float, Int) value types NOT equal!"},
        {static_cast<M>(7), T::Int, "1", T::Int, "1", "1", "Unimplemented change mode: 7"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, because the check below compares the complete list of errors.
        log.Clear();
        JSONValue value;
        value.SetType(c.type);
        value.Set(c.type, c.value);
        JSONValue change;
        change.SetType(c.changeType);
        change.Set(c.changeType, c.change);
        SynergyChangeModeHelper::Apply(c.mode, value, change);
        EXPECT_EQ(value.RowValue().value_or(""), c.result) << c.value << " " << c.change;
        if (c.error)
            EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(log.Entries().empty()) << c.value;
    }
    float f = 2;
    // The plain float form follows the same rules: 2 x 3 = 6, then 6 + 1 = 7. The unknown mode
    // with 100 changes nothing, and Set discards what was there.
    SynergyChangeModeHelper::Apply(M::Multiply, f, 3);
    SynergyChangeModeHelper::Apply(M::Add, f, 1);
    SynergyChangeModeHelper::Apply(static_cast<M>(9), f, 100);
    EXPECT_EQ(f, 7.0f);
    SynergyChangeModeHelper::Apply(M::Set, f, -1);
    EXPECT_EQ(f, -1.0f);
}

TEST(SynergyFieldHelper, TypesPercentsAndValueTypes)
{
    EXPECT_EQ(SynergyFieldHelper::Type(SynergyMode::SkillPositionAlteration), SynergyType::Skill);
    EXPECT_EQ(SynergyFieldHelper::Type(SynergyMode::EffectValue), SynergyType::SkillEffect);
    EXPECT_TRUE(SynergyFieldHelper::IsTypeValid(SynergyMode::SkillParameter, SynergyType::Skill));
    EXPECT_FALSE(SynergyFieldHelper::IsTypeValid(SynergyMode::EffectDuration, SynergyType::Skill));
    EXPECT_FALSE(SynergyFieldHelper::IsTypeValid(SynergyMode::EffectDuration, static_cast<SynergyType>(2)));
    Effect percent;
    percent.property = PropertyType::Power_;
    // Whether an effect's value is a percentage depends on the effect's property, so without an
    // effect the answer is false. The chance for a hit is a percentage by its mode alone and needs
    // no effect.
    EXPECT_TRUE(SynergyFieldHelper::IsPercent(SynergyMode::EffectValue, &percent));
    EXPECT_FALSE(SynergyFieldHelper::IsPercent(SynergyMode::EffectValue, nullptr));
    EXPECT_TRUE(SynergyFieldHelper::IsPercent(SynergyMode::EffectChanceForGetHit, nullptr));
    EXPECT_FALSE(SynergyFieldHelper::IsPercent(SynergyMode::SkillRadius, &percent));
    // A skill parameter can hold different types, so the type passed in is kept. EffectValue is a
    // float whatever type is passed in.
    EXPECT_EQ(SynergyFieldHelper::ValueType(SynergyMode::SkillParameter, JSONValueType::Boolean),
              JSONValueType::Boolean);
    EXPECT_EQ(SynergyFieldHelper::ValueType(SynergyMode::EffectValue, JSONValueType::Boolean),
              JSONValueType::Float);
}

TEST(SynergyItem, InjectionAndSetValue)
{
    SynergyItem row = Row(SynergyMode::SkillRadius, "S", SynergyChangeMode::Add, Float(1), 0);
    EXPECT_FALSE(row.IsInjected());
    EXPECT_EQ(row.ValueFinalFloat(), 1.0f);
    // An injected value lies over the authored one: the final value reads 2.5 while Value still
    // gives 1.
    row.Inject(2.5f);
    EXPECT_TRUE(row.IsInjected());
    EXPECT_EQ(row.ValueFinal().AsFloat(), 2.5f);
    EXPECT_EQ(row.ValueFinalFloat(), 2.5f);
    EXPECT_EQ(row.Value().AsFloat(), 1.0f);
    // Writing a value ends the injection; otherwise the injected 2.5 would keep hiding the new 4.
    row.SetValue(4.0f);
    EXPECT_FALSE(row.IsInjected());
    EXPECT_EQ(row.ValueFinalFloat(), 4.0f);
    row.Inject(3.0f);
    // Injecting nothing removes the 3 and uncovers the 4 set before.
    row.Inject(std::nullopt);
    EXPECT_FALSE(row.IsInjected());
    EXPECT_EQ(row.ValueFinalFloat(), 4.0f);

    SynergyItem text =
        Row(SynergyMode::SkillParameter, "S", SynergyChangeMode::Set, Typed(JSONValueType::String, "a"), 0);
    // The final value keeps the row's String type and takes just its content from the injection.
    text.Inject(std::string("b"));
    EXPECT_EQ(text.ValueFinal().Type(), JSONValueType::String);
    EXPECT_EQ(text.ValueFinal().AsString(), "b");
    // A value of another type is a programming error, not content.
    EXPECT_THROW(text.SetValue(1.0f), std::bad_variant_access);
}

TEST(SynergyItem, ReadFromContentWithItsPrivateKeys)
{
    // The two literals join into one JSON text. Modes and types are stored as numbers, and the
    // value as text with its type beside it, so the "3" is read back as an int.
    auto row = Kelvo::JSON::Deserializer::Deserialize<SynergyItem>(std::string_view(
        R"({"mode":5,"skillID":"s1","effectID":"","rocketParameter":"bounces","changeMode":2,)"
        R"("value":{"type":2,"rowValue":"3"},"sortOrder":4,"valueIsPercent":true})"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Mode(), SynergyMode::SkillParameter);
    EXPECT_EQ(row->RocketParameter(), "bounces");
    EXPECT_EQ(row->ChangeMode(), SynergyChangeMode::Multiply);
    EXPECT_EQ(row->Value().AsInt(), 3);
    EXPECT_EQ(row->SortOrder(), 4);
    EXPECT_TRUE(row->ValueIsPercent());
}

TEST(SynergyItem, RuntimeValueOfEveryField)
{
    ScopedBattleServices battle;
    BattleCore::BattleMonster unit{"hero", 0, 0, 0, 0};
    BattleCore::BattleSkill skill;
    skill.id = "S";
    // Each field gets a different number, so a mode that reads the wrong one is caught.
    skill.castRange = 1;
    skill.radius = 2;
    skill.cooldown = 3;
    skill.rocketLifeSpan = 4;
    skill.rocketMoveSpeed = 5;
    skill.positionAlterationDistance = 6;
    skill.caster = &unit;
    unit.skillsById["S"] = &skill;
    auto definition = std::make_shared<Effect>();
    // Differs from effectValue below, so the test can tell the authored value from the battle's
    // current one.
    definition->value = 0.25f;
    BattleCore::BattleEffect effect;
    effect.definition = definition;
    effect.effectValue = 12.5f;
    effect.chanceToExecute = 0.5f;
    effect.chanceForGetHit = 0.75f;
    effect.duration = 8;
    skill.effectsByRowId["row"] = &effect;
    // Rocket parameters are answered by the battle services, not by the skill. The explicit
    // int32_t keeps the value an int, which the comparison below also checks.
    battle->rocketParams["bounces"] = int32_t(3);

    // Items carry the effect id row in all modes, and the skill modes still return the skill's
    // fields. Passing true for row asks for the value in the effect's definition instead of the
    // current one.
    const auto value = [&](SynergyMode mode, bool row = false, const char* param = "")
    {
        SynergyItem item = Row(mode, "S", SynergyChangeMode::Add, Float(0), 0, "row");
        item.SetRocketParameter(param);
        return item.GetRuntimeValue(unit, row);
    };
    using B = SynergyItem::BoxedValue;
    EXPECT_EQ(value(SynergyMode::SkillCastRange), B(1.0f));
    EXPECT_EQ(value(SynergyMode::SkillRadius), B(2.0f));
    EXPECT_EQ(value(SynergyMode::SkillCooldown), B(3.0f));
    EXPECT_EQ(value(SynergyMode::SkillDuration), B(4.0f));
    EXPECT_EQ(value(SynergyMode::SkillMoveSpeed), B(5.0f));
    EXPECT_EQ(value(SynergyMode::SkillPositionAlteration), B(6.0f));
    EXPECT_EQ(value(SynergyMode::SkillParameter, false, "bounces"), B(int32_t(3)));
    // The battle does not know this parameter, so there is no value, which differs from a value of
    // 0.
    EXPECT_EQ(value(SynergyMode::SkillParameter, false, "unknown"), std::nullopt);
    EXPECT_EQ(value(SynergyMode::EffectValue), B(12.5f));
    EXPECT_EQ(value(SynergyMode::EffectValue, true), B(0.25f));
    EXPECT_EQ(value(SynergyMode::EffectChanceToExecute), B(0.5f));
    EXPECT_EQ(value(SynergyMode::EffectChanceForGetHit), B(0.75f));
    EXPECT_EQ(value(SynergyMode::EffectDuration), B(8.0f));

    // Starts after the successful lookups, so the list checked at the end holds just the four
    // failures below.
    Engine::LogCapture log;
    EXPECT_EQ(value(SynergyMode::EffectSynergyValue), std::nullopt);
    EXPECT_EQ(
        Row(SynergyMode::SkillRadius, "T", SynergyChangeMode::Add, Float(0), 0).GetRuntimeValue(unit, false),
        std::nullopt);
    EXPECT_EQ(Row(SynergyMode::EffectValue, "S", SynergyChangeMode::Add, Float(0), 0, "other")
                  .GetRuntimeValue(unit, false),
              std::nullopt);
    EXPECT_EQ(Row(static_cast<SynergyMode>(20), "S", SynergyChangeMode::Add, Float(0), 0)
                  .GetRuntimeValue(unit, false),
              std::nullopt);
    // The full list is compared in order: an unsupported mode, a missing skill, a missing effect
    // on a known skill, and a number outside the modes. Each gives one message and no value.
    EXPECT_EQ(
        log.Texts(Engine::LogLevel::Error),
        (std::vector<std::string>{"SynergyItem.GetFinalValue(hero) mode[EffectSynergyValue] unimplemented!",
                                  "SynergyItem.GetFinalValue(hero) skill[T] NOT found!",
                                  "SynergyItem.GetFinalValue(hero) effect[other] for skill[S] NOT found!",
                                  "SynergyItem.GetFinalValue(hero) mode[20] unimplemented!"}));
}
