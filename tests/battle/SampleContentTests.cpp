// The sample content as the battle reads it: every unit definition fights with
// the stats the model needs, and the sample skills use every effect type.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "battle/support/BattleFixture.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/Skill.h"
#include "config/battle/Talent.h"
#include "foundation/json/Deserializer.h"
#include "config/fakes/SampleRecords.h"
#include "support/TestSupport.h"

using namespace BattleTest;
namespace fs = std::filesystem;

namespace
{
using SampleContent = BattleFixture;

template <typename T> std::vector<std::shared_ptr<T>> ReadFolder(const std::string& folder)
{
    RavikTest::SampleRecordSet set;
    return set.ReadFolder<T>(folder);
}
} // namespace

TEST_F(SampleContent, EveryUnitDefinitionHasHPPowerSpeedManaThatRegeneratesAndDamageOverTime)
{
    // Through the records' own references, as the game resolves them: the
    // units build their skills when they are initialised.
    RavikTest::SampleRecordSet set;
    set.ReadFolder<Data::Skill>("Skills");
    const auto monsters = set.ReadFolder<Data::Monster>("Monsters");
    ASSERT_FALSE(monsters.empty());
    for (const auto& monster : monsters)
    {
        BattleCore::BattleMonster& unit = Headless(monster);
        EXPECT_GT(unit.HPMax(), 0) << monster->title;
        EXPECT_GT(unit.Power(), 0) << monster->title;
        EXPECT_GT(unit.AttackSpeed(), 0) << monster->title;
        EXPECT_GT(unit.ManaMax(), 0) << monster->title;
        EXPECT_GT(unit.ManaRegen(), 0) << monster->title;
        // Over-time damage scales with this; without it a unit's burns deal nothing.
        EXPECT_GT(unit.DamageOverTime(), 0) << monster->title;
        EXPECT_GE(unit.ManaFraction(), 0.0f);
    }
    for (const auto& text : log.Texts(Engine::LogLevel::Error))
        ADD_FAILURE() << text;
}

TEST_F(SampleContent, TheSampleSkillsUseEveryEffectTypeAndEachRowBuildsItsEffect)
{
    std::set<EffectType> types;
    for (const auto& skill : ReadFolder<Data::Skill>("Skills"))
        for (const auto* rows : {&skill->effects, &skill->conditionEffects})
            for (const auto& row : *rows)
            {
                types.insert(row.type);
                auto effect = Make(std::make_shared<Data::Effect>(row));
                ASSERT_TRUE(effect) << skill->id;
                EXPECT_EQ(effect->type(), row.type);
            }
    for (int32_t type = 0; type <= static_cast<int32_t>(EffectType::Skill); ++type)
        EXPECT_TRUE(types.count(static_cast<EffectType>(type))) << Data::ToText(static_cast<EffectType>(type));
}

namespace
{
// The first effect row of the sample skills that matches.
template <typename Match> std::shared_ptr<Data::Skill> SkillWith(Match match)
{
    for (const auto& skill : ReadFolder<Data::Skill>("Skills"))
        for (const auto& row : skill->effects)
            if (match(row)) return skill;
    return nullptr;
}

// The runtime effects of a skill's rows for one caster, its condition children linked.
struct SkillEffects
{
    std::shared_ptr<BattleCore::BattleSkill> skill;
    std::vector<std::shared_ptr<BattleCore::BattleEffect>> effects;
    SkillEffects(const std::shared_ptr<Data::Skill>& definition, BattleCore::BattleMonster& caster)
        : skill(std::make_shared<BattleCore::BattleSkill>(definition, &caster))
    {
        for (const auto& row : definition->conditionEffects)
            skill->conditionEffects.push_back(
                BattleFixture::Make(std::make_shared<Data::Effect>(row), &caster, skill.get()));
        for (const auto& row : definition->effects)
            effects.push_back(BattleFixture::Make(std::make_shared<Data::Effect>(row), &caster, skill.get()));
    }
};
} // namespace

