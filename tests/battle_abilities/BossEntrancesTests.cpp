/*
 * Brings sample bosses onto a lane and checks the entrance each one launches: which switches it
 * holds on the unit, when they are let go, how the landing plays and when the entrance ends. Enter
 * spawns a boss and steps frames until an entrance is live, leaving the unit and the time in the
 * fixture. Hidden then folds the unit's own flags into the entrance's Switch bits, so the two can
 * be compared directly. WithEntrance supplies altered copies of a boss for the entrances that are
 * cut short. Enter takes whichever entrance is live, so an earlier one has to be over before the
 * next boss is brought in.
 */
#include <gtest/gtest.h>

#include "battle_abilities/support/SummonsFixture.h"

namespace AbilitiesTest
{
namespace
{

using Ravik::Battle::Abilities::BossEntrance;
using Ravik::Battle::Abilities::HeldSwitches;
using Ravik::Battle::Abilities::Orlun_MonsterDemonBossSpawn;
using Data::SkillSlot;
using Switch = HeldSwitches::Switch;

constexpr double Frame60 = 1.0 / 60;
constexpr uint32_t ShadowOutOfReach = Switch::Shadow | Switch::Untargetable;
// Busy is left out, so an equality check against this mask also proves that the demon is not held
// busy.
constexpr uint32_t DemonHidden = ShadowOutOfReach | Switch::Effects | Switch::HealthUI | Switch::Numbers;

struct BossEntrances : SummonsFixture
{
    // A boss of the sample set entering on the lane's start, as a wave brings
    // it; the entrance its behaviour launched, and when.
    BossEntrance* Enter(const char* boss, ::Lane lane = ::Lane::Lane_II,
                        std::shared_ptr<Data::Monster> definition = nullptr)
    {
        unit = Spawn(boss, lane, 0, std::move(definition));
        // Only an EXPECT: when no entrance appears within 120 frames the helper still goes on and
        // returns null, so callers assert on the result before using it.
        EXPECT_TRUE(FrameUntil([] { return Live<BossEntrance>() != nullptr; }, 120)) << boss;
        // Taken when the polling first sees the entrance, not at the launch itself, which is why
        // the end times are compared with two frames of tolerance.
        launched = Now();
        return Live<BossEntrance>();
    }
    // What the unit shows and whether towers may pick it.
    static uint32_t Hidden(const BattleUnit* unit)
    {
        uint32_t hidden = 0;
        if (unit->ForceHideShadow()) hidden |= Switch::Shadow;
        if (unit->ForceHideEffects()) hidden |= Switch::Effects;
        if (unit->ForceHideHealthUI()) hidden |= Switch::HealthUI;
        if (unit->ForceHideNumbers()) hidden |= Switch::Numbers;
        if (unit->ForceBusy()) hidden |= Switch::Busy;
        // The one getter that says what is allowed rather than what is forced off, hence the
        // negation.
        if (!unit->Brain()->TowerTargetable()) hidden |= Switch::Untargetable;
        return hidden;
    }
    // The boss's entrance skill with another life span, or that lets the
    // entrance outlive the boss.
    static std::shared_ptr<Data::Monster> WithEntrance(const char* boss, float lifeSpan, bool destroyOnDeath)
    {
        auto monster = Copy(boss);
        for (auto& slot : monster->skillsActive.list)
            if (slot.slot == SkillSlot::Slot1)
            {
                // The slot only refers to its skill, so the skill is copied as well; writing
                // through the reference would change the record for everyone else who holds it.
                auto skill = std::make_shared<Data::Skill>(*slot.skill.Get());
                skill->rocketLifeSpan = lifeSpan;
                skill->rocketDestroyOnDeath = destroyOnDeath;
                slot.skill = Data::RecordRef<Data::Skill>(skill);
            }
        return monster;
    }
    BattleUnit* unit = nullptr;
    double launched = 0;
};

TEST_F(BossEntrances, ADemonStandsHiddenAndOutOfReachUntilItsRevealThenEndsAfterItsLifeSpan)
{
    BossEntrance* entrance = Enter(DemonBossId);
    ASSERT_NE(dynamic_cast<Orlun_MonsterDemonBossSpawn*>(entrance), nullptr);
    const float along = LaneOf(::Lane::Lane_II)->GetDistanceOnLane(unit->GetObject()->Position());
    // Once its entrance is live the demon stands 1 to 1.5 along the lane, not at the very start;
    // the 1e-3 absorbs float rounding.
    EXPECT_GE(along, 1 - 1e-3f);
    EXPECT_LE(along, 1.5f + 1e-3f);
    EXPECT_EQ(Hidden(unit), DemonHidden);

    auto* landing = Part<Engine::ParticleSystem>(entrance, entrance->particlesLanding);
    ASSERT_TRUE(FrameUntil([landing] { return landing->IsPlaying(); }, 60)) << "the landing plays at OnHit";
    EXPECT_EQ(Hidden(unit), DemonHidden) << "only the reveal shows it";
    // Held is the entrance's own claim and drops to 0 at the reveal. Hidden reads the unit's
    // resulting state, which can keep a bit that something else asked for.
    ASSERT_TRUE(FrameUntil([entrance] { return entrance->Held() == 0; }, 120));
    EXPECT_EQ(Hidden(unit), uint32_t(Switch::HealthUI)) << "a boss's bar stays hidden by its own request";

    ASSERT_TRUE(FrameUntil([entrance] { return !entrance->InProgress(); }, 240));
    EXPECT_NEAR(Now() - launched, SlotSkill(unit, SkillSlot::Slot1)->rocketLifeSpan(), 2 * Frame60);
    EXPECT_EQ(Hidden(unit), uint32_t(Switch::HealthUI));
}

TEST_F(BossEntrances, EachFamilyHidesRevealsAndLandsItsOwnWay)
{
    using Landing = BossEntrance::Landing;
    struct Case
    {
        const char* boss;
        const char* name;
        uint32_t hidden;
        // One-shots (Play) or restarts of the landing sound for the clip's
        // landing(s) and then one more OnHit raised after the reveal.
        Landing landing;
        int sounds;
    };
    // A Play landing sounds twice: once from the clip and once from the OnHit raised by hand
    // below. The mashroom gets three OnHits, two from its clip and one by hand, yet sounds once.
    const Case cases[] = {
        {DemonBossId, "Orlun_MonsterDemonBossSpawn", DemonHidden, Landing::Play, 2},
        {GolemBossId, "Orlun_MonsterGolemBossSpawn", ShadowOutOfReach, Landing::Play, 2},
        {LaserBotBossId, "Orlun_MonsterLaserBotBossSpawn", ShadowOutOfReach | Switch::Busy, Landing::Play, 2},
        // Its clip lands twice; only the first counts.
        {MashroomBossId, "Orlun_MonsterMashroomBossSpawn", ShadowOutOfReach, Landing::RevealAndPlayOnce, 1},
        {OgreBossId, "Orlun_MonsterOgreBossSpawn", ShadowOutOfReach, Landing::RevealAndPlay, 2},
        {ZombieBossId, "Orlun_MonsterZombieBossSpawn", ShadowOutOfReach, Landing::Reveal, 0},
        {SummonerBossId, "Orlun_MonsterSummonerBossSpawn", 0, Landing::None, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BossEntrance* entrance = Enter(c.boss);
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(entrance->GetObject()->GetComponent<BossEntrance>(), entrance);
        EXPECT_EQ(entrance->Stages().landing, c.landing);
        // The health bar bit is masked out on both sides, because a boss hides its bar by its own
        // request whether or not the entrance holds that switch.
        EXPECT_EQ(Hidden(unit) & ~uint32_t(Switch::HealthUI), c.hidden & ~uint32_t(Switch::HealthUI));
        Engine::AudioSource* sound = Audible(entrance, entrance->sfxLanding);
        auto* landing = Part<Engine::ParticleSystem>(entrance, entrance->particlesLanding);
        EXPECT_EQ(landing->IsPlaying(), c.landing == Landing::Reveal) << "only the zombie lands at its launch";

        // The entrance clip has raised its landing(s) and its reveal.
        Seconds(1.0);
        // Busy is the one switch that outlasts the reveal: the laser bot still holds it here, and
        // for the other families this is 0.
        const uint32_t busy = c.hidden & Switch::Busy;
        EXPECT_EQ(entrance->Held(), busy);
        EXPECT_EQ(Hidden(unit) & ~uint32_t(Switch::HealthUI), busy);
        EXPECT_EQ(landing->IsPlaying(), c.landing != Landing::None);
        unit->Skin()->Remote_Event(AnimationEventType::OnHit);
        // One-shots and restarts are counted in different places on the source, so their sum
        // covers a family whichever way it plays the sound.
        const int played = static_cast<int>(sound->OneShots().size()) + sound->PlayCount();
        EXPECT_EQ(played, c.sounds);

        ASSERT_TRUE(FrameUntil([entrance] { return !entrance->InProgress(); }, 240));
        EXPECT_NEAR(Now() - launched, SlotSkill(unit, SkillSlot::Slot1)->rocketLifeSpan(), 2 * Frame60);
        EXPECT_FALSE(unit->ForceBusy()) << "busy until the entrance ends";
        BattleUnit::DisposeAll();
    }
}

TEST_F(BossEntrances, AnEntranceCutShortReleasesWhatItHoldsSoThePooledUnitsNextMonsterIsShownAndInReach)
{
    struct Case
    {
        const char* what;
        float lifeSpan;
        bool destroyOnDeath;
        bool killed;
    };
    // With 0.2 s the entrance runs out while the switches are still held; with 2 s the kill comes
    // first.
    for (const Case& c : {Case{"life span over before the reveal", 0.2f, true, false},
                          Case{"boss dead during its entrance", 2, true, true},
                          Case{"boss dead, the entrance lives on", 2, false, true}})
    {
        SCOPED_TRACE(c.what);
        // A monster left standing keeps the level from being won by the boss's death.
        MonsterAt(LaneOf(::Lane::Lane_I)->GetPositionForDistanceOnLane(8));
        BossEntrance* entrance = Enter(DemonBossId, ::Lane::Lane_III, WithEntrance(DemonBossId, c.lifeSpan, c.destroyOnDeath));
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(Hidden(unit), DemonHidden);
        if (c.killed) unit->Brain()->Kill();
        // The entrance that outlives its boss skips this block; its release is checked further
        // down, once the unit has left the battle.
        if (c.destroyOnDeath)
        {
            ASSERT_TRUE(FrameUntil([entrance] { return !entrance->InProgress(); }, 60));
            EXPECT_EQ(entrance->Held(), 0u);
            if (!c.killed)
            {
                EXPECT_EQ(Hidden(unit), uint32_t(Switch::HealthUI));
            }
        }
        // The unit goes back to its pool and comes out as the next monster.
        if (c.killed)
        {
            // A killed boss leaves by itself, so the test waits up to 900 frames, 15 s at 60 per
            // second; a living one is disposed of directly.
            ASSERT_TRUE(FrameUntil([this] { return !unit->Initialized(); }, 900));
        }
        else
            unit->Dispose();
        EXPECT_EQ(entrance->Held(), 0u);
        BattleUnit* next = Spawn(OrcId, ::Lane::Lane_III, 4);
        // Unless the very same unit comes back, finding nothing hidden on it would say nothing
        // about what the entrance released.
        ASSERT_EQ(next, unit) << "the pool hands out the unit it took back last";
        EXPECT_EQ(Hidden(next), 0u);
        Frame();
        BattleUnit::DisposeAll();
        // Runs out an entrance that may still be alive, so that the next round's Enter cannot pick
        // it up in place of its own.
        ASSERT_TRUE(FrameUntil([entrance] { return !entrance->InProgress(); }, 240));
    }
}

} // namespace
} // namespace AbilitiesTest
