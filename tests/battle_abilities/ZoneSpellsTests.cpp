// The zone and crowd-control spells of the sample zone deck, cast by skills
// of the player's: the global silence and its shared icon, the acid pool's
// capped places, the slow's in and out, the vortex's pull and the tornado's
// push against resistances, the one-shot areas and preselected strikes, a
// pause, and every card of the deck played by a drag with its shape.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/zones/TrapSpells.h"
#include "battle/abilities/zones/ZoneSpells.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle_abilities/support/ZonesFixture.h"
#include "platform/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using Engine::Vector3;
namespace Drag = FlowTest::CardDrag;

struct ZoneSpells : AbilitiesTest::ZonesFixture
{
    // With smallHit false the deck's definition is used without the SmallHit change.
    BattleSkill* Zone(const std::string& name, bool smallHit = true)
    {
        auto definition = ZoneSkill(name);
        if (smallHit) SmallHit(*definition);
        return Skill(definition);
    }
    // Falls back to a static empty list when there is no panel, so callers can ask for the size at
    // any time. The result refers to the panel's own list and changes with it.
    static const std::vector<std::shared_ptr<Ravik::UI::UIPlayerEffect>>& Icons()
    {
        static const std::vector<std::shared_ptr<Ravik::UI::UIPlayerEffect>> none;
        auto* panel = Ravik::UI::CanvasPlayPlayerEffectsHandler::self();
        return panel ? panel->activeEffects : none;
    }
    // Moves a unit and lets the contacts report it.
    void Put(BattleUnit* unit, Vector3 at)
    {
        unit->GetObject()->SetPosition(at);
        Settle();
    }
};

TEST_F(ZoneSpells, OverlappingGlobalSilencesShareOneIconThatFollowsTheNewerAndGoesWithTheLast)
{
    // Killed before the cast, so any effect found on it was given to a body that was already dead.
    BattleUnit* corpse = MonsterAt(Vector3(-2.5f, 0, 20));
    corpse->Brain()->Kill();
    Frame(2);
    BattleUnit* goblin = MonsterAt(Vector3(2.5f, 0, 10));
    BattleSkill* skill = Zone("silence_global", false);
    auto* first = CastOnPlayer<Orlun_SilenceGlobal>(skill);
    ASSERT_NE(first, nullptr);
    // The box: from the field's tower edge to 4 beyond its far edge.
    const Engine::Bounds field = BattlefieldBounds();
    const Engine::Bounds box = first->coll3D()->WorldBounds();
    EXPECT_NEAR(box.Min().z, field.Min().z, 1e-4f);
    EXPECT_NEAR(box.Max().z, field.Max().z + 4, 1e-4f);
    EXPECT_NEAR(box.Size().x, field.Size().x, 1e-4f);
    // Checked before Settle: the dead get the effect during the cast itself, while the living
    // goblin is checked after the contacts have had time to report it.
    EXPECT_TRUE(corpse->Brain()->IsAffectedBySkill(skill->ID())) << "the dead are silenced too";
    Settle();
    EXPECT_TRUE(goblin->Brain()->IsSilenced());
    ASSERT_EQ(Icons().size(), 1u);
    // A shared pointer is copied, not a reference into the list, so the same icon can still be
    // read when the list changes.
    const auto icon = Icons()[0];
    int pops = 0;
    icon->OnPopRequested.Add([&pops] { ++pops; });
    // Leaving and coming back affects nobody twice.
    Put(goblin, Vector3(2.5f, 0, 60));
    Put(goblin, Vector3(2.5f, 0, 10));
    // The count stays at the goblin alone, although the corpse carries the effect as well.
    EXPECT_EQ(first->AffectedCount(), 1u);

    Seconds(2);
    auto* second = CastOnPlayer<Orlun_SilenceGlobal>(skill);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pops, 1) << "the second cast pops the icon";
    EXPECT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Orlun_SilenceGlobal::silenceInstancesCount(), 2);
    Frame(1);
    EXPECT_GT(icon->Progress(), 0.95f) << "it follows the newer cast";
    // The cast lasts 4 s. The first is now past 2 + 2.1 s and has ended, while the second is about
    // 2.12 s old, which leaves the icon at 1 - 2.12 / 4 = 0.47.
    Seconds(2.1);
    EXPECT_FALSE(Live(first));
    EXPECT_EQ(Icons().size(), 1u) << "one cast still runs";
    EXPECT_NEAR(icon->Progress(), 1 - (2.1 + 1.0 / 60) / 4, 0.02);
    // Takes the second cast to about 4.12 s, just past its end, and with the last instance the
    // icon has to go.
    Seconds(2);
    EXPECT_FALSE(Live(second));
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(Orlun_SilenceGlobal::silenceInstancesCount(), 0);
    // The unit may no longer have a brain after these seconds, so the effect is looked for only if
    // there is one.
    if (const BattleMonster* body = corpse->Brain())
    {
        EXPECT_FALSE(body->IsAffectedBySkill(skill->ID()));
    }
}

