// Monster, elite and boss behaviours on pooled units from the content's unit
// template, on four lanes 20 deep (X 0, 5, 10, 15; the towers at Z 0): what
// each casts, at what, and when it walks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "battle/ai/AIMonsterRules.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/support/UnitFixture.h"
#include "battle/support/LaneRig.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/AIBehaviours.h"
#include "config/fakes/SampleRecords.h"
#include "foundation/content/RecordKinds.h"
#include "foundation/json/JSON.h"
#include "platform/engine/Object.h"
#include "progress/BattleCardProvider.h"

namespace
{

using namespace BattleCore;
using Data::SkillSlot;
using Data::SkillTarget;
using Data::SkillTargeting;
using Engine::Vector3;

// Runs a behaviour record on a spawned unit and checks which casts come out and whether the unit
// is walking afterwards. A test puts a skill in the slot its behaviour reads, places the unit, and
// then either forces single AI updates or lets time run. The fixture subscribes to the unit's cast
// event and appends to a shared list, which the assertions filter by caster. Lane distance and
// world Z run opposite ways: `along` a is Z 20 - a, which is also the distance to the tower. Tests
// with several cases clear the units and the cast list between them, so a case sees only its own.
constexpr Lane LaneFlags[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};

// Reports a fixed card count, so a case can sit exactly on the warlock's threshold.
struct Cards final : Ravik::BattleCardProvider
{
    explicit Cards(int32_t n) : n(n) {}
    int32_t CardsAvailable() const override { return n; }
    int32_t n;
};

// Shared setup for the behaviour tests: four lanes, a unit builder and the list of announced
// casts.
struct MonsterRules : BattleTest::UnitFixture
{
    void SetUp() override
    {
        // The last part of this key, "aura", is the name the shaman test uses for its cast effect
        // and for pooling the projectile. The entry goes in before the base SetUp runs.
        extraTemplates["Maelon/Templates/Projectiles_SkillCast/aura"] =
            R"({"components":[{"type":"SkillCastProjectile"},{"type":"SphereCollider","fields":{"radius":0.5,"isTrigger":true}}]})";
        UnitFixture::SetUp();
        lanes = BattleTest::InstallLevel(*runtime, 4, 0, 5, Vector3(4, 2, 20));
    }
    // Projectiles go back to their pool while the fixture is still up. The card provider, player
    // controller and current level are process-wide, so they are cleared here or the next test
    // would start with them.
    void TearDown() override
    {
        SkillCastProjectile::ReturnAll();
        Ravik::BattleCardProvider::SetInstance(nullptr);
        PlayerController::SetInstance(nullptr);
        UnitFixture::TearDown();
        LevelController::SetCurrent(nullptr);
    }

