/*
 * Casting is tested here from the call on a battle unit to the loss of HP it causes. The monster
 * built for most tests has skills that hurt their own caster by different amounts, so a drop in HP
 * tells which skill was released and how often. A cast is followed through its clip: the cooldown
 * starts first, the effect lands at an animation event, and the unit is freed at the end. Other
 * tests cover casts that are queued, dropped or refused, and skills nested in an effect. Time
 * moves only when a test steps or advances it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleEffectSkill.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/UnitFixture.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSlots.h"
#include "config/services/BattleServices.h"
#include "platform/Text.h"

namespace
{

using namespace BattleCore;
using BattleTest::UnitFixture;
using Data::EffectType;
using Data::PropertyType;
using Data::SkillSlot;
using Data::SkillTarget;
using Data::SkillTargeting;

// Supplies the caster and the nested skill. Slots get their clips after they are filled, since the
// animation data is written into entries already in the monster's list.
struct UnitCasts : UnitFixture
{
    void SetUp() override
    {
        // Both texts go in before the base SetUp runs, so they are present for whatever it loads.
        // The skill names the projectile effect by id, and the two entries must keep the same
        // "nova_burst".
        extraTemplates["Maelon/Data/Skills/nova"] =
            R"({"id":"nova","targeting":4,"target":0,"cooldown":3,"rocketCastEffect":"nova_burst"})";
        extraTemplates["Maelon/Templates/Projectiles_SkillCast/nova_burst"] =
            R"({"components":[{"type":"SkillCastProjectile"}]})";
        UnitFixture::SetUp();
    }
    static Data::Effect SelfHit(float damage)
    {
        // The row is copied by value, so the change of target below stays in this copy. The sign
        // is flipped: SelfHit(3) stores -3 on HP, which takes 3 from the caster.
        auto row = *Row(EffectType::Immediate, PropertyType::HP, -damage);
        row.target = SkillTarget::Self;
        return row;
    }
    static void Animate(Data::Monster& definition, SkillSlot slot, AnimationType anim, int32_t mask, int32_t count)
    {
        // Writes to each entry with the given slot and does nothing when there is none, so a slot
        // must be added before it is animated.
        for (auto& s : definition.skillsActive.list)
            if (s.slot == slot)
            {
                s.anim = anim;
                s.animMask = mask;
                s.animCount = count;
            }
    }
    // A Main bite on an Attack clip, a Slot1 spark on a Cast clip and a Slot2
    // fizzle whose slot names the Cast clips but masks none of them.
    static std::shared_ptr<Data::Monster> Caster()
    {
        auto definition = Monster();
        definition->properties.list.emplace_back(PropertyType::Mana, 50.0f);
        definition->startMana = 50;
        // The damages 1, 3 and 7 have distinct sums. A loss of 10 can only be spark and fizzle
        // once each, while a loss of 6 would mean spark went off twice.
        auto bite = SkillDef("bite", SkillTargeting::AutoTarget, SkillTarget::Hostile, {SelfHit(1)});
        bite->cooldown = 1;
        auto spark = SkillDef("spark", SkillTargeting::AutoSelf, SkillTarget::Self, {SelfHit(3)});
        spark->cooldown = 5;
        auto fizzle = SkillDef("fizzle", SkillTargeting::AutoSelf, SkillTarget::Self, {SelfHit(7)});
        fizzle->cooldown = 5;
        // The calls nest, so the innermost runs first: Main, then Slot1, then Slot2.
        WithSlot(WithSlot(WithSlot(definition, SkillSlot::Main, bite), SkillSlot::Slot1, spark), SkillSlot::Slot2, fizzle);
        Animate(*definition, SkillSlot::Main, AnimationType::Attack, 1, 1);
        Animate(*definition, SkillSlot::Slot1, AnimationType::Cast, 1, 1);
        Animate(*definition, SkillSlot::Slot2, AnimationType::Cast, 0, 0);
        return definition;
    }
};

TEST_F(UnitCasts, TheCastAnimationReleasesTheSkillAtItsEvents)
{
    BattleUnit* unit = Spawn(Caster());
    Step(2);
    BattleMonster& brain = *unit->Brain();
    BattleSkill* spark = brain.SkillByID("spark");
    ASSERT_NE(spark, nullptr);
    int applied = 0;
    // Counts how often the brain reports a skill as applied, which the test expects later than the
    // damage itself.
    brain.OnAppliedSkill.Add([&] { ++applied; });
    const float hp = brain.HPActualFloat();
    std::vector<AnimationEventType> events;
    unit->Skin()->OnEventTriggered.Add([&](AnimationEventType e) { events.push_back(e); });
    unit->CastSkill(spark);
    EXPECT_EQ(unit->skillInUse(), spark);
    EXPECT_FLOAT_EQ(brain.AttackSpeed(), 1);
    EXPECT_EQ(unit->AnimState(), AnimationType::Cast);
    EXPECT_GT(spark->Cooldown(), 0) << "the cast starts the cooldown at once";
    // The checks sit on both sides of the release at 0.3 s. At 0.2 s the HP is untouched, at 0.4 s
    // the 3 points are gone, and by 0.7 s the last event has freed the unit.
    Advance(0.2);
    EXPECT_FLOAT_EQ(brain.HPActualFloat(), hp) << "released at OnCast, 0.3 s into the clip";
    Advance(0.2);
    EXPECT_FLOAT_EQ(brain.HPActualFloat(), hp - 3);
    EXPECT_EQ(applied, 0);
    Advance(0.3);
    EXPECT_EQ(applied, 1) << "OnCastLast";
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(unit->skillInUse(), nullptr);
}

TEST_F(UnitCasts, ASlotWithAnEmptyMaskLogsAndReleasesAtOnce)
{
    BattleUnit* unit = Spawn(Caster());
    Step(2);
    BattleMonster& brain = *unit->Brain();
    BattleSkill* fizzle = brain.SkillByID("fizzle");
    const float hp = brain.HPActualFloat();
    const float mana = brain.ManaActualFloat();
    unit->CastSkill(fizzle);
    // With no clip to wait for, the damage is checked without a step in between. An error is
    // logged, but the effect still lands, because the cooldown has already been spent.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Zero animations on skill[fizzle]."));
    EXPECT_FLOAT_EQ(brain.HPActualFloat(), hp - 7) << "the cast that paid its cooldown is not lost";
    EXPECT_GT(fizzle->Cooldown(), 0);
    EXPECT_LE(brain.ManaActualFloat(), mana);
    EXPECT_NE(unit->AnimState(), AnimationType::Cast);
}

TEST_F(UnitCasts, WhileCastingTheMainSkillIsDroppedAndAnotherQueuedThenDecided)
{
    BattleUnit* unit = Spawn(Caster());
    Step(2);
    BattleMonster& brain = *unit->Brain();
    unit->CastSkill(brain.SkillByID("spark"));
    // The rest depends on the unit being busy: a free unit would cast the next skill instead of
    // dropping or queueing it.
    ASSERT_TRUE(unit->IsCasting());
    unit->CastSkill(brain.SkillByID("bite"));
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::None) << "the Main skill is dropped";
    unit->CastSkill(brain.SkillByID("fizzle"));
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::Cast);
    EXPECT_EQ(unit->Queued().castSkillID, "fizzle");
    const float hp = brain.HPActualFloat();
    // Steps until the queue lets go of the cast. The limit of 200 makes a stuck queue fail the
    // check below instead of hanging the run.
    for (int i = 0; i < 200 && unit->ActionTypeInQueue() == QueuedActionType::Cast; ++i)
        Step();
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::None);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Zero animations on skill[fizzle]."));
    // The spark goes off once though its clip raises both events, then the
    // queued fizzle at once.
    EXPECT_FLOAT_EQ(brain.HPActualFloat(), hp - 3 - 7);

    // A queued skill that is not ready when the unit is free is dropped.
    Step(30);
    // The first fizzle logged the same text that the last check must not find, so the log is
    // emptied first.
    log.Clear();
    BattleSkill* spark = brain.SkillByID("spark");
    // Only spark is made ready again. Fizzle keeps the cooldown from its earlier cast, so it can
    // enter the queue but must be refused when its turn comes.
    spark->ForceResetCooldown();
    unit->CastSkill(spark);
    unit->CastSkill(brain.SkillByID("fizzle"));
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::Cast);
    for (int i = 0; i < 200 && unit->ActionTypeInQueue() == QueuedActionType::Cast; ++i)
        Step();
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "Zero animations on skill[fizzle]."))
        << "still cooling down: not cast";
}

TEST_F(UnitCasts, AnAutoTargetSkillWithoutATargetIsNotCast)
{
    BattleUnit* unit = Spawn(Caster());
    Step(2);
    BattleSkill* bite = unit->Brain()->SkillByID("bite");
    unit->CastSkill(bite);
    // The expected text is formatted from the unit's own constant, so a change of wording there
    // does not break the test. The arguments must still match in order and type.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(BattleUnit::CastNoTargetText, false, SkillTargeting::AutoTarget, "bite")));
    // A refused cast costs no cooldown, so the skill can be tried again at once.
    EXPECT_EQ(bite->Cooldown(), 0);
    EXPECT_EQ(unit->skillInUse(), bite) << "kept until the next move or cast";
}

TEST_F(UnitCasts, ANestedSkillIsCastOnlyWhenReadyAndAMissingOneIsReportedOnce)
{
    BattleUnit* caster = Spawn(Caster());
    BattleUnit* other = Spawn();
    auto row = Row(EffectType::Skill, PropertyType::HP, 0);
    row->skillID = "nova";
    // Make returns the effect through a more general pointer. The cast proves that a row of type
    // Skill yields the class that owns a nested skill.
    auto effect = std::dynamic_pointer_cast<BattleEffectSkill>(Make(row, caster->Brain()));
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->Skill(), nullptr);
    // The link runs both ways: the effect holds the skill, and the skill points back to the effect
    // that it came from.
    EXPECT_EQ(effect->Skill()->SkillEffectSource(), effect.get());
    Data::BattleServices::Instance().PutOn(*effect, *other->Brain(), 0);
    EXPECT_EQ(effect->Skill()->Cooldown(), 0) << "the put-on starts no cooldown";

    log.Clear();
    // No time passes between setting the cooldown and reading it, so exactly 2 shows that the
    // refused put-on neither restarted nor cleared it.
    effect->Skill()->SetCooldown(2);
    Data::BattleServices::Instance().PutOn(*effect, *other->Brain(), 0);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << "not ready: nothing launched";
    EXPECT_FLOAT_EQ(effect->Skill()->Cooldown(), 2);

    // No nested skill: nothing, one line per definition.
    auto bare = Make(Row(EffectType::Skill, PropertyType::HP, 0), caster->Brain());
    // The effect is put on twice on purpose: one line in the log then proves that the second
    // report was held back.
    Data::BattleServices::Instance().PutOn(*bare, *other->Brain(), 0);
    Data::BattleServices::Instance().PutOn(*bare, *other->Brain(), 0);
    int lines = 0;
    for (const auto& line : log.Texts(Engine::LogLevel::Error))
        lines += line.find("has no nested skill") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace
