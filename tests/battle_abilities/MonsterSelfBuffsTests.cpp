// The self-buffs, the bot shield, the heals and the boss's effect on the
// player in the sample battle scene, cast by goblins through the sample cast
// templates: silenced casts, what ends a shout, the Demon talent's switching,
// the boss speed curve, the shield's pops and tints, the heals' targets and
// timing, the Dryad's pinned heal and single end, and the player-effect icon.

#include <gtest/gtest.h>

#include <functional>

#include "battle/abilities/auras/MonsterSelfBuffs.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/model/BattleEffect.h"
#include "battle_abilities/support/AurasFixture.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Material.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::SkillCastProjectile;
using Engine::Color;
using Engine::Vector3;

// Fixture for casts made by goblins. A test stands units on the field with MonsterAt, binds a
// skill to one of them with Of and Ability, casts it with Launch and then reads the outcome from
// the cast object, from the effects on the units, from the heal times and from the log. The
// fixture adds the one thing a shield needs from the other side, a hit by the player. GoogleTest
// builds a new fixture object for each test, so the cached hit skill is not carried from one test
// to the next.
struct MonsterSelfBuffs : AbilitiesTest::AurasFixture
{
    // A small hit of the player's on the unit.
    void Hit(BattleUnit* unit)
    {
        // Built at the first call and used again after that, so repeated hits in a test come from
        // one and the same skill; null means it has not been built yet.
        if (!hit)
        {
            auto definition = std::make_shared<Data::Skill>();
            definition->id = "test_hit";
            definition->target = Data::SkillTarget::Hostile;
            // Negative on HP, so it takes health away, and small enough that a unit can be hit
            // several times over and still stand. The target is set on the row as well as on the
            // skill, since each carries its own.
            Data::Effect row = Row(Data::EffectType::Immediate, Data::PropertyType::HP, -0.01f, 0);
            row.target = Data::SkillTarget::Hostile;
            definition->effects = {row};
            hit = Skill(definition);
        }
        // Put straight on the unit with no projectile in between, so the hit has landed when Hit
        // returns and a test can check its result without stepping a frame.
        hit->PutOn_NoneCollisionBasedEffects(unit->Brain());
    }
    // Adds up the differences of the three channels and leaves alpha out. The limit is on the sum:
    // channels that are each off by 0.0004 give 0.0012 and do not count as near.
    static bool Near(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 1e-3f; }
    BattleSkill* hit = nullptr;
};