    // A cooldown of 0 lets the same skill be cast again on the next forced update, which the loops
    // of 20 to 60 updates depend on.
    static std::shared_ptr<Data::Skill> Skill(SkillTargeting targeting, SkillTarget target,
                                              const std::string& id = "cast")
    {
        auto skill = SkillDef(id, targeting, target);
        skill->castRange = 10;
        skill->cooldown = 0;
        return skill;
    }
    // A unit of that behaviour `along` units down lane `lane`, with the skill in Slot1.
    BattleUnit* Unit(std::shared_ptr<Data::AI> ai, float along, int lane = 0, std::shared_ptr<Data::Skill> skill = {},
                     AnimationType anim = AnimationType::None, bool boss = false)
    {
        // The definition is completed before Spawn, while position, lane and cast watching need
        // the living unit and come after it.
        auto definition = Monster("orc", boss);
        definition->ai = Data::RecordRef<Data::AI>(std::move(ai));
        if (skill)
        {
            definition->skillsActive.Add(SkillSlot::Slot1, std::move(skill));
            // Finds the entry just added and gives it its animation. With the default of None the
            // slot has no animation; the walker test passes Cast because it needs a cast that
            // lasts.
            for (auto& slot : definition->skillsActive.list)
                if (slot.slot == SkillSlot::Slot1) slot.anim = anim, slot.animMask = 1, slot.animCount = 1;
        }
        BattleUnit* unit = Spawn(definition);
        if (!unit) return nullptr;
        Place(*unit, along, lane);
        Watch(*unit);
        return unit;
    }
    // Sets the world position and the lane flag together, since moving the object alone would
    // leave the unit assigned to its old lane. `lane` is 0 to 3 and indexes both arrays: along 3
    // on lane 1 gives X 5, Z 17.
    void Place(BattleUnit& unit, float along, int lane)
    {
        unit.GetObject()->SetPosition(lanes[lane]->GetPositionForDistanceOnLane(along));
        unit.SetLane(LaneFlags[lane]);
    }
    // Notes every cast the unit announces.
    void Watch(BattleUnit& unit)
    {
        BattleMonster* brain = unit.Brain();
        // The brain pointer is kept as the caster's identity, and the filters below compare it
        // with unit.Brain(). The handler writes into the fixture, so the fixture has to outlive
        // the unit's casts.
        brain->OnCastSkill.Add([this, brain](BattleSkill* skill, CastTarget at) { casts.push_back({brain, skill, at}); });
    }
    // Dereferences the component without a check, so the unit must carry an AI helper.
    static BattleUnitAIHelper& AI(BattleUnit& unit) { return *unit.GetComponent<BattleUnitAIHelper>(); }
    // Target points of this unit's casts, in the order they were announced. Casts at a unit hold
    // another alternative of the variant and are skipped.
    std::vector<Vector3> PointsOf(const BattleUnit& unit) const
    {
        std::vector<Vector3> points;
        for (const auto& c : casts)
            if (c.caster == unit.Brain() && std::holds_alternative<Vector3>(c.at)) points.push_back(std::get<Vector3>(c.at));
        return points;
    }
    // Counts this unit's casts whatever they were aimed at; the comparison adds 1 or 0.
    size_t CastsOf(const BattleUnit& unit) const
    {
        size_t n = 0;
        for (const auto& c : casts)
            n += c.caster == unit.Brain();
        return n;
    }
    // Starts the next case on an empty field. Units left from the case before could otherwise be
    // found as targets, and their casts would be counted.
    void Reset()
    {
        BattleUnit::DisposeAll();
        casts.clear();
        // The search indexes are per frame.
        Step();
    }

    // One announced cast. `at` is a variant, so std::get with the wrong alternative throws and
    // fails the test instead of reading garbage.
    struct Cast
    {
        BattleMonster* caster;
        BattleSkill* skill;
        CastTarget at;
    };
    // Index i is the lane at X 5 * i. The pointers are not owned here.
    std::vector<LaneController*> lanes;
    std::vector<Cast> casts;
};

} // namespace

// The test starts the cast itself, so only the effect of casting on the walk is examined, not the
// choice to cast.
TEST_F(MonsterRules, AWalkerWalksDownItsLaneAndStandsWhileItCasts)
{
    auto spell = Skill(SkillTargeting::AutoSelf, SkillTarget::Self);
    BattleUnit* walker = Unit(std::make_shared<Data::AIDefault>(), 2, 1, spell, AnimationType::Cast);
    ASSERT_NE(walker, nullptr);
    Engine::Object* body = walker->GetObject();
    Step(2);
    EXPECT_FLOAT_EQ(body->Position().z, 18) << "nothing before the second frame after initialisation";
    Advance(1);
    EXPECT_TRUE(AI(*walker).IsMoving());
    EXPECT_LT(body->Position().z, 18);
    EXPECT_NEAR(body->Position().x, 5, 1e-4f) << "straight down its lane";

    walker->CastSkill(walker->Brain()->SkillBySlot(SkillSlot::Slot1));
    Step();
    ASSERT_TRUE(walker->IsCasting());
    // Read after the cast has begun, because the unit may still have moved in the step that
    // started it.
    const float standing = body->Position().z;
    Advance(0.3);
    EXPECT_TRUE(walker->IsCasting());
    EXPECT_FALSE(AI(*walker).IsMoving());
    EXPECT_FLOAT_EQ(body->Position().z, standing);
    // Brings the time since the cast began to about 1.8 s, enough for it to end and for the walk
    // to show again.
    Advance(1.5);
    EXPECT_FALSE(walker->IsCasting());
    EXPECT_TRUE(AI(*walker).IsMoving());
    EXPECT_LT(body->Position().z, standing) << "walks on after the cast";
}

