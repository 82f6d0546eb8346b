// The chained and periodic passives in the first sample quest, launched from
// the sample records the way an item's effect of kind Skill launches them:
// the source casts of the player's (and a tower's) cards announced as the
// card release announces them, the chained skills' launches counted on their
// caster, the timers stepped frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/abilities/passives/ChainedPassives.h"
#include "battle/abilities/passives/PassiveSupport.h"
#include "battle/abilities/passives/PeriodicPassives.h"
#include "battle/abilities/passives/TalentAbilities.h"
#include "battle/abilities/passives/ConditionalPassives.h"
#include "battle/abilities/towers/TowerCards.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle_abilities/support/PassivesFixture.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Time.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using namespace AbilitiesTest::PassiveRecords;
using BattleCore::BattleMonster;
using Engine::Vector3;

// Frost plays two parts: a card that is not the source of the lightning chain, and the skill that
// the slow passive chains to a meteor.
constexpr const char* FrostId = "1b8eee36-fdd8-4ca9-bf6c-232aa30e9e94";
constexpr const char* BoulderId = AbilitiesTest::BoulderCard;
constexpr const char* FrenzyId = "9d181b19-16b8-573c-97a3-e865f6c4819c";

struct ChainedPassives : AbilitiesTest::PassivesFixture
{
    BattleSkill* PlayerSkill(const std::string& id)
    {
        return Player()->CreateOrReturnBattleSkill(SampleSkill(id), BattleCore::SkillType::Active);
    }
    // The release of a card of the player's on the ground or on a unit.
    void CastOnGround(const std::string& id, Vector3 point) { Player()->CastSelectedSkillOnGround(PlayerSkill(id), point); }
    // The two releases are not interchangeable for a listening passive: the quad shot answers a
    // frenzy cast on a unit and ignores one cast at a point.
    void CastOn(const std::string& id, BattleMonster* unit) { Player()->CastSelectedSkillOnTarget(PlayerSkill(id), unit); }
};

