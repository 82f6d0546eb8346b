// The zone abilities in the sample battle scene, cast by goblins through the
// sample cast templates: the boss shout and speed zones as monsters walk
// through them, the Demon boss talent under silence, the Shaman aura's end,
// and the lane aura's drums, silence, following and lane-less caster.

#include <gtest/gtest.h>

#include <functional>

#include "battle/abilities/auras/AurasAndShouts.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle_abilities/support/AurasFixture.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::SkillCastProjectile;
using Engine::Vector3;

// Launches zone abilities from monsters placed by hand and reads which units carry the skill's
// effects. Most tests build a skill with chosen effect kinds and launch it directly; the last
// waits for sample monsters to cast by themselves. Contacts are reported only as the scene
// settles, so a move or launch is followed by Settle before effects are read. Ended zones go back
// to a pool and may be launched again as the same object, so the tests ask whether a zone is out
// instead of relying on its pointer.
struct AurasAndShouts : AbilitiesTest::AurasFixture
{
    // Moves a unit and lets the contacts be reported.
    void Walk(BattleUnit* unit, Vector3 to)
    {
        unit->GetObject()->SetPosition(to);
        Settle();
    }
    // Reads the animator's flag under the aura's own parameter name, so it tells of the animation
    // only; the drum sound is checked on its audio source.
    static bool Drumming(BattleUnit* unit)
    {
        return unit->Skin()->anim()->GetBool(Orlun_MonsterShamanVigorAuraOnLane::animWithDrums);
    }
};

TEST_F(AurasAndShouts, BossZonesPutTheirEffectsOnWhoEntersAndOffWhoLeavesAndTheOgreReleasesAtItsEnd)
{
    // collisionBased picks which of the two effect kinds the zone should hand out, and keptAtEnd
    // says whether units inside still carry it after the zone has ended.
    const struct
    {
        const char* rocket;
        bool collisionBased;
        bool keptAtEnd;
    } cases[] = {
        {"rocket_auras_ogre_boss_shout", false, false},
        {"rocket_auras_zombie_boss_speed", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rocket);
        BattleUnit* boss = MonsterAt(Vector3(2.5f, 0, 20));
        BattleUnit* walker = MonsterAt(Vector3(2.5f, 0, 30));
        // Only the kind the zone hands out may reach the walker.
        BattleSkill* skill = Of(boss, Ability(c.rocket, {Passive(), Collision()}));
        auto* zone = Launch<BossZone>(skill);
        ASSERT_NE(zone, nullptr);
        Settle();
        const Data::EffectType given = c.collisionBased ? Data::EffectType::ImmediateTemporal : Data::EffectType::Passive;
        const Data::EffectType other = c.collisionBased ? Data::EffectType::Passive : Data::EffectType::ImmediateTemporal;
        // Both halves matter: the skill holds both kinds, so a zone handing out everything would
        // pass a check for the expected kind alone.
        auto affectedOfKind = [&](BattleUnit* unit) { return Carries(unit, skill, given) && !Carries(unit, skill, other); };
        EXPECT_TRUE(Affected(boss, skill)) << "the caster stands inside its own zone";
        EXPECT_FALSE(Affected(walker, skill));
        // From 10 units away to about 1.1: offsets of 0.5 and 1 from the boss at (2.5, 20).
        Walk(walker, Vector3(3, 0, 21));
        EXPECT_TRUE(affectedOfKind(walker));
        Walk(walker, Vector3(2.5f, 0, 30));
        EXPECT_FALSE(Affected(walker, skill)) << "taken off on leaving";
        // Enters again from the other side, which shows that leaving doesn't bar a return. It also
        // leaves the walker inside for the check at the zone's end.
        Walk(walker, Vector3(2, 0, 19));
        EXPECT_TRUE(affectedOfKind(walker));
        // The limit of 400 frames turns a zone that never ends into a failure instead of a hang.
        ASSERT_TRUE(FrameUntil([&] { return !Out(zone); }, 400));
        EXPECT_EQ(Affected(walker, skill), c.keptAtEnd);
        EXPECT_EQ(Affected(boss, skill), c.keptAtEnd);
        // Both units leave before the next case, whose boss and walker start on the same spots.
        boss->Dispose();
        walker->Dispose();
    }
}

