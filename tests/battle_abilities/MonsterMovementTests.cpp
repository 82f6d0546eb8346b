// The movement abilities in the sample battle scene: the spider's blink along
// its lane, the frog's leap and its one end, the mammoth's push, the
// mushrooms' burrows and the boss's circle, each launched from a skill whose
// cast template is the sample one, its stages driven by skin events.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/abilities/movement/MovementAbilities.h"
#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle_abilities/support/MoversFixture.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::BattleMonster;
using BattleCore::BattleUnitSkin3D;
using BattleCore::SkillCastProjectile;
using Engine::Vector3;

// Adds to the shared fixture two readings that the tests compare before, during and after an
// ability: how visible the unit's shadow is, and how high its capsule sits.
struct MonsterMovement : AbilitiesTest::MoversFixture
{
    // The alpha is given as a fraction of the unit's own shadowAlphaMax, so 1 means fully shown
    // whatever that maximum is. The maximum must not be zero.
    static float ShadowAlpha(BattleUnit* unit)
    {
        return unit->ShadowSpriteRenderer()->GetColor().a / unit->shadowAlphaMax;
    }
    static float CapsuleY(BattleUnit* unit) { return unit->Skin()->capsuleCollider()->Center().y; }
};

// Walks the blink through its stages by raising the events by hand: the launch hides the spider,
// 101 starts the slide, 102 brings the shadow back and 103 returns the projectile with everything
// it held.
TEST_F(MonsterMovement, TheBlinkHidesTheSpiderSlidesItOn101AndReleasesEverythingOn103)
{
    BattleUnit* spider = Walker();
    Seconds(0.5);
    // Read before the cast, because the launch sinks the capsule; the end of the test compares
    // against this height.
    const float capsuleY = CapsuleY(spider);
    auto definition = Ability("blink", "movers_rocket_spider_blink", Data::RocketType::OnPoint, 1);
    // The buff is there to be observed: IsAffectedBySkill can tell whether the ability still has
    // its effects on the unit.
    definition->effects = {Buff()};
    BattleSkill* skill = SkillOf(spider, definition);
    const Vector3 from = spider->GetObject()->Position();
    // Monsters advance towards smaller z, so subtracting 3 puts the target further down the lane.
    const Vector3 to = from - Vector3(0, 0, 3);
    auto* blink = CastAt<Orlun_MonsterSpiderEliteBlink>(skill, to);
    ASSERT_NE(blink, nullptr);

    // Compares the whole mask, so a switch held beyond those in Hidden fails the test as much as a
    // missing one.
    EXPECT_EQ(Switches(spider), MoverProjectile::Hidden);
    EXPECT_FALSE(spider->IsFreeToCastMainSkill()) << "a busy spider picks no skill";
    EXPECT_TRUE(spider->Brain()->IsAffectedBySkill(skill->ID()));
    // The capsule's centre drops to twice its height below the origin: a capsule 2 high would have
    // its centre at -4.
    EXPECT_FLOAT_EQ(CapsuleY(spider), -2 * spider->Skin()->capsuleCollider()->Height());
    // Long enough for the shadow to finish fading to a quarter of its alpha and shrinking to a
    // fifth of its scale. The position is compared exactly, since nothing may move the spider
    // before 101.
    Seconds(0.6);
    EXPECT_NEAR(ShadowAlpha(spider), 0.25f, 1e-4f);
    EXPECT_NEAR(spider->ShadowScaleMultiplier(), 0.2f, 1e-4f);
    EXPECT_EQ(spider->GetObject()->Position(), from) << "no slide before 101";

    Raise(spider, AnimationEventType::CustomEvent_101);
    Seconds(0.5);
    // Positive when the spider has moved down the lane. The life span is 1 second and the way is 3
    // long, so after 0.5 seconds about 1.5 is expected.
    const float halfway = from.z - spider->GetObject()->Position().z;
    EXPECT_NEAR(halfway, 1.5f, 0.2f) << "sine in-out: about half the way at half the life span";
    // Together with the first half second this makes 1.1 seconds, just past the life span of 1, so
    // the slide must have reached its end.
    Seconds(0.6);
    EXPECT_NEAR(Vector3::Distance(spider->GetObject()->Position(), to), 0, 1e-4f);
    EXPECT_EQ(AnimInteger(spider, BattleUnitSkin3D::animState()), static_cast<int32_t>(AnimationType::Custom));
    EXPECT_EQ(AnimInteger(spider, BattleUnitSkin3D::animStateIndex()), blink->stateIndex);

    // 102 only restores the shadow's alpha. The projectile stays live until 103, so the capsule,
    // the effects and the shadow's scale are checked after that event.
    Raise(spider, AnimationEventType::CustomEvent_102);
    Seconds(0.6);
    EXPECT_NEAR(ShadowAlpha(spider), 1, 1e-4f);
    EXPECT_TRUE(Live(blink));
    Raise(spider, AnimationEventType::CustomEvent_103);
    EXPECT_FALSE(Out(blink));
    EXPECT_FLOAT_EQ(CapsuleY(spider), capsuleY);
    EXPECT_FALSE(spider->Brain()->IsAffectedBySkill(skill->ID()));
    EXPECT_FLOAT_EQ(spider->ShadowScaleMultiplier(), 1);
    ExpectBalanced(spider);
    // The events of a later clip reach nothing.
    Raise(spider, AnimationEventType::CustomEvent_103);
    // The projectile has already gone back, so a repeated 103 must not release the unit's switches
    // a second time.
    ExpectBalanced(spider);
}

TEST_F(MonsterMovement, ASilenceInMidSlideLeavesTheSpiderWhereItIsAndResurfacesIt)
{
    BattleUnit* spider = Walker();
    // With a life span of 2 seconds, the silence one second after 101 falls in the middle of the
    // slide.
    BattleSkill* skill = SkillOf(spider, Ability("blink", "movers_rocket_spider_blink", Data::RocketType::OnPoint, 2));
    const Vector3 from = spider->GetObject()->Position();
    auto* blink = CastAt<Orlun_MonsterSpiderEliteBlink>(skill, from - Vector3(0, 0, 3));
    ASSERT_NE(blink, nullptr);
    Raise(spider, AnimationEventType::CustomEvent_101);
    Seconds(1);
    ASSERT_TRUE(blink->Sliding());
    Silence(spider);
    // Taken after the silence, so the exact comparison further down shows that not even a small
    // drift follows.
    const Vector3 stopped = spider->GetObject()->Position();
    EXPECT_LT(stopped.z, from.z);
    EXPECT_GT(stopped.z, from.z - 3);
    EXPECT_FALSE(blink->Sliding());
    // The animator is already in the custom state although neither 102 nor the end of the slide
    // has come: the interruption moves the animation on by itself.
    EXPECT_EQ(AnimInteger(spider, BattleUnitSkin3D::animState()), static_cast<int32_t>(AnimationType::Custom));
    // Only about one second of the slide was left, so 1.5 seconds would expose a slide that was
    // still running.
    Seconds(1.5);
    EXPECT_EQ(spider->GetObject()->Position(), stopped);
    // After an interrupted slide, the same two events as in a complete blink are raised, and the
    // unit must come out balanced.
    Raise(spider, AnimationEventType::CustomEvent_102);
    Raise(spider, AnimationEventType::CustomEvent_103);
    EXPECT_FALSE(Out(blink));
    ExpectBalanced(spider);
}

// Follows one leap frame by frame, comparing the skin with the ability's own curves, then checks
// the order of the end: touch-down, release of the frog after a short delay, and return to the
// pool later still.
TEST_F(MonsterMovement, TheFrogRisesByItsCurvesTimesLengthOverAmplifierAndLandsOnce)
{
    BattleUnit* frog = Walker();
    BattleSkill* skill = SkillOf(frog, Ability("jump", "movers_rocket_frog_jump", Data::RocketType::OnPoint, 2));
    const Vector3 from = frog->GetObject()->Position();
    // The target lies on another lane as well as 3 further down, so the length is that of the
    // diagonal. With lanes 4 apart it would be 5, and the amplifier 5 / 3.
    const Vector3 to(LaneOf(Lane::Lane_III)->Bounds().center.x, from.y, from.z - 3);
    const float length = Vector3::Distance(Vector3(from.x, 0, from.z), to);
    auto* jump = CastAt<Orlun_MonsterFrogJump>(skill, to);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(Switches(frog), MoverProjectile::Hidden);
    EXPECT_FLOAT_EQ(jump->HeightAmplifier(), length / 3);
    EXPECT_FLOAT_EQ(jump->Duration(), 2);

    // Along the flight the skin follows the curves, measured at the frog's own progress.
    float highest = 0;
    bool landingSeen = false;
    Engine::Object* body = frog->Skin()->GetObject();
    while (jump->InTheAir())
    {
        Frame(1);
        // The frame just run may have landed the frog. The skin no longer follows the curves then,
        // so the comparisons below would not apply.
        if (!jump->InTheAir()) break;
        // Progress is worked out from the frog's z rather than from a clock, so the curves are
        // sampled at the point the body has really reached.
        const float t = (from.z - frog->GetObject()->Position().z) / (from.z - to.z);
        const float a = jump->HeightAmplifier();
        EXPECT_NEAR(body->LocalPosition().y, jump->curveHeight.Evaluate(t) * a, 1e-3f);
        // The scale curve is an offset from the normal size of 1, while the height curve is used
        // directly; both are multiplied by the amplifier.
        EXPECT_NEAR(body->LocalScale().x, 1 + jump->curveScale.Evaluate(t) * a, 1e-3f);
        highest = std::max(highest, body->LocalPosition().y);
        // (1 - t) times the duration is the flight time left: at t 0.9 of a 2 second leap, 0.2
        // seconds. The ending must start once that falls below animateDownDelay.
        const bool late = (1 - t) * jump->Duration() < jump->animateDownDelay - 0.02f;
        const bool early = (1 - t) * jump->Duration() > jump->animateDownDelay + 0.02f;
        // Within 0.02 seconds of the switch either answer is accepted, since the frame step
        // decides on which side it falls.
        if (late || early)
        {
            EXPECT_EQ(jump->EndingStarted(), late) << "t " << t;
        }
        // Remembers that the ending began while still in the air; without it, a leap that never
        // started its ending before landing could slip through.
        landingSeen = landingSeen || jump->EndingStarted();
    }
    EXPECT_TRUE(landingSeen);
    EXPECT_NEAR(highest, length / 3, 0.05f) << "the height curve's peak of 1, times the amplifier";
    EXPECT_EQ(AnimInteger(frog, BattleUnitSkin3D::animStateIndex()), jump->stateIndex);
    EXPECT_NEAR(Vector3::Distance(frog->GetObject()->Position(), to), 0, 1e-4f);
    EXPECT_TRUE(FindPartComponent<Engine::ParticleSystem>(jump->GetObject(), jump->particlesLanding)->IsPlaying());
    EXPECT_TRUE(Live(jump)) << "the end comes endingDelay after touch-down";
    // Covers endingDelay but not disposeDelay: the frog is free again while the projectile itself
    // is still out of the pool.
    Seconds(0.15);
    EXPECT_FALSE(jump->InProgress());
    ExpectBalanced(frog);
    EXPECT_TRUE(Out(jump)) << "back to the pool only after disposeDelay";
    Seconds(1);
    EXPECT_FALSE(Out(jump));
}

TEST_F(MonsterMovement, AJumpShorterThanTheLandingLeadLandsAtOnceAndOneBySpeedLastsItsLengthOverTheSpeed)
{
    BattleUnit* frog = Walker();
    // A flight of 0.3 seconds is shorter than the landing lead, so the ending has to begin right
    // away instead of waiting for a moment that has already passed.
    BattleSkill* skill = SkillOf(frog, Ability("jump", "movers_rocket_frog_jump", Data::RocketType::OnPoint, 0.3f));
    auto* jump = CastAt<Orlun_MonsterFrogJump>(skill, frog->GetObject()->Position() - Vector3(0, 0, 1));
    ASSERT_NE(jump, nullptr);
    Frame(2);
    EXPECT_TRUE(jump->EndingStarted());

    // Jumping by speed: the length over rocketMoveSpeed.
    Seconds(2);
    // Takes a copy from the pool, sets its flag and pushes it back, so that the next cast launches
    // this very copy. The assertion on bySpeed below confirms that it did.
    auto* pool = BattleCore::ObjectPoolSkillCastProjectile::Instance();
    auto* bySpeed = dynamic_cast<Orlun_MonsterFrogJump*>(pool->Pool("movers_rocket_frog_jump"));
    ASSERT_NE(bySpeed, nullptr);
    bySpeed->useRocketSpeedOrLifeSpan = true;
    pool->Push(bySpeed);
    // The life span of 9 is a decoy: by speed, a length of 2 at speed 4 lasts 0.5 seconds.
    BattleSkill* fast = SkillOf(frog, Ability("jump_fast", "movers_rocket_frog_jump", Data::RocketType::OnPoint, 9, 4));
    jump = CastAt<Orlun_MonsterFrogJump>(fast, frog->GetObject()->Position() - Vector3(0, 0, 2));
    ASSERT_EQ(jump, bySpeed);
    EXPECT_FLOAT_EQ(jump->Duration(), 0.5f);
    // The copy goes back to a shared pool with its fields as they are, so the flag is reset to
    // keep later launches going by life span.
    jump->useRocketSpeedOrLifeSpan = false;
}

TEST_F(MonsterMovement, ADeathOrTheLevelsStopWhileTheFrogWaitsReleasesNothingTwice)
{
    BattleUnit* frog = Walker();
    BattleSkill* skill = SkillOf(frog, Ability("jump", "movers_rocket_frog_jump", Data::RocketType::OnPoint, 0.5f));
    auto* jump = CastAt<Orlun_MonsterFrogJump>(skill, frog->GetObject()->Position() - Vector3(0, 0, 1));
    ASSERT_NE(jump, nullptr);
    // The 0.5 second flight and the ending delay are over, but disposeDelay is not. This is the
    // window in which the frog is already released and the projectile still waits.
    Seconds(0.7);
    ASSERT_FALSE(jump->InProgress());
    ASSERT_TRUE(Out(jump));
    // Stopping everything here must return the projectile without releasing the frog's switches
    // again.
    SkillCastProjectile::ReturnAll();
    EXPECT_FALSE(Out(jump));
    ExpectBalanced(frog);

    // Killed in the air: the end runs once, the skin back on the ground.
    jump = CastAt<Orlun_MonsterFrogJump>(skill, frog->GetObject()->Position() - Vector3(0, 0, 1));
    ASSERT_NE(jump, nullptr);
    // Half of the 0.5 second flight, so the skin is raised and scaled when the kill comes.
    Seconds(0.25);
    ASSERT_TRUE(jump->InTheAir());
    // Held from before the kill, so the checks afterwards read the same skin that was in the air.
    BattleUnitSkin3D* skin = frog->Skin();
    frog->Brain()->Kill();
    EXPECT_FALSE(Out(jump));
    EXPECT_EQ(jump->Held(), 0u);
    EXPECT_FLOAT_EQ(skin->GetObject()->LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(skin->GetObject()->LocalScale().x, 1);
}

// Interrupts each listed ability after its events, by the caster's death or by a general return of
// projectiles, and expects the same result: nothing held and no switch left on.
TEST_F(MonsterMovement, ADeathOrTheLevelsStopMidwayReleasesWhatEachAbilityTookOnce)
{
    struct Case
    {
        const char* rocket;
        Data::RocketType type;
        bool death;
    };
    const Case cases[] = {
        {"movers_rocket_spider_blink", Data::RocketType::OnPoint, true},
        {"movers_rocket_spider_blink", Data::RocketType::OnPoint, false},
        {"movers_rocket_frog_jump", Data::RocketType::OnPoint, false},
        {"movers_rocket_mushroom_burrow", Data::RocketType::OnCaster, true},
        {"movers_rocket_mushroom_boss_burrow", Data::RocketType::OnCaster, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.rocket) + (c.death ? " death" : " stop"));
        BattleUnit* unit = Walker(Lane::Lane_IV);
        auto definition = Ability("end", c.rocket, c.type, 2);
        definition->effects = {Buff()};
        BattleSkill* skill = SkillOf(unit, definition);
        const Vector3 at = unit->GetObject()->Position() - Vector3(0, 0, 2);
        // A point skill needs a position to aim at, while a caster skill is launched through the
        // caster's own behaviour.
        if (c.type == Data::RocketType::OnPoint)
            skill->Cast(at);
        else
            skill->CastAuto(unit->Brain());
        auto* mover = Launched<MoverProjectile>(skill);
        ASSERT_NE(mover, nullptr);
        // Both events are raised whatever the ability, so that each case is well past its launch
        // when interrupted: 101 starts the blink's slide and OnHit gives the burrows their
        // effects.
        Raise(unit, AnimationEventType::CustomEvent_101);
        Raise(unit, AnimationEventType::OnHit);
        Seconds(0.5);
        // Makes sure something is held at this moment; otherwise the zero expected after the end
        // would prove nothing.
        ASSERT_NE(Switches(unit), 0u);
        if (c.death)
            unit->Brain()->Kill();
        else
            SkillCastProjectile::ReturnAll();
        EXPECT_FALSE(Out(mover));
        EXPECT_EQ(mover->Held(), 0u);
        EXPECT_EQ(Switches(unit), 0u);
        // Only a unit that lived through the stop can be checked for balance and leftover effects.
        // It is then killed so that it is gone before the next case.
        if (!c.death)
        {
            ExpectBalanced(unit);
            EXPECT_FALSE(unit->Brain()->IsAffectedBySkill(skill->ID()));
            unit->Brain()->Kill();
        }
        // Gives the dead unit time to leave before the next case puts a walker on the same lane.
        Seconds(4);
    }
}

TEST_F(MonsterMovement, ABlinkWhoseSpiderDiesWithoutEndingItEndsAsTheUnitGoesBackToItsPool)
{
    BattleUnit* spider = Walker();
    auto definition = Ability("blink_long", "movers_rocket_spider_blink", Data::RocketType::OnPoint, 1);
    // With this off, the caster's death leaves the projectile running, so the clean-up has to come
    // from the unit's return to its pool.
    definition->rocketDestroyOnDeath = false;
    BattleSkill* skill = SkillOf(spider, definition);
    BattleUnitSkin3D* skin = spider->Skin();
    // Taken before the cast sinks the capsule, and through a skin pointer that stays usable for
    // the check after the unit has been taken back.
    const Vector3 centre = skin->capsuleCollider()->Center();
    auto* blink = CastAt<Orlun_MonsterSpiderEliteBlink>(skill, spider->GetObject()->Position() - Vector3(0, 0, 2));
    ASSERT_NE(blink, nullptr);
    spider->Brain()->Kill();
    Frame(2);
    EXPECT_TRUE(Live(blink)) << "the death itself does not end it";
    // The unit goes back some time after the death, so the test waits for it to become
    // uninitialized, for up to 600 frames.
    ASSERT_TRUE(FrameUntil([&] { return !spider->Initialized(); }, 600));
    EXPECT_FALSE(Out(blink));
    EXPECT_EQ(skin->capsuleCollider()->Center(), centre) << "the skin goes back to its pool whole";
    // The pool gives the unit to the next monster, which starts free.
    BattleUnit* next = Walker();
    ASSERT_EQ(next, spider) << "the pool reuses the last unit it took back";
    ExpectBalanced(next);
}

TEST_F(MonsterMovement, AJumpWithoutDurationIsRefusedAndEndsCleanly)
{
    struct Case
    {
        float lifeSpan;
        float speed;
        bool bySpeed;
    };
    auto* pool = BattleCore::ObjectPoolSkillCastProjectile::Instance();
    // In each case only the figure that is in use is zero: a life span of 0 with a good speed of
    // 5, then a speed of 0 with a good life span of 2. The unused one must not rescue the jump.
    for (const Case c : {Case{0, 5, false}, Case{2, 0, true}})
    {
        BattleUnit* frog = Walker(Lane::Lane_I);
        auto definition = Ability("jump_none", "movers_rocket_frog_jump", Data::RocketType::OnPoint, c.lifeSpan, c.speed);
        BattleSkill* skill = SkillOf(frog, definition);
        // The pool hands out the last copy it took back: this one jumps by speed.
        auto* jump = dynamic_cast<Orlun_MonsterFrogJump*>(pool->Pool("movers_rocket_frog_jump"));
        ASSERT_NE(jump, nullptr);
        jump->useRocketSpeedOrLifeSpan = c.bySpeed;
        pool->Push(jump);
        const Vector3 from = frog->GetObject()->Position();
        skill->Cast(from - Vector3(0, 0, 1));
        // The list must match exactly, so a second error would fail too. That is why the log is
        // cleared at the end of each round.
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{Engine::Format(Orlun_MonsterFrogJump::NoDurationText, definition->id,
                                                          c.speed, c.lifeSpan)});
        EXPECT_FALSE(jump->InProgress());
        EXPECT_TRUE(skill->Rockets().empty());
        EXPECT_EQ(frog->GetObject()->Position(), from) << "the frog stays where it stands";
        ExpectBalanced(frog);
        // The refused jump drops out of the skill's rockets at once, but the projectile is only
        // required to be back in the pool after this wait.
        Seconds(1.1);
        EXPECT_FALSE(Out(jump));
        jump->useRocketSpeedOrLifeSpan = false;
        log.Clear();
    }
}

TEST_F(MonsterMovement, APushMovesItsTargetTheDistanceLessAHundredthTowardsTheTower)
{
    struct Case
    {
        Data::PositionAlterationType type;
        float distance;
        bool dead;
        // Measured as the drop in z, so a positive number is a move towards the tower and a
        // negative one a move away from it. A push of 2 gives 2 - 0.01 = 1.99.
        float expectedMove; // towards the tower
    };
    const Case cases[] = {
        {Data::PositionAlterationType::None, 2, false, 0},
        {Data::PositionAlterationType::Push, 2, true, 0},
        {Data::PositionAlterationType::Push, 2, false, 1.99f},
        {Data::PositionAlterationType::Pull, 2, false, -0.01f},
    };
    // The mammoth stands at z 16 and its targets at z 14, so a push away from it leads down the
    // lane.
    BattleUnit* mammoth = MonsterAt(Vector3(LaneOf(Lane::Lane_II)->Bounds().center.x, 0, 16));
    float x = LaneOf(Lane::Lane_II)->Bounds().center.x;
    for (const Case& c : cases)
    {
        BattleUnit* target = MonsterAt(Vector3(x, 0, 14));
        target->SetLane(Lane::Lane_II);
        auto definition = Ability("push", "movers_rocket_mammoth_push", Data::RocketType::OnTarget, 0);
        definition->positionAlterationType = c.type;
        definition->positionAlterationDistance = c.distance;
        BattleSkill* skill = SkillOf(mammoth, definition);
        const Vector3 before = target->GetObject()->Position();
        if (c.dead)
        {
            // Launched at a target that died as the cast went off: it stands
            // where it fell until its unit is taken back.
            target->Brain()->Kill();
            // Launches the projectile directly instead of through the skill's cast, so it is the
            // push itself that has to cope with a dead target.
            auto* push = dynamic_cast<Orlun_MonsterMammothPush*>(
                BattleCore::ObjectPoolSkillCastProjectile::Instance()->Pool("movers_rocket_mammoth_push"));
            ASSERT_NE(push, nullptr);
            push->LaunchTarget(*skill, *target->Brain());
        }
        else
            skill->Cast(target->Brain());
        // A dead target is measured early, while its unit still stands where it fell; a living one
        // gets time to finish the whole push.
        Seconds(c.dead ? 0.5 : 2);
        EXPECT_NEAR(before.z - target->GetObject()->Position().z, c.expectedMove, 1e-3f) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(target->GetObject()->Position().x, before.x);
        EXPECT_FALSE(target->BeingPushedOrPulled());
        if (c.dead)
        {
            Seconds(4);
            continue;
        }
        // Projectiles are returned before the target is disposed of, so that none is still working
        // on it when the next case begins.
        SkillCastProjectile::ReturnAll();
        target->Dispose();
    }
    // Near the tower the push stops at the lane's end.
    BattleUnit* front = MonsterAt(Vector3(x, 0, LaneOf(Lane::Lane_II)->Bounds().Min().z + 0.5f));
    front->SetLane(Lane::Lane_II);
    auto definition = Ability("push_far", "movers_rocket_mammoth_push", Data::RocketType::OnTarget, 0);
    definition->positionAlterationType = Data::PositionAlterationType::Push;
    definition->positionAlterationDistance = 5;
    CastOn<Orlun_MonsterMammothPush>(SkillOf(mammoth, definition), front->Brain());
    Seconds(2);
    EXPECT_GE(front->GetObject()->Position().z, LaneOf(Lane::Lane_II)->Bounds().Min().z - 1e-4f);
}

TEST_F(MonsterMovement, ABurrowingMushroomIsOutOfReachTakesItsEffectsOnHitAndResurfacesAfterTheLifeSpan)
{
    BattleUnit* mushroom = Walker();
    const float capsuleY = CapsuleY(mushroom);
    auto definition = Ability("burrow", "movers_rocket_mushroom_burrow", Data::RocketType::OnCaster, 2);
    definition->effects = {Buff()};
    BattleSkill* skill = SkillOf(mushroom, definition);
    skill->CastAuto(mushroom->Brain());
    auto* burrow = Launched<Orlun_MonsterMashroomBurrow>(skill);
    ASSERT_NE(burrow, nullptr);
    const Engine::CapsuleCollider* capsule = mushroom->Skin()->capsuleCollider();
    // With radius 0.5 and height 2 the centre goes to (1 - 2) / 2 = -0.5, which leaves the
    // capsule's top just one radius above the origin.
    EXPECT_FLOAT_EQ(CapsuleY(mushroom), (2 * capsule->Radius() - capsule->Height()) / 2);
    EXPECT_EQ(Switches(mushroom), MoverProjectile::Untargetable | MoverProjectile::NavigationOff);
    const Vector3 at = mushroom->GetObject()->Position();
    Seconds(1);
    EXPECT_EQ(mushroom->GetObject()->Position(), at) << "it stands while under";
    // The launch alone gives no effects; they wait for OnHit.
    EXPECT_FALSE(mushroom->Brain()->IsAffectedBySkill(skill->ID()));
    Raise(mushroom, AnimationEventType::OnHit);
    EXPECT_TRUE(mushroom->Brain()->IsAffectedBySkill(skill->ID()));
    // The life span is timed from the hit: the second already spent underground is not counted, so
    // about 2 seconds must still pass before the burrow returns.
    const double hit = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return !Out(burrow); }, 300));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - hit, 2, 0.05);
    EXPECT_TRUE(burrow->Ended());
    EXPECT_FALSE(mushroom->Brain()->IsAffectedBySkill(skill->ID()));
    EXPECT_FLOAT_EQ(CapsuleY(mushroom), capsuleY);
    EXPECT_EQ(AnimInteger(mushroom, BattleUnitSkin3D::animStateIndex()), burrow->exitStateIndex);
    ExpectBalanced(mushroom);
    Seconds(1);
    EXPECT_LT(mushroom->GetObject()->Position().z, at.z) << "its behaviour walks it on";
}

TEST_F(MonsterMovement, AMushroomSilencedBeforeItsHitResurfacesAtOnceWithoutTheEffects)
{
    BattleUnit* mushroom = Walker();
    auto definition = Ability("burrow", "movers_rocket_mushroom_burrow", Data::RocketType::OnCaster, 2);
    definition->effects = {Buff()};
    BattleSkill* skill = SkillOf(mushroom, definition);
    skill->CastAuto(mushroom->Brain());
    auto* burrow = Launched<Orlun_MonsterMashroomBurrow>(skill);
    ASSERT_NE(burrow, nullptr);
    Silence(mushroom);
    EXPECT_FALSE(Out(burrow));
    // A hit arriving after the burrow has gone back must give nothing, even though the clip may
    // still raise it.
    Raise(mushroom, AnimationEventType::OnHit);
    EXPECT_FALSE(mushroom->Brain()->IsAffectedBySkill(skill->ID()));
    EXPECT_FALSE(burrow->EffectsGiven());
    ExpectBalanced(mushroom);
}

TEST_F(MonsterMovement, TheBossCircleGivesItsEffectsOnlyFromTheHitAndOnlyWhileAMonsterStandsInIt)
{
    BattleUnit* boss = Walker();
    // Keeps the boss in place, so the centre taken below remains the centre of the circle for the
    // whole test.
    boss->SetForceLockPosition(true);
    auto definition = Ability("boss_burrow", "movers_rocket_mushroom_boss_burrow", Data::RocketType::OnCaster, 3);
    definition->radius = 2;
    definition->effects = {Buff()};
    BattleSkill* skill = SkillOf(boss, definition);
    const Vector3 centre = boss->GetObject()->Position();
    // The circle's radius is 2: one monster waits 10 away, well outside, and the other stands 1
    // away, inside from the start.
    BattleUnit* early = MonsterAt(centre + Vector3(10, 0, 0));
    BattleUnit* stays = MonsterAt(centre + Vector3(0, 0, -1));
    skill->CastAuto(boss->Brain());
    auto* burrow = Launched<Orlun_MonsterMashroomBossBurrow>(skill);
    ASSERT_NE(burrow, nullptr);
    // Settling follows each change of position, so that the circle has noticed who is inside
    // before the effects are checked.
    Settle();
    // Through the circle before the hit: nothing on entering, nothing on leaving.
    early->GetObject()->SetPosition(centre + Vector3(0.5f, 0, 0));
    Settle();
    EXPECT_FALSE(early->Brain()->IsAffectedBySkill(skill->ID()));
    early->GetObject()->SetPosition(centre + Vector3(10, 0, 0));
    Settle();
    EXPECT_FALSE(early->Brain()->IsAffectedBySkill(skill->ID()));

    Raise(boss, AnimationEventType::OnHit);
    EXPECT_TRUE(burrow->IsReadyToHeal());
    EXPECT_TRUE(boss->Brain()->IsAffectedBySkill(skill->ID()));
    EXPECT_TRUE(stays->Brain()->IsAffectedBySkill(skill->ID())) << "those inside at the hit";
    early->GetObject()->SetPosition(centre + Vector3(0.5f, 0, 0));
    Settle();
    EXPECT_TRUE(early->Brain()->IsAffectedBySkill(skill->ID())) << "entering once it is ready";
    early->GetObject()->SetPosition(centre + Vector3(10, 0, 0));
    Settle();
    EXPECT_FALSE(early->Brain()->IsAffectedBySkill(skill->ID())) << "leaving takes them off";

    // Slightly more than the life span of 3 after the hit, so the circle has ended and must have
    // cleared those still inside.
    Seconds(3.1);
    EXPECT_FALSE(Out(burrow));
    EXPECT_FALSE(stays->Brain()->IsAffectedBySkill(skill->ID())) << "the end takes them off those inside";
    EXPECT_FALSE(boss->Brain()->IsAffectedBySkill(skill->ID()));
    // The test's own lock is taken off first, so the balance check sees only what the ability left
    // behind.
    boss->SetForceLockPosition(false);
    ExpectBalanced(boss);
}

} // namespace