// One body serves three buff templates and one heal template. The checks come in two rounds: right
// after the launch, which must already have ended, and a second later, so that a buff or heal that
// came late would be caught too.
TEST_F(MonsterSelfBuffs, ACasterSilencedAtItsCastGainsNothingAndTheLaunchEndsAtOnce)
{
    for (const char* rocket : {"rocket_auras_ogre_elite_shout", "rocket_auras_zombie_speed", "rocket_auras_bot_shield",
                               "rocket_auras_critter_heal"})
    {
        SCOPED_TRACE(rocket);
        BattleUnit* caster = MonsterAt(Vector3(2.5f, 0, 20));
        BattleUnit* wounded = MonsterAt(Vector3(3, 0, 21));
        // The heal needs somebody it could heal. With everyone at full HP, the count of zero
        // further down would prove nothing.
        wounded->Brain()->SetHPFraction(0.5f);
        CountHeals(wounded);
        // The definition carries a passive row for the buff templates and a heal row for the
        // critter's, so the loop needs no case for each template.
        BattleSkill* skill = Of(caster, Ability(rocket, {Passive(), Heal()}));
        // The silence has to be on before the launch, because this test is about what the cast
        // finds at its start. Silence during a running cast is covered by the next test.
        Silence(caster);
        auto* launched = Launch<MonsterAbility>(skill);
        ASSERT_NE(launched, nullptr);
        EXPECT_FALSE(launched->InProgress());
        EXPECT_FALSE(Affected(caster, skill));
        Seconds(1);
        EXPECT_EQ(Heals(wounded), 0u);
        EXPECT_FALSE(Affected(wounded, skill));
        // The order matters: first the casts go back, then the listeners on the units are dropped,
        // and only then are the units disposed, so nothing still refers to a unit that is gone
        // when the next template starts.
        SkillCastProjectile::ReturnAll();
        listeners.clear();
        caster->Dispose();
        wounded->Dispose();
    }
    // Checked once for all four rounds: ending on a silenced caster is an ordinary outcome and
    // must not be logged as an error.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

// The first part runs six combinations, three ends for each of two templates, and looks at what a
// running shout removes. The second part looks at the opposite risk: a launch that put nothing on
// must not remove effects of the same skill that came by another way.
TEST_F(MonsterSelfBuffs, ShoutsLastUntilSilenceDeathOrTheLevelsStopAndReleaseOnlyWhatTheyPutOn)
{
    enum class End { Silence, Death, Stop };
    for (const End end : {End::Silence, End::Death, End::Stop})
        for (const char* rocket : {"rocket_auras_ogre_elite_shout", "rocket_auras_zombie_speed"})
        {
            SCOPED_TRACE(testing::Message() << rocket << " end " << static_cast<int>(end));
            BattleUnit* caster = MonsterAt(Vector3(2.5f, 0, 20));
            BattleSkill* skill = Of(caster, Ability(rocket, {Passive()}));
            // The zombie's speed template is asked for as the same shout type as the ogre's, which
            // is what lets one body test both.
            auto* shout = Launch<Orlun_MonsterOgreEliteShout>(skill);
            ASSERT_NE(shout, nullptr);
            EXPECT_TRUE(Affected(caster, skill));
            Seconds(10);
            EXPECT_TRUE(Out(shout) && Affected(caster, skill)) << "no timer ends it";
            // The same effect from elsewhere under the same cast id stays once the shout is gone.
            switch (end)
            {
            case End::Silence: Silence(caster); break;
            case End::Death: caster->Brain()->Kill(); break;
            case End::Stop: SkillCastProjectile::ReturnAll(); break;
            }
            // No time is stepped between the end and these two checks, so silence, death and the
            // stop each have to end the shout and take its effect off within the call itself.
            EXPECT_FALSE(Out(shout));
            EXPECT_FALSE(Affected(caster, skill));
            caster->Dispose();
        }

    // A launch that ended at its silenced cast takes nothing off at its end:
    // what another source put on under the same cast id is left alone.
    for (const char* rocket : {"rocket_auras_ogre_elite_shout", "rocket_auras_zombie_speed", "rocket_auras_bot_shield"})
    {
        SCOPED_TRACE(rocket);
        BattleUnit* caster = MonsterAt(Vector3(2.5f, 0, 20));
        BattleSkill* skill = Of(caster, Ability(rocket, {Passive()}));
        // Puts the skill's effects on the caster without a launch, before the silence. They bear
        // the same skill as the launch that follows, so an ending that cleared effects by skill
        // without asking whether it had put them on would strip these too, and the last check
        // would fail.
        skill->PutOn_NoneCollisionBasedEffects(caster->Brain());
        Silence(caster);
        ASSERT_NE(Launch<MonsterAbility>(skill), nullptr);
        EXPECT_TRUE(Affected(caster, skill));
        caster->Dispose();
    }
}

// Drives the talent on, off, on, off, on and off again. The two causes are watched in different
// ways: a change of HP is given 0.55 s to be noticed at a tick, while silence and its end are
// checked with no time stepped and so have to act at once.
TEST_F(MonsterSelfBuffs, ADemonTalentIsOnOnlyWhileItsCasterIsWoundedAndNotSilenced)
{
    BattleUnit* demon = MonsterAt(Vector3(2.5f, 0, 20));
    BattleSkill* skill = Of(demon, Ability("rocket_auras_demon_talent", {Passive()}));
    auto* talent = Launch<Orlun_MonsterDemonTalent>(skill);
    ASSERT_NE(talent, nullptr);
    EXPECT_TRUE(talent->IsOn()) << "switched on at the launch";
    Seconds(0.55);
    EXPECT_FALSE(talent->IsOn()) << "off at the next tick at full HP";
    EXPECT_FALSE(Affected(demon, skill));
    // The HP stays at 0.6 until the last step, so through the silenced part the caster is still
    // wounded and the silence alone can be what keeps the talent off.
    demon->Brain()->SetHPFraction(0.6f);
    Seconds(0.55);
    EXPECT_TRUE(talent->IsOn());
    EXPECT_TRUE(Affected(demon, skill));
    Silence(demon);
    EXPECT_FALSE(talent->IsOn());
    // Lets a tick pass while the caster is wounded and silenced: the tick, which would switch the
    // talent on for the wound, must respect the silence.
    Seconds(0.55);
    EXPECT_FALSE(talent->IsOn()) << "a silenced caster stays off";
    // Back on without waiting for a tick, since the wound is still there.
    Unsilence(demon);
    EXPECT_TRUE(talent->IsOn());
    demon->Brain()->SetHPFraction(1);
    Seconds(0.55);
    EXPECT_FALSE(talent->IsOn()) << "healed to full";
    EXPECT_FALSE(Affected(demon, skill));
}

// The effect's value is what has to be added to the base speed to reach the curve's share of it.
// With a base of 2, a curve of 0.5 gives -2 * 0.5 = -1 and a speed of 1, a curve of 1 gives 0 and
// the full speed, and a curve of 0 gives -2 and a standstill.
TEST_F(MonsterSelfBuffs, TheBossSpeedSetsItsFirstEffectToMinusTheBaseTimesOneMinusTheCurve)
{
    BattleUnit* boss = MonsterAt(Vector3(2.5f, 0, 20));
    // The lane is set by hand before the launch, because the curve is read by the distance to the
    // tower and that distance is measured through the lane's controller.
    boss->SetLane(Lane::Lane_III);
    BattleCore::LaneController* lane = boss->GetLaneController();
    ASSERT_NE(lane, nullptr);
    Data::Effect speed = Passive();
    // Starts from zero, so that any other value seen later was written by the cast, and so that
    // the record's own value is known for the last check.
    speed.value = 0;
    BattleSkill* skill = Of(boss, Ability("rocket_auras_boss_move_speed", {speed}));
    auto* charge = Launch<Orlun_MonsterBossMoveSpeed>(skill);
    ASSERT_NE(charge, nullptr);
    const float base = boss->Brain()->ValBase(Data::PropertyType::MoveSpeed, Data::PropertyValueType::Positive);
    // With a base of 0 the expected speeds would be 0 for each curve and the checks would say
    // nothing.
    ASSERT_GT(base, 0);
    const float distance = lane->GetDistanceToTower(boss->GetObject()->Position());
    for (const float f : {0.5f, 1.0f, 0.0f})
    {
        // A flat curve gives f at each distance in its range, so the check does not hang on where
        // exactly the boss stands. The range goes to twice the distance plus 1: at 20 from the
        // tower it spans 0 to 41, and even at distance 0 it has some length.
        charge->curveSpeedByDistanceToTower = Engine::Curve::Linear(0, f, distance * 2 + 1, f);
        Seconds(0.55);
        // The rounds share one running cast, so each value has to replace the one before and not
        // add to it: after the 0.5 round the 1.0 round must come back to 0.
        EXPECT_NEAR(charge->effect()->value(), -base * (1 - f), 1e-4f) << "curve " << f;
        EXPECT_NEAR(boss->Brain()->ValActual(Data::PropertyType::MoveSpeed, Data::PropertyValueType::All),
                    base * f, 1e-3f)
            << "curve " << f;
    }
    SkillCastProjectile::ReturnAll();
    EXPECT_FALSE(Affected(boss, skill));
    // The last round had the curve at 0, which left the effect at minus the whole base, so a 0
    // here can only come from the end of the cast putting the value back.
    EXPECT_EQ(skill->EffectByIndex(0).value(), 0) << "the record's own value again";
}

// The palette is indexed by the hits left, not by the hits taken: with a count of 3 the shield
// starts on entry 3 and rests on 2 and then 1 after the first two hits. The third hit still plays
// its pop, and the end of that pop ends the shield.
TEST_F(MonsterSelfBuffs, AShieldPopsThroughItsColoursForEachHitAndEndsAfterTheLast)
{
    BattleUnit* bot = MonsterAt(Vector3(2.5f, 0, 20));
    auto definition = Ability("rocket_auras_bot_shield", {Passive()});
    // The count comes from the skill's custom parameters. The next test leaves them out and gets
    // 0.
    definition->rocketCustomParams = R"({"hitsCount":3})";
    BattleSkill* skill = Of(bot, definition);
    auto* shield = Launch<Orlun_MonsterBotShield>(skill);
    ASSERT_NE(shield, nullptr);
    // Stops here if the palette changes, since the checks below index it from 3 down.
    ASSERT_EQ(shield->hitColors.size(), 4u);
    EXPECT_TRUE(Near(shield->Tint(), shield->hitColors[3]));
    // On the shield's own renderer, through its property block.
    Engine::MaterialPropertyBlock onRenderer;
    shield->GetObject()->Find(shield->rendererShield)->GetComponent<Engine::Renderer>()->GetPropertyBlock(onRenderer);
    EXPECT_TRUE(Near(onRenderer.GetVector(Engine::Shader::PropertyToID(Orlun_MonsterBotShield::shaderTintColor)).ToColor(),
                     shield->hitColors[3]));
    EXPECT_TRUE(Affected(bot, skill));
    for (int32_t left = 2; left >= 0; --left)
    {
        SCOPED_TRACE(testing::Message() << left << " hits left");
        Hit(bot);
        // Counts upwards while left counts down: 1 with two left, 2 with one left, 3 with none.
        EXPECT_EQ(shield->currentHitCount(), 3 - left);
        EXPECT_TRUE(shield->Popping());
        // Frame by frame through the pop: from the colour of one hit more,
        // through the flash, to the colour of the hits left.
        float closestToFlash = 10;
        while (shield->Popping())
        {
            const Color t = shield->Tint();
            // Keeps the smallest distance to the flash colour seen in the pop, as a frame need not
            // fall exactly on its peak. The start value of 10 lies above the largest sum of three
            // channels from 0 to 1, which is 3, so the first sample replaces it.
            closestToFlash = std::min(closestToFlash, std::abs(t.r - shield->popColor.r) +
                                                          std::abs(t.g - shield->popColor.g) +
                                                          std::abs(t.b - shield->popColor.b));
            Frame();
        }
        EXPECT_LT(closestToFlash, 0.1f) << "within a frame of the flash";
        // One frame more, so that whatever follows the pop, the resting colour or the end of the
        // shield, has been applied before it is checked.
        Frame();
        EXPECT_FALSE(shield->Popping());
        // After the last hit there is no resting colour to compare, as the shield is gone; that
        // case is checked behind the loop.
        if (left > 0)
        {
            EXPECT_TRUE(Near(shield->Tint(), shield->hitColors[static_cast<size_t>(left)]));
            EXPECT_TRUE(Out(shield) && Affected(bot, skill));
        }
    }
    EXPECT_FALSE(Out(shield)) << "the pop after the last hit ends it";
    EXPECT_FALSE(Affected(bot, skill));
}

// Three edge cases of the count and the palette on one bot: no hits allowed, more hits than
// colours, and no colours. Each needs the cast before it to be over and the bot free of silence.
TEST_F(MonsterSelfBuffs, AShieldTakesItsEffectsOffAtTheHitPastItsCountAndAShortPaletteUsesItsLastColour)
{
    // hitsCount 0: the first hit takes the effects off, the launch stays.
    BattleUnit* bot = MonsterAt(Vector3(2.5f, 0, 20));
    BattleSkill* skill = Of(bot, Ability("rocket_auras_bot_shield", {Passive()}));
    auto* shield = Launch<Orlun_MonsterBotShield>(skill);
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->hitsCount, 0);
    EXPECT_TRUE(Near(shield->Tint(), shield->hitColors[0]));
    // The first hit makes 1 against a count of 0, so it is already past the count. That removes
    // the effects but does not end the launch, unlike a third hit on a count of 3, which reaches
    // the count exactly. Here it takes the silence to end it.
    Hit(bot);
    EXPECT_FALSE(Affected(bot, skill));
    Seconds(3);
    EXPECT_TRUE(Out(shield));
    Silence(bot);
    EXPECT_FALSE(Out(shield));
    // Without this the launches below would end at their cast, as the bot would still be silenced.
    Unsilence(bot);

    // A count past the palette's end is tinted with its last colour.
    auto many = Ability("rocket_auras_bot_shield", {Passive()});
    // Its own id sets this skill apart from the first one on the same bot, since effects on a unit
    // are looked up by skill id.
    many->id = "test_many_hits";
    many->rocketCustomParams = R"({"hitsCount":9})";
    auto* wide = Launch<Orlun_MonsterBotShield>(Of(bot, many));
    ASSERT_NE(wide, nullptr);
    // Nine hits left would be index 9 in a palette of four, so the index is held to the last
    // entry, 3.
    EXPECT_TRUE(Near(wide->Tint(), wide->hitColors.back()));
    SkillCastProjectile::ReturnAll();

    // No colours at all: a content error, logged, and the launch ends.
    auto* pooled = Launch<Orlun_MonsterBotShield>(Of(bot, Ability("rocket_auras_bot_shield", {Passive()})));
    ASSERT_NE(pooled, nullptr);
    SkillCastProjectile::ReturnAll();
    pooled->hitColors.clear();
    log.Clear();
    BattleSkill* bare = Of(bot, Ability("rocket_auras_bot_shield", {Passive()}));
    auto* empty = Launch<Orlun_MonsterBotShield>(bare);
    // The rest holds only if the pool gave back the emptied instance; a different one would come
    // with its own colours and run normally.
    ASSERT_EQ(empty, pooled);
    EXPECT_FALSE(empty->InProgress());
    EXPECT_FALSE(Affected(bot, bare));
    ExpectCannotRun(Orlun_MonsterBotShield::ComponentName, bare, Orlun_MonsterBotShield::NoColorsText);
}

