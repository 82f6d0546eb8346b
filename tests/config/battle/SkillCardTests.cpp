/*
 * Exercises the text and the battle effects a skill card gives for its levels. The shared fixture
 * builds a card whose curves supply the synergy values, gives a fake unit the skill that the card
 * widens, and lets the fake battle answer the radius from the card's own effect. The text
 * therefore runs from curve to effect to runtime radius to formatted number. Text lookup and
 * number format are process-wide settings, which the fixture sets and puts back. The last test
 * does without the fixture and checks the generated effects directly.
 */
#include <gtest/gtest.h>

#include "config/battle/SkillCard.h"
#include "config/fakes/FakeServices.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

using namespace Data;
using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;

namespace
{
// The battle answers a skill's radius with the card's synergy value, as a
// unit with the card's effect on it would.
class CardBattle : public Ravik::Testing::FakeBattleServices
{
  public:
    // Not owned. It stays null until the fixture sets it, which has to happen before a radius is
    // asked for.
    const SkillCard* card = nullptr;
    float Radius(const BattleSkill&) override { return card->Effect()->synergies[0].ValueFinalFloat(); }
};

Kelvo::RoundedCurve Line(float x0, float y0, float x1, float y1)
{
    Kelvo::RoundedCurve curve(Kelvo::RoundedCurveMode::Float);
    curve.approximation = 3;
    curve.curve = Engine::Curve::Linear(x0, y0, x1, y1);
    return curve;
}

// The curve at index 0 of values feeds the synergy at index 0. synergyNumber counts from 1, so the
// first row points at that synergy, while the second row leaves the number unset and has nothing
// to calculate.
std::shared_ptr<SkillCard> Card()
{
    auto card = std::make_shared<SkillCard>();
    card->synergyEffect->property = PropertyType::Synergy;
    card->synergyEffect->synergies = {SynergyItem(SynergyMode::SkillRadius, "fireball", "",
                                                  SynergyChangeMode::Add, JSONValue(JSONValueType::Float))};
    card->values = {Line(1, 0.125f, 2, 0.15f)};
    SkillCard::VisualEffect row;
    row.synergyNumber = 1;
    row.value = "card_radius";
    row.valueIsPercent = true;
    row.roundValue = 1;
    SkillCard::VisualEffect plain;
    plain.value = "card_plain";
    card->effects = {row, plain};
    return card;
}

struct CardFixture
{
    // Declared first, so it is constructed before the unit, skill and card and destroyed after
    // them.
    Ravik::Testing::ScopedServices<BattleServices, CardBattle> battle;
    BattleCore::BattleMonster player{"player", 0, 0, 0, 0};
    BattleCore::BattleSkill fireball;
    std::shared_ptr<SkillCard> card = Card();

    CardFixture()
    {
        // The fake keeps this raw pointer, so tests edit the card in place. Assigning another card
        // to the fixture would leave the fake answering from the old one.
        battle->card = card.get();
        fireball.id = "fireball";
        fireball.caster = &player;
        // The radius is looked up through this map; the test that clears it gets no value.
        player.skillsById["fireball"] = &fireball;
        // A translation with its own ',' that must stay as written.
        Kelvo::TextLookup::SetHandler(
            [](std::string_view key) {
                // Other keys come back in angle brackets, so a looked-up text can be told from a
                // bare key.
                return key == "card_radius" ? std::string("Radius, wider: {0} {1}")
                                            : "<" + std::string(key) + ">";
            });
        Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    }
    ~CardFixture()
    {
        // Both settings outlive the fixture object, so without this reset later tests in the
        // process would inherit the comma format and the handler.
        Kelvo::TextLookup::SetHandler(nullptr);
        Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());
    }
};
} // namespace

TEST(SkillCard, ValueTextWithTheIncreaseToTheNextLevel)
{
    CardFixture f;
    bool modifies = false;
    // The curve gives 0.125 at level 1 and 0.15 at level 2, so the text shows 12,5% and the
    // difference of 2,5%.
    EXPECT_EQ(f.card->GetEffectValue(0, 1, f.player, modifies, 100), "Radius, wider: 12,5% +2,5%")
        << "numbers in the player's number format";
    EXPECT_TRUE(modifies);
    // The card is put on the unit only while its value is read.
    EXPECT_TRUE(f.battle->attached.empty());
    // Two pairs of calls, because the text needs the radius at the current level and at the next
    // one.
    EXPECT_EQ(std::count(f.battle->calls.begin(), f.battle->calls.end(), "PutOn(player, 0)"), 2);
    EXPECT_EQ(std::count(f.battle->calls.begin(), f.battle->calls.end(), "PutOff(player, 0)"), 2);
    // The authored effect is never changed.
    EXPECT_EQ(f.card->synergyEffect->synergies[0].Value().RowValue(), std::nullopt);
}