TEST_F(ZoneSpells, GlobalSilenceStaticsStartAfreshWithEveryBattleScene)
{
    auto* cast = CastOnPlayer<Orlun_SilenceGlobal>(Zone("silence_global", false));
    ASSERT_NE(cast, nullptr);
    ASSERT_EQ(Orlun_SilenceGlobal::silenceInstancesCount(), 1);
    // Leaves the battle while the silence still runs, so the statics have to be reset by the
    // change of scene and not by the spell's normal end.
    Quit();
    EXPECT_EQ(Orlun_SilenceGlobal::silenceInstancesCount(), 0);
    EXPECT_EQ(Orlun_SilenceGlobal::playerEffect(), nullptr);
    EXPECT_EQ(Orlun_SilenceGlobal::currentInstance(), nullptr);
    // Skills made for the battle just left are dropped before the next one is entered.
    skills.clear();
    EnterFirst();
    Waves()->Pause();
    auto* again = CastOnPlayer<Orlun_SilenceGlobal>(Zone("silence_global", false));
    ASSERT_NE(again, nullptr);
    // A count carried over from the first battle would read 2 here.
    EXPECT_EQ(Orlun_SilenceGlobal::silenceInstancesCount(), 1);
    EXPECT_EQ(Icons().size(), 1u) << "a new icon on this battle's panel";
}

TEST_F(ZoneSpells, TheAcidPoolKeepsItsPlacesRefilledOnDeathNotOnWalkOut)
{
    const Vector3 at(2.5f, 0, 10);
    BattleSkill* skill = Zone("acid_pool", false);
    auto* pool = Cast<Orlun_AcidPool>(skill, at);
    ASSERT_NE(pool, nullptr);
    std::vector<BattleUnit*> abcd;
    // They enter one by one, and Put settles after each, so the order of entry is A, B, C, D.
    // Their x offsets of -0.45, -0.15, 0.15 and 0.45 keep all four inside together.
    for (int i = 0; i < 4; ++i)
    {
        abcd.push_back(MonsterAt(Vector3(-7.5f, 0, 20 + i)));
        Put(abcd.back(), at + Vector3(0.3f * static_cast<float>(i) - 0.45f, 0, 0));
    }
    // Lists the monsters that really carry the skill's effects, in the order A to D, independent
    // of the pool's own list.
    auto affected = [&] {
        std::vector<BattleMonster*> list;
        for (BattleUnit* unit : abcd)
            if (Affected(unit, skill)) list.push_back(unit->Brain());
        return list;
    };
    using List = std::vector<BattleMonster*>;
    // The pool has two places, so the first two to enter get them while C and D stand inside
    // unaffected.
    EXPECT_EQ(affected(), (List{abcd[0]->Brain(), abcd[1]->Brain()}));
    abcd[0]->Brain()->Kill();
    Frame(2);
    EXPECT_EQ(pool->AffectedMonsters(), (List{abcd[1]->Brain(), abcd[2]->Brain()})) << "C takes A's place";
    // Walking out frees a place but, unlike a death, does not call in a waiting monster: D has
    // been inside all along and still gets nothing.
    Put(abcd[1], Vector3(-7.5f, 0, 25));
    EXPECT_FALSE(Affected(abcd[1], skill)) << "B lost the effects as it left";
    EXPECT_EQ(pool->AffectedMonsters(), (List{abcd[2]->Brain()})) << "D waits";
    // An entry does fill a free place, so B gets back in ahead of D, which entered earlier but is
    // not entering now.
    Put(abcd[1], at);
    EXPECT_EQ(pool->AffectedMonsters(), (List{abcd[2]->Brain(), abcd[1]->Brain()})) << "the next entry fills it";

    // At its end the pool lets go of every monster still inside.
    ASSERT_TRUE(FrameUntil([&] { return !Live(pool); }, 400));
    // No subscription may outlast the pool, because the same object serves later casts and would
    // hear of deaths from an earlier one.
    EXPECT_EQ(pool->Listening(), 0u);
    EXPECT_FALSE(Affected(abcd[1], skill));
    // Cast 5 to the side, away from the monsters of the first pool, so its list starts empty and a
    // stray refill would show.
    auto* next = Cast<Orlun_AcidPool>(skill, Vector3(-2.5f, 0, 10));
    ASSERT_EQ(next, pool) << "the pooled object again";
    // D stood in the old pool until its end. A listener left on it would react to this death in
    // the reused object.
    abcd[3]->Brain()->Kill();
    Frame(2);
    EXPECT_TRUE(next->AffectedMonsters().empty()) << "a death by the old pool reaches nothing";
}

TEST_F(ZoneSpells, TheAcidPoolNeverRefillsWithAMonsterWhoseUnitWentBackToItsPool)
{
    const Vector3 at(2.5f, 0, 10);
    BattleSkill* skill = Zone("acid_pool", false);
    auto* pool = Cast<Orlun_AcidPool>(skill, at);
    ASSERT_NE(pool, nullptr);
    std::vector<BattleUnit*> abc;
    // A and B take the two places and C waits. A's death then moves C up, which leaves A's unit as
    // the one stale entry the pool could hold.
    for (int i = 0; i < 3; ++i)
    {
        abc.push_back(MonsterAt(Vector3(-7.5f, 0, 20 + i)));
        Put(abc.back(), at + Vector3(0.3f * static_cast<float>(i) - 0.3f, 0, 0));
    }
    abc[0]->Brain()->Kill();
    Frame(2);
    // A's body goes back to its pool and comes out again far from the pool.
    abc[0]->Dispose();
    // Deactivating the object after Dispose completes its return, and the next spawn gets the very
    // same pointer for a different life.
    abc[0]->GetObject()->SetActive(false);
    BattleUnit* far = MonsterAt(Vector3(-7.5f, 0, 25));
    ASSERT_EQ(far, abc[0]) << "the pool hands the same unit out again";
    Frame(2);
    // B's death opens a place that C cannot fill, since C already has one. A pool that remembered
    // units by pointer alone would now pick the newcomer at z 25.
    abc[1]->Brain()->Kill();
    Frame(2);
    EXPECT_FALSE(Affected(far, skill)) << "the newcomer stands outside";
    EXPECT_EQ(pool->AffectedMonsters(), std::vector<BattleMonster*>{abc[2]->Brain()});
}

TEST_F(ZoneSpells, LeavingTheSlowRemovesItAtOnceAndComingBackPutsItBack)
{
    const Vector3 at(2.5f, 0, 10);
    BattleSkill* skill = Zone("slow", false);
    BattleUnit* goblin = MonsterAt(Vector3(-7.5f, 0, 25));
    auto* slow = Cast<Orlun_Slow>(skill, at);
    ASSERT_NE(slow, nullptr);
    // The id is drawn from 100000 up to, but not including, 999999.
    EXPECT_GE(slow->CastId(), 100000);
    EXPECT_LT(slow->CastId(), 999999);
    // The second pass shows that leaving does not bar the goblin from being slowed again.
    for (int pass = 0; pass < 2; ++pass)
    {
        Put(goblin, at);
        EXPECT_TRUE(Affected(goblin, skill)) << pass;
        Put(goblin, Vector3(-7.5f, 0, 25));
        EXPECT_FALSE(Affected(goblin, skill)) << pass;
    }
    // The third entry is not followed by a walk out, so the slow ends with the goblin inside and
    // has to remove the effect itself.
    Put(goblin, at);
    ASSERT_TRUE(FrameUntil([&] { return !Live(slow); }, 400));
    EXPECT_FALSE(Affected(goblin, skill)) << "the end takes it off those inside";
}

TEST_F(ZoneSpells, TheVortexAddsItsPullToTheWalkersVelocityLessenedByTheirResistance)
{
    // The pull is scaled by 1 - resistance: these three feel all of it, half of it and none.
    const struct
    {
        Lane lane;
        float resistance;
    } cases[] = {{Lane::Lane_II, 0}, {Lane::Lane_III, 0.5f}, {Lane::Lane_IV, 1}};
    std::vector<BattleUnit*> walkers;
    for (const auto& c : cases)
    {
        // Spawned on lanes by the waves so that they walk with a navigation agent; the test
        // compares their actual velocity with the one the agent wants.
        walkers.push_back(Waves()->Spawn(Monster(AbilitiesTest::GoblinId), *LaneOf(c.lane)));
        ASSERT_NE(walkers.back(), nullptr);
        Resist(walkers.back(), c.resistance);
    }
    // An agent that is missing, disabled or still without a path has no walk to add the pull to,
    // so the test waits until all three pass this.
    auto walking = [](const BattleUnit* unit) {
        const Engine::NavAgent* agent = unit->Navigation() ? unit->Navigation()->Agent() : nullptr;
        return agent && agent->IsActiveAndEnabled() && agent->HasPath();
    };
    ASSERT_TRUE(FrameUntil([&] { return walking(walkers[0]) && walking(walkers[1]) && walking(walkers[2]); }, 120));
    // Each vortex is laid 1.5 to the side of its walker and 1 lower in z, about 1.8 away, so the
    // pull has a clear direction and a sideways part that the walk along the lane cannot hide.
    std::vector<Orlun_Vortex*> vortices;
    for (BattleUnit* walker : walkers)
        vortices.push_back(Cast<Orlun_Vortex>(Zone("vortex"), walker->GetObject()->Position() + Vector3(1.5f, 0, -1)));
    // The pull begins once the contacts have reported the walkers inside.
    Settle();
    for (size_t i = 0; i < walkers.size(); ++i)
    {
        ASSERT_TRUE(walking(walkers[i])) << i;
        BattleCore::BattleUnitNavigation* navigation = walkers[i]->Navigation();
        // Both positions are read before the frame, because the pull of that frame is directed
        // from where the walker stood when it began.
        const Vector3 before = walkers[i]->GetObject()->Position();
        const Vector3 centre = vortices[i]->GetObject()->Position();
        Frame(1);
        // Height is dropped and the direction normalised, so the pull is level and equally strong
        // at any distance from the centre.
        const Vector3 toward = Vector3(centre.x - before.x, 0, centre.z - before.z).Normalized();
        const Vector3 pull = toward * (vortices[i]->forcePower * (1 - cases[i].resistance));
        EXPECT_LT(Vector3::Distance(navigation->Velocity(), navigation->DesiredVelocity() + pull), 0.05f)
            << cases[i].resistance;
        // That velocity moved it in this very frame.
        const Vector3 step = (walkers[i]->GetObject()->Position() - before) / float(Engine::Time::DeltaTime());
        // Only x and z are compared; a change of height is not part of the pull.
        const Vector3 velocity = navigation->Velocity();
        EXPECT_LT(Vector3::Distance(step, Vector3(velocity.x, 0, velocity.z)), 0.1f) << cases[i].resistance;
    }
    // The vortex ends in two stages: it stops being active first, and the object stays alive for a
    // while longer to fade.
    ASSERT_TRUE(FrameUntil([&] { return !vortices[0]->Active(); }, 300));
    EXPECT_TRUE(Live(vortices[0])) << "then it fades";
    ASSERT_TRUE(FrameUntil([&] { return !Live(vortices[0]); }, 200));
}