// Three units are wounded and two may be healed, so one has to be passed over. The targets are
// picked by HP, and the heal then visits them one after another.
TEST_F(MonsterSelfBuffs, ACritterHealsTheWoundedMostWoundedFirstAfterItsDelayAndNeverTheUnhurt)
{
    BattleUnit* critter = MonsterAt(Vector3(2.5f, 0, 20));
    BattleUnit* unhurt = MonsterAt(Vector3(1, 0, 22));
    BattleUnit* scratched = MonsterAt(Vector3(3, 0, 18));
    BattleUnit* tied = MonsterAt(Vector3(4, 0, 18));
    // The worst wounded is created last and stands farthest from the critter, about 4.03 away, so
    // neither the order of creation nor nearness could put it first in the list.
    BattleUnit* worst = MonsterAt(Vector3(2, 0, 24));
    scratched->Brain()->SetHPFraction(0.8f);
    // The same HP as the unit created just before, so that the rule for ties decides which of the
    // two gets the second place.
    tied->Brain()->SetHPFraction(0.8f);
    worst->Brain()->SetHPFraction(0.3f);
    for (BattleUnit* unit : {critter, unhurt, scratched, tied, worst})
        CountHeals(unit);
    auto definition = Ability("rocket_auras_critter_heal", {Heal()});
    definition->rocketCustomParams = R"({"startDelay":0.5})";
    definition->maxTargets = 2;
    definition->target = Data::SkillTarget::Friendly;
    BattleSkill* skill = Of(critter, definition);
    const double start = Engine::Time::TimeSinceStart();
    auto* heal = Launch<Orlun_MonsterCritterHeal>(skill);
    ASSERT_NE(heal, nullptr);
    // The two waits close in on the delay of 0.5 s: at 0.45 s no target may be chosen yet, at 0.55
    // s both must be.
    Seconds(0.45);
    EXPECT_TRUE(heal->targets().empty()) << "chosen after the delay";
    Seconds(0.1);
    ASSERT_EQ(heal->targets().size(), 2u);
    EXPECT_EQ(heal->targets()[0], worst->Brain());
    EXPECT_EQ(heal->targets()[1], scratched->Brain()) << "on a tie the earlier body";
    // Waits for the second target, so the first must have been healed by then and both times can
    // be compared.
    ASSERT_TRUE(FrameUntil([&] { return Heals(scratched) > 0; }, 600));
    ASSERT_EQ(Heals(worst), 1u);
    EXPECT_LT(heals[worst->Brain()][0], heals[scratched->Brain()][0]);
    // The flight alone is a little over 4 long, so at 6 a second the heal cannot land before 0.5 +
    // 0.67 = 1.17 s after the cast. A heal given at the moment of choosing would come too early
    // for this.
    EXPECT_GT(heals[worst->Brain()][0] - start, 0.5 + 4.0 / 6) << "flown at its speed from the delay on";
    EXPECT_EQ(Heals(unhurt) + Heals(tied) + Heals(critter), 0u);
    ASSERT_TRUE(FrameUntil([&] { return !Out(heal); }, 400));
    // Counted again once the cast is gone, so that its end does not heal anybody a second time.
    EXPECT_EQ(Heals(worst) + Heals(scratched), 2u);
}