TEST_F(MonsterRules, DryadHealsTheWeakestAtOrBelowHalfOrWalksOn)
{
    // HP fractions of three friendly units, and the index of the one that should be healed.
    struct Case
    {
        float hp[3];
        int healed; // -1: none
    };
    // In the first case units 1 and 2 tie at 0.2 and unit 2 is expected; it is 3 from the healer,
    // while unit 1 on the next lane is about 5.4 away. In the second, 0.51 is just too healthy. In
    // the third, exactly 0.5 still qualifies.
    const Case cases[] = {{{0.4f, 0.2f, 0.2f}, 2}, {{0.6f, 0.51f, 0.9f}, -1}, {{0.5f, 0.7f, 0.9f}, 0}};
    auto dryad = std::make_shared<Data::AIDryad>();
    dryad->skillHealSlot = SkillSlot::Slot1;
    for (const Case& c : cases)
    {
        Reset();
        BattleUnit* healer = Unit(dryad, 3, 0, Skill(SkillTargeting::Target, SkillTarget::Friendly_Self));
        std::vector<BattleUnit*> others;
        for (int i = 0; i < 3; ++i)
        {
            // Spread 1 to 3 units past the healer and alternating between lanes 0 and 1, so unit 1
            // stands on a lane that is not the healer's.
            others.push_back(Unit(std::make_shared<Data::AIDefault>(), 4.0f + i, i % 2));
            others.back()->Brain()->SetHPFraction(c.hp[i]);
        }
        AI(*healer).ForceAIUpdate();
        if (c.healed < 0)
        {
            EXPECT_TRUE(casts.empty());
            EXPECT_EQ(healer->Brain()->PickedSkill(), nullptr) << "a pick with no one to heal is let go";
            EXPECT_TRUE(AI(*healer).IsMoving()) << "walks on";
            continue;
        }
        ASSERT_EQ(casts.size(), 1u) << c.healed;
        EXPECT_EQ(std::get<BattleMonster*>(casts[0].at), others[c.healed]->Brain());
        EXPECT_FALSE(AI(*healer).IsMoving()) << "no walk in the update that cast";
    }
}

TEST_F(MonsterRules, MammothPushesOnlyAUnitJustAheadOnItsLane)
{
    // `ahead` is how much further down the lane the other unit stands than the pusher at 5; a
    // negative value puts it behind.
    struct Case
    {
        float ahead;
        int lane;
        bool pushed;
    };
    // The upper bound (0.5) is exclusive; another lane never counts.
    const Case cases[] = {{0.5f, 0, false}, {0.3f, 0, true}, {0.3f, 1, false}, {0, 0, true}, {-0.1f, 0, false}};
    auto mammoth = std::make_shared<Data::AIMammoth>();
    mammoth->skillPushSlot = SkillSlot::Slot1;
    for (const Case& c : cases)
    {
        Reset();
        BattleUnit* pusher = Unit(mammoth, 5, 0, Skill(SkillTargeting::Target, SkillTarget::Friendly));
        BattleUnit* other = Unit(std::make_shared<Data::AIDefault>(), 5 + c.ahead, c.lane);
        // The walker test shows units still in place after two steps, so this one leaves the gap
        // at c.ahead.
        Step();
        AI(*pusher).ForceAIUpdate();
        EXPECT_EQ(CastsOf(*pusher), c.pushed ? 1u : 0u) << c.ahead << " on lane " << c.lane;
        if (c.pushed)
        {
            // The other unit was given no skill, so the first recorded cast can only be the
            // pusher's.
            EXPECT_EQ(std::get<BattleMonster*>(casts[0].at), other->Brain());
        }
    }
    // A unit whose position is locked is not pushed.
    Reset();
    BattleUnit* pusher = Unit(mammoth, 5, 0, Skill(SkillTargeting::Target, SkillTarget::Friendly));
    // The same 0.3 gap that is pushed in the table above, so the lock is the only difference.
    BattleUnit* locked = Unit(std::make_shared<Data::AIDefault>(), 5.3f, 0);
    locked->SetForceLockPosition(true);
    Step();
    AI(*pusher).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*pusher), 0u);
    locked->SetForceLockPosition(false);
}