TEST_F(ZoneSpells, TheVortexNeverPullsTheNextLifeOfAUnitThatDiedInside)
{
    BattleUnit* walker = Waves()->Spawn(Monster(AbilitiesTest::GoblinId), *LaneOf(Lane::Lane_II));
    ASSERT_NE(walker, nullptr);
    // Laid within reach of the walker, which is inside when it is killed and could therefore be
    // left in the vortex's list.
    auto* vortex = Cast<Orlun_Vortex>(Zone("vortex"), walker->GetObject()->Position() + Vector3(1.5f, 0, -1));
    Settle();
    walker->Brain()->Kill();
    Frame(2);
    walker->Dispose();
    // As with the acid pool, this lets the next spawn hand out the same unit, so a stale pointer
    // would now refer to a living walker.
    walker->GetObject()->SetActive(false);
    BattleUnit* next = Waves()->Spawn(Monster(AbilitiesTest::GoblinId), *LaneOf(Lane::Lane_IV));
    ASSERT_EQ(next, walker) << "the pool hands the same unit out again";
    // Without a path the wanted velocity says nothing about a pull, so the new life has to be
    // walking first.
    ASSERT_TRUE(FrameUntil([&] { return next->Navigation()->Agent()->HasPath(); }, 120));
    // A vortex that had already ended would pull nobody and make the check below meaningless.
    ASSERT_TRUE(vortex->Active());
    Frame(1);
    const BattleCore::BattleUnitNavigation* navigation = next->Navigation();
    // With no pull, actual and wanted velocity must agree almost exactly, so the tolerance is far
    // tighter than the 0.05 used for pulled walkers.
    EXPECT_LT(Vector3::Distance(navigation->Velocity(), navigation->DesiredVelocity()), 0.001f)
        << "it walks a lane far from the vortex";
}

