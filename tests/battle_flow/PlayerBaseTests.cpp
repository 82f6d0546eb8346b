/*
 * Follows a monster's arrival at a tower through to the damage on the player's base. The arrival
 * starts a marker that flies from the monster to the HP bar; 1.5 seconds later the marker deals
 * the hit, and one second after that it returns to its pool. The fixture listens to the static
 * events for hits and arrivals and notes their times, so the tests compare moments and not single
 * frames. Other tests cover the HP and mana reports, the end point computed through two cameras, a
 * cleared level and the switch that ignores damage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/level/PlayerDamageController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/HitInfo.h"
#include "battle/support/BattleFixture.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "foundation/services/R.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"

namespace
{

using BattleCore::BattleMonster;
using BattleCore::BattleUnit;
using BattleCore::HitInfo;
using BattleCore::LaneController;
using BattleCore::PlayerController;
using Ravik::Battle::BattleCamera2D;
using Ravik::Battle::BattleCamera3D;
using Ravik::Battle::IPlayerHPBar;
using Ravik::Battle::PlayerDamageController;
using Ravik::Battle::PlayerDamageItem;

// A bar standing where the HUD's would, its point set by the test.
struct StandInBar : Engine::Component, IPlayerHPBar
{
    Engine::Vector3 point;
    Engine::Vector3 DamageTargetWorldPosition() const override { return point; }
    void Pulse(float, float) override {}
};

struct PlayerBase : FlowTest::WaveFixture
{
    // What a test needs of a hit, copied during the event. withCaster is set when the hit carries
    // an effect, and tagged when its tag is not empty.
    struct Hit
    {
        double at;
        float value;
        bool withCaster;
        bool tagged;
    };
    std::vector<Hit> hits;
    std::vector<double> arrivals;
    Engine::ListenerId hitListener = 0, reachListener = 0;

    // Both events are static and their handlers hold this fixture, so they must go before it does.
    // The switches are global too and would otherwise reach the next test.
    void TearDown() override
    {
        BattleMonster::OnDamagedAny.Remove(hitListener);
        LaneController::OnMonsterReachedTower.Remove(reachListener);
        Ravik::R::SetBattleIgnoreDamage(false);
        Engine::PlatformInfo::SetDebugBuild(false);
        WaveFixture::TearDown();
    }
    static BattleMonster* Base() { return PlayerController::Instance()->unit->Brain(); }
    PlayerDamageController* Markers() const
    {
        return Engine::Runtime::Current()->FindComponentOfType<PlayerDamageController>();
    }
    // Enters the first quest and follows the hits on the base and the arrivals.
    void Start()
    {
        // A failed ASSERT here leaves only Start() and not the test that called it, and the
        // listeners are then never added.
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        SilenceTowers();
        hitListener = BattleMonster::OnDamagedAny.Add([this](HitInfo* hit) {
            // The event reports hits on any monster, and the base is one as well, so the target
            // decides what counts.
            if (hit->target == Base())
                hits.push_back({Engine::Time::TimeSinceStart(), hit->valueFinal, hit->effect != nullptr, !hit->tag.empty()});
        });
        reachListener = LaneController::OnMonsterReachedTower.Add(
            [this](BattleUnit*) { arrivals.push_back(Engine::Time::TimeSinceStart()); });
    }
    // A goblin that walks straight into lane I's tower.
    BattleUnit* Arrive()
    {
        LaneController* lane = LaneOf(Lane::Lane_I);
        BattleUnit* unit = Waves()->Spawn(Monster(FlowTest::GoblinId), *lane);
        Frame(2);
        // Only the position is forced. The lane has to notice the arrival itself in a later frame,
        // so callers wait for arrivals to grow before they look for a marker.
        unit->GetObject()->SetPosition(lane->PointEnd()->Position());
        return unit;
    }
};

TEST_F(PlayerBase, ReportsHPAndManaOnTheFirstFrameThenOnlyChanges)
{
    std::vector<std::pair<float, float>> hp, mana;
    int initialized = 0;
    // Subscribed before Start(), because the first reports come while the battle is being entered.
    // The lists are declared first and so outlive the subscriptions that write to them.
    Engine::Subscription a(PlayerController::OnHPUpdate,
                           PlayerController::OnHPUpdate.Add([&](float c, float m) { hp.push_back({c, m}); }));
    Engine::Subscription b(PlayerController::OnManaUpdate,
                           PlayerController::OnManaUpdate.Add([&](float c, float m) { mana.push_back({c, m}); }));
    Engine::Subscription c(PlayerController::OnInitialized,
                           PlayerController::OnInitialized.Add([&] { ++initialized; }));
    Start();
    EXPECT_EQ(initialized, 1);
    ASSERT_FALSE(hp.empty());
    ASSERT_FALSE(mana.empty());
    const float max = Base()->HPMaxFloat();
    EXPECT_EQ(hp.front(), std::make_pair(max, max)) << "the stored values start at -1";

    // Mana regenerates; HP stands still until a hit.
    hp.clear();
    Frame(5);
    EXPECT_TRUE(hp.empty());
    Base()->Damage(10, true);
    Frame();
    ASSERT_EQ(hp.size(), 1u);
    // One hit of 10 gives one report with the new value and the unchanged maximum, and the frames
    // after it add none.
    EXPECT_EQ(hp[0], std::make_pair(max - 10, max));
    Frame(3);
    EXPECT_EQ(hp.size(), 1u);
}

TEST_F(PlayerBase, AMarkerHitsTheBaseOneAndAHalfSecondsAfterTheArrivalAndReturnsAtTwoAndAHalf)
{
    Start();
    const float full = Base()->HPActualFloat();
    BattleUnit* goblin = Arrive();
    const float damage = goblin->Brain()->ManaDamage();
    ASSERT_GT(damage, 0) << "the sample goblin hurts the base";
    ASSERT_TRUE(FrameUntil([&] { return !arrivals.empty(); }));
    PlayerDamageController* markers = Markers();
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->ActiveItems().size(), 1u);
    PlayerDamageItem* marker = markers->ActiveItems()[0];
    int damageEvents = 0;
    Engine::Subscription onDamage(marker->onDamage, marker->onDamage.Add([&] { ++damageEvents; }));
    EXPECT_NEAR(marker->GetObject()->Position().y, goblin->GetObject()->Position().y + 1, 1e-3f)
        << "it starts one unit above the monster";
    ASSERT_TRUE(marker->root);
    EXPECT_TRUE(marker->root->ActiveInHierarchy());
    ASSERT_FALSE(marker->particles.empty());
    EXPECT_TRUE(marker->particles[0]->IsEmitting());

    ASSERT_TRUE(FrameUntil([&] { return !hits.empty(); }, 200));
    // Measured from the recorded arrival and not from the moment the marker was found; one and a
    // half frames of 1/60 s are allowed.
    EXPECT_NEAR(hits[0].at - arrivals[0], 1.5, 1.5 / 60);
    EXPECT_FALSE(hits[0].withCaster);
    EXPECT_FALSE(hits[0].tagged);
    EXPECT_EQ(damageEvents, 1);
    EXPECT_FALSE(marker->particles[0]->IsEmitting());
    EXPECT_LT(Base()->HPActualFloat(), full);
    // The monster's mana damage is the upper limit, and the base may lose less than that.
    EXPECT_GE(Base()->HPActualFloat(), full - damage);

    const double hitAt = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return markers->ActiveItems().empty(); }, 200));
    // One second after the hit makes 2.5 seconds from the arrival. The marker can still be read
    // below because it goes back to its pool and is not destroyed.
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - hitAt, 1.0, 2.0 / 60);
    EXPECT_FALSE(marker->root->ActiveInHierarchy());
}

// The arrival is also the monster's death, which takes its effects off: the
// marker carries what the monster dealt as it arrived, its buffs included.
TEST_F(PlayerBase, AMarkerTakesWhatTheMonsterDealtAsItArrivedWithItsBuffs)
{
    Start();
    std::vector<float> values;
    for (float buff : {0.0f, 3.0f})
    {
        SCOPED_TRACE(buff);
        hits.clear();
        arrivals.clear();
        BattleUnit* goblin = Arrive();
        // Applied after the goblin was moved but before a frame has run, so the buff is in force
        // when the lane notices the arrival.
        if (buff > 0) BattleTest::BattleFixture::Buff(*goblin->Brain(), Data::PropertyType::ManaDamage_, buff);
        ASSERT_TRUE(FrameUntil([&] { return !arrivals.empty(); }));
        ASSERT_TRUE(FrameUntil([&] { return !hits.empty(); }, 200));
        values.push_back(hits[0].value);
        // Waiting for the pool to take the marker back keeps the rounds apart, so hits[0] belongs
        // to this round's goblin.
        ASSERT_TRUE(FrameUntil([&] { return Markers()->ActiveItems().empty(); }, 200));
    }
    ASSERT_GT(values[0], 0);
    // The buff of 3 adds three times the plain value to it: 1 + 3 = 4 times.
    EXPECT_FLOAT_EQ(values[1], 4 * values[0]);
}

TEST_F(PlayerBase, AUnitHandedOutAgainWhileItsMarkerShrinksItKeepsItsScale)
{
    Start();
    BattleUnit* goblin = Arrive();
    ASSERT_TRUE(FrameUntil([&] { return !arrivals.empty(); }));
    // Disposed and brought to life again by the pool within the shrink's 0.3 s.
    goblin->Dispose();
    // No frame runs between the two calls, so the marker's shrink is still under way when the unit
    // starts its new life. The 30 frames, half a second, outlast the shrink's 0.3 s, and a scale
    // still driven by it would differ from one.
    goblin->Initialize(Monster(FlowTest::GoblinId), Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
    Frame(30);
    EXPECT_EQ(goblin->GetObject()->LocalScale(), Engine::Vector3(1, 1, 1));
}

// The scene gives the markers no camera handles: they convert the bar's point
// through the cameras the battle publishes, again only once the bar moved.
TEST_F(PlayerBase, TheEndPointComesThroughTheBattlesCamerasAndFollowsTheBar)
{
    Start();
    PlayerDamageController* markers = Markers();
    ASSERT_NE(markers, nullptr);
    ASSERT_FALSE(markers->camera2D.Get() || markers->camera3D.Get());
    const Engine::Camera* hud = BattleCamera2D::Camera();
    const Engine::Camera* battle = BattleCamera3D::Camera();
    ASSERT_TRUE(hud && battle) << "the battle scene publishes both cameras";
    auto* bar = Engine::Runtime::Current()->CreateObject("Bar")->AddComponent<StandInBar>();
    markers->hpBar = Engine::Handle<Engine::Component>(bar);
    // Repeats the conversion step by step: the bar's point plus the offset goes to the HUD
    // camera's viewport, its depth is replaced by -10, and the battle camera turns it back into a
    // world point.
    auto expected = [&](Engine::Vector3 p) {
        Engine::Vector3 viewport = hud->WorldToViewportPoint(p + markers->worldPositionOffset);
        viewport.z = -10;
        return battle->ViewportToWorldPoint(viewport);
    };
    for (Engine::Vector3 p : {Engine::Vector3(1, 2, 0), Engine::Vector3(-3, 0.5f, 0)})
    {
        bar->point = p;
        const Engine::Vector3 end = markers->GetTargetPoint();
        const Engine::Vector3 want = expected(p);
        EXPECT_NEAR(end.x, want.x, 1e-4f);
        EXPECT_NEAR(end.y, want.y, 1e-4f);
        EXPECT_NEAR(end.z, want.z, 1e-4f);
    }
    // A camera moving while the bar stays keeps the last end point: it is
    // converted again only once the bar moved.
    const Engine::Vector3 kept = markers->GetTargetPoint();
    Engine::Object* battleCamera = BattleCamera3D::Camera()->GetObject();
    battleCamera->SetPosition(battleCamera->Position() + Engine::Vector3(0, 5, 0));
    EXPECT_TRUE(markers->GetTargetPoint() == kept);
    bar->point = Engine::Vector3(2, 1, 0);
    const Engine::Vector3 moved = markers->GetTargetPoint();
    // expected() reads the camera where it stands now, so this also shows that the new end point
    // takes in the camera's move by 5.
    EXPECT_NEAR(moved.y, expected(bar->point).y, 1e-4f);
    EXPECT_FALSE(moved == kept);
}

TEST_F(PlayerBase, TwoArrivalsGiveTwoHitsAsFarApartAndTheClearDealsNothing)
{
    Start();
    Arrive();
    Frame(12); // 0.2 s
    Arrive();
    ASSERT_TRUE(FrameUntil([&] { return hits.size() == 2; }, 300));
    ASSERT_EQ(arrivals.size(), 2u);
    // Each marker keeps its own time: the gap between the hits equals the gap between the
    // arrivals, whatever that was.
    EXPECT_NEAR((hits[1].at - hits[0].at) - (arrivals[1] - arrivals[0]), 0, 1.5 / 60);

    // Cleared while one waits: no hit from it, the marker stops where it is.
    Arrive();
    ASSERT_TRUE(FrameUntil([&] { return arrivals.size() == 3; }));
    // Half a second after the arrival the marker is still on its way, as its hit is due at 1.5 s.
    // The 180 frames after the clear, three seconds, go well past that moment.
    Frame(30);
    Battle()->LevelClear();
    EXPECT_EQ(log.Count(Ravik::Battle::LevelPlayController::LevelClearText), 1u);
    Frame(180);
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(PlayerBase, IgnoredDamageStillFliesPulsesAndInvokesTheHitOnlyWhereDeveloperSwitchesCount)
{
    // The switch is on in both rounds, but only a debug build honours it, so the first round deals
    // no damage and the second does.
    for (bool honoured : {true, false})
    {
        SCOPED_TRACE(honoured);
        Engine::PlatformInfo::SetDebugBuild(honoured);
        Ravik::R::SetBattleIgnoreDamage(true);
        // The battle is entered only once. The second round changes the build flag while it runs,
        // so the flag has to be read anew for the later marker.
        if (!Battle()) Start();
        const float before = Base()->HPActualFloat();
        const size_t hitsBefore = hits.size(), arrivalsBefore = arrivals.size();
        Arrive();
        ASSERT_TRUE(FrameUntil([&] { return arrivals.size() > arrivalsBefore; }));
        PlayerDamageItem* marker = Markers()->ActiveItems().back();
        int damageEvents = 0;
        Engine::Subscription onDamage(marker->onDamage, marker->onDamage.Add([&] { ++damageEvents; }));
        // 100 frames are about 1.67 s, just past the hit at 1.5 s. The 60 below bring the total to
        // 2.67 s, past the return at 2.5 s, so the next round's back() finds its own marker.
        Frame(100);
        EXPECT_EQ(damageEvents, 1);
        EXPECT_EQ(hits.size() > hitsBefore, !honoured);
        EXPECT_EQ(Base()->HPActualFloat() < before, !honoured);
        Frame(60); // the marker back in its pool
    }
}

} // namespace