TEST_F(MonsterRules, SpiderBlinksTowardTheTowerOnlyWhenTheBlinkIsLongEnough)
{
    auto spider = std::make_shared<Data::AISpiderElite>();
    spider->slotBlink = SkillSlot::Slot1;
    // 4 from the tower the blink is at most 4 - 3 = 1, below jumpForwardMin 2.
    BattleUnit* near = Unit(spider, 16, 0, Skill(SkillTargeting::Point, SkillTarget::Self));
    // Many updates, because one without a cast would not show that the blink is ruled out at this
    // distance.
    for (int i = 0; i < 50; ++i)
        AI(*near).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*near), 0u);

    Reset();
    BattleUnit* far = Unit(spider, 8, 2, Skill(SkillTargeting::Point, SkillTarget::Self));
    // Not every update has to cast; the test asks for at least one point and then checks all that
    // came. No frame runs in the loop, so the bounds are measured from Z 12, where the unit was
    // placed.
    for (int i = 0; i < 20; ++i)
        AI(*far).ForceAIUpdate();
    const std::vector<Vector3> points = PointsOf(*far);
    ASSERT_FALSE(points.empty());
    for (const Vector3& p : points)
    {
        // Lane 2 is at X 10, so the blink stays in its own lane. The two Z bounds below mean a
        // blink of between 2 and 3 units: 12 - 3 = 9 and 12 - 2 = 10.
        EXPECT_FLOAT_EQ(p.x, 10);
        EXPECT_GT(p.z, 12 - 3 - 1e-4f);
        EXPECT_LT(p.z, 12 - 2); // more than jumpForwardMin
    }
}

TEST_F(MonsterRules, DragonThrowsOntoAnotherLaneUntilFarEnoughAlongItsOwn)
{
    auto dragon = std::make_shared<Data::AIDragon>();
    dragon->skillSlot = SkillSlot::Slot1;
    // Collects the lane indexes hit in 60 updates from a given distance along lane 0, checking the
    // depth of each point on the way.
    auto lanesHit = [&](float along)
    {
        Reset();
        BattleUnit* unit = Unit(dragon, along, 0, Skill(SkillTargeting::Point, SkillTarget::Hostile));
        for (int i = 0; i < 60; ++i)
            AI(*unit).ForceAIUpdate();
        std::set<int> hit;
        for (const Vector3& p : PointsOf(*unit))
        {
            // Turns a world X back into a lane index: X 10 gives 2. Rounding absorbs small float
            // errors.
            hit.insert(static_cast<int>(std::lround(p.x / 5)));
            EXPECT_FLOAT_EQ(p.y, 0);
            // Larger Z is further from the tower, so throws land at least 1 behind the dragon and
            // no further back than the lane's start. From along 2 (Z 18) that leaves Z 19 to 20.
            EXPECT_GE(p.z, unit->GetObject()->Position().z + 1) << "behind the dragon";
            EXPECT_LE(p.z, 20);
        }
        EXPECT_TRUE(hit.empty() || !AI(*unit).IsMoving()) << "no walk in an update that cast";
        return hit;
    };
    // Needs all three other lanes to come up within the 60 updates, and lane 0 not at all. At 3.5
    // below, only the presence of lane 0 is asked for.
    EXPECT_EQ(lanesHit(2), (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(lanesHit(3.5f).count(0)) << "its own lane too";
    EXPECT_TRUE(lanesHit(1.9f).empty()) << "not before minDistanceOnLane + minThrowDistance";
}

TEST_F(MonsterRules, ShamanDoesNotRecastWhileItsAuraIsLive)
{
    auto aura = Skill(SkillTargeting::AutoSelf, SkillTarget::Self);
    aura->rocketCastEffect = "aura";
    auto shaman = std::make_shared<Data::AIShaman>();
    shaman->auraSkillSlot = SkillSlot::Slot1;
    // Both shamans share one skill record, but each brain has its own BattleSkill for it. That is
    // what lets the test tell whose aura is live.
    BattleUnit* keeper = Unit(shaman, 2, 0, aura);
    BattleUnit* other = Unit(shaman, 2, 1, aura);
    SkillCastProjectile* live = ObjectPoolSkillCastProjectile::Instance()->Pool("aura");
    ASSERT_NE(live, nullptr);
    // Launches the aura from the keeper's own skill by hand, so it is live before the first AI
    // update and without a recorded cast.
    live->LaunchFree(*keeper->Brain()->SkillBySlot(SkillSlot::Slot1));

    AI(*keeper).ForceAIUpdate();
    AI(*other).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*keeper), 0u);
    EXPECT_EQ(CastsOf(*other), 1u) << "another shaman's aura is its own";
    EXPECT_TRUE(AI(*keeper).IsMoving()) << "walks on meanwhile";
    // Takes the live aura away; the keeper's very next update must then cast.
    SkillCastProjectile::ReturnAll();
    AI(*keeper).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*keeper), 1u);
}