TEST_F(MonsterSelfBuffs, ACritterHealWithMoreTargetsThanWoundedHealsTheWoundedAndOneWithoutSpeedEndsLogged)
{
    BattleUnit* critter = MonsterAt(Vector3(2.5f, 0, 20));
    BattleUnit* first = MonsterAt(Vector3(3, 0, 21));
    BattleUnit* second = MonsterAt(Vector3(2, 0, 19));
    BattleUnit* unhurt = MonsterAt(Vector3(2, 0, 22));
    first->Brain()->SetHPFraction(0.7f);
    // Wounded more but created later: being healed first shows again that HP decides the order.
    second->Brain()->SetHPFraction(0.4f);
    for (BattleUnit* unit : {first, second, unhurt})
        CountHeals(unit);
    auto* heal = Launch<Orlun_MonsterCritterHeal>(Of(critter, Ability("rocket_auras_critter_heal", {Heal()})));
    ASSERT_NE(heal, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return !heal->InProgress(); }, 600));
    EXPECT_EQ(Heals(first), 1u);
    EXPECT_EQ(Heals(second), 1u);
    EXPECT_EQ(Heals(unhurt), 0u);
    EXPECT_LT(heals[second->Brain()][0], heals[first->Brain()][0]);
    SkillCastProjectile::ReturnAll();

    auto still = Ability("rocket_auras_critter_heal", {Heal()});
    still->id = "test_still_critter";
    // Without a speed no flight time can be worked out, so the launch has to stop with an error
    // before it heals. It is out of progress at once; that it has also left the field is checked
    // only three seconds later.
    still->rocketMoveSpeed = 0;
    BattleSkill* stuck = Of(critter, still);
    auto* idle = Launch<Orlun_MonsterCritterHeal>(stuck);
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->InProgress());
    ExpectCannotRun(Orlun_MonsterCritterHeal::ComponentName, stuck, Orlun_MonsterCritterHeal::NoSpeedText);
    Seconds(3);
    EXPECT_FALSE(Out(idle));
}