TEST_F(ZoneSpells, TheTornadoWaitsForItsAppearThenSpeedsUpPushesAndHidesBeforeItsEnd)
{
    BattleCore::LaneController* lane = LaneOf(Lane::Lane_III);
    const float resistances[] = {0, 0.5f, 1};
    std::vector<BattleUnit*> units;
    for (size_t i = 0; i < 3; ++i)
    {
        // They stand at z 8, 14 and 20 on the tornado's lane, far enough apart to tell their
        // pushes from one another.
        units.push_back(Watched({{2.5f, 0, 8 + 6.0f * static_cast<float>(i)}})[0]);
        Resist(units.back(), resistances[i]);
    }
    BattleSkill* skill = Zone("tornado");
    // The tornado takes its lane from this static setting and not from the cast position, so it
    // has to be set before the cast.
    SkillCardItem::OverrideCurrentLane(lane);
    auto* tornado = Cast<Orlun_Tornado>(skill, lane->Bounds().center);
    ASSERT_NE(tornado, nullptr);
    // The cast was aimed at the middle of the lane, yet the tornado has to start at the lane's end
    // point.
    const Vector3 start = lane->PointEnd()->Position();
    EXPECT_EQ(tornado->GetObject()->Position(), start);
    // Just short of the moment the appear lets it go; the next wait allows ten frames for that
    // event to arrive.
    Seconds(0.45);
    EXPECT_TRUE(tornado->WaitMoving());
    EXPECT_EQ(tornado->GetObject()->Position(), start) << "no move before the appear's event";
    ASSERT_TRUE(FrameUntil([&] { return !tornado->WaitMoving(); }, 10));
    Seconds(0.5);
    // The normalised speed grows linearly from 0 at the event, so half a second gives half of
    // accelerationSpeed.
    EXPECT_NEAR(tornado->MoveSpeedNormalized(), 0.5f * tornado->accelerationSpeed, 0.03f);
    Engine::Animator* animation = tornado->GetObject()->GetComponent<Engine::Animator>();
    ASSERT_NE(animation, nullptr);
    // The show flag is cleared when hiding starts. The life left at that frame must match the
    // configured lead, give or take 1.5 frames.
    ASSERT_TRUE(FrameUntil([&] { return !animation->GetBool(Orlun_Tornado::animShow); }, 300));
    EXPECT_NEAR(skill->Info()->rocketLifeSpan - tornado->Duration(), tornado->startHidingSecondsBeforeCompleted,
                1.5 / 60);
    ASSERT_TRUE(FrameUntil([&] { return !Live(tornado); }, 120));
    const float distance = skill->Info()->positionAlterationDistance;
    for (size_t i = 0; i < units.size(); ++i)
    {
        EXPECT_EQ(Hits(units[i]), 1u) << "each struck once, resisting or not";
        // The push goes toward larger z and is scaled by 1 - resistance: the first unit moves the
        // full distance, the second half of it, and the third stays at 20 although it is struck.
        EXPECT_NEAR(units[i]->GetObject()->Position().z, 8 + 6.0f * static_cast<float>(i) + distance * (1 - resistances[i]),
                    0.05f)
            << resistances[i];
    }

    // No aimed lane: an error, and the launch ends at once.
    SkillCardItem::OverrideCurrentLane(nullptr);
    // Emptied so that the comparison below sees the messages of this one cast and nothing earlier.
    log.Clear();
    skill->Cast(lane->Bounds().center);
    // Asked with no frame in between: the failed launch may not leave a projectile behind even for
    // a moment.
    EXPECT_TRUE(skill->Rockets().empty());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Orlun_Tornado::NoLaneText, skill->ID())});
}

TEST_F(ZoneSpells, OneShotAreasAndPreselectedStrikesHitWhenAndWhomTheySay)
{
    const Vector3 at(2.5f, 0, 10);
    // delay is the time in seconds from the cast to the first hit, struck the number of hits over
    // all five units. A maxTargets of 0 means no limit for these spells, whereas for the blizzard
    // it means nobody.
    const struct
    {
        const char* zone;
        int32_t maxTargets;
        double delay;
        size_t struck;
    } cases[] = {
        {"silence", 0, 0.1, 5},       {"poison", 0, 0.4, 5},        {"poison", 3, 0.4, 3},
        {"vampiric_bite", 2, 0.1, 2}, {"corpse_explosion", 0, 1, 5},
    };
    for (const auto& c : cases)
    {
        // All five stand within 0.5 of the aimed point, so none is missed for being out of the
        // area.
        std::vector<BattleUnit*> units =
            Watched({at, at + Vector3(0.5f, 0, 0), at + Vector3(-0.5f, 0, 0), at + Vector3(0, 0, 0.5f),
                     at + Vector3(0, 0, -0.5f)});
        auto definition = ZoneSkill(c.zone);
        SmallHit(*definition);
        definition->maxTargets = c.maxTargets;
        BattleSkill* skill = Skill(definition);
        std::vector<BattleMonster*> listed;
        for (BattleUnit* unit : units)
            listed.push_back(unit->Brain());
        // All five are preselected in every case, so a smaller number struck comes from maxTargets
        // and not from a shorter list.
        skill->SetPreselectedTargets(listed);
        const double cast = Engine::Time::TimeSinceStart();
        auto* projectile = Cast<SkillCastProjectile>(skill, at);
        ASSERT_TRUE(FrameUntil([&] { return !hits.empty(); }, 120)) << c.zone;
        EXPECT_NEAR(Engine::Time::TimeSinceStart() - cast, c.delay, 2.5 / 60) << c.zone;
        // The hits are counted after the spell has ended, so a second strike on the same unit
        // would push the sum over the expected number.
        ASSERT_TRUE(FrameUntil([&] { return !Live(projectile); }, 300)) << c.zone << " did not end";
        size_t struck = 0;
        for (BattleUnit* unit : units)
            struck += Hits(unit);
        EXPECT_EQ(struck, c.struck) << c.zone << " maxTargets " << c.maxTargets;
        // The next case waits for the hit list to become non-empty, so it must start from an empty
        // one.
        listeners.clear();
        hits.clear();
        for (BattleUnit* unit : units)
            unit->Dispose();
    }
}