TEST_F(MonsterRules, WarlockCastsOnlyWithThreeCardsAndMoreThanFiveFromTheTower)
{
    // One combination of cards and position, with the expected decision.
    struct Case
    {
        int32_t cards; // -1: no battle card provider
        float along;   // the lanes are 20 deep
        bool casts;
    };
    // Along 14 is 6 from the tower and passes, 15 is exactly 5 and does not, and 2 cards are one
    // short. Seven cards at 19 from the tower meet both of those minimums and still give no cast.
    const Case cases[] = {{3, 14, true}, {2, 14, false}, {3, 15, false}, {7, 1, false}, {-1, 14, false}};
    auto warlock = std::make_shared<Data::AIWarlock>();
    warlock->skillSlot = SkillSlot::Slot1;
    for (const Case& c : cases)
    {
        Reset();
        // Replaced for every case before the update that reads it; null stands for a battle
        // without a provider.
        Ravik::BattleCardProvider::SetInstance(c.cards < 0 ? nullptr : std::make_shared<Cards>(c.cards));
        BattleUnit* unit = Unit(warlock, c.along, 0, Skill(SkillTargeting::AutoSelf, SkillTarget::Self));
        AI(*unit).ForceAIUpdate();
        EXPECT_EQ(CastsOf(*unit), c.casts ? 1u : 0u) << c.cards << " cards, " << c.along << " along";
        EXPECT_EQ(AI(*unit).IsMoving(), !c.casts) << "no walk in the update that cast";
    }
}

TEST_F(MonsterRules, ABossMakesItsEntranceOnItsLaneOrLogsAndStillWalks)
{
    // Without a skill in its spawn slot.
    auto boss = std::make_shared<Data::AIBossDemon>();
    // No skill is passed, so the entrance has nothing to pick. The failure must be logged once
    // over the whole second, not on every update.
    BattleUnit* unit = Unit(boss, 0, 3, {}, AnimationType::None, true);
    Advance(1);
    EXPECT_EQ(log.Count(AIMonsterTexts::BossSpawnPickFailed), 1u);
    EXPECT_TRUE(AI(*unit).IsMoving());
    EXPECT_LT(unit->GetObject()->Position().z, 20);
    EXPECT_TRUE(casts.empty());

    // With one: cast once at a point 1 to 1.5 along its lane, in its own column.
    Reset();
    // The first part logged a failure on purpose; without this the count of 0 at the end could not
    // hold.
    log.Clear();
    for (int life = 0; life < 3; ++life)
    {
        // The behaviour record keeps its default spawn slot, so the entrance relies on that slot
        // being Slot1, where this skill goes.
        BattleUnit* entering = Unit(boss, 0, 3, Skill(SkillTargeting::Point, SkillTarget::Hostile));
        // Half a unit off the lane's centre at X 15, which tells the boss's own column apart from
        // the lane's. From Z 20, a point 1 to 1.5 along is Z 19 to 18.5.
        entering->GetObject()->SetPosition(Vector3(15.5f, 0, 20));
        Advance(1);
        const std::vector<Vector3> points = PointsOf(*entering);
        ASSERT_EQ(points.size(), 1u) << "one entrance per life";
        EXPECT_FLOAT_EQ(points[0].x, 15.5f);
        EXPECT_GE(points[0].z, 18.5f);
        EXPECT_LE(points[0].z, 19);
        // Ends this life so that the next spawn has to make its entrance again; the cast list is
        // cleared so its single point is counted alone.
        entering->Dispose();
        casts.clear();
    }
    EXPECT_EQ(log.Count(AIMonsterTexts::BossSpawnPickFailed), 0u);
}

