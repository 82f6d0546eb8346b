/*
 * Checks how a Talent turns its curves per level into values, texts and battle effects. Talents
 * with effect rows work through the battle services, so those tests install a ScopedBattleServices
 * first; its fake builds the effects, records the calls and holds the last injected value for the
 * assertions to read. The other kinds take their numbers from valuesPerLevel and run without a
 * fake. A LogCapture must exist before the call whose error it is to catch.
 */
#include <gtest/gtest.h>

#include "config/battle/Talent.h"
#include "config/fakes/FakeServices.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

using namespace Data;
using Ravik::Testing::ScopedBattleServices;

namespace
{
Kelvo::RoundedCurve Line(float x0, float y0, float x1, float y1, Kelvo::RoundedCurveMode mode)
{
    Kelvo::RoundedCurve curve(mode);
    curve.approximation = 3;
    curve.curve = Engine::Curve::Linear(x0, y0, x1, y1);
    return curve;
}

// An effect talent of five levels: row 0 gains 10 per level in its value.
Talent EffectTalent()
{
    Talent t;
    t.id = "talent";
    t.levelCount = 5;
    t.effects.resize(2);
    t.effects[1].used = false;
    // The line runs from (0, 0) to (5, 50), so level 2 gives 20, level 3 gives 30 and level 5
    // gives 50.
    t.effectValues = {{0, EffectFloatField::Value, Line(0, 0, 5, 50, Kelvo::RoundedCurveMode::Float)}};
    return t;
}
} // namespace

// Levels 0 to 5 are accepted; a level outside them is logged as an error and leaves the effects as
// they were.
TEST(Talent, RefreshBattleEffectsWithinItsLevels)
{
    ScopedBattleServices battle;
    const Talent t = EffectTalent();
    // Rows are built whether used or not.
    ASSERT_EQ(t.battleEffects().size(), 2u);
    t.RefreshBattleEffects(5);
    EXPECT_EQ(t.battleEffects()[0]->value, 50.0f);
    Engine::LogCapture log;
    t.RefreshBattleEffects(6);
    t.RefreshBattleEffects(-1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"RefreshBattleEffects(6) out of bounds[0, 5]",
                                        "RefreshBattleEffects(-1) out of bounds[0, 5]"}));
    EXPECT_EQ(t.battleEffects()[0]->value, 50.0f);
    // The last call is still the injection made for level 5, so the two rejected levels injected
    // nothing.
    EXPECT_EQ(battle->calls.back(), "Inject(0, 2, 50)");
}

TEST(Talent, ValueDiffLeavesTheEffectsAtTheCurrentLevel)
{
    ScopedBattleServices battle;
    const Talent t = EffectTalent();
    EXPECT_EQ(t.GetValueDiff(2, 4), 20.0f);
    // The difference is 40 - 20 = 20. Row 0 must end at the value of level 2, not at the 40 that
    // was needed for the comparison.
    EXPECT_EQ(t.battleEffects()[0]->value, 20.0f);
}

TEST(Talent, ConditionalRowsAreLinkedToTheirChild)
{
    ScopedBattleServices battle;
    Talent t;
    t.conditionEffects.resize(2);
    t.effects.resize(1);
    t.effects[0].type = EffectType::ImmediateConditional;
    // The link goes by ID, not by pointer: the built child must carry the definition ID named
    // here.
    t.effects[0].conditionEffectID = t.conditionEffects[1].ID();
    const auto& built = t.battleEffects();
    ASSERT_EQ(built.size(), 1u);
    ASSERT_NE(built[0]->conditionalChild, nullptr);
    EXPECT_EQ(built[0]->conditionalChild->definition->ID(), t.conditionEffects[1].ID());
    // A second call must return the same container, so a reference taken earlier still shows the
    // effects in use.
    EXPECT_EQ(&t.battleEffects(), &built);
}

TEST(Talent, ValueKinds)
{
    Talent chance;
    chance.target = TalentTarget::ChanceInstantCardDropOnCast;
    chance.valuesPerLevel = Line(0, 0, 3, 15, Kelvo::RoundedCurveMode::Int);
    // The curve gives 15 at level 3 and this target reads it as a percentage, hence 0.15.
    EXPECT_FLOAT_EQ(chance.GetValue(3), 0.15f);

    Talent cards;
    cards.target = TalentTarget::StartingCards;
    cards.valuesPerLevel = Line(0, 2.6f, 1, 2.6f, Kelvo::RoundedCurveMode::Float);
    EXPECT_FLOAT_EQ(cards.GetValue(1), 2.6f);
    // GetValue keeps the fraction and leaves the cut to its caller: 2.6 becomes 2, where rounding
    // would give 3.
    EXPECT_EQ(Engine::Numbers::TruncateToInt(cards.GetValue(1)), 2);

    Talent economy;
    economy.target = TalentTarget::Economy;
    economy.valuesPerLevel = Line(0, 0, 10, 100, Kelvo::RoundedCurveMode::Int);
    economy.valuesDescription = "talent_economy";
    // The handler ignores the key and returns a fixed pattern. {0} takes the value at level 2,
    // which is 20, and {1} the gain to level 3, which is 30 - 20 = 10.
    Kelvo::TextLookup::SetHandler([](std::string_view) { return std::string("+{0} gold, +{1} next"); });
    EXPECT_EQ(economy.GetDescription(2), "+20 gold, +10 next");
    // The handler is static state, so it is cleared before other tests look up texts.
    Kelvo::TextLookup::SetHandler(nullptr);
    EXPECT_EQ(economy.GetValueDiff(2, 5), 30.0f);
    Engine::LogCapture log;
    // Economy has a description and a difference but no single value: GetValue logs an error and
    // answers -1.
    EXPECT_EQ(economy.GetValue(2), -1.0f);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"Target[Economy] unimplemented!"});

    Talent unknown;
    unknown.target = static_cast<TalentTarget>(7);
    // Drops the Economy error, so that the list below holds just the two errors of the unknown
    // target.
    log.Clear();
    EXPECT_EQ(unknown.GetDescription(1), "");
    EXPECT_EQ(unknown.GetValueDiff(1, 2), 0.0f);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Target[7] unimplemented!", "Target[7] unimplemented!"}));
}

TEST(Talent, EffectKindsDescribeEveryEffectAtTheLevel)
{
    ScopedBattleServices battle;
    const Talent t = EffectTalent();
    // The texts are set by hand, because the fake treats an effect with an empty description as
    // having none.
    t.battleEffects()[0]->description = "first";
    t.battleEffects()[1]->description = "second";
    EXPECT_EQ(t.GetDescription(3), "first\nsecond\n");
    // Asking for the text of level 3 also moves the effects to that level: 3 * 10 = 30.
    EXPECT_EQ(t.battleEffects()[0]->value, 30.0f);
}
