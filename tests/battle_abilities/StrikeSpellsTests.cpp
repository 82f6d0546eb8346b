// The strike spells in the sample battle scene, cast by skills of the
// player's through the sample cast templates: the missile's flight, the
// capped strikes of the meteor, lightning bolt, boulder and volley, the
// volley's pacing, the anvil's uncapped strike, the bat's sonar on its tower,
// and the ends the content's numbers cannot run on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "battle/abilities/strikes/StrikeSpells.h"
#include "battle/abilities/targeting/LaneShapes.h"
#include "battle/model/HitInfo.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Time.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::BattleMonster;
using BattleCore::SkillCastProjectile;
using Engine::Vector3;

// The sample skill whose first effect is borrowed as the hit of these spells.
constexpr const char* FireballId = "3324be8b-caa3-4766-818a-752d884799bb";

// Fixture for spells the player casts at a point. Spell builds the definition around a cast
// template, and Cast launches it and gives back the new projectile as the type a test asks for.
// The tests then step time and compare the strikes recorded for each watched unit with times
// worked out from the speed, life span and delays.
struct StrikeSpells : AbilitiesTest::ShapesFixture
{
    void SetUp() override
    {
        ShapesFixture::SetUp();
        // The tests count exact numbers of strikes, and a single evaded one would break them.
        NoEvasion();
    }
    // The fireball's hit, made small enough to leave a goblin standing.
    static Data::Effect Hit()
    {
        auto fireball = Kelvo::ResourceManager::Load<Data::Skill>(FireballId, Kelvo::ResourceType::Skill);
        // A copy, so the smaller value set below stays out of the loaded skill, which others may
        // share. at() throws if the skill has no effects.
        Data::Effect hit = fireball->effects.at(0);
        hit.value = -0.01f;
        return hit;
    }
    // A point spell of the player's launching the cast template at the point.
    std::shared_ptr<Data::Skill> Spell(const std::string& rocket, float radius, int32_t maxTargets)
    {
        auto spell = Definition("", radius, maxTargets);
        spell->id = "test_" + rocket;
        spell->rocketCastEffect = rocket;
        spell->rocketType = Data::RocketType::OnPoint;
        // The tests calculate with these two: 10 a second for flights and 2 s for the spells that
        // end by their life span.
        spell->rocketMoveSpeed = 10;
        spell->rocketLifeSpan = 2;
        spell->effects = {Hit()};
        return spell;
    }
    template <typename T> T* Cast(BattleSkill* skill, Vector3 point)
    {
        // The new projectile is recognised by the list having grown by one.
        const size_t before = skill->Rockets().size();
        skill->Cast(point);
        EXPECT_EQ(skill->Rockets().size(), before + 1) << skill->ID() << " launched nothing";
        // A failed EXPECT does not stop the function, so this keeps back() from being used on an
        // empty list or from returning an older launch.
        if (skill->Rockets().size() <= before) return nullptr;
        // Null when the template carries a different type; callers assert on it before they go on.
        T* projectile = dynamic_cast<T*>(skill->Rockets().back());
        EXPECT_NE(projectile, nullptr);
        return projectile;
    }
    static bool Live(const SkillCastProjectile* projectile)
    {
        // Needs both: a launch that is over, or whose object is switched off, no longer counts,
        // and neither does null.
        return projectile && projectile->InProgress() && projectile->GetObject()->ActiveSelf();
    }
};

