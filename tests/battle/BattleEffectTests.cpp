// Battle effects: the factory, injections, the value by power source, the
// runtime id and the descriptions.

#include <map>
#include <string>
#include <vector>

#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/support/BattleFixture.h"
#include "foundation/helpers/ColorHelper.h"
#include "foundation/json/Utils.h"
#include "foundation/services/TextLookup.h"
#include "platform/math/Color.h"

using BattleCore::BattleEffect;
using BattleCore::BattleMonster;
using Data::EffectFieldMode;
using Data::EffectFloatField;
using Data::EffectPowerSource;
using namespace BattleTest;
using PT = Data::PropertyType;

namespace
{

struct EffectTest : BattleFixture
{
    std::map<std::string, std::string> texts;
    void SetUp() override
    {
        BattleFixture::SetUp();
        Kelvo::TextLookup::SetHandler([this](std::string_view key) {
            auto it = texts.find(std::string(key));
            return it == texts.end() ? Kelvo::TextLookup::Placeholder(key) : it->second;
        });
    }
    void TearDown() override
    {
        Kelvo::TextLookup::SetHandler(nullptr);
        BattleFixture::TearDown();
    }
};

} // namespace

TEST_F(EffectTest, TheFactoryBuildsTheClassOfEachTypeAndRefusesOthers)
{
    const std::pair<EffectType, const char*> table[] = {
        {EffectType::Passive, "BattleEffectPassive"},
        {EffectType::PassiveConditional, "BattleEffectPassiveConditional"},
        {EffectType::PassiveOverTime, "BattleEffectPassiveOverTime"},
        {EffectType::PassiveTemporal, "BattleEffectPassiveTemporal"},
        {EffectType::Immediate, "BattleEffectActive"},
        {EffectType::ImmediateConditional, "BattleEffectActiveLinkedConditional"},
        {EffectType::ImmediateTemporal, "BattleEffectActiveLinkedTemporal"},
        {EffectType::ImmediateOverTime, "BattleEffectActiveLinkedOverTime"},
        {EffectType::Summon, "BattleEffectSummon"},
        {EffectType::Skill, "BattleEffectSkill"},
    };
    Data::BattleServices& services = Data::BattleServices::Instance();
    for (const auto& [type, name] : table)
    {
        auto effect = services.BattleEffectGenerationForSkill(nullptr, Row(type, PT::HP, 1), nullptr);
        ASSERT_TRUE(effect) << name;
        EXPECT_STREQ(effect->ClassName(), name);
    }
    EXPECT_EQ(Make(Row(static_cast<EffectType>(42), PT::HP, 1)), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Battle.Utils.BattleEffectGeneration[42]."));
}

TEST_F(EffectTest, InjectionsReplaceTheDefinitionValueWhileNotZero)
{
    auto effect = Make(Row(EffectType::Passive, PT::Power, 5));
    Data::BattleServices& services = Data::BattleServices::Instance();
    services.Inject(*effect, EffectFloatField::Value, EffectFieldMode::Multiply, 2);
    EXPECT_FLOAT_EQ(services.Value(*effect), 5);
    effect->Inject(EffectFloatField::Value, EffectFieldMode::SetSourceValue, 0);
    effect->Inject(EffectFloatField::Value, EffectFieldMode::Multiply, 2);
    EXPECT_FLOAT_EQ(effect->value(), 10);
    effect->Inject(EffectFloatField::Value, EffectFieldMode::Add, 1.5f);
    EXPECT_FLOAT_EQ(effect->value(), 11.5f);
    effect->Inject(EffectFloatField::Range, EffectFieldMode::Set, 3);
    EXPECT_FLOAT_EQ(effect->range(), 3);
    effect->ResetInjections();
    EXPECT_FLOAT_EQ(effect->value(), 5);
    EXPECT_FLOAT_EQ(effect->range(), 0);

    effect->Inject(static_cast<EffectFloatField>(9), EffectFieldMode::Set, 4);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Inject(9, Set, 4) field unimplemented!"));
    effect->Inject(EffectFloatField::Value, static_cast<EffectFieldMode>(7), 4);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ApplyMode(7, 0, 4) unimplemented!"));
    EXPECT_FLOAT_EQ(effect->value(), 5);
}

TEST_F(EffectTest, TheValueScalesWithItsPowerSource)
{
    BattleMonster& caster = Headless(Definition({{PT::Power, 20}, {PT::HP, 300}}));
    BattleMonster& target = Headless(Definition({{PT::Power, 8}, {PT::HP, 50}}));
    BattleCore::HitInfo* hit = BattleCore::HitInfo::Create(nullptr, &target, 40);
    hit->valueFinal = 30;
    struct Case
    {
        EffectPowerSource source;
        bool withUnits;
        float expected;
    };
    const Case cases[] = {
        {EffectPowerSource::None, false, 0.5f},
        {EffectPowerSource::CasterPower, true, 10},
        {EffectPowerSource::CasterPowerTower, true, 10},
        {EffectPowerSource::CasterHPMax, true, 150},
        {EffectPowerSource::TargetPower, true, 4},
        {EffectPowerSource::TargetHPMax, true, 25},
        {EffectPowerSource::DamageReceived, true, 15},
        {EffectPowerSource::DamageInflicted, true, 15},
        // A source whose unit or hit record is missing has nothing to scale.
        {EffectPowerSource::CasterPower, false, 0},
        {EffectPowerSource::TargetHPMax, false, 0},
        {EffectPowerSource::DamageReceived, false, 0},
    };
    for (const Case& c : cases)
    {
        auto row = Row(EffectType::Immediate, PT::HP, 0.5f);
        row->source = c.source;
        auto effect = Make(row, &caster);
        const float v = c.withUnits ? effect->EffectValue(&caster, &target, hit) : effect->EffectValue(nullptr, nullptr, nullptr);
        EXPECT_FLOAT_EQ(v, c.expected) << Data::ToText(c.source) << " " << c.withUnits;
    }
    hit->Dispose();

    auto row = Row(EffectType::Immediate, PT::HP, 1);
    row->source = static_cast<EffectPowerSource>(77);
    EXPECT_EQ(Make(row)->EffectValue(&caster, &target, nullptr), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Effect.EffectValue source[77] is NOT implemented!"));
}

TEST_F(EffectTest, OverTimeDamageScalesWithTheDamageOverTimeStatOfItsSide)
{
    BattleMonster& caster = Headless(Definition({{PT::DamageOverTime_, 1.5f}}));
    Buff(caster, PT::DamageOverTime_, -0.2f);
    BattleMonster& target = Headless(Definition({{PT::HP, 100}}));
    for (EffectType type : {EffectType::ImmediateOverTime, EffectType::PassiveOverTime})
    {
        EXPECT_FLOAT_EQ(Make(Row(type, PT::HP, -10), &caster)->EffectValue(&caster, &target, nullptr), -12.0f);
        EXPECT_FLOAT_EQ(Make(Row(type, PT::HP, 10), &caster)->EffectValue(&caster, &target, nullptr), 10.0f);
    }
    EXPECT_FLOAT_EQ(Make(Row(EffectType::Immediate, PT::HP, -10))->EffectValue(&caster, &target, nullptr), -10.0f);
    // Against a target-side source the target's stat counts: here it has none.
    auto row = Row(EffectType::ImmediateOverTime, PT::HP, -0.1f);
    row->source = EffectPowerSource::TargetHPMax;
    EXPECT_FLOAT_EQ(Make(row, &caster)->EffectValue(&caster, &target, nullptr), 0.0f);
}

TEST_F(EffectTest, EffectsOfOneDefinitionObjectShareTheirIdAndCopiesNeverDo)
{
    auto row = Row(EffectType::Passive, PT::HP, 1);
    auto a = Make(row);
    auto b = Make(row);
    auto copy = Make(Kelvo::JSON::Utils::Clone(row));
    EXPECT_EQ(a->ID(), b->ID());
    EXPECT_NE(a->ID(), copy->ID());
    EXPECT_EQ(a->ID().rfind(row->ID() + "_", 0), 0u);
    EXPECT_EQ(copy->IDRow(), row->ID());
    // A definition freed and another made in its place gets another id.
    const std::string before = a->ID();
    a.reset();
    b.reset();
    row.reset();
    auto again = std::make_shared<Data::Effect>();
    EXPECT_NE(Make(again)->ID(), before);
}

TEST_F(EffectTest, AConditionEffectOfTheParentSkillBecomesTheChild)
{
    BattleMonster& caster = Headless(Definition({{PT::HP, 10}}));
    auto skillDefinition = std::make_shared<Data::Skill>();
    BattleCore::BattleSkill skill(skillDefinition, &caster);
    auto childRow = Row(EffectType::Immediate, PT::HP, -5);
    skill.conditionEffects.push_back(Make(Row(EffectType::Immediate, PT::HP, -1), &caster, &skill));
    skill.conditionEffects.push_back(Make(childRow, &caster, &skill));
    auto parentRow = Row(EffectType::ImmediateConditional, PT::HP, 0);
    parentRow->conditionEffectID = childRow->ID();
    auto parent = Make(parentRow, &caster, &skill);
    ASSERT_EQ(parent->ConditionalEffect(), skill.conditionEffects[1]);
    EXPECT_EQ(parent->ConditionalEffect()->ConditionalParent(), parent.get());
    EXPECT_TRUE(parent->ConditionalEffect()->IsConditional());
    // Without a parent skill nothing is linked.
    EXPECT_EQ(Make(parentRow, &caster)->ConditionalEffect(), nullptr);
}

TEST_F(EffectTest, ADescriptionMarksTheNextLevelsDifference)
{
    texts["desc_hp"] = "Adds {0} HP";
    texts["desc_two"] = "{0} and {1}";
    auto row = Row(EffectType::Passive, PT::HP, 8);
    row->desc = "desc_hp";
    row->descParams = {"value"};
    auto current = Make(row);
    auto better = Make(row);
    better->Inject(EffectFloatField::Value, EffectFieldMode::Set, 10);
    auto worse = Make(row);
    worse->Inject(EffectFloatField::Value, EffectFieldMode::Set, 5);
    const std::string green = Kelvo::ColorHelper::ToHex(Engine::Color(0, 1, 0, 1));
    const std::string red = Kelvo::ColorHelper::ToHex(Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(current->Description(better.get()), "Adds 8<color=" + green + ">(+2)</color> HP");
    EXPECT_EQ(current->Description(worse.get()), "Adds 8<color=" + red + ">(-3)</color> HP");
    EXPECT_EQ(current->Description(current.get()), "Adds 8 HP");
    EXPECT_EQ(Data::BattleServices::Instance().Description(*current, nullptr), "Adds 8 HP");

    // A text that is not a number shows the future text in the positive colour.
    auto noSummon = Row(EffectType::Passive, PT::HP, 8);
    noSummon->desc = "desc_hp";
    noSummon->descParams = {"summonID"};
    auto withSummon = Kelvo::JSON::Utils::Clone(noSummon);
    withSummon->summonID = "no-such-monster";
    EXPECT_EQ(Make(noSummon)->Description(Make(withSummon).get()), "Adds <empty><color=" + green + ">(<>)</color> HP");
    // Parameters the future effect lacks stay unmarked.
    auto fewer = Kelvo::JSON::Utils::Clone(row);
    fewer->descParams.clear();
    EXPECT_EQ(current->Description(Make(fewer).get()), "Adds 8 HP");

    row->desc = "desc_two";
    EXPECT_EQ(current->Description(nullptr), BattleEffect::BadFormatText);
}

TEST_F(EffectTest, FieldValuesAndTheFirstDisplayableParameter)
{
    texts["prop_hp"] = "Health";
    auto row = Row(EffectType::ImmediateTemporal, PT::CriticalHitChance_, 0.15f);
    row->chanceToExecute = 0.255f;
    row->chanceForGetHit = 0.5f;
    row->duration = 2.5f;
    row->stackCount = 3;
    row->descParams = {"value", "chanceToExecute"};
    auto effect = Make(row);
    const std::pair<const char*, std::string> table[] = {
        {"value", "15"},
        {"chanceToExecute", "25.5"},
        {"chanceForGetHit", "50"},
        {"duration", "2.5"},
        {"stackCount", "3"},
        {"summonID", "<empty>"},
        {"__skills_or_effects__", "<empty>\n"},
        {"whatever", "<>"},
    };
    for (const auto& [name, text] : table)
        EXPECT_EQ(effect->GetFieldValue(name), text) << name;
    EXPECT_FLOAT_EQ(effect->GetFirstDisplayableParam(), 15.0f);

    row->descParams = {"duration"};
    EXPECT_EQ(effect->GetFirstDisplayableParam(), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleEffect.GetFirstDisplayableParam() unimplemented[duration]!"));
    row->descParams.clear();
    EXPECT_EQ(effect->GetFirstDisplayableParam(), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, BattleEffect::NoParamsText));
}