TEST_F(AurasAndShouts, TheDemonBossTalentBuffsItsCasterForTheWholeLaunchAndASilenceHidesOnlyItsCircle)
{
    BattleUnit* boss = MonsterAt(Vector3(2.5f, 0, 20));
    BattleUnit* ally = MonsterAt(Vector3(3, 0, 21));
    // Two kinds with two receivers: the passive one is the caster's buff, the collision one
    // reaches those inside. Their different ends are checked after the boss dies.
    BattleSkill* skill = Of(boss, Ability("rocket_auras_demon_boss_talent", {Passive(), Collision()}));
    auto* talent = Launch<Orlun_MonsterDemonBossTalent>(skill);
    ASSERT_NE(talent, nullptr);
    Settle();
    EXPECT_TRUE(talent->CasterBuffed());
    EXPECT_TRUE(talent->CircleShown());
    EXPECT_TRUE(Affected(ally, skill));
    Silence(boss);
    Settle();
    EXPECT_FALSE(talent->CircleShown());
    EXPECT_TRUE(talent->CasterBuffed());
    EXPECT_TRUE(Affected(ally, skill)) << "the zone stays in force";
    // The circle must return within this call, as no frame or settling follows before the check.
    Unsilence(boss);
    EXPECT_TRUE(talent->CircleShown());
    Seconds(10);
    EXPECT_TRUE(Out(talent)) << "no end of its own";
    // The checks below run with no frame between, so the death itself must end the talent and
    // strip the caster's passive effect.
    boss->Brain()->Kill();
    EXPECT_FALSE(Out(talent)) << "its caster's death ends it";
    EXPECT_FALSE(Carries(boss, skill, Data::EffectType::Passive));
    EXPECT_TRUE(Carries(ally, skill, Data::EffectType::ImmediateTemporal))
        << "what the zone gave runs out by itself";
}

TEST_F(AurasAndShouts, AShamanAuraTakesItsEffectsOffEveryoneInsideAtItsEnd)
{
    BattleUnit* shaman = MonsterAt(Vector3(2.5f, 0, 20));
    BattleUnit* first = MonsterAt(Vector3(3, 0, 21));
    BattleUnit* second = MonsterAt(Vector3(2, 0, 19));
    BattleUnit* far = MonsterAt(Vector3(2.5f, 0, 30));
    BattleSkill* skill = Of(shaman, Ability("rocket_auras_shaman_vigor_aura", {Collision()}));
    auto* aura = Launch<Orlun_MonsterShamanVigorAura>(skill);
    ASSERT_NE(aura, nullptr);
    Settle();
    // The caster counts as one of the three; the far monster, 10 units off, does not.
    EXPECT_EQ(aura->Affected().size(), 3u);
    EXPECT_TRUE(Affected(first, skill) && Affected(second, skill) && Affected(shaman, skill));
    EXPECT_FALSE(Affected(far, skill));
    // The clock starts after the launch and the settling, so the 0.1 tolerance has to cover any
    // time those took.
    const double start = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return !Out(aura); }, 400));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - start, skill->rocketLifeSpan(), 0.1);
    EXPECT_FALSE(Affected(first, skill) || Affected(second, skill) || Affected(shaman, skill));
}