TEST_F(ChainedPassives, LightningStrikesTheHealthiestMonsterOnItsLaneTheDelayAfterEachSourceCast)
{
    // Before the lane's start edge (the first unit, at full HP), hurt, full, full.
    OnLane(Lane::Lane_I, -1);
    BattleUnit* hurt = OnLane(Lane::Lane_II, 6);
    BattleUnit* healthiest = OnLane(Lane::Lane_III, 6);
    OnLane(Lane::Lane_IV, 6);
    // Half of its health gone rules this one out. Lanes III and IV then tie at full health and the
    // first of them is expected, while the unit at -1 does not count although it is full too.
    hurt->Brain()->Damage(hurt->Brain()->HPMaxFloat() / 2, true);
    Settle();
    Carry(LightningAddition, Player());
    auto* passive = Live<Orlun_EffectLightningAddition>();
    ASSERT_NE(passive, nullptr);
    EXPECT_EQ(Orlun_EffectLightningAddition::Healthiest(*passive->skillToCast.Get()), healthiest->Brain());

    CountLaunches(Player());
    // The source card is aimed at the hurt monster's lane, so a bolt on lane III shows that the
    // target comes from the health comparison and not from the aim.
    const Vector3 aim = LaneOf(Lane::Lane_II)->GetPositionForDistanceOnLane(6);
    CastOnGround(AbilitiesTest::ChainCard, aim);
    CastOnGround(AbilitiesTest::ChainCard, aim);
    // The two waits straddle the delay, from 0.05 s short of it to 0.05 s past it, about three
    // frames on either side.
    Seconds(passive->triggerDelay - 0.05);
    EXPECT_EQ(Launched(LightningBolt), 0u) << "not before the delay";
    Seconds(0.1);
    // Both casts were made with no frame between them; a single shared timer would have given one
    // bolt.
    EXPECT_EQ(Launched(LightningBolt), 2u) << "one routine per source cast";
    ASSERT_TRUE(passive->skillToCast->PreselectedTargets().has_value());
    EXPECT_EQ(*passive->skillToCast->PreselectedTargets(), std::vector<BattleMonster*>{healthiest->Brain()});
    // The streamed message is evaluated only when the check fails, so Errors()[0] is not reached
    // with an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ChainedPassives, ChainsRollTheirChanceAndOnlyTheSourceSkillTriggersThem)
{
    OnLane(Lane::Lane_I, 6);
    Settle();
    // A second chain listening to the lightning itself: the chained cast is
    // direct and announces nothing, so it never fires.
    Launch(WithParameters(LightningAddition, R"({"configurationSkillIdSrc":"passives_lightning_bolt",
        "configurationSkillIdTrg":"passives_lightning_bolt","chanceToExecute":1})"),
           Player());
    // One with an even chance.
    Launch(WithParameters(LightningAddition, R"({"configurationSkillIdSrc":"skill_chain",
        "configurationSkillIdTrg":"passives_lightning_bolt","chanceToExecute":0.5})"),
           Player());
    // One naming no catalogue entry.
    Launch(WithParameters(LightningAddition, R"({"configurationSkillIdSrc":"no_such_entry",
        "configurationSkillIdTrg":"passives_lightning_bolt","chanceToExecute":1})"),
           Player());
    CountLaunches(Player());
    const Vector3 aim = LaneOf(Lane::Lane_I)->GetPositionForDistanceOnLane(6);

    // The draw is set just before the cast, after the passives are launched, so that it meets the
    // chance roll.
    Draws({0xFFFFFFFFu}); // a roll of 1: the even chance fails
    CastOnGround(AbilitiesTest::ChainCard, aim);
    CastOnGround(FrostId, aim); // not the source
    Seconds(1);
    // Zero covers three things at once: the failed roll, the frost card that is no source, and the
    // chain whose source names no entry.
    EXPECT_EQ(Launched(LightningBolt), 0u);

    // 0x7FFFFFFF is 2147483647 out of 4294967295, a hair under one half.
    Draws({0x7FFFFFFFu}); // a roll just under 0.5: it succeeds
    CastOnGround(AbilitiesTest::ChainCard, aim);
    Seconds(1);
    // The listener on the bolt has a chance of 1, so if the chained cast were announced the count
    // would go past one.
    EXPECT_EQ(Launched(LightningBolt), 1u) << "the even chance, and no chain of the chain";
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The ends need care because a roll can be exactly 0 or exactly 1. A plain "roll < chance" would
// fail a chance of 1 on the highest draw, and a plain "roll <= chance" would let a chance of 0
// succeed on the lowest.
TEST(PassiveRolls, AChanceOfZeroNeverSucceedsAndOneAlwaysDoes)
{
    using Ravik::Battle::Abilities::Passives::Roll;
    for (const uint32_t draw : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    {
        // Two equal words, one for each of the two rolls below, so both chances are tried against
        // the same draw.
        Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{draw, draw}));
        EXPECT_FALSE(Roll(0)) << draw;
        EXPECT_TRUE(Roll(1)) << draw;
    }
    // The source is shared by the whole process; left in place, later tests would draw from this
    // sequence.
    Engine::Random::ResetSource();
}

TEST_F(ChainedPassives, QuadShotFollowsAFrenzyOnATowerTheNextFrameAndNotOneAimedAtAPoint)
{
    Carry(QuadShotWithFrenzy, Player());
    BattleMonster* tower = Tower(Lane::Lane_II);
    CastOnGround(FrenzyId, LaneOf(Lane::Lane_II)->GetPositionForDistanceOnLane(6));
    // Two frames, one more than the chain needs after a cast on a tower, so the absence is not
    // just a matter of looking too early.
    Frame(2);
    EXPECT_EQ(Live<Orlun_TowerQuadDamage>(), nullptr) << "a frenzy aimed at a point";

    CastOn(FrenzyId, tower);
    EXPECT_EQ(Live<Orlun_TowerQuadDamage>(), nullptr) << "not in the cast's own frame";
    Frame();
    auto* quad = Live<Orlun_TowerQuadDamage>();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->target(), tower);
}

TEST_F(ChainedPassives, SlowFollowsAMeteorAtItsGroundPointTheNextFrame)
{
    Carry(SlowWithMeteor, Player());
    CountLaunches(Player());
    const Vector3 point = LaneOf(Lane::Lane_III)->GetPositionForDistanceOnLane(9);
    CastOnGround(AbilitiesTest::MeteorCard, point);
    // The launch is put off to the next frame, so the count right after the cast has to be zero.
    EXPECT_EQ(Launched(FrostId), 0u);
    Frame();
    ASSERT_EQ(Launched(FrostId), 1u);
    // The last entry is the frost: it is launched a frame after the meteor that set it off.
    EXPECT_EQ(launches.back().point, point);
}

TEST_F(ChainedPassives, StunFollowsASilenceCastOnEverySilencedMonster)
{
    BattleUnit* silenced = OnLane(Lane::Lane_I, 6);
    BattleUnit* other = OnLane(Lane::Lane_II, 6);
    Carry(StunOnSilence, Player());
    // The hush's own effect, as its cast puts it on.
    BattleSkill* hush = PlayerSkill("c3a1f0d2-5b6e-4c7a-9e21-4f8d0b3a6c11");
    // Put on by hand before the cast, so that the silence is already there when the passive looks
    // for silenced monsters a frame later.
    hush->PutOn_NoneCollisionBasedEffects(silenced->Brain());
    ASSERT_TRUE(silenced->Brain()->IsSilenced());
    Player()->CastSelectedSkillOnTarget(hush, silenced->Brain());
    EXPECT_FALSE(silenced->Brain()->IsStunned());
    Frame();
    EXPECT_TRUE(silenced->Brain()->IsStunned());
    // Standing in the same battle is not enough: this monster was never silenced, so the stun has
    // to pass it by.
    EXPECT_FALSE(other->Brain()->IsStunned());
}

// The mines' lane and depth for a repeated draw: the lane's index is the word
// scaled to four, the depth runs from the near margin to the far one, both ends included.
struct MineDraw
{
    uint32_t word;
    Lane lane;
    float depth; // 0 near end + offsetMin, 1 far end - offsetMax
};

class MinesDraws : public ChainedPassives, public ::testing::WithParamInterface<MineDraw>
{
};

TEST_P(MinesDraws, MinesCastOnTheirIntervalAtARandomDepthOfARandomLaneAimedThere)
{
    const MineDraw draw = GetParam();
    Carry(Mines, Player());
    auto* mines = Live<Orlun_EffectMines>();
    ASSERT_NE(mines, nullptr);
    ASSERT_NE(mines->effectUI, nullptr);
    int pops = 0;
    listeners.emplace_back(mines->effectUI->OnPopRequested, mines->effectUI->OnPopRequested.Add([&] { ++pops; }));
    std::vector<BattleCore::LaneController*> aimed;
    listeners.emplace_back(Player()->OnSkillProjectileLaunchInitialized,
                           Player()->OnSkillProjectileLaunchInitialized.Add([&](SkillCastProjectile* p) {
                               // The lane is read inside the launch event because the aim is set
                               // only for the length of the cast; afterwards CurrentLane is null
                               // again, as checked below.
                               if (p->skill()->ID() == BoulderId) aimed.push_back(SkillCardItem::CurrentLane());
                           }));
    CountLaunches(Player());
    // One word feeds both choices, so each parameter fixes the lane and the depth together.
    Draws({draw.word});

    Seconds(2.5);
    // Half of the 5 s interval has passed; the tolerance of 0.05 stands for a quarter of a second.
    EXPECT_NEAR(mines->effectUI->Progress(), 0.5f, 0.05f);
    Seconds(2.4);
    // 4.9 s in, just short of the interval; the next wait ends at 5.5 s, past the first cast and
    // well before the second.
    EXPECT_EQ(Launched(BoulderId), 0u);
    Seconds(0.6);
    ASSERT_EQ(Launched(BoulderId), 1u) << "on the first tick at or after 5 s";
    EXPECT_EQ(pops, 1);
    BattleCore::LaneController* lane = LaneOf(draw.lane);
    EXPECT_EQ(aimed, std::vector<BattleCore::LaneController*>{lane});
    EXPECT_EQ(SkillCardItem::CurrentLane(), nullptr) << "the aim restored";
    const Engine::Bounds bounds = lane->Bounds();
    // Each margin is taken off its own end of the lane, so a depth of 0 or 1 lands on a margin and
    // not on the lane's edge.
    const float near = bounds.Min().z + mines->offsetMin, far = bounds.Max().z - mines->offsetMax;
    EXPECT_NEAR(launches.back().point.z, near + (far - near) * draw.depth, 1e-3f);
    EXPECT_FLOAT_EQ(launches.back().point.x, bounds.center.x);

    Seconds(5);
    Seconds(5);
    EXPECT_EQ(Launched(BoulderId), 3u) << "near 10 s and 15 s";
    // One frame of twelve seconds: the intervals missed give one cast.
    runtime->Step(12);
    Frame();
    // The long frame runs from about 15.5 s to 27.5 s, past both 20 s and 25 s, yet the count
    // grows only from 3 to 4.
    EXPECT_EQ(Launched(BoulderId), 4u);
}