TEST_F(StrikeSpells, TheMissileReachesAWalkingTargetAndStrikesOnArrivalThenEndsLater)
{
    BattleUnit* target = MonsterAt(Vector3(2.5f, 0, 10));
    Watch(target);
    auto definition = Spell("rocket_missile", 3, 0);
    BattleSkill* skill = Skill(definition);
    // The pose and the target list are handed over on the skill before the cast, because the
    // launch reads them as it starts.
    skill->SetArg(Orlut_LaneMissile::keyRocketPosition, Vector3(2.5f, 20, -10));
    skill->SetArg(Orlut_LaneMissile::keyRocketForward, Vector3(0, 0, 1));
    skill->SetPreselectedTargets(std::vector<BattleMonster*>{target->Brain()});
    auto* missile = Cast<Orlun_Missile>(skill, Vector3(2.5f, 0, 10));
    ASSERT_NE(missile, nullptr);
    Engine::Object* body = missile->Body();
    EXPECT_LT(Vector3::Distance(body->Position(), Vector3(2.5f, 20, -10)), 0.5f) << "from the launch pose";
    // distance sqrt(20² + 20²) at 10 a second: 2.83 s, frame by frame.
    const double start = Engine::Time::TimeSinceStart();
    // Lets the goblin walk, so the missile has to follow a target that really moves.
    target->SetForceLockPosition(false);
    Frame(30);
    // The target walks aside during the flight.
    target->GetObject()->SetPosition(Vector3(3.5f, 0, 12));
    ASSERT_TRUE(FrameUntil([&] { return Hits(target) > 0; }, 400));
    // The time still fits the distance at launch, 28.3 to the spot on the ground, although the
    // target has been moved since. So the duration is fixed at the start, and the path alone bends
    // to the target.
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - start, std::sqrt(800.0) / 10, 2.0 / 60);
    EXPECT_EQ(body->Position(), target->Trans()->Position() + Vector3(0, 1, 0))
        << "it arrives at the target raised by 1";
    EXPECT_NE(target->Trans()->Position(), Vector3(2.5f, 0, 10));
    EXPECT_EQ(Hits(target), 1u);
    const double struck = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return !Live(missile); }, 400));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - struck, missile->disposeDelay, 2.0 / 60);
}

// The listed target is dead before the cast, so the missile drops it and flies to a point of its
// own: 32 ahead along the forward direction and 5 up.
TEST_F(StrikeSpells, AMissileWithNoLivingTargetFliesAheadAndStrikesNothing)
{
    BattleUnit* target = MonsterAt(Vector3(2.5f, 0, 10));
    Watch(target);
    BattleSkill* skill = Skill(Spell("rocket_missile", 3, 0));
    skill->SetArg(Orlut_LaneMissile::keyRocketPosition, Vector3(0, 5, 0));
    skill->SetArg(Orlut_LaneMissile::keyRocketForward, Vector3(0, 0, 1));
    skill->SetPreselectedTargets(std::vector<BattleMonster*>{target->Brain()});
    target->Brain()->Kill();
    // Clears whatever the kill itself may have recorded, so that the final check sees only the
    // missile.
    hits.clear();
    auto* missile = Cast<Orlun_Missile>(skill, Vector3(2.5f, 0, 10));
    ASSERT_NE(missile, nullptr);
    EXPECT_TRUE(missile->targets().empty());
    // From (0, 5, 0) to (0, 10, 32) is sqrt(1024 + 25) = 32.4, which takes 3.24 s at 10 a second,
    // plus a little to be past the arrival.
    Seconds(std::sqrt(32.0 * 32 + 25) / 10 + 0.05);
    EXPECT_EQ(missile->Body()->Position(), Vector3(0, 10, 32));
    EXPECT_TRUE(Live(missile)) << "then it waits before it ends";
    Seconds(3.05);
    EXPECT_FALSE(Live(missile));
    EXPECT_TRUE(hits.empty());
}

TEST_F(StrikeSpells, AMissileCastWithoutItsLaneMarkerStartsAtItsCasterAndOneWithoutSpeedEnds)
{
    BattleSkill* skill = Skill(Spell("rocket_missile", 3, 0));
    auto* missile = Cast<Orlun_Missile>(skill, Vector3(2.5f, 0, 10));
    ASSERT_NE(missile, nullptr);
    EXPECT_LT(Vector3::Distance(missile->Body()->Position(), Player()->transform()->Position()), 0.5f);
    const std::string warning = Engine::Format(Orlun_Missile::NoLaunchPoseText, skill->ID());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning), std::vector<std::string>{warning});
    Cast<Orlun_Missile>(skill, Vector3(2.5f, 0, 10));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 1u) << "logged once";
    // Lets both flights land and end before the part without a speed begins.
    Seconds(8);

    auto still = Spell("rocket_missile", 3, 0);
    still->rocketMoveSpeed = 0;
    BattleSkill* stuck = Skill(still);
    // Cast on the skill directly, as the fixture's Cast reports a failure when nothing is
    // launched, and that is the result wanted here.
    stuck->Cast(Vector3(2.5f, 0, 10));
    EXPECT_TRUE(stuck->Rockets().empty()) << "no flight without a speed";
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Orlun_Missile::NoSpeedText, still->id, 0)});
}