TEST_F(AurasAndShouts, ALaneAuraCastUnderSilenceEndsAtOnceAndOtherwiseDrumsUntilTheNextSilence)
{
    BattleUnit* shaman = MonsterAt(Vector3(2.5f, 0, 20), AbilitiesTest::AurasShamanDrumsId);
    // A monster placed by position alone has no lane controller; the lane must be set by hand
    // before this aura can run.
    shaman->SetLane(Lane::Lane_III);
    ASSERT_NE(shaman->GetLaneController(), nullptr);
    BattleSkill* skill = Of(shaman, Ability("rocket_auras_shaman_vigor_aura_on_lane", {Collision()}));

    // Silenced before the launch: the launch still returns the aura, but it is no longer in
    // progress. Its return to the pool is checked a frame later.
    Silence(shaman);
    auto* silenced = Launch<Orlun_MonsterShamanVigorAuraOnLane>(skill);
    ASSERT_NE(silenced, nullptr);
    EXPECT_FALSE(silenced->InProgress());
    EXPECT_FALSE(Drumming(shaman)) << "withDrums back to false";
    Frame();
    EXPECT_FALSE(Out(silenced));
    Unsilence(shaman);

    // The pooled aura comes back with a drum clip of its own.
    auto* drums = silenced->GetObject()->Find("Drums")->GetComponent<Engine::AudioSource>();
    // Set on the pooled object between launches. The identity check after the next launch proves
    // that the clip belongs to the aura under test.
    drums->SetClip(std::make_shared<Engine::AudioClip>("drums", 10));
    auto* aura = Launch<Orlun_MonsterShamanVigorAuraOnLane>(skill);
    ASSERT_EQ(aura, silenced);
    EXPECT_TRUE(Drumming(shaman));
    EXPECT_TRUE(drums->IsPlaying());
    Settle();
    EXPECT_TRUE(Affected(shaman, skill));
    // A running aura ends within this call: animation, sound and effects are all checked without a
    // frame between.
    Silence(shaman);
    EXPECT_FALSE(Out(aura)) << "ended by the silence";
    EXPECT_FALSE(Drumming(shaman));
    EXPECT_FALSE(drums->IsPlaying());
    EXPECT_FALSE(Affected(shaman, skill));
    Unsilence(shaman);
    // Ended at its life span otherwise.
    auto* timed = Launch<Orlun_MonsterShamanVigorAuraOnLane>(skill);
    // Just past the life span, so the aura has run out by time with no silence involved.
    Seconds(skill->rocketLifeSpan() + 0.05);
    EXPECT_FALSE(Out(timed));
    EXPECT_FALSE(Drumming(shaman));
}

TEST_F(AurasAndShouts, ALaneAuraFollowsItsCasterWithinTheLaneAndStaysAtTheMiddleWhenLongerThanTheLane)
{
    BattleCore::LaneController* lane = LaneOf(Lane::Lane_III);
    const Engine::Bounds b = lane->Bounds();
    const float length = b.Size().z;
    // The box's centre follows the caster's z, held between Min + radius and Max - radius. With
    // radius 2 and the caster at Max - 1, the box would stick out by 1, so its centre stops at Max
    // - 2. A radius of length + 1 leaves no such range, and the lane's middle is used.
    const struct
    {
        float radius;
        float casterZ;
        float expectedZ;
    } cases[] = {
        {2, b.center.z, b.center.z},
        {2, b.Max().z - 1, b.Max().z - 2},       // the box's far end kept at the lane's
        {2, b.Min().z + 1.5f, b.Min().z + 2},    // and its near end
        {length + 1, b.Max().z - 1, b.center.z}, // longer than the lane: the middle
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " caster z " << c.casterZ);
        // Launched from the lane's centre and moved afterwards, so the expected position can only
        // come from following, not from where the launch placed the box.
        BattleUnit* shaman = MonsterAt(Vector3(b.center.x, 0, b.center.z), AbilitiesTest::AurasShamanDrumsId);
        shaman->SetLane(Lane::Lane_III);
        BattleSkill* skill =
            Of(shaman, Ability("rocket_auras_shaman_vigor_aura_on_lane", {Collision()}, Data::RocketType::OnCaster,
                               c.radius));
        auto* aura = Launch<Orlun_MonsterShamanVigorAuraOnLane>(skill);
        ASSERT_NE(aura, nullptr);
        // The sideways shift of 0.3 must not reach the box, whose x stays at the lane's centre.
        shaman->GetObject()->SetPosition(Vector3(b.center.x + 0.3f, 0, c.casterZ));
        Frame();
        Engine::Object* box = aura->GetObject()->Find("Lane");
        EXPECT_NEAR(box->Position().z, c.expectedZ, 1e-3f);
        EXPECT_NEAR(box->Position().x, b.center.x, 1e-3f);
        const auto* volume = box->GetComponent<Engine::Collider>();
        // Extents are half sizes, hence the doubling. The box is as wide as the lane and 2 *
        // radius long, so 4 for radius 2, but never longer than the lane.
        EXPECT_NEAR(volume->LocalBounds().extents.x * 2, b.Size().x, 1e-3f);
        EXPECT_NEAR(volume->LocalBounds().extents.z * 2, std::min(2 * c.radius, length), 1e-3f);
        // The aura is still running, so it is returned before its caster is disposed of.
        SkillCastProjectile::ReturnAll();
        shaman->Dispose();
    }
}