TEST_F(MonsterRules, LaserBotsDrawTheirFiringDistanceOncePerLife)
{
    auto laser = std::make_shared<Data::AILaserBot>();
    laser->skillShootSlot = SkillSlot::Slot1;
    laser->shootDistanceToTowerMin = 6;
    laser->shootDistanceToTowerMax = 9;
    BattleUnit* unit = Unit(laser, 10, 0, Skill(SkillTargeting::AutoSelf, SkillTarget::Self));
    // Read before any forced update, so the distance must already be drawn when the unit has
    // spawned.
    const float distance = AI(*unit).GetFloat(AIMonsterTexts::LaserShootDistance);
    EXPECT_GE(distance, 6);
    EXPECT_LE(distance, 9);
    AI(*unit).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*unit), 0u) << "10 from the tower";
    // Puts the unit exactly at its drawn distance from the tower. With a draw of 7 that is along
    // 13, where it must hold fire; 0.01 further, at 6.99 from the tower, it shoots.
    Place(*unit, 20 - distance, 0);
    AI(*unit).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*unit), 0u) << "below, not at, its distance";
    Place(*unit, 20 - distance + 0.01f, 0);
    AI(*unit).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*unit), 1u);
}

// The sample's skeleton archer, goblin and ogre from the content folder, each
// with its behaviour and skill: they heal, ward and push, and walk their lanes.
struct SampleMonsterRules : MonsterRules
{
    // The skin and shield templates are registered before the base SetUp, like the aura there. The
    // records are read afterwards, monsters last because their definitions refer to skills and
    // behaviours.
    void SetUp() override
    {
        for (const char* skin : {"skeleton_archer", "goblin", "ogre", "orc"})
            extraTemplates[std::string("Maelon/Templates/MonsterSkins/") + skin] =
                BattleTest::ContentText(std::string("Maelon/Templates/MonsterSkins/") + skin + ".json");
        extraTemplates["Maelon/Templates/Projectiles_Effect/shield"] =
            BattleTest::ContentText("Maelon/Templates/Projectiles_Effect/shield.json");
        MonsterRules::SetUp();
        records = std::make_unique<RavikTest::SampleRecordSet>();
        records->ReadFolder<Data::Skill>("Skills");
        // Behaviour records are of different derived types, so they are read through RecordKinds
        // rather than by the folder's default reader.
        records->ReadFolder<Data::AI>("AI",
                                      [](const std::filesystem::path& file)
                                      {
                                          return Kelvo::Content::RecordKinds::Read<Data::AI>(Kelvo::JSON::JSONNode::Parse(
                                              RavikTest::SampleRecordSet::ReadText(file)));
                                      });
        for (const auto& monster : records->ReadFolder<Data::Monster>("Monsters"))
            monsters[monster->title] = monster;
    }
    // The base disposes of the battle first, so the record set outlives the units spawned from it.
    void TearDown() override
    {
        MonsterRules::TearDown();
        records.reset();
    }
    // Places and watches a unit like Unit() does, but from a loaded definition. A title that was
    // not loaded makes at() throw.
    BattleUnit* Sample(const std::string& title, float along, int lane)
    {
        BattleUnit* unit = Spawn(monsters.at(title));
        if (!unit) return nullptr;
        Place(*unit, along, lane);
        Watch(*unit);
        return unit;
    }
    std::unique_ptr<RavikTest::SampleRecordSet> records;
    std::map<std::string, std::shared_ptr<Data::Monster>> monsters;
};