// The sample monsters on their lanes, casting through their behaviours and the
// events of their skins' clips.
namespace
{

using namespace AbilitiesTest;

TEST_F(MonsterMovement, TheSampleSpiderBlinksDownItsLaneOutOfReachAndComesBack)
{
    BattleUnit* spider = Walker(Lane::Lane_III, SpiderEliteId);
    Orlun_MonsterSpiderEliteBlink* blink = nullptr;
    // The predicate stores what it finds as well as testing it, so blink is set once the wait
    // succeeds. Here the spider's behaviour decides when to cast.
    ASSERT_TRUE(FrameUntil([&] { return (blink = SlotProjectile<Orlun_MonsterSpiderEliteBlink>(spider)) != nullptr; }, 600));
    const float along = LaneOf(Lane::Lane_III)->GetDistanceOnLane(spider->GetObject()->Position());
    // The cast must not come before the spider is 1 along its lane, less a small margin.
    EXPECT_GE(along, 1 - 0.05f);
    EXPECT_EQ(Switches(spider), MoverProjectile::Hidden);
    const Vector3 end = blink->SlideEnd();
    EXPECT_NEAR(blink->SlideStart().z - end.z, 2.5f, 0.5f + 1e-3f) << "a jump between 2 and 3";
    ASSERT_TRUE(FrameUntil([&] { return !Live(blink); }, 600)) << "its clips raise 101, 102 and 103";
    EXPECT_NEAR(spider->GetObject()->Position().z, end.z, 0.2f);
    ExpectBalanced(spider);
    // The first error is used as the failure message. It is read only when the check fails, which
    // means the list has at least one entry.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

TEST_F(MonsterMovement, TheSampleFrogLeapsOntoAnotherLaneAndTheLaneTriggersMoveItThere)
{
    BattleUnit* frog = Walker(Lane::Lane_I, FrogEliteId);
    Orlun_MonsterFrogJump* jump = nullptr;
    ASSERT_TRUE(FrameUntil([&] { return (jump = SlotProjectile<Orlun_MonsterFrogJump>(frog)) != nullptr; }, 600));
    EXPECT_EQ(Switches(frog), MoverProjectile::Hidden);
    ASSERT_TRUE(FrameUntil([&] { return !jump->InProgress(); }, 600));
    // A few frames let the lane triggers react to the landing before both records of the lane, the
    // unit's and the behaviour's, are read.
    Frame(3);
    EXPECT_NE(frog->GetLaneFlag(), Lane::Lane_I);
    EXPECT_NE(frog->Brain()->Lane(), Lane::Lane_I);
    ExpectBalanced(frog);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

TEST_F(MonsterMovement, TheSampleMammothShovesTheMonsterJustAheadOfItDownTheLane)
{
    // A plain walker ahead, slower than the mammoth, which catches up with it.
    BattleUnit* ahead = Walker(Lane::Lane_IV, OrcId);
    BattleCore::LaneController* lane = LaneOf(Lane::Lane_IV);
    // The walker gets a head start, so the mammoth enters behind it and has someone ahead to push.
    ASSERT_TRUE(FrameUntil([&] { return lane->GetDistanceOnLane(ahead->GetObject()->Position()) > 1.3f; }, 600));
    BattleUnit* mammoth = Walker(Lane::Lane_IV, MammothId);
    float before = 0;
    bool pushed = false;
    for (int i = 0; i < 600 && !pushed; ++i)
    {
        // Sampled before each frame, so when the loop stops this is where the walker stood just
        // before the push began.
        before = lane->GetDistanceOnLane(ahead->GetObject()->Position());
        Frame(1);
        pushed = ahead->BeingPushedOrPulled();
    }
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(FrameUntil([&] { return !ahead->BeingPushedOrPulled(); }, 300));
    EXPECT_GT(lane->GetDistanceOnLane(ahead->GetObject()->Position()) - before, 1.9f) << "the record's 2, less a hundredth";
    EXPECT_LT(lane->GetDistanceOnLane(mammoth->GetObject()->Position()), before) << "it pushed the one ahead";
    ExpectBalanced(ahead);
}

TEST_F(MonsterMovement, TheSampleMushroomsBurrowBelowHalfTheirHPAndTheBossHealsItsNeighbours)
{
    for (const char* id : {MushroomEliteId, MushroomBossId})
    {
        SCOPED_TRACE(id);
        BattleUnit* mushroom = Walker(Lane::Lane_II, id);
        ASSERT_TRUE(FrameUntil([&] { return LaneOf(Lane::Lane_II)->GetDistanceOnLane(mushroom->GetObject()->Position()) > 1.2f; }, 600));
        BattleUnit* neighbour = MonsterAt(mushroom->GetObject()->Position() + Vector3(0, 0, -1));
        // The neighbour starts at exactly one half, so any healing lifts it above the limit
        // checked later, and no healing leaves it there.
        neighbour->Brain()->SetHPFraction(0.5f);
        EXPECT_EQ(SlotProjectile<Orlun_MonsterMashroomBurrow>(mushroom), nullptr) << "not while its HP is high";
        mushroom->Brain()->SetHPFraction(0.4f);
        Orlun_MonsterMashroomBurrow* burrow = nullptr;
        ASSERT_TRUE(FrameUntil([&] { return (burrow = SlotProjectile<Orlun_MonsterMashroomBurrow>(mushroom)) != nullptr; }, 300));
        const bool boss = id == MushroomBossId;
        // The boss already hides its HP bar on its own account, so that switch is expected on top
        // of those the burrow takes, and again after the burrow has ended.
        const uint32_t own = boss ? MoverProjectile::HideHealthUI : 0u;
        EXPECT_EQ(Switches(mushroom), own | MoverProjectile::Untargetable | MoverProjectile::NavigationOff);
        ASSERT_TRUE(FrameUntil([&] { return burrow->EffectsGiven(); }, 300)) << "the clip's OnHit";
        EXPECT_GT(mushroom->Brain()->HPFraction(), 0.5f);
        // Checks both ways at once: the boss must heal its neighbour, and the elite must leave it
        // as it was.
        EXPECT_EQ(neighbour->Brain()->HPFraction() > 0.5f, boss);
        ASSERT_TRUE(FrameUntil([&] { return burrow->Ended(); }, 600));
        // The boss's own request keeps its HP bar hidden.
        ExpectBalanced(mushroom, boss ? MoverProjectile::HideHealthUI : 0u);
        const Vector3 up = mushroom->GetObject()->Position();
        Seconds(1.5);
        EXPECT_LT(mushroom->GetObject()->Position().z, up.z) << "it walks on";
        EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
        // Both units are removed so that the next mushroom finds the same lane free.
        mushroom->Brain()->Kill();
        neighbour->Dispose();
        Frame(3);
    }
}

} // namespace