// For 0x80000000 the lane index is half of four, 2, which is the third lane, and the depth is 0.5.
// The lowest and highest words give the first and last lanes at their near and far margins.
INSTANTIATE_TEST_SUITE_P(ChainedPassives, MinesDraws,
                         ::testing::Values(MineDraw{0u, Lane::Lane_I, 0}, MineDraw{0x80000000u, Lane::Lane_III, 0.5f},
                                           MineDraw{0xFFFFFFFFu, Lane::Lane_IV, 1}));

TEST_F(ChainedPassives, BouldersFallAtTheCentreOfEveryLaneOnTheirInterval)
{
    Carry(SpawnBoulders, Player());
    auto* boulders = Live<Orlun_EffectSpawnBoulders>();
    ASSERT_NE(boulders, nullptr);
    ASSERT_NE(boulders->effectUI, nullptr);
    std::vector<BattleCore::LaneController*> aimed;
    listeners.emplace_back(Player()->OnSkillProjectileLaunchInitialized,
                           Player()->OnSkillProjectileLaunchInitialized.Add([&](SkillCastProjectile* p) {
                               if (p->skill()->ID() == BoulderId) aimed.push_back(SkillCardItem::CurrentLane());
                           }));
    CountLaunches(Player());
    Seconds(boulders->castInterval + 0.6);
    const auto& lanes = Battle()->levelController->lanes;
    ASSERT_EQ(Launched(BoulderId), lanes.size());
    // Compares order as well as content: one launch per lane, in the order of the controller's
    // list, each with its own lane as the aim.
    EXPECT_EQ(aimed, lanes);
    for (size_t i = 0; i < lanes.size(); ++i)
        EXPECT_EQ(launches[i].point, lanes[i]->Bounds().center);
    EXPECT_EQ(SkillCardItem::CurrentLane(), nullptr);
    Seconds(boulders->castInterval);
    // A second full round after one more interval shows that the timer repeats and does not stop
    // after its first cast.
    EXPECT_EQ(Launched(BoulderId), 2 * lanes.size());
}