TEST_F(ZoneSpells, TheVampiricBiteHealsItsCasterAfterItsTargets)
{
    BattleUnit* goblin = Watched({{2.5f, 0, 10}})[0];
    // At full health a heal could not be seen, so the player starts at half.
    Player()->SetHPFraction(0.5f);
    BattleSkill* skill = Zone("vampiric_bite", false);
    skill->SetPreselectedTargets(std::vector<BattleMonster*>{goblin->Brain()});
    Cast<Orlun_VampiricBite>(skill, Vector3(2.5f, 0, 10));
    // At 0.05 s the strike, due at about 0.1 s, has not come and neither has the heal. At 0.15 s
    // both must have happened.
    Seconds(0.05);
    EXPECT_FLOAT_EQ(Player()->HPFraction(), 0.5f);
    Seconds(0.1);
    EXPECT_EQ(Hits(goblin), 1u);
    EXPECT_GT(Player()->HPFraction(), 0.5f);
}

TEST_F(ZoneSpells, ACorpseExplosionWithoutDelayStillWaitsOnePhysicsStep)
{
    const double fixed = Engine::Time::FixedDeltaTime();
    // With one physics step per frame, the wait can be counted in steps.
    Engine::Time::SetFixedDeltaTime(1.0 / 60);
    BattleUnit* goblin = Watched({{2.5f, 0, 10}})[0];
    auto definition = ZoneSkill("corpse_explosion");
    SmallHit(*definition);
    // A delay of 0 must not make the explosion go off before the physics has reported who is
    // inside.
    definition->rocketCustomParams = "{\"explosionDelay\":0,\"effectScale\":0.5}";
    BattleSkill* skill = Skill(definition);
    Cast<Orlun_CorpseExplosion>(skill, Vector3(2.5f, 0, 10));
    const int64_t launched = Engine::Time::PhysicsStepCount();
    ASSERT_TRUE(FrameUntil([&] { return Hits(goblin) > 0; }, 10));
    // One step finds the goblin and the next strikes it, so fewer than two would mean a strike
    // made without waiting.
    EXPECT_GE(Engine::Time::PhysicsStepCount() - launched, 2) << "its contacts, then one more step";
    Engine::Time::SetFixedDeltaTime(fixed);
}

TEST_F(ZoneSpells, APauseFreezesEveryTimer)
{
    BattleUnit* goblin = Watched({{2.5f, 0, 10}})[0];
    BattleSkill* slow = Zone("slow");
    BattleSkill* corpse = Zone("corpse_explosion");
    BattleSkill* tornado = Zone("tornado");
    // Needed for the tornado among the three casts, which would otherwise fail for want of a lane.
    SkillCardItem::OverrideCurrentLane(LaneOf(Lane::Lane_I));
    std::vector<SkillCastProjectile*> live{Cast<Orlun_Slow>(slow, Vector3(-7.5f, 0, 20)),
                                           Cast<Orlun_CorpseExplosion>(corpse, Vector3(2.5f, 0, 10)),
                                           Cast<Orlun_Tornado>(tornado, Vector3(-7.5f, 0, 10))};
    // 0.7 s is past the tornado's appear, so its travel timer is running, and still short of the
    // corpse explosion's 1 s delay. Both timers are thus caught midway.
    Seconds(0.7);
    auto* travelling = dynamic_cast<Orlun_Tornado*>(live[2]);
    ASSERT_FALSE(travelling->WaitMoving());
    const float travelled = travelling->Duration();
    Battle()->LevelPause();
    // Ten seconds of frames, longer than the slow or the explosion needs to finish, so a timer
    // that ignored the pause would show.
    Frame(600);
    for (const SkillCastProjectile* projectile : live)
        EXPECT_TRUE(Live(projectile));
    EXPECT_FLOAT_EQ(travelling->Duration(), travelled);
    EXPECT_EQ(Hits(goblin), 0u) << "the explosion's delay did not run";
    Battle()->LevelUnpause();
    // The explosion had about 0.3 s left when the pause began, so one second more is enough for it
    // to strike.
    Seconds(1);
    EXPECT_EQ(Hits(goblin), 1u);
}