TEST_F(AurasAndShouts, ALaneAuraWhoseCasterStandsOnNoLaneEndsLogged)
{
    BattleUnit* shaman = MonsterAt(Vector3(2.5f, 0, 20), AbilitiesTest::AurasShamanDrumsId);
    // Confirms the precondition: SetLane was never called, so the aura finds no lane to lie on.
    ASSERT_EQ(shaman->GetLaneController(), nullptr);
    BattleSkill* skill = Of(shaman, Ability("rocket_auras_shaman_vigor_aura_on_lane", {Collision()}));
    auto* aura = Launch<Orlun_MonsterShamanVigorAuraOnLane>(skill);
    ASSERT_NE(aura, nullptr);
    // The launch hands back an object even though the aura has given up, so its state is read
    // rather than a null pointer.
    EXPECT_FALSE(aura->InProgress());
    EXPECT_FALSE(Drumming(shaman));
    ExpectCannotRun(Orlun_MonsterShamanVigorAuraOnLane::ComponentName, skill,
                    Orlun_MonsterShamanVigorAuraOnLane::NoLaneText);
    Frame(3);
    EXPECT_FALSE(Out(aura));
}

} // namespace

namespace
{

TEST_F(AurasAndShouts, TheSampleZoneCastersCastThroughTheirBehaviours)
{
    using Check = std::function<bool(BattleUnit*)>;
    // hp is a fraction set before the wait, so 0.4 leaves the ogre at 40 percent and 1 leaves full
    // health. Each check asks for the caster's own kind of zone, and the last also wants the drums
    // going.
    const struct
    {
        const char* monster;
        float hp;
        Check cast;
    } cases[] = {
        {AbilitiesTest::AurasBossOgreId, 0.4f, [](BattleUnit* u) { return LiveOf<Orlun_MonsterOgreBossShout>(u); }},
        {AbilitiesTest::AurasBossZombieId, 0.7f,
         [](BattleUnit* u) { return LiveOf<Orlun_MonsterZombieBossSpeed>(u); }},
        {AbilitiesTest::AurasBossDemonId, 1, [](BattleUnit* u) { return LiveOf<Orlun_MonsterDemonBossTalent>(u); }},
        {AbilitiesTest::AurasShamanId, 1, [](BattleUnit* u) { return LiveOf<Orlun_MonsterShamanVigorAura>(u); }},
        {AbilitiesTest::AurasShamanDrumsId, 1,
         [](BattleUnit* u) { return LiveOf<Orlun_MonsterShamanVigorAuraOnLane>(u) && Drumming(u); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.monster);
        BattleUnit* caster = Spawned(c.monster);
        ASSERT_NE(caster, nullptr);
        caster->Brain()->SetHPFraction(c.hp);
        // Nothing is launched here: the monster's own behaviour has up to 600 frames to choose and
        // cast the skill.
        ASSERT_TRUE(FrameUntil([&] { return c.cast(caster); }, 600));
        // Looked up through the common base type, so one line serves all five zones. The skill is
        // taken while the zone is live, before ReturnAll.
        const BattleCore::BattleSkill* skill = LiveOf<SkillCastProjectile>(caster)->skill();
        Settle();
        EXPECT_TRUE(Affected(caster, skill)) << "the caster stands in its own zone";
        SkillCastProjectile::ReturnAll();
        caster->Dispose();
    }
    // Checked once after the loop, so an error logged during any of the casters' turns fails the
    // test.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

} // namespace