TEST_F(ChainedPassives, TimersWithoutASkillOrAnIntervalLogAndEnd)
{
    struct Case
    {
        const char* record;
        const char* params;
        std::string error;
    };
    // Two cases fail on the skill while their interval is good, and four on the interval: left out
    // of the parameters it reads as 0, and -1 is refused as well. The ids in the expected texts
    // carry the "_test" suffix of the altered record.
    const std::vector<Case> cases = {
        {Mines, R"({"configurationSkillId":"nope","castInterval":5})",
         Engine::Format(Orlun_EffectMines::SkillNotFoundText, "nope")},
        {SpawnBoulders, R"({"configurationSkillId":"nope","castInterval":5})",
         Engine::Format(Orlun_EffectSpawnBoulders::SkillNotFoundText, "nope")},
        {Mines, R"({"configurationSkillId":"passives_molten_boulder"})",
         Engine::Format(Passives::BadIntervalText, Orlun_EffectMines::ComponentName, std::string(Mines) + "_test",
                        "castInterval", 0)},
        {SpawnBoulders, R"({"configurationSkillId":"passives_molten_boulder","castInterval":-1})",
         Engine::Format(Passives::BadIntervalText, Orlun_EffectSpawnBoulders::ComponentName,
                        std::string(SpawnBoulders) + "_test", "castInterval", -1)},
        {IncreaseOverTime, R"({"valueIncrease":0.01})",
         Engine::Format(Passives::BadIntervalText, Orlun_EffectIncreaseOverTime::ComponentName,
                        std::string(IncreaseOverTime) + "_test", "increaseInterval", 0)},
        {Regeneration, R"({})",
         Engine::Format(Passives::BadIntervalText, Orlun_TalentRegeneration::ComponentName,
                        std::string(Regeneration) + "_test", "interval", 0)},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the comparison below demands exactly one error, and that
        // case's own.
        log.Clear();
        Launch(WithParameters(c.record, c.params), Player());
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.params;
        EXPECT_EQ(LiveCount<Orlun_EffectMines>() + LiveCount<Orlun_EffectSpawnBoulders>() +
                      LiveCount<Orlun_EffectIncreaseOverTime>() + LiveCount<Orlun_TalentRegeneration>(),
                  0u)
            << c.params;
    }
    log.Clear();
    // Eleven seconds hold two of the 5 s intervals given above, enough for a timer that had
    // survived to show itself with another error.
    Seconds(11);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ChainedPassives, EveryOrdinaryMainShotOfTheTowerGetsOneExtraShotAfterTheDelay)
{
    auto* towerObject = Battle()->TowerOf(*LaneOf(Lane::Lane_II));
    BattleMonster* tower = towerObject->Unit()->Brain();
    OnLane(Lane::Lane_II, 12);
    Settle();
    Launch(WithParameters(TowerAdditionalShot, R"({"chanceForSecondShot":1,"shotDelay":0.1})"), tower);
    auto* extra = Live<Orlun_EffectTowerAdditionalShot>();
    ASSERT_NE(extra, nullptr);
    // A launch of another of its skills is no Main shot.
    Carry(SlowTargets, tower);
    EXPECT_EQ(extra->count, 0);

    std::vector<double> mainShots;
    listeners.emplace_back(tower->OnSkillProjectileLaunchInitialized,
                           tower->OnSkillProjectileLaunchInitialized.Add([&](SkillCastProjectile* p) {
                               // Extra shots are Main shots too, so this list holds both kinds, an
                               // ordinary one followed by its extra.
                               if (p->skill() && p->skill()->IsMain()) mainShots.push_back(Engine::Time::TimeSinceStart());
                           }));
    // The tower fires only between these two switches. The half second after it is silenced lets
    // the last extra shot out; without it the number of shots could be odd.
    towerObject->forceSilent = false;
    Seconds(4);
    towerObject->forceSilent = true;
    Seconds(0.5);
    ASSERT_GE(mainShots.size(), 4u);
    ASSERT_EQ(mainShots.size() % 2, 0u) << "every ordinary shot has its extra one";
    for (size_t i = 0; i + 1 < mainShots.size(); i += 2)
    {
        // The delay is checked frame by frame, so an extra shot may come up to one frame off the
        // 0.1 s.
        EXPECT_NEAR(mainShots[i + 1] - mainShots[i], 0.1, 1.0 / 60 + 1e-6) << i;
        if (i + 2 < mainShots.size())
        {
            EXPECT_GT(mainShots[i + 2] - mainShots[i + 1], 0.1) << "shots further apart";
        }
    }
    // The passive counts its own extra shots as well: four shots in the list mean a count of 4
    // from two ordinary ones. Even with a chance of 1 an extra shot must not bring another.
    EXPECT_EQ(extra->count, static_cast<int32_t>(mainShots.size()));
}

TEST_F(ChainedPassives, SampleItemsLaunchTheirPassivesAtSetupAndTheTimersCastInTheBattle)
{
    // The items are put on as part of entering the battle anew, because their passives are
    // launched at setup.
    Reenter([] {
        Equip(StormCharm, Data::EquipmentSlot::Trinket);
        Equip(QuarryCharm, Data::EquipmentSlot::Gear1);
        Equip(HunterBow, Data::EquipmentSlot::Weapon2);
    });
    BattleMonster* player = Player();
    EXPECT_EQ(LiveOn<Orlun_EffectLightningAddition>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectQuadShotWithFrenzy>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectSlowWithMeteor>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectStunOnSilence>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectMines>(player), 1u);
    EXPECT_EQ(LiveOn<Orlun_EffectSpawnBoulders>(player), 1u);
    for (const auto* lane : Battle()->levelController->lanes)
    {
        // These passives belong to the towers, so one live copy is expected on each lane's tower
        // rather than on the player.
        BattleMonster* tower = Battle()->TowerOf(*lane)->Unit()->Brain();
        EXPECT_EQ(LiveOn<Orlun_EffectTowerAdditionalShot>(tower), 1u);
        EXPECT_EQ(LiveOn<Orlun_EffectSlowTargets>(tower), 1u);
    }
    CountLaunches(player);
    Seconds(10.6);
    // With four lanes that is 2 + 4 = 6. The wait of 10.6 s ends before the next mine at 15 s and
    // the next boulders at 16 s.
    EXPECT_EQ(Launched(BoulderId), 2u + Battle()->levelController->lanes.size()) << "mines at 5 and 10 s, boulders at 8 s";
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

} // namespace