TEST_F(SampleContent, TheSampleStatusSkillsSilenceResistStrikeBackAndRewardKills)
{
    using Data::EffectCondition;
    auto hush = SkillWith([](const Data::Effect& e) { return e.property == PropertyType::Silence; });
    auto clearMind = SkillWith([](const Data::Effect& e) { return e.property == PropertyType::ResistSilence_; });
    auto thorns = SkillWith([](const Data::Effect& e) { return e.condition == EffectCondition::OnGetHit; });
    auto harvest = SkillWith([](const Data::Effect& e) { return e.condition == EffectCondition::OnKill; });
    auto wolves = SkillWith([](const Data::Effect& e) { return e.type == EffectType::Summon; });
    ASSERT_TRUE(hush && clearMind && thorns && harvest && wolves);
    EXPECT_TRUE(wolves->effects[0].summonDieOnParentDeath);
    // The silence's mark is a template of the abilities' visuals, shown by
    // their own tests; here only the statuses count.
    hush->effects[0].rocket.clear();

    auto body = Definition({{PropertyType::HP, 100}, {PropertyType::Power, 10}, {PropertyType::Mana, 10}});
    BattleCore::BattleMonster& hero = Embodied(body, Data::TeamMember::Player);
    BattleCore::BattleMonster& brute = Embodied(body, Data::TeamMember::Monsters);
    Data::BattleServices& battle = Data::BattleServices::Instance();
    Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0xFFFFFFFFu, 0}));

    // Silenced: no heal lands; a silence resistance lifts it.
    SkillEffects silence(hush, hero);
    battle.PutOn(*silence.effects[0], brute, 1);
    EXPECT_TRUE(brute.IsSilenced());
    brute.Damage(20, true);
    SkillEffects resistance(clearMind, brute);
    battle.PutOn(*resistance.effects[0], brute, 0);
    EXPECT_FALSE(brute.IsSilenced());

    // Thorns on the brute strike the hero back with a share of the damage.
    SkillEffects spikes(thorns, brute);
    battle.PutOn(*spikes.effects[0], brute, 0);
    auto strike = Make(Row(EffectType::Immediate, PropertyType::HP, -10), &hero);
    battle.PutOn(*strike, brute, 0);
    EXPECT_FLOAT_EQ(brute.HPActualFloat(), 70);
    EXPECT_FLOAT_EQ(hero.HPActualFloat(), 97);

    // A kill restores the hero's mana.
    SkillEffects reaper(harvest, hero);
    battle.PutOn(*reaper.effects[0], hero, 0);
    hero.SetManaFraction(0);
    auto blow = Make(Row(EffectType::Immediate, PropertyType::HP, -80), &hero);
    battle.PutOn(*blow, brute, 0);
    EXPECT_TRUE(brute.IsDead());
    EXPECT_FLOAT_EQ(hero.ManaActualFloat(), 2);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SampleContent, EveryUnitActsWithAMainSkillAndTheSampleSkillsCarryTheirProjectileAndSynergySettings)
{
    RavikTest::SampleRecordSet set;
    const auto skills = set.ReadFolder<Data::Skill>("Skills");
    const auto monsters = set.ReadFolder<Data::Monster>("Monsters");
    const auto byTitle = [&](const std::string& title) {
        for (const auto& monster : monsters)
            if (monster->title == title) return monster;
        return std::shared_ptr<Data::Monster>();
    };
    for (const auto& monster : monsters)
    {
        if (monster->title == "monster_player") continue;
        BattleCore::BattleMonster& unit = Headless(monster);
        BattleCore::BattleSkill* main = unit.SkillMain();
        ASSERT_TRUE(main) << monster->title;
        EXPECT_GT(main->castRange(), 0) << monster->title;
        EXPECT_GT(main->CooldownFull(), 0) << monster->title;
        const Data::SkillSlots::Slot* slot = unit.SlotForSkill(main);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->anim, AnimationType::Attack) << monster->title;
        EXPECT_GT(slot->animCount, 0) << monster->title;
        EXPECT_EQ(slot->animMask, (1 << slot->animCount) - 1) << monster->title;
    }

    // The frost mastery comes with its talent alone: a skill-kind effect
    // naming the mastery skill, which the player then wears (the battle flow's
    // tests wear it through the talent). The frost card then cools down
    // faster and hits harder.
    BattleCore::BattleMonster& player = Headless(byTitle("monster_player"));
    std::shared_ptr<Data::Skill> frost, masterySkill;
    for (const auto& skill : skills)
    {
        if (skill->title == "skill_frost_title") frost = skill;
        if (skill->title == "skill_frost_mastery_title") masterySkill = skill;
    }
    ASSERT_TRUE(frost);
    ASSERT_TRUE(masterySkill);
    EXPECT_EQ(frost->rocketTargetingEffect, "targeting_frost_circle");
    BattleCore::BattleSkill* card = player.CreateOrReturnBattleSkill(frost, BattleCore::SkillType::Active);
    EXPECT_FLOAT_EQ(card->cooldown(), frost->cooldown);
    std::shared_ptr<Data::Talent> mastery;
    for (const auto& talent : set.ReadFolder<Data::Talent>("Talents"))
        if (talent->title == "talent_frost_mastery_title") mastery = talent;
    ASSERT_TRUE(mastery);
    ASSERT_EQ(mastery->effects.size(), 1u);
    EXPECT_EQ(mastery->effects[0].type, EffectType::Skill);
    EXPECT_EQ(mastery->effects[0].skillID, masterySkill->id);
    player.CreateOrReturnBattleSkill(masterySkill, BattleCore::SkillType::Passive);
    EXPECT_FLOAT_EQ(card->cooldown(), frost->cooldown * 0.8f);
    EXPECT_FLOAT_EQ(card->EffectByIndex(0).value(), frost->effects[0].value * 1.25f);

    // The ogre shoves; the chain's projectile declares its bounces.
    BattleCore::BattleMonster& ogre = Headless(byTitle("monster_ogre"));
    BattleCore::BattleSkill* shove = ogre.SkillBySlot(Data::SkillSlot::Slot1);
    ASSERT_TRUE(shove);
    EXPECT_EQ(shove->PositionAlterationType(), Data::PositionAlterationType::Push);
    EXPECT_FLOAT_EQ(shove->PositionAlterationDistance(), 3);
    for (const auto& skill : skills)
        if (skill->title == "skill_chain_title")
        {
            BattleCore::BattleSkill chain(skill, &player);
            EXPECT_EQ(chain.GetRocketParamValue("bounces"), BattleCore::BattleSkill::RocketParamValue(int32_t{3}));
        }
    for (const auto& text : log.Texts(Engine::LogLevel::Error))
        ADD_FAILURE() << text;
}