// Four monsters are listed for each spell, and the last column says how many must be struck. Zero
// means no limit for the meteor, lightning and volley, but a limit of none for the boulder. The
// anvil has a limit of 1 and still strikes all four.
TEST_F(StrikeSpells, AMaxTargetsOfZeroStrikesEveryListedMonsterButNoneForTheBoulder)
{
    const struct
    {
        const char* rocket;
        int32_t maxTargets;
        size_t struck;
    } cases[] = {
        {"rocket_meteor", 0, 4},    {"rocket_meteor", 2, 2},  {"rocket_lightning", 0, 4},
        {"rocket_lightning", 3, 3}, {"rocket_volley", 0, 4},  {"rocket_molten_boulder", 0, 0},
        {"rocket_molten_boulder", 3, 3}, {"rocket_anvil", 1, 4},
    };
    // All within 0.71 of the aim and so well inside the radius of 2: when a monster is spared, the
    // limit is the reason and not the distance.
    const std::vector<Vector3> points{{2.5f, 0, 10}, {2.5f, 0, 10.5f}, {2, 0, 9.5f}, {3, 0, 10.2f}};
    for (const auto& c : cases)
    {
        std::vector<BattleUnit*> units = Watched(points);
        BattleSkill* skill = Skill(Spell(c.rocket, 2, c.maxTargets));
        std::vector<BattleMonster*> listed;
        for (BattleUnit* unit : units)
            listed.push_back(unit->Brain());
        skill->SetPreselectedTargets(listed);
        // The boulder needs an aimed lane to start; the others get it too, so the rows run alike.
        SkillCardItem::OverrideCurrentLane(LaneOf(Lane::Lane_III));
        auto* projectile = Cast<SkillCastProjectile>(skill, Vector3(2.5f, 0, 10));
        ASSERT_TRUE(FrameUntil([&] { return !Live(projectile); }, 600)) << c.rocket << " did not end";
        size_t struck = 0;
        for (BattleUnit* unit : units)
        {
            // The volley strikes in five waves and may hit the same unit in each, the other spells
            // once at the most.
            EXPECT_LE(Hits(unit), c.rocket == std::string("rocket_volley") ? 5u : 1u);
            // Adds one for a unit struck at least once, so repeated waves do not inflate the
            // number of units.
            struck += Hits(unit) > 0;
        }
        EXPECT_EQ(struck, c.struck) << c.rocket << " maxTargets " << c.maxTargets;
        listeners.clear();
        for (BattleUnit* unit : units)
            unit->Dispose();
        hits.clear();
    }
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

TEST_F(StrikeSpells, TheBoulderStrikesTheFirstItTouchesEachAShortDelayAfterTheTouch)
{
    // Four stand along the lane against a limit of three, so one of them has to be left standing
    // unhurt.
    std::vector<BattleUnit*> units = Watched({{2.5f, 0, 5}, {2.5f, 0, 10}, {2.5f, 0, 15}, {2.5f, 0, 20}});
    BattleSkill* skill = Skill(Spell("rocket_molten_boulder", 2, 3));
    SkillCardItem::OverrideCurrentLane(LaneOf(Lane::Lane_III));
    auto* boulder = Cast<Orlun_MoltenBoulder>(skill, Vector3(2.5f, 0, 10));
    ASSERT_NE(boulder, nullptr);
    // It starts from the middle of the lane, not from the point aimed at.
    EXPECT_EQ(boulder->GetObject()->Position(), LaneOf(Lane::Lane_III)->Bounds().center);
    const double start = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return Hits(units[2]) > 0; }, 60));
    EXPECT_EQ(boulder->TargetsHit(), 3);
    size_t struck = 0;
    for (BattleUnit* unit : units)
        if (Hits(unit))
        {
            ++struck;
            // Touched on the first physics step, struck 0.05 s later.
            EXPECT_NEAR(hits[unit->Brain()][0] - start, boulder->hitDelay + 1.0 / 60, 1.5 / 60);
        }
    EXPECT_EQ(struck, 3u);
    EXPECT_TRUE(FrameUntil([&] { return !Live(boulder); }, 200)) << "the roll's end ends it";

    // No aimed lane: an error, and the launch ends at once.
    SkillCardItem::OverrideCurrentLane(nullptr);
    // With no lane the launch is refused, so the skill is cast directly and its list of launches
    // must stay empty.
    skill->Cast(Vector3(2.5f, 0, 10));
    EXPECT_TRUE(skill->Rockets().empty());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Orlun_MoltenBoulder::NoLaneText, skill->ID())});
}