// The heal is owed exactly once however the cast ends. The cases differ in when the end comes:
// after the arrival in three ways, or before it, when the death has to bring the heal forward.
TEST_F(MonsterSelfBuffs, TheDryadHealsOnArrivalAtOnceWhenItDiesInFlightAndNeverTwice)
{
    enum class Case { Arrival, DeathInFlight, DeathAfterArrival, StopAfterArrival };
    for (const Case c : {Case::Arrival, Case::DeathInFlight, Case::DeathAfterArrival, Case::StopAfterArrival})
    {
        SCOPED_TRACE(static_cast<int>(c));
        BattleUnit* dryad = MonsterAt(Vector3(2.5f, 0, 25));
        BattleUnit* patient = MonsterAt(Vector3(2.5f, 0, 15));
        patient->Brain()->SetHPFraction(0.3f);
        CountHeals(patient);
        BattleSkill* skill =
            Of(dryad, Ability("rocket_auras_dryad_heal", {Heal()}, Data::RocketType::CasterToTarget));
        const double start = Engine::Time::TimeSinceStart();
        auto* heal = Launch<Orlun_MonsterDryadHeal>(skill, patient);
        ASSERT_NE(heal, nullptr);
        if (c == Case::DeathInFlight)
        {
            // At 5 a second the visual has covered 2.5 of the 10 by now, so the dryad dies with
            // the heal still on its way.
            Seconds(0.5);
            EXPECT_EQ(Heals(patient), 0u);
            dryad->Brain()->Kill();
            // No frame is stepped after the kill, so the heal and the end of the launch both have
            // to happen inside it, with no stay for endDelay.
            EXPECT_EQ(Heals(patient), 1u) << "the heal lands at once";
            EXPECT_FALSE(Out(heal));
        }
        else
        {
            ASSERT_TRUE(FrameUntil([&] { return Heals(patient) > 0; }, 400));
            // 10 apart at 5 a second.
            EXPECT_NEAR(Engine::Time::TimeSinceStart() - start, 2.0, 0.1);
            EXPECT_TRUE(Out(heal)) << "the visual stays for endDelay";
            if (c == Case::DeathAfterArrival) dryad->Brain()->Kill();
            if (c == Case::StopAfterArrival) SkillCastProjectile::ReturnAll();
            Seconds(heal->endDelay + 0.05);
            EXPECT_FALSE(Out(heal));
        }
        // Common to the four cases. For a death or stop after the arrival it shows that bringing
        // the heal forward is skipped once it has been given.
        EXPECT_EQ(Heals(patient), 1u);
        listeners.clear();
        // The times are kept by the unit's brain, so they go before the units do and the next
        // round counts from zero.
        heals.clear();
        dryad->Dispose();
        patient->Dispose();
    }
}