TEST_F(ZoneSpells, EveryCardOfTheZoneDeckCastsByADragWithItsShape)
{
    // shape is the id of the targeting effect that must be showing while the card is dragged.
    const struct
    {
        const char* zone;
        const char* shape;
    } cards[] = {
        {"trap", "Orlut_LaneTrap"},   {"blizzard", "Orlut_Self"},   {"silence_global", "Orlut_Self"},
        {"acid_pool", "Orlut_Area"},  {"slow", "Orlut_Area"},       {"vortex", "Orlut_Area"},
        {"tornado", "Orlut_Lane"},    {"silence", "Orlut_Area"},    {"poison", "Orlut_AreaPreSelectTargets"},
        {"vampiric_bite", "Orlut_AreaPreSelectTargets"},            {"corpse_explosion", "Orlut_Area"},
    };
    // A card added to the deck without a row in this table fails here instead of going untested.
    ASSERT_EQ(ZoneDeck()->items.size(), std::size(cards));
    const Vector3 at(2.5f, 0, 12);
    for (const auto& c : cards)
    {
        // A target at the aimed point, which the two shapes that preselect targets need in order
        // to find anybody.
        BattleUnit* goblin = MonsterAt(at);
        auto definition = ZoneSkill(c.zone);
        SkillCardItem* card = DealSkill(definition);
        ASSERT_NE(card, nullptr) << c.zone;
        // The drop point depends on the shape: a self cast takes the general field point, the two
        // lane shapes a point on a lane, and the area shapes the goblin's position.
        const Engine::Vector2 point = std::string(c.shape) == "Orlut_Self"   ? Drag::FieldPoint()
                                      : std::string(c.shape) == "Orlut_Lane" ||
                                                std::string(c.shape) == "Orlut_LaneTrap"
                                          ? Drag::LanePoint(2, 0.4f)
                                          : Drag::WorldPoint(at);
        // The drag is left held here, because the targeting effect is read while aiming and before
        // the release casts the card.
        Drag::PickAndDrag(*card, point);
        const auto* aiming = BattleCore::PlayerController::Instance()->unit->Targeting();
        ASSERT_NE(aiming, nullptr) << c.zone;
        EXPECT_EQ(aiming->id, definition->rocketTargetingEffect) << c.zone;
        Drag::Release(point);
        // Looks up the player's skill for the same definition, whose list of rockets shows whether
        // the release launched anything. Up to 30 frames are allowed for that.
        const BattleSkill* cast = Player()->CreateOrReturnBattleSkill(definition, BattleCore::SkillType::Active);
        EXPECT_TRUE(FrameUntil([&] { return !cast->Rockets().empty(); }, 30)) << c.zone << " cast nothing";
        // Spell and goblin are cleared away before the next card, so a lingering zone or an old
        // target cannot affect its cast.
        SkillCastProjectile::ReturnAll();
        goblin->Dispose();
        Frame(2);
    }
    // Any error logged during the test fails it with its own text, even when all the cards were
    // cast.
    for (const std::string& error : log.Texts(Engine::LogLevel::Error))
        ADD_FAILURE() << error;
}

} // namespace