TEST_F(StrikeSpells, TheVolleyStrikesInWavesAtMostOnceAFrameAndRefusesWavesItCannotPace)
{
    // The unit is 6 from the aim across the field, beyond the radius of 4. It is struck only
    // because the volley centres itself at x 0 and keeps just the depth of the aim.
    BattleUnit* unit = Watched({{0, 0, 10}})[0];
    BattleSkill* skill = Skill(Spell("rocket_volley", 4, 0));
    const double start = Engine::Time::TimeSinceStart();
    auto* volley = Cast<Orlun_VolleyOfArrows>(skill, Vector3(6, 0, 10));
    ASSERT_NE(volley, nullptr);
    EXPECT_EQ(volley->GetObject()->Position(), Vector3(0, 1, 10)) << "across the battlefield at the aim's depth";
    Seconds(2.1);
    EXPECT_FALSE(Live(volley)) << "it ends after the skill's life span";
    // The waves are (1.3 - 0.25) / 5 = 0.21 s apart and fall on multiples of that. The first would
    // be due at 0.21 s but is held back to the start time of 0.25 s.
    const std::vector<double> expected{0.25, 0.42, 0.63, 0.84, 1.05};
    ASSERT_EQ(Hits(unit), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(hits[unit->Brain()][i] - start, expected[i], 1.5 / 60) << i;

    // A frame longer than two strike intervals gives one strike.
    hits.clear();
    volley = Cast<Orlun_VolleyOfArrows>(skill, Vector3(6, 0, 10));
    Seconds(0.26);
    ASSERT_EQ(Hits(unit), 1u);
    const int32_t done = volley->HitsDone();
    // One frame from 0.26 s to 0.76 s passes the waves at 0.42 and 0.63 s. Both are counted as
    // done, but the unit takes a single strike for them.
    runtime->Step(0.5);
    EXPECT_EQ(Hits(unit), 2u);
    EXPECT_GE(volley->HitsDone(), done + 2) << "the frame passed two waves or more";
    Seconds(2);

    // Equal start and stop times: an error and the end, no strike.
    auto* pooled = Cast<Orlun_VolleyOfArrows>(skill, Vector3(6, 0, 10));
    Seconds(2.1);
    hits.clear();
    pooled->stopHitTime = pooled->startHitTime;
    log.Clear();
    skill->Cast(Vector3(6, 0, 10));
    EXPECT_TRUE(skill->Rockets().empty());
    EXPECT_FALSE(Live(pooled));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Orlun_VolleyOfArrows::NoWavesText, skill->ID(), 0.25f,
                                                      0.25f, 5)});
    // The instance goes on being used by the pool, so the changed time is put back.
    pooled->stopHitTime = 1.3f;
    Seconds(0.5);
    EXPECT_TRUE(hits.empty());
}