// The cast works on the player and not on its caster: it puts the effect on the player's unit and
// an icon on the panel, and both go when the boss dies. The second half takes the player's unit
// away and expects a launch that does nothing and logs no error.
TEST_F(MonsterSelfBuffs, TheBossManaBoostWorksOnThePlayerWithAnIconAndDoesNothingWithoutAPlayer)
{
    BattleUnit* boss = MonsterAt(Vector3(2.5f, 0, 20));
    Data::Effect regen = Row(Data::EffectType::Passive, Data::PropertyType::ManaRegen, -0.5f, 0);
    regen.target = Data::SkillTarget::Hostile;
    // The text the icon has to show; it is compared further down with the description the skill's
    // effect gives.
    regen.desc = "auras_eff_mana_boost";
    auto definition = Ability("rocket_auras_boss_mana_boost", {regen});
    definition->target = Data::SkillTarget::Hostile;
    BattleSkill* skill = Of(boss, definition);
    auto* panel = Ravik::UI::CanvasPlayPlayerEffectsHandler::self();
    ASSERT_NE(panel, nullptr);
    // Taken before the launch, so that the checks are on the change and not on an assumed empty
    // panel.
    const size_t icons = panel->activeEffects.size();

    auto* boost = Launch<Orlun_MonsterBossPlayerManaRegenBoost>(skill);
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(boost->player(), Player());
    EXPECT_TRUE(Player()->IsAffectedBySkill(skill->ID()));
    ASSERT_EQ(panel->activeEffects.size(), icons + 1);
    EXPECT_EQ(panel->activeEffects.back()->Id(), boost->effectUIId);
    EXPECT_EQ(panel->FindByID(boost->effectUIId), boost->effectUI());
    EXPECT_EQ(boost->effectUI()->Description(), skill->EffectByIndex(0).Description(nullptr));
    boss->Brain()->Kill();
    EXPECT_FALSE(Player()->IsAffectedBySkill(skill->ID()));
    EXPECT_EQ(panel->activeEffects.size(), icons);

    // Without the player's unit nothing at all, though the towers share its team.
    BattleUnit* other = MonsterAt(Vector3(2.5f, 0, 20));
    BattleCore::PlayerController* controller = BattleCore::PlayerController::Instance();
    BattleUnit* base = controller->unit;
    // The unit is missing only for the launch and is put back before the first assertion. An
    // assertion that fails returns from the test at once, and the shared controller would
    // otherwise be left without its unit.
    controller->unit = nullptr;
    auto* alone = Launch<Orlun_MonsterBossPlayerManaRegenBoost>(Of(other, definition));
    controller->unit = base;
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->player(), nullptr);
    EXPECT_EQ(alone->effectUI(), nullptr);
    EXPECT_EQ(panel->activeEffects.size(), icons);
    // Both skills come from the same definition, so the first one's id also finds an effect that
    // the second launch might have put on.
    EXPECT_FALSE(Player()->IsAffectedBySkill(skill->ID()));
    SkillCastProjectile::ReturnAll();
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

} // namespace

