/*
 * Pins down the rules that effects and property lists follow: number ranges, type predicates,
 * defaults, identity, rounding, and which skill may trigger a conditional effect. Most tests are
 * tables of inputs and expected results that go through static helpers, often with numbers cast to
 * an enum to show what happens outside its values. The skill source tests share a fixture with one
 * caster and three skills. The text lookup handler is global state: the test that sets it clears
 * it again, and later name checks rely on that.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "config/battle/Effect.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/PropertyList.h"
#include "config/battle/PropertyTypeHelper.h"
#include "config/battle/Skill.h"
#include "config/fakes/FakeServices.h"
#include "foundation/json/Serializer.h"
#include "foundation/json/Utils.h"
#include "foundation/services/TextLookup.h"

using namespace Data;
using Ravik::Testing::ScopedBattleServices;

// Pairs such as 49 and 50, or 119 and 120, sit on either side of a border and show that both ends
// belong to their range. Numbers below 0 and from 300 up have no category.
TEST(PropertyTypeHelper, CategoryFollowsTheNumberRangesInclusive)
{
    const std::pair<int32_t, PropertyCategory> cases[] = {
        {-1, PropertyCategory::Unknown},        {0, PropertyCategory::FixedValues},
        {49, PropertyCategory::FixedValues},    {50, PropertyCategory::PercentValues},
        {119, PropertyCategory::PercentValues}, {120, PropertyCategory::Immunities},
        {149, PropertyCategory::Immunities},    {150, PropertyCategory::Special},
        {200, PropertyCategory::Equipment},     {249, PropertyCategory::Equipment},
        {250, PropertyCategory::UltraSpecial},  {299, PropertyCategory::UltraSpecial},
        {300, PropertyCategory::Unknown},
    };
    for (const auto& [number, category] : cases)
        EXPECT_EQ(PropertyTypeHelper::Category(static_cast<PropertyType>(number)), category) << number;
    // The count and both ends are fixed here, so adding a property type means updating this test.
    EXPECT_EQ(PropertyTypeHelper::values().size(), 49u);
    EXPECT_EQ(PropertyTypeHelper::values().front(), PropertyType::None);
    EXPECT_EQ(PropertyTypeHelper::values().back(), PropertyType::Socket);
}

TEST(PropertyTypeHelper, NamesAndIconsOfTheTellingRows)
{
    // The prefix shows which names went through the handler. "Unimplemented!" comes back without
    // it, so that text is not looked up as a key.
    Kelvo::TextLookup::SetHandler([](std::string_view key) { return "T:" + std::string(key); });
    EXPECT_EQ(PropertyTypeHelper::Localized(PropertyType::HP_), "T:eff_pt_hp");
    EXPECT_EQ(PropertyTypeHelper::Localized(PropertyType::Stun), "T:eff_pt_stun");
    EXPECT_EQ(PropertyTypeHelper::Localized(PropertyType::Evade_), "Unimplemented!");
    EXPECT_EQ(PropertyTypeHelper::Localized(PropertyType::None), "Unimplemented!");
    // Without a handler the lookup returns the key in angle brackets. Clearing it here also keeps
    // this handler from leaking into later tests, which expect the bracketed form.
    Kelvo::TextLookup::SetHandler(nullptr);
    EXPECT_EQ(PropertyTypeHelper::Localized(PropertyType::Power), "<eff_pt_pwr>");
    EXPECT_EQ(PropertyTypeHelper::IconName(PropertyType::Power_), "sword");
    EXPECT_EQ(PropertyTypeHelper::IconName(PropertyType::HP), "Heart-icon");
    EXPECT_EQ(PropertyTypeHelper::IconName(PropertyType::CriticalHitChance_), "");
}

TEST(PropertyValueTypeHelper, ZeroIsNeitherPositiveNorNegative)
{
    EXPECT_TRUE(PropertyValueTypeHelper::IsOfType(PropertyValueType::All, 0));
    EXPECT_FALSE(PropertyValueTypeHelper::IsOfType(PropertyValueType::Positive, 0));
    EXPECT_FALSE(PropertyValueTypeHelper::IsOfType(PropertyValueType::Negative, 0));
    EXPECT_TRUE(PropertyValueTypeHelper::IsOfType(PropertyValueType::Positive, 0.5f));
    EXPECT_TRUE(PropertyValueTypeHelper::IsOfType(PropertyValueType::Negative, -0.5f));
    // An unknown type refuses even a value that Positive and All would accept.
    EXPECT_FALSE(PropertyValueTypeHelper::IsOfType(static_cast<PropertyValueType>(7), 1));
}

TEST(EffectTypeHelper, PredicatesFollowTheTypeTable)
{
    // Columns: attachable, statable, none-statable, timed, over time, temporal,
    // stackable, conditional, talent or item, synergy.
    const char* rows[] = {
        "1100000011", // Passive
        "1011001110", // PassiveConditional
        "1011101000", // PassiveOverTime
        "1101011001", // PassiveTemporal
        "0000000000", // Immediate
        "1011000100", // ImmediateConditional
        "1101011001", // ImmediateTemporal
        "1011101000", // ImmediateOverTime
        "0000000000", // Summon
        "0000000000", // Skill
        "0000000000", // 10: no type
        "0000000000", // -1: no type
    };
    // Paired with rows by index, so both lists need the same length and order. The last two are
    // numbers without a type, for which every predicate has to be false.
    const int32_t numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1};
    for (size_t i = 0; i < std::size(numbers); ++i)
    {
        const auto t = static_cast<EffectType>(numbers[i]);
        // Builds the ten flags in the column order given above. PassiveTemporal, for example,
        // reads 1101011001: attachable, statable, timed, temporal, stackable and synergy.
        // Comparing whole strings shows the full row when one flag differs.
        const std::string got = {
            EffectTypeHelper::IsAttachable(t) ? '1' : '0',   EffectTypeHelper::IsStatable(t) ? '1' : '0',
            EffectTypeHelper::IsNoneStatable(t) ? '1' : '0', EffectTypeHelper::IsTimed(t) ? '1' : '0',
            EffectTypeHelper::IsOverTime(t) ? '1' : '0',     EffectTypeHelper::IsTemporal(t) ? '1' : '0',
            EffectTypeHelper::IsStackable(t) ? '1' : '0',    EffectTypeHelper::IsConditional(t) ? '1' : '0',
            EffectTypeHelper::IsTalentOrItem(t) ? '1' : '0', EffectTypeHelper::IsSynergy(t) ? '1' : '0',
        };
        EXPECT_EQ(got, rows[i]) << numbers[i];
    }
}

TEST(Effect, AFreshRowHasItsDefaults)
{
    const Effect a;
    const Effect b;
    // The whole ID has to match: lower-case hex digits in groups of 8, 4, 4, 4 and 12. Two fresh
    // rows must also differ, so the ID is made for each object.
    EXPECT_TRUE(
        std::regex_match(a.ID(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_NE(a.ID(), b.ID());
    EXPECT_TRUE(a.used);
    EXPECT_EQ(a.type, EffectType::Passive);
    EXPECT_EQ(a.property, PropertyType::HP);
    EXPECT_EQ(a.target, SkillTarget::All);
    EXPECT_EQ(a.stackCount, 1);
    EXPECT_EQ(a.chanceToExecute, 1.0f);
    EXPECT_EQ(a.chanceForGetHit, 0.0f);
    EXPECT_EQ(a.rocketPosition, EffectProjectilePosition::Custom);
    EXPECT_EQ(a.conditionSource, EffectConditionSource::ThisSkill);
    EXPECT_FALSE(a.conditionEffectID.has_value());
    EXPECT_EQ(a.summonCount, 1);
    EXPECT_EQ(a.summonsMax, 1);
    EXPECT_EQ(a.summonTeam, TeamMember::Monsters);
    EXPECT_TRUE(a.summonDieOnParentDeath);
    EXPECT_TRUE(a.summonUseParentTeam);
    EXPECT_EQ(a.cds_slot, EffectSkillSlot::MainSkill);
    // The order of the names is compared as well as the names themselves.
    EXPECT_EQ(Effect::descFields(),
              (std::vector<std::string>{"type", "property", "target", "duration", "value", "source",
                                        "stackType", "stackCount", "chanceToExecute", "chanceForGetHit",
                                        "condition", "summonID", "__skills_or_effects__"}));
}

// A new Effect gets an ID of its own, so the clone has to carry the authored one over. The fields
// set here differ from a fresh row's, so a field lost in cloning shows up.
TEST(Effect, ACloneKeepsTheIdAndEveryRowAndIsIndependent)
{
    auto authored = std::make_shared<Effect>();
    authored->property = PropertyType::Synergy;
    authored->conditionEffectID = "child";
    authored->descParams = {"value", "duration"};
    Kelvo::JSON::JSONValue v(Kelvo::JSON::JSONValueType::Float);
    v.SetAsFloat(1.5f);
    authored->synergies.emplace_back(SynergyMode::SkillRadius, "s", "", SynergyChangeMode::Multiply, v, 2);
    auto copy = Kelvo::JSON::Utils::Clone(authored);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID(), authored->ID());
    EXPECT_EQ(copy->conditionEffectID, "child");
    EXPECT_EQ(copy->descParams, authored->descParams);
    ASSERT_EQ(copy->synergies.size(), 1u);
    EXPECT_EQ(copy->synergies[0].Mode(), SynergyMode::SkillRadius);
    EXPECT_EQ(copy->synergies[0].SortOrder(), 2);
    EXPECT_EQ(copy->synergies[0].ChangeMode(), SynergyChangeMode::Multiply);
    EXPECT_EQ(copy->synergies[0].Value().AsFloat(), 1.5f);
    // Changing the clone's synergy must leave the authored row at 1.5, which proves that the
    // synergy values aren't shared.
    copy->synergies[0].SetValue(3.0f);
    EXPECT_EQ(authored->synergies[0].Value().AsFloat(), 1.5f);
}

TEST(Effect, EveryRowObjectHasItsOwnSerialThatIsNeverStored)
{
    Effect row;
    Effect copied(row);
    Effect assigned;
    // Taken before the assignment. As it goes into the set below along with the later serial, five
    // distinct entries mean that assigning gives a new serial, neither the old one nor the
    // source's.
    const uint64_t before = assigned.Serial();
    assigned = row;
    // The row is copied into a temporary before it is cloned. That temporary's own serial isn't
    // part of the set.
    auto clone = Kelvo::JSON::Utils::Clone(std::make_shared<Effect>(row));
    const std::set<uint64_t> serials{row.Serial(), copied.Serial(), assigned.Serial(), clone->Serial(), before};
    EXPECT_EQ(serials.size(), 5u);
    // Copying renews the serial but keeps the ID, so the ID names the record and the serial names
    // the object.
    EXPECT_EQ(copied.ID(), row.ID());
    // A move keeps the identity of the moved row.
    const uint64_t moving = copied.Serial();
    // The serial was saved first because the moved-from row shouldn't be relied on afterwards.
    Effect moved(std::move(copied));
    EXPECT_EQ(moved.Serial(), moving);
    // Looks for the word anywhere in the JSON text, so it covers field names and values alike.
    const std::string text = Kelvo::JSON::Serializer::Serialize(row)->ToString();
    EXPECT_EQ(text.find("serial"), std::string::npos);
}

TEST(Effect, DescriptionRoundingAndPercent)
{
    struct Case
    {
        EffectPowerSource source;
        PropertyType property;
        float value;
        float expected;
    };
    // With a power source the sign is dropped: -0.1256 reads 0.126. Without one it stays. Power_
    // keeps three decimals, Power none and number 210 two. Halves go to the even digit, so 2.5
    // gives 2 and 0.125 gives 0.12.
    const Case cases[] = {
        {EffectPowerSource::TargetPower, PropertyType::Power_, -0.1256f, 0.126f},
        {EffectPowerSource::None, PropertyType::Power_, -0.1256f, -0.126f},
        {EffectPowerSource::None, PropertyType::Power, -2.6f, -3.0f},
        {EffectPowerSource::None, PropertyType::Power, 2.5f, 2.0f},
        {EffectPowerSource::CasterPowerSkill, PropertyType::HP, -1.23456f, 1.235f},
        {EffectPowerSource::None, static_cast<PropertyType>(210), 0.125f, 0.12f},
    };
    for (const Case& c : cases)
    {
        Effect e;
        e.source = c.source;
        e.property = c.property;
        EXPECT_FLOAT_EQ(e.ValueRoundedDesc(c.value), c.expected) << ToText(c.source) << " " << c.value;
    }
    // One effect is changed step by step, so each check depends on the source and property set
    // before it. HP is a percentage only while it has a power source. With the source cleared the
    // property decides: Evade_ and number 200 are percentages, HP and Stun are not.
    Effect e;
    e.source = EffectPowerSource::CasterPower;
    e.property = PropertyType::HP;
    EXPECT_TRUE(e.ValueIsPercent());
    e.source = EffectPowerSource::None;
    EXPECT_FALSE(e.ValueIsPercent());
    e.property = PropertyType::Evade_;
    EXPECT_TRUE(e.ValueIsPercent());
    e.property = static_cast<PropertyType>(200);
    EXPECT_TRUE(e.ValueIsPercent());
    e.property = PropertyType::Stun;
    EXPECT_FALSE(e.ValueIsPercent());
}

TEST(EffectConditionHelper, SourcesTargetsAndNames)
{
    // HasSource and HasSourceIn cover different conditions: OnKill has a casting skill to filter
    // by, OnGetHit an incoming one.
    EXPECT_TRUE(EffectConditionHelper::HasSource(EffectCondition::OnKill));
    EXPECT_FALSE(EffectConditionHelper::HasSource(EffectCondition::OnGetHit));
    EXPECT_TRUE(EffectConditionHelper::HasSourceIn(EffectCondition::OnGetHit));
    EXPECT_FALSE(EffectConditionHelper::HasSourceIn(EffectCondition::OnHit));
    EXPECT_TRUE(EffectConditionHelper::HasTargetChoice(EffectCondition::OnGetHit));
    EXPECT_FALSE(EffectConditionHelper::HasTargetChoice(EffectCondition::OnDeath));
    // Damage sources fit only where that damage is known: received damage goes with OnGetHit and
    // not OnHit, inflicted damage with OnHit and not OnKill. TargetHPMax is accepted for OnKill.
    EXPECT_TRUE(EffectConditionHelper::GoodChildPowerSource(EffectCondition::OnGetHit,
                                                            EffectPowerSource::DamageReceived));
    EXPECT_FALSE(EffectConditionHelper::GoodChildPowerSource(EffectCondition::OnHit,
                                                             EffectPowerSource::DamageReceived));
    EXPECT_TRUE(EffectConditionHelper::GoodChildPowerSource(EffectCondition::OnHit,
                                                            EffectPowerSource::DamageInflicted));
    EXPECT_FALSE(EffectConditionHelper::GoodChildPowerSource(EffectCondition::OnKill,
                                                             EffectPowerSource::DamageInflicted));
    EXPECT_TRUE(
        EffectConditionHelper::GoodChildPowerSource(EffectCondition::OnKill, EffectPowerSource::TargetHPMax));
    // The brackets mean that no text handler is set, so this fails if an earlier test leaves one
    // behind.
    EXPECT_EQ(EffectConditionHelper::Localized(EffectCondition::OnLevelUp), "<eff_cond_on_levelup>");
    EXPECT_EQ(EffectConditionHelper::Localized(EffectCondition::None), "Unimplemented!");
    EXPECT_EQ(EffectConditionHelper::Localized(static_cast<EffectCondition>(8)), "Unimplemented!");
    EXPECT_EQ(EffectPowerSourceHelper::Localized(EffectPowerSource::CasterHPMax), "<eff_src_max_hp>");
    EXPECT_EQ(EffectPowerSourceHelper::Localized(EffectPowerSource::CasterPower), "<eff_src_pwr>");
    EXPECT_EQ(EffectPowerSourceHelper::Localized(EffectPowerSource::TargetPower), "Unimplemented!");
    EXPECT_EQ(EffectFloatFieldHelper::Values(),
              (std::vector<EffectFloatField>{EffectFloatField::Value, EffectFloatField::Duration,
                                             EffectFloatField::Range, EffectFloatField::ChanceToExecute,
                                             EffectFloatField::ChanceToGetHit}));
}

TEST(EffectSkillSlotHelper, SlotsAndValidity)
{
    using E = EffectSkillSlot;
    using S = SkillSlot;
    EXPECT_EQ(EffectSkillSlotHelper::Slot(E::SlotSpecialSkill), S::Special);
    EXPECT_EQ(EffectSkillSlotHelper::Slot(E::Slot3Skill), S::Slot3);
    // AllSkills stands for no single slot, so it maps to None.
    EXPECT_EQ(EffectSkillSlotHelper::Slot(E::AllSkills), S::None);
    // AllSkills accepts even a skill in no slot, while AllButMainSkill turns down Main alone among
    // the slots tried. SpecificSkill and the unknown number 40 are refused for Main.
    const std::tuple<E, S, bool> cases[] = {
        {E::MainSkill, S::Main, true},        {E::MainSkill, S::Slot1, false},
        {E::Slot2Skill, S::Slot2, true},      {E::SlotSpecialSkill, S::Special, true},
        {E::AllSkills, S::None, true},        {E::AllButMainSkill, S::Special, true},
        {E::AllButMainSkill, S::Main, false}, {E::SpecificSkill, S::Main, false},
        {static_cast<E>(40), S::Main, false},
    };
    for (const auto& [ess, slot, valid] : cases)
        EXPECT_EQ(EffectSkillSlotHelper::IsValid(ess, slot), valid) << ToText(ess) << " " << ToText(slot);
}

namespace
{
// A caster with a main skill, a slot-2 skill and a skill in no slot.
struct SlotFixture
{
    // Declared first, so the fake services exist before the battle objects below are built and go
    // away after them.
    ScopedBattleServices battle;
    BattleCore::BattleMonster caster{"caster", 0, 0, 0, 0};
    BattleCore::BattleSkill main, second, loose;
    BattleCore::BattleEffect conditional;

    // The battle skills and the records in the caster's slots are tied together only by equal id
    // strings. "loose" is left out of the slot list, which makes it the skill in no slot.
    SlotFixture()
    {
        auto skill = [](const char* id)
        {
            auto s = std::make_shared<Skill>();
            s->id = id;
            return s;
        };
        main.id = "main";
        second.id = "second";
        loose.id = "loose";
        // These pointers lead to a member of this fixture, so a copied fixture would still point
        // at the original's caster.
        for (BattleCore::BattleSkill* s : {&main, &second, &loose})
            s->caster = &caster;
        caster.slots.list = {SkillSlots::Slot(SkillSlot::Main, skill("main")),
                             SkillSlots::Slot(SkillSlot::Slot2, skill("second"))};
        conditional.caster = &caster;
        // The conditional effect belongs to the second skill, which is therefore the one that
        // ThisSkill means in the tests.
        conditional.skill = &second;
    }
};
} // namespace

TEST(EffectConditionSourceHelper, RightSourceBySlotOfTheCastSkill)
{
    SlotFixture f;
    using C = EffectConditionSource;
    // OnHit uses a source, so the choice of source decides the result in every case below.
    f.conditional.condition = EffectCondition::OnHit;
    // ThisSkill compares with the conditional's own skill, and the slot sources look up where the
    // caster holds the cast skill. "second" sits in slot 2, so Slot2Skill accepts it and
    // Slot1Skill doesn't. "loose" passes only AnySkill, and the unknown number 9 accepts nothing.
    const std::tuple<C, BattleCore::BattleSkill*, bool> cases[] = {
        {C::ThisSkill, &f.second, true},     {C::ThisSkill, &f.main, false},
        {C::AnySkill, &f.loose, true},       {C::MainSkill, &f.main, true},
        {C::MainSkill, &f.second, false},    {C::Slot2Skill, &f.second, true},
        {C::Slot1Skill, &f.second, false},   {C::SlotSpecialSkill, &f.loose, false},
        {static_cast<C>(9), &f.main, false},
    };
    for (const auto& [source, cast, right] : cases)
        EXPECT_EQ(EffectConditionSourceHelper::RightSource(source, f.conditional, cast), right)
            << ToText(source) << " " << cast->id;
    // Without a skill: ThisSkill only for a conditional without one either.
    EXPECT_FALSE(EffectConditionSourceHelper::RightSource(C::ThisSkill, f.conditional, nullptr));
    // Now both sides lack a skill, which ThisSkill treats as a match. MainSkill still needs a real
    // skill in the main slot.
    f.conditional.skill = nullptr;
    EXPECT_TRUE(EffectConditionSourceHelper::RightSource(C::ThisSkill, f.conditional, nullptr));
    EXPECT_FALSE(EffectConditionSourceHelper::RightSource(C::MainSkill, f.conditional, nullptr));
    // Conditions that use no source accept every skill.
    f.conditional.condition = EffectCondition::OnDeath;
    // The same source refuses "second" under OnHit, so it is the condition that lets the slotless
    // skill through here.
    EXPECT_TRUE(EffectConditionSourceHelper::RightSource(C::MainSkill, f.conditional, &f.loose));
}

TEST(EffectConditionSourceInHelper, RightSourceBySlotOfTheIncomingSkill)
{
    SlotFixture f;
    using C = EffectConditionSourceIn;
    // OnGetHit is a condition with an incoming source, so the slot of the incoming skill matters
    // until the condition changes below.
    f.conditional.condition = EffectCondition::OnGetHit;
    EXPECT_TRUE(EffectConditionSourceInHelper::RightSource(C::AnySkill, f.conditional, &f.loose));
    EXPECT_TRUE(EffectConditionSourceInHelper::RightSource(C::MainSkill, f.conditional, &f.main));
    EXPECT_FALSE(EffectConditionSourceInHelper::RightSource(C::MainSkill, f.conditional, &f.second));
    EXPECT_TRUE(EffectConditionSourceInHelper::RightSource(C::AnyButMainSkill, f.conditional, &f.second));
    EXPECT_FALSE(EffectConditionSourceInHelper::RightSource(C::AnyButMainSkill, f.conditional, &f.main));
    // A skill in no slot does not count as "any but main".
    EXPECT_FALSE(EffectConditionSourceInHelper::RightSource(C::AnyButMainSkill, f.conditional, &f.loose));
    f.conditional.condition = EffectCondition::OnHit;
    // OnHit has no incoming source, so the filter is skipped and even the slotless skill passes as
    // MainSkill.
    EXPECT_TRUE(EffectConditionSourceInHelper::RightSource(C::MainSkill, f.conditional, &f.loose));
}

TEST(PropertyList, ReadingAMissingStatLeavesTheListAsItIs)
{
    PropertyList stats;
    // A missing stat reads as a property of the asked type with value 0, and the checks that
    // follow show that nothing was added to the list.
    const Property evade = stats[PropertyType::Evade_];
    EXPECT_EQ(evade.type, PropertyType::Evade_);
    EXPECT_EQ(evade.value, 0.0f);
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_FALSE(stats.Contains(PropertyType::Evade_));

    // HP is in the list twice on purpose, to show that lookups by type stop at the first match.
    stats.list = {{PropertyType::HP, 100}, {PropertyType::Power, 5}, {PropertyType::HP, 7}};
    EXPECT_EQ(stats[PropertyType::HP].value, 100.0f);
    // Only the first HP changes, 100 * 1.5 = 150, and the second stays 7. Amplifying the absent
    // Mana does nothing, so the count is still 3.
    stats.AmplifyProperty(PropertyType::HP, 1.5f);
    stats.AmplifyProperty(PropertyType::Mana, 2);
    EXPECT_EQ(stats[0]->value, 150.0f);
    EXPECT_EQ(stats[2]->value, 7.0f);
    // An index past the end gives null, while an unknown type gives a zero property.
    EXPECT_EQ(stats[3], nullptr);
    EXPECT_EQ(stats.Count(), 3);

    // Unlike reading, GetOrAdd appends a missing stat and returns a reference into the list, so
    // the assignment is stored. For Power, already present, it returns the existing entry and the
    // count stays 4.
    stats.GetOrAdd(PropertyType::Mana).value = 20;
    EXPECT_EQ(stats.Count(), 4);
    EXPECT_EQ(stats[PropertyType::Mana].value, 20.0f);
    stats.GetOrAdd(PropertyType::Power).value = 6;
    EXPECT_EQ(stats.Count(), 4);
    stats.Clear();
    EXPECT_EQ(stats.Count(), 0);
}