TEST_F(StrikeSpells, TheLightningBoltStrikesAfterItsDelayAndWithoutAListStrikesNobody)
{
    std::vector<BattleUnit*> units = Watched({{2.5f, 0, 10}, {-2.5f, 0, 20}});
    BattleSkill* skill = Skill(Spell("rocket_lightning", 2, 0));
    auto* bolt = Cast<Orlun_LightningBolt>(skill, Vector3(2.5f, 0, 10));
    ASSERT_NE(bolt, nullptr);
    // Well past the bolt's delay, with a unit standing right on the point: being in reach is not
    // enough without a list. The next wait brings the total to 2.05 s, just over the life span.
    Seconds(1.0);
    EXPECT_TRUE(hits.empty()) << "no preselected list: nobody";
    EXPECT_TRUE(Live(bolt));
    Seconds(1.05);
    EXPECT_FALSE(Live(bolt)) << "it ends after the skill's life span";

    // The list the preselecting circle handed over, wherever its monsters stand.
    skill->SetPreselectedTargets(std::vector<BattleMonster*>{units[1]->Brain(), units[0]->Brain()});
    // The second unit stands about 11 from the aim, far outside the radius of 2, and is struck all
    // the same, because the list alone decides. It is checked on the very frame in which the first
    // one is hit.
    const double cast = Engine::Time::TimeSinceStart();
    bolt = Cast<Orlun_LightningBolt>(skill, Vector3(2.5f, 0, 10));
    ASSERT_TRUE(FrameUntil([&] { return Hits(units[0]) > 0; }, 60));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - cast, bolt->damageDelay, 1.5 / 60);
    EXPECT_EQ(Hits(units[1]), 1u);
}

// Covers the sonar's whole life: it finds the tower of the bat's lane, keeps a one-second effect
// alive by renewing it, and drops it when the bat is silenced. Then come the two launches that
// cannot work, one by a silenced bat and one whose skill may not target the tower.
TEST_F(StrikeSpells, TheBatSonarKeepsItsEffectOnTheTowerUntilTheBatIsSilenced)
{
    // A sonar of the monsters' side: a short slow on the tower of its lane.
    auto sonar = std::make_shared<Data::Skill>();
    sonar->id = "test_sonar";
    sonar->target = Data::SkillTarget::Hostile;
    sonar->targeting = Data::SkillTargeting::AutoSelf;
    sonar->rocketType = Data::RocketType::OnCaster;
    sonar->rocketCastEffect = "rocket_bat_sonar";
    Data::Effect slow;
    slow.type = Data::EffectType::PassiveTemporal;
    slow.property = Data::PropertyType::MoveSpeed;
    slow.target = Data::SkillTarget::Hostile;
    slow.duration = 1;
    slow.value = -0.2f;
    sonar->effects = {slow};
    BattleUnit* bat = Waves()->Spawn(Monster(AbilitiesTest::GoblinId), *LaneOf(Lane::Lane_II));
    ASSERT_NE(bat, nullptr);
    // Held in place, so that the long watch below is not cut short by the bat walking its lane.
    bat->SetForceLockPosition(true);
    Frame(3);
    BattleMonster* tower = LaneOf(Lane::Lane_II)->tower->Unit()->Brain();
    // Built by hand with the bat as its caster; the list owns it, and the raw pointer taken from
    // it is valid as long as the entry is.
    skills.push_back(std::make_unique<BattleSkill>(sonar, bat->Brain()));
    BattleSkill* skill = skills.back().get();
    skill->CastAuto(bat->Brain());
    ASSERT_EQ(skill->Rockets().size(), 1u);
    auto* projectile = dynamic_cast<Orlun_BatSonar*>(skill->Rockets()[0]);
    ASSERT_NE(projectile, nullptr);
    Frame(1);
    EXPECT_EQ(projectile->tower(), tower);
    EXPECT_TRUE(tower->IsAffectedBySkill(skill->ID()));
    // The slow runs out after a second and is put on again at once.
    for (int i = 0; i < 150; ++i)
    {
        Frame(1);
        ASSERT_TRUE(tower->IsAffectedBySkill(skill->ID())) << "frame " << i;
    }
    Silence(bat);
    EXPECT_FALSE(Live(projectile));
    EXPECT_FALSE(tower->IsAffectedBySkill(skill->ID())) << "the silence takes it off at once";

    // Silenced at launch: it ends at once.
    skill->CastAuto(bat->Brain());
    EXPECT_TRUE(skill->Rockets().empty());

    // A tower that is no target of the skill: logged, never struck.
    sonar->target = Data::SkillTarget::Friendly;
    BattleUnit* other = Waves()->Spawn(Monster(AbilitiesTest::GoblinId), *LaneOf(Lane::Lane_III));
    other->SetForceLockPosition(true);
    Frame(3);
    skills.push_back(std::make_unique<BattleSkill>(sonar, other->Brain()));
    skills.back()->CastAuto(other->Brain());
    Frame(3);
    BattleUnit* towerUnit = LaneOf(Lane::Lane_III)->tower->Unit();
    // Three frames have passed and there is one entry, so the error is not repeated with each
    // frame.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(Orlun_BatSonar::NotValidTargetText, towerUnit->GetObject()->Name())});
    EXPECT_FALSE(towerUnit->Brain()->IsAffectedBySkill(sonar->id));
}

} // namespace