TEST_F(SampleMonsterRules, TheSampleMonstersCastTheirSkillsAndWalkTheirLanes)
{
    // The placement sets up every condition at once: the goblin is near the archer as a patient,
    // and the orc stands 0.3 ahead of the ogre on the same lane, inside the push range tested
    // above.
    BattleUnit* archer = Sample("monster_skeleton_archer", 2, 0);
    BattleUnit* goblin = Sample("monster_goblin", 2.5f, 1);
    BattleUnit* ogre = Sample("monster_ogre", 3, 2);
    BattleUnit* orc = Sample("monster_orc", 3.3f, 2);
    ASSERT_TRUE(archer && goblin && ogre && orc);
    // Brings the goblin below half HP, where the archer's heal applies. The fraction is read back,
    // not assumed, and is the baseline for the healing check.
    goblin->Brain()->Damage(goblin->Brain()->HPMax() * 0.7f, true);
    const float wounded = goblin->Brain()->HPFraction();
    ASSERT_LT(wounded, 0.5f);
    std::vector<float> start;
    for (BattleUnit* u : {archer, goblin, ogre, orc})
        start.push_back(u->GetObject()->Position().z);

    Advance(3);
    // True if the caster announced that skill, at that target when one is given; a null target
    // accepts any.
    auto castBy = [&](BattleUnit* caster, BattleUnit* target, const std::string& title)
    {
        for (const auto& c : casts)
            if (c.caster == caster->Brain() && c.skill->Info()->title == title &&
                (!target || (std::holds_alternative<BattleMonster*>(c.at) && std::get<BattleMonster*>(c.at) == target->Brain())))
                return true;
        return false;
    };
    EXPECT_TRUE(castBy(archer, goblin, "skill_dryad_mend_title"));
    EXPECT_TRUE(castBy(goblin, nullptr, "skill_goblin_ward_title"));
    EXPECT_TRUE(castBy(ogre, orc, "skill_ogre_stampede_title"));
    EXPECT_GT(goblin->Brain()->HPFraction(), wounded) << "healed";
    int i = 0;
    for (BattleUnit* u : {archer, goblin, ogre, orc})
        EXPECT_LT(u->GetObject()->Position().z, start[i++] - 0.5f) << u->Brain()->Name() << " walks its lane";
    // The [0] is evaluated only when the expectation fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

TEST_F(MonsterRules, EachBehaviourCastsOnItsExactConditionAndWalksByItsRule)
{
    // Each behaviour's skill is in Slot1; the lanes are 20 deep, so `along` a
    // is 20 - a from the tower.
    auto bat = std::make_shared<Data::AIBat>();
    bat->skillSlotForSonar = SkillSlot::Slot1;
    auto ogre = std::make_shared<Data::AIOgreElite>();
    ogre->skillSlotForShout = SkillSlot::Slot1;
    auto mushroom = std::make_shared<Data::AIMushroomElite>();
    mushroom->skillHealSlot = SkillSlot::Slot1;
    auto necromancer = std::make_shared<Data::AISkullNecromancer>();
    necromancer->slotSummon = SkillSlot::Slot1;
    auto zombie = std::make_shared<Data::AIZombie>();
    zombie->skillSlot = SkillSlot::Slot1;
    auto bossOgre = std::make_shared<Data::AIBossOgre>();
    // Without a spawn slot the entrance is out of the way, and a counted cast can only be the
    // shout; the summoner below is set up the same way.
    bossOgre->skillSpawn = SkillSlot::None;
    bossOgre->skillSlotForShout = SkillSlot::Slot1;
    auto bossSummoner = std::make_shared<Data::AIBossSummoner>();
    bossSummoner->skillSpawn = SkillSlot::None;
    bossSummoner->skillSlotForSummon = SkillSlot::Slot1;
    // `walks` is kept apart from `casts` because behaviours differ: some walk on in the update
    // that cast, others stand.
    struct Case
    {
        const char* name;
        std::shared_ptr<Data::AI> ai;
        float along, hp;
        bool casts, walks;
    };
    // Rows come in pairs on either side of a limit. Half HP is enough for the ogre but not for the
    // mushroom, which must be below it. The necromancer at 17 is exactly 3 from the tower and
    // holds back; at 16.9 it is 3.1 away and casts.
    const Case cases[] = {
        {"bat at its distance", bat, 1, 1, true, true},
        {"bat short of it", bat, 0.9f, 1, false, true},
        {"ogre at half HP", ogre, 2, 0.5f, true, true},
        {"ogre above half", ogre, 2, 0.51f, false, true},
        {"mushroom at half HP", mushroom, 2, 0.5f, false, true},
        {"mushroom below half", mushroom, 2, 0.49f, true, false},
        {"necromancer 3 from the tower", necromancer, 17, 1, false, true},
        {"necromancer further", necromancer, 16.9f, 1, true, true},
        {"zombie at 0.8", zombie, 2, 0.8f, true, true},
        {"zombie above 0.8", zombie, 2, 0.81f, false, true},
        {"boss ogre", bossOgre, 2, 0.5f, true, false}, // its walk is the base's, before the cast
        {"boss summoner", bossSummoner, 1, 1, true, false},
        {"boss summoner short", bossSummoner, 0.5f, 1, false, true},
    };
    for (const Case& c : cases)
    {
        Reset();
        BattleUnit* unit = Unit(c.ai, c.along, 0, Skill(SkillTargeting::AutoSelf, SkillTarget::Self), AnimationType::None,
                                dynamic_cast<Data::AIBoss*>(c.ai.get()) != nullptr);
        // Set before the forced update, which is when the HP condition is read.
        unit->Brain()->SetHPFraction(c.hp);
        AI(*unit).ForceAIUpdate();
        EXPECT_EQ(CastsOf(*unit), c.casts ? 1u : 0u) << c.name;
        EXPECT_EQ(AI(*unit).IsMoving(), c.walks) << c.name;
    }
}

TEST_F(MonsterRules, FrogJumpsOntoAnotherLaneTowardTheTowers)
{
    auto frog = std::make_shared<Data::AIFrogElite>();
    // The frog's record is left at its defaults, so its jump slot must be Slot1 for this skill to
    // be found.
    BattleUnit* unit = Unit(frog, 1, 2, Skill(SkillTargeting::Point, SkillTarget::Self));
    for (int i = 0; i < 30; ++i)
        AI(*unit).ForceAIUpdate();
    const std::vector<Vector3> points = PointsOf(*unit);
    ASSERT_FALSE(points.empty());
    for (const Vector3& p : points)
    {
        // Lane 2 is at X 10. From along 1 the frog stands at Z 19, so the bounds below allow a
        // jump of 0 to 3 toward the tower.
        EXPECT_NE(p.x, 10) << "not its own lane";
        EXPECT_GE(p.z, 19 - 3);
        EXPECT_LE(p.z, 19);
    }
    Reset();
    BattleUnit* late = Unit(frog, 15, 2, Skill(SkillTargeting::Point, SkillTarget::Self));
    AI(*late).ForceAIUpdate();
    EXPECT_EQ(CastsOf(*late), 0u) << "5 from the tower is not more than 5";
}

TEST_F(MonsterRules, ManaWarlockCastsOnlyWhileTheLivingPlayerHasEnoughMana)
{
    auto player = Monster();
    // A maximum of 10 makes the mana fractions easy to read: 3 mana is a fraction of 0.3.
    player->properties.list.emplace_back(Data::PropertyType::Mana, 10);
    BattleUnit* playerUnit = Spawn(player, Data::TeamMember::Player);
    ASSERT_NE(playerUnit, nullptr);
    auto* controller = runtime->CreateObject("Player")->AddComponent<PlayerController>();
    controller->unit = playerUnit;
    auto warlock = std::make_shared<Data::AIWarlockManaBased>();
    warlock->skillSlot = SkillSlot::Slot1;
    struct Case
    {
        float mana; // -1: no player controller
        bool alive, casts;
    };
    // 3 mana is just enough and 2.9 is not. The dead player has full mana, so only its death can
    // stop the cast. That row must follow the living ones, as the same player unit serves all
    // cases and stays dead.
    const Case cases[] = {{3, true, true}, {2.9f, true, false}, {10, false, false}, {-1, true, false}};
    for (const Case& c : cases)
    {
        // Only the list is cleared here. Reset() would dispose of every unit, the player's
        // included, so the warlock is disposed of on its own at the end of the case.
        casts.clear();
        PlayerController::SetInstance(c.mana < 0 ? nullptr : controller);
        // The -1 of the last case is clamped to 0, so it never becomes a negative fraction.
        playerUnit->Brain()->SetManaFraction(std::max(c.mana, 0.0f) / 10);
        if (!c.alive) playerUnit->Brain()->SetDead();
        BattleUnit* unit = Unit(warlock, 10, 0, Skill(SkillTargeting::AutoSelf, SkillTarget::Self));
        AI(*unit).ForceAIUpdate();
        EXPECT_EQ(CastsOf(*unit), c.casts ? 1u : 0u) << c.mana << (c.alive ? "" : " (dead player)");
        unit->Dispose();
    }
}