TEST(SkillCard, NumbersAreTheUtilitiesShortCounts)
{
    CardFixture f;
    // 999950 shortens to 1M, while the increase is taken from the unrounded values: 1000000 -
    // 999950 = 50.
    f.card->values = {Line(1, 999950, 2, 1000000)};
    f.card->effects[0].valueIsPercent = false;
    f.card->effects[0].roundValue = 0;
    bool modifies = false;
    EXPECT_EQ(f.card->GetEffectValue(0, 1, f.player, modifies, 100), "Radius, wider: 1M +50");
}

TEST(SkillCard, AtTheMaximumLevelThereIsNoIncrease)
{
    CardFixture f;
    bool modifies = true;
    // Level 2 is also the maximum here, so the second placeholder becomes empty and the space
    // before it remains. The flag starts as true to prove that the call clears it.
    EXPECT_EQ(f.card->GetEffectValue(0, 2, f.player, modifies, 2), "Radius, wider: 15% ");
    EXPECT_FALSE(modifies);
}

TEST(SkillCard, RowsWithoutASynergyShowTheirText)
{
    CardFixture f;
    bool modifies = true;
    EXPECT_EQ(f.card->GetEffectValue(1, 1, f.player, modifies, 100), "<card_plain>");
    EXPECT_FALSE(modifies);
    f.card->effects[1].synergyNumber = 2; // beyond the synergies
    EXPECT_EQ(f.card->GetEffectValue(1, 1, f.player, modifies, 100), "<card_plain>");
    // The card has two rows, so index 5 is out of range and gives an empty text.
    EXPECT_EQ(f.card->GetEffectValue(5, 1, f.player, modifies, 100), "");
    f.player.skillsById.clear(); // the skill is not the unit's: no float value
    Engine::LogCapture log;
    EXPECT_EQ(f.card->GetEffectValue(0, 1, f.player, modifies, 100), "Radius, wider: {0} {1}");
    EXPECT_TRUE(log.Contains("SynergyItem.GetFinalValue(player) skill[fireball] NOT found!"));
}

TEST(SkillCard, LevelValuesByValueType)
{
    Ravik::Testing::ScopedBattleServices battle;
    SkillCard card;
    card.id = "card";
    JSONValue intValue(JSONValueType::Int);
    intValue.SetAsInt(0);
    card.synergyEffect->synergies = {
        SynergyItem(SynergyMode::SkillParameter, "s", "", SynergyChangeMode::Add, intValue),
        SynergyItem(SynergyMode::SkillRadius, "s", "", SynergyChangeMode::Add,
                    JSONValue(JSONValueType::Float)),
        SynergyItem(SynergyMode::SkillParameter, "s", "", SynergyChangeMode::Set,
                    JSONValue(JSONValueType::String))};
    card.values = {Line(0, 0, 10, 29), Line(0, 0, 10, 5), Line(0, 0, 10, 1)};
    BattleCore::BattleMonster tower{"tower", 0, 0, 0, 0};
    Engine::LogCapture log;
    // At level 1 the lines give 29 / 10 = 2.9, 5 / 10 = 0.5 and 1 / 10. The String row cannot take
    // a number, so it is reported while the other two rows still get their values.
    const auto effect = card.GenerateEffectForBattle(1, &tower);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->caster, &tower);
    EXPECT_EQ(effect->definition->synergies[0].Value().AsInt(), 2); // 2.9 truncated
    EXPECT_FLOAT_EQ(effect->definition->synergies[1].Value().AsFloat(), 0.5f);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"SkillCard synergy value type[String] NOT supported!"});
    // The generated effect holds 2 while the authored row keeps its 0, so generating for one level
    // cannot affect the next.
    EXPECT_EQ(card.synergyEffect->synergies[0].Value().AsInt(), 0);
    // The cached copy and its battle effect are made once.
    EXPECT_EQ(card.Effect(), card.Effect());
    EXPECT_NE(card.Effect(), card.synergyEffect);
    EXPECT_EQ(card.BattleEffect(), card.BattleEffect());
    // This effect belongs to no unit, unlike the generated one above, which carries the tower as
    // its caster.
    EXPECT_EQ(card.BattleEffect()->caster, nullptr);
}