namespace
{

namespace Drag = FlowTest::CardDrag;

// The same sonar, but from the sample bat's own data: the cast is a passive skill of the bat and
// starts with its spawn, without a call by the test.
TEST_F(StrikeSpells, ASampleBatCastsItsSonarWhenItSpawnsAndItsTowerStaysSlowed)
{
    BattleCore::LaneController* lane = LaneOf(Lane::Lane_IV);
    BattleUnit* bat = Waves()->Spawn(Monster(AbilitiesTest::BatId), *lane);
    ASSERT_NE(bat, nullptr);
    bat->SetForceLockPosition(true);
    BattleMonster* tower = lane->tower->Unit()->Brain();
    // Read before a frame is stepped. The sonar is already launched by then, but its effect
    // reaches the tower only once the bat stands on its lane, so this is still the full speed.
    const float speed = tower->AttackSpeed();
    // Guards the access to the first passive skill in the next line.
    ASSERT_EQ(bat->Brain()->skillsPassive.size(), 1u);
    const BattleSkill* sonar = bat->Brain()->skillsPassive[0].get();
    ASSERT_EQ(sonar->Rockets().size(), 1u) << "cast as it spawned";
    EXPECT_NE(dynamic_cast<Orlun_BatSonar*>(sonar->Rockets()[0]), nullptr);
    Frame(5);
    EXPECT_TRUE(tower->IsAffectedBySkill(sonar->ID())) << "once the bat stands on its lane";
    EXPECT_LT(tower->AttackSpeed(), speed);
    Seconds(3);
    EXPECT_TRUE(tower->IsAffectedBySkill(sonar->ID())) << "renewed when it runs out";
    bat->Brain()->Kill();
    Frame(2);
    EXPECT_FALSE(tower->IsAffectedBySkill(sonar->ID())) << "the bat's death ends it";
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

// Goes the player's way from end to end: a card is dealt, dragged over the goblin and dropped, and
// the kill by its spell has to raise the battle's experience.
TEST_F(StrikeSpells, KillsBySpellsGiveTheBattleItsExperience)
{
    BattleUnit* goblin = MonsterAt(Vector3(2.5f, 0, 12));
    // One hundredth of its health left, so that one strike of the spell kills.
    goblin->Brain()->SetHPFraction(0.01f);
    const float before = Battle()->exprience;
    SkillCardItem* card = Deal(AbilitiesTest::MeteorCard);
    ASSERT_NE(card, nullptr);
    const Engine::Vector2 at = Drag::WorldPoint(Vector3(2.5f, 0, 12));
    Drag::DragCard(*card, at);
    // The brain may be gone once the goblin is dead, so a missing one counts as dead and is tested
    // before it is asked.
    ASSERT_TRUE(FrameUntil([&] { return !goblin->Brain() || !goblin->Brain()->IsAlive(); }, 300));
    Frame(2);
    EXPECT_GT(Battle()->exprience, before);
}

} // namespace
