/*
 * Runs a control item's GenerateAndAttach against fake battle services and checks both the effect
 * it returns and what reached those services. Each test builds a fresh item with two synergies and
 * one curve for each, and the level passed in is the input of those curves. Level zero generates
 * without attaching, a positive level attaches an effect whose definition is a changed copy, and a
 * missing curve or effect is logged.
 */
#include <gtest/gtest.h>

#include "config/Configuration.h"
#include "config/fakes/FakeServices.h"
#include "platform/Log.h"

using namespace Data;
using Ravik::Testing::ScopedBattleServices;

namespace
{
Kelvo::RoundedCurve Line(float slope)
{
    Kelvo::RoundedCurve curve(Kelvo::RoundedCurveMode::Float);
    curve.approximation = 3;
    curve.curve = Engine::Curve::Linear(0, 0, 10, 10 * slope);
    return curve;
}

Configuration::Control::Item ControlItem()
{
    Configuration::Control::Item item;
    item.effect = std::make_shared<Effect>();
    item.effect->property = PropertyType::Synergy;
    Kelvo::JSON::JSONValue one(Kelvo::JSON::JSONValueType::Float);
    one.SetAsFloat(1);
    item.effect->synergies = {SynergyItem(SynergyMode::SkillRadius, "s", "", SynergyChangeMode::Add, one),
                              SynergyItem(SynergyMode::SkillCooldown, "s", "", SynergyChangeMode::Add, one)};
    // Curves pair with synergies by index, the first driving the radius and the second the
    // cooldown.
    item.curves = {Line(2), Line(-0.1f)};
    return item;
}
} // namespace

TEST(ControlItem, LevelZeroBuildsButAttachesNothing)
{
    ScopedBattleServices battle;
    BattleCore::BattleMonster player{"player", 0, 0, 0, 0};
    const auto item = ControlItem();
    EXPECT_NE(item.GenerateAndAttach(player, 0), nullptr);
    EXPECT_EQ(battle->calls, std::vector<std::string>{"BattleEffectGenerationForSkill(player)"});
    EXPECT_TRUE(battle->attached.empty());
}

TEST(ControlItem, AFractionalLevelSetsEachSynergyOfACopy)
{
    ScopedBattleServices battle;
    BattleCore::BattleMonster player{"player", 0, 0, 0, 0};
    const auto item = ControlItem();
    const auto effect = item.GenerateAndAttach(player, 2.5f);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(battle->attached.size(), 1u);
    EXPECT_EQ(battle->attached[0].castId, 0);
    EXPECT_EQ(battle->attached[0].target, &player);
    // A different object with the same ID: the values are written to a copy that still counts as
    // the authored effect.
    ASSERT_NE(effect->definition, item.effect);
    EXPECT_EQ(effect->definition->ID(), item.effect->ID());
    // The curve value replaces the authored 1 and is not added to it: 2 * 2.5 = 5, and -0.1 * 2.5
    // = -0.25.
    EXPECT_FLOAT_EQ(effect->definition->synergies[0].Value().AsFloat(), 5.0f);
    EXPECT_FLOAT_EQ(effect->definition->synergies[1].Value().AsFloat(), -0.25f);
    // The authored record keeps its values.
    EXPECT_EQ(item.effect->synergies[0].Value().AsFloat(), 1.0f);
    EXPECT_EQ(item.effect->synergies[1].Value().AsFloat(), 1.0f);
}

TEST(ControlItem, MissingCurvesAndEffectsAreReported)
{
    ScopedBattleServices battle;
    BattleCore::BattleMonster player{"player", 0, 0, 0, 0};
    auto item = ControlItem();
    // Leaves synergy 1 without a curve. It keeps its authored 1 and is logged, while synergy 0
    // still gets 2 * 1 = 2.
    item.curves.resize(1);
    Engine::LogCapture log;
    const auto effect = item.GenerateAndAttach(player, 1);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->definition->synergies[0].Value().AsFloat(), 2.0f);
    EXPECT_EQ(effect->definition->synergies[1].Value().AsFloat(), 1.0f);
    EXPECT_TRUE(log.Contains("Configuration.Control.Item.GenerateAndAttach() synergy[1] has no curve!"));
    item.effect = nullptr;
    EXPECT_EQ(item.GenerateAndAttach(player, 1), nullptr);
    EXPECT_TRUE(log.Contains("Configuration.Control.Item.GenerateAndAttach() has no effect!"));
}