namespace
{

// Here nothing is launched by hand: each monster is spawned from the sample data and has to make
// its cast through its own behaviour. A row gives the monster, the HP it is set to and a check
// that is repeated each frame until it holds or the frames run out.
TEST_F(MonsterSelfBuffs, TheSampleMonstersBuffAndHealThroughTheirBehavioursAndSkillData)
{
    using Check = std::function<bool(BattleUnit* caster, BattleUnit* patient)>;
    // The check runs from the first frame on, when there may be no cast yet, so a missing one has
    // to count as not buffed.
    auto buffed = [](BattleUnit* caster) {
        const auto* live = LiveOf<MonsterAbility>(caster);
        return live && live->CasterBuffed();
    };
    const struct
    {
        const char* monster;
        float hp;
        Check cast;
    } cases[] = {
        {AbilitiesTest::AurasOgreEliteId, 0.4f,
         [&](BattleUnit* u, BattleUnit*) { return LiveOf<Orlun_MonsterOgreEliteShout>(u) && buffed(u); }},
        {AbilitiesTest::AurasZombieId, 0.7f,
         [&](BattleUnit* u, BattleUnit*) { return LiveOf<Orlun_MonsterZombieSpeed>(u) && buffed(u); }},
        {AbilitiesTest::AurasDemonId, 0.7f,
         [](BattleUnit* u, BattleUnit*)
         {
             const auto* talent = LiveOf<Orlun_MonsterDemonTalent>(u);
             return talent && talent->IsOn();
         }},
        {AbilitiesTest::AurasBotShieldId, 1,
         [&](BattleUnit* u, BattleUnit*)
         {
             const auto* shield = LiveOf<Orlun_MonsterBotShield>(u);
             return shield && shield->hitsCount == 3 && buffed(u);
         }},
        {AbilitiesTest::AurasBossSwiftId, 1,
         [&](BattleUnit* u, BattleUnit*) { return LiveOf<Orlun_MonsterBossMoveSpeed>(u) && buffed(u); }},
        {AbilitiesTest::AurasBossManaId, 1,
         [](BattleUnit* u, BattleUnit*)
         {
             const auto* boost = LiveOf<Orlun_MonsterBossPlayerManaRegenBoost>(u);
             return boost && boost->effectUI() &&
                    Ravik::UI::CanvasPlayPlayerEffectsHandler::self()->FindByID(boost->effectUIId);
         }},
        {AbilitiesTest::AurasCritterId, 1, [this](BattleUnit*, BattleUnit* p) { return Heals(p) > 0; }},
        {AbilitiesTest::AurasDryadId, 1, [this](BattleUnit*, BattleUnit* p) { return Heals(p) > 0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.monster);
        // A wounded ally ahead on the lane, for the heals.
        BattleUnit* patient = MonsterAt(LaneOf(Lane::Lane_III)->Bounds().center);
        // Only the two healers look at this unit, but each row gets one, so that the loop needs no
        // special case.
        patient->Brain()->SetHPFraction(0.3f);
        CountHeals(patient);
        BattleUnit* caster = Spawned(c.monster);
        ASSERT_NE(caster, nullptr);
        caster->Brain()->SetHPFraction(c.hp);
        EXPECT_TRUE(FrameUntil([&] { return c.cast(caster, patient); }, 900));
        SkillCastProjectile::ReturnAll();
        listeners.clear();
        heals.clear();
        caster->Dispose();
        patient->Dispose();
    }
    // The text behind the check is evaluated only when the check fails, that is when the list has
    // an entry, so taking element 0 of an empty list cannot happen.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

} // namespace
