/*
 * Checks a summon effect from the request to the spawned unit: how many units it makes, where they
 * stand, whose team and level they take, and how they leave its count. The fixture spawns a level
 * 6 summoner with a skill, and builds effects from rows that it also keeps, so a test can edit a
 * row after the effect exists. Summoning goes either through PutOn, which stops at the cap, or
 * straight through Summon, which spawns first and then kills the oldest. The summon event, the
 * random source and the current level are shared state, so the tests put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleSkill.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/support/UnitFixture.h"
#include "config/battle/Skill.h"
#include "config/services/BattleServices.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"

namespace
{

using namespace BattleCore;
using BattleTest::UnitFixture;
using Data::EffectType;
using Data::PropertyType;
using Engine::Vector3;

struct Summons : UnitFixture
{
    void SetUp() override
    {
        UnitFixture::SetUp();
        summoner = Spawn();
        // A level chosen to stand out: the summoned units are expected to take it over.
        summoner->Brain()->SetLevel(6);
        auto info = std::make_shared<Data::Skill>();
        info->id = "call_imps";
        skill = std::make_shared<BattleSkill>(info, summoner->Brain());
    }
    void TearDown() override
    {
        // The skill was built on the summoner's brain, so it is let go before the base fixture
        // takes the units down.
        skill.reset();
        UnitFixture::TearDown();
    }
    // Makes an effect of the fixture's skill and summoner. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value, so a failed cast comes back as
    // null.
    std::shared_ptr<BattleEffectSummon> Effect(int32_t count, int32_t max, float range = 3)
    {
        auto row = Row(EffectType::Summon, PropertyType::HP, 0);
        row->summonID = "imp";
        row->summonCount = count;
        row->summonsMax = max;
        row->summonLifeSpan = 20;
        row->range = range;
        // The kept row is the one the effect reads, so a test may set further fields through
        // rows.back() before it summons.
        rows.push_back(row);
        auto effect = std::dynamic_pointer_cast<BattleEffectSummon>(Make(row, summoner->Brain(), skill.get()));
        EXPECT_NE(effect, nullptr);
        return effect;
    }
    // As the configuration's control items and skill cards reach it.
    void PutOn(BattleEffectSummon& effect) { Data::BattleServices::Instance().PutOn(effect, *summoner->Brain(), 0); }

    BattleUnit* summoner = nullptr;
    std::shared_ptr<BattleSkill> skill;
    std::vector<std::shared_ptr<Data::Effect>> rows;
};

TEST_F(Summons, APutOnSummonsUpToTheCapAndNoneWhileTheCapIsFull)
{
    // Three wanted with a cap of two: the put-on makes two, and the effect counts as relevant to
    // cast only while a place is free.
    auto effect = Effect(3, 2);
    EXPECT_TRUE(effect->IsRelevantToCast());
    PutOn(*effect);
    ASSERT_EQ(effect->SummonsCount(), 2);
    EXPECT_FALSE(effect->IsRelevantToCast());
    for (int32_t i = 0; i < 2; ++i)
    {
        BattleMonster* imp = effect->SummonAt(i);
        ASSERT_NE(imp, nullptr);
        EXPECT_TRUE(imp->IsAlive());
        EXPECT_EQ(imp->info()->id, "imp");
        // The parent and the level come from the summoner, the name and the life span of 20 from
        // the row.
        EXPECT_EQ(imp->Parent(), summoner->Brain());
        EXPECT_EQ(imp->summonEffect(), effect.get());
        EXPECT_EQ(imp->Level(), 6);
        EXPECT_EQ(imp->Team(), Data::TeamMember::Monsters);
        EXPECT_EQ(imp->Behaviour()->GetObject()->Name(), "imp");
        EXPECT_FLOAT_EQ(imp->Behaviour()->LifeSpan(), 20);
    }
    PutOn(*effect);
    EXPECT_EQ(effect->SummonsCount(), 2) << "none while both live";
    // The summoner and its two imps; a third imp spawned and dropped again would show here.
    EXPECT_EQ(BattleUnit::units.size(), 3u);

    // One dies: the next put-on fills its place only.
    BattleMonster* first = effect->SummonAt(0);
    // The count falls within the call, with no frame stepped in between.
    first->Kill();
    EXPECT_EQ(effect->SummonsCount(), 1);
    // Three are wanted again but one place is free, so one imp spawns.
    PutOn(*effect);
    EXPECT_EQ(effect->SummonsCount(), 2);

    // One disposed alive (a level that stops) leaves its place too.
    effect->SummonAt(0)->Behaviour()->Dispose();
    EXPECT_EQ(effect->SummonsCount(), 1);
}

TEST_F(Summons, ADirectSummonSpawnsThenKillsTheOldestOverTheCap)
{
    // With a cap of one, the second direct summon is not refused as a put-on would be: it spawns,
    // and the older unit dies for it.
    auto effect = Effect(1, 1);
    BattleUnit* old = effect->Summon(Vector3(1, 0, 2));
    ASSERT_NE(old, nullptr);
    BattleUnit* fresh = effect->Summon(Vector3(-1, 0, 4));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old->Brain()->IsAlive()) << "killed at once";
    EXPECT_TRUE(fresh->Brain()->IsAlive());
    ASSERT_EQ(effect->SummonsCount(), 1);
    EXPECT_EQ(effect->SummonAt(0), fresh->Brain());
    EXPECT_EQ(fresh->Trans()->Position(), Vector3(-1, 0, 4));
    // Facing the point one step back along Z, at once.
    EXPECT_EQ(fresh->Trans()->Rotation(), Engine::Quaternion::LookRotation(Vector3(0, 0, -1)));

    // The position-source form: once per summon, under the cap.
    auto pack = Effect(3, 3);
    // Counts the calls and also gives each summon its own x: 0, 1 and 2. The unit at index 2
    // standing at x = 2 shows that units are kept in the order they were summoned.
    int asked = 0;
    pack->Summon([&] { return Vector3(static_cast<float>(asked++), 0, 0); });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(pack->SummonsCount(), 3);
    EXPECT_EQ(pack->SummonAt(2)->Behaviour()->Trans()->Position(), Vector3(2, 0, 0));
}

TEST_F(Summons, EverySummonIsReportedOnceInitialisedBeforeJoiningItsEffect)
{
    auto effect = Effect(2, 2);
    std::vector<int32_t> countsSeen;
    // The event is static and the listener refers to locals of this test, so it is removed by its
    // token before they go.
    auto token = BattleEffectSummon::OnSummonAny.Add(
        [&](BattleEffectSummon* from, BattleMonster* unit)
        {
            EXPECT_EQ(from, effect.get());
            EXPECT_TRUE(unit->IsAlive());
            EXPECT_TRUE(unit->Behaviour()->Initialized());
            countsSeen.push_back(from->SummonsCount());
        });
    PutOn(*effect);
    BattleEffectSummon::OnSummonAny.Remove(token);
    // The event comes before the unit joins the effect: the first report sees 0 units and the
    // second sees 1.
    EXPECT_EQ(countsSeen, (std::vector<int32_t>{0, 1}));
}

TEST_F(Summons, ASummonFightsForTheConfiguredTeam)
{
    struct Case
    {
        bool useParentTeam;
        Data::TeamMember configured, expected;
    };
    // The summoner is on the Monsters team. In the first case its team wins over the configured
    // one; in the second the configured team is used.
    for (Case c : {Case{true, Data::TeamMember::PlayerMembers, Data::TeamMember::Monsters},
                   Case{false, Data::TeamMember::PlayerMembers, Data::TeamMember::PlayerMembers}})
    {
        // A new effect for each case, so the cap of one is not already taken by the unit of the
        // case before.
        auto effect = Effect(1, 1);
        rows.back()->summonUseParentTeam = c.useParentTeam;
        rows.back()->summonTeam = c.configured;
        BattleUnit* unit = effect->Summon(Vector3());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Brain()->Team(), c.expected);
    }
}

TEST_F(Summons, TheRandomPositionIsARingAroundTheSummonerWithBothBoundsIncluded)
{
    // Away from the origin, so a distance measured from the world's centre instead of the summoner
    // would fail.
    summoner->Trans()->SetPosition(Vector3(2, 0, 5));
    struct Case
    {
        bool ignoreRadius;
        float range, minimum, maximum;
    };
    // The summoner's radius is 0.5: the ring starts at 0.6 unless ignored; a
    // range below the start is raised to it.
    for (Case c : {Case{false, 3, 0.6f, 3}, Case{true, 2, 0, 2}, Case{false, 0.2f, 0.6f, 0.6f}})
    {
        SCOPED_TRACE(c.range);
        auto effect = Effect(1, 1, c.range);
        rows.back()->summonIgnoreParentRadius = c.ignoreRadius;
        // The extreme draws land on the bounds.
        for (auto [word, expected] : {std::pair<uint32_t, float>{0u, c.minimum}, {0xFFFFFFFFu, c.maximum}})
        {
            // The first draw stays 0 and the second decides the distance: the smallest word gives
            // the inner bound, the largest the outer one.
            Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0u, word}));
            EXPECT_NEAR(Vector3::Distance(effect->GetRandomPosition(), Vector3(2, 0, 5)), expected, 1e-4f);
        }
        // The fixed sequence is taken out before the 2000 free draws, and the seed keeps their
        // result the same on each run.
        Engine::Random::ResetSource();
        Engine::Random::InitState(9);
        float closest = 100, farthest = 0;
        int inner = 0;
        // The radius that splits the ring into two equal areas. For 0.6 to 3 it is sqrt((0.36 + 9)
        // / 2), about 2.16. Drawing the distance evenly would put about 65% of the points inside
        // it, 1300 of 2000, well outside the allowed 1000 plus or minus 100.
        const float middle = std::sqrt((c.minimum * c.minimum + c.maximum * c.maximum) / 2);
        constexpr int draws = 2000;
        for (int i = 0; i < draws; ++i)
        {
            const Vector3 p = effect->GetRandomPosition();
            EXPECT_FLOAT_EQ(p.y, 0);
            const float d = Vector3::Distance(p, Vector3(2, 0, 5));
            closest = std::min(closest, d);
            farthest = std::max(farthest, d);
            if (d < middle) ++inner;
        }
        EXPECT_GE(closest, c.minimum - 1e-4f);
        EXPECT_LE(farthest, c.maximum + 1e-4f);
        // In the third case both bounds are 0.6, so the ring has no width and there is no spread
        // to measure.
        if (c.maximum > c.minimum)
        {
            EXPECT_LT(closest, c.minimum + 0.1f);
            EXPECT_GT(farthest, c.maximum - 0.1f);
            // Uniform over the area: half the points inside the circle that halves the ring.
            EXPECT_NEAR(inner, draws / 2, draws / 20);
        }
    }

    // On a lane the point stays inside the lane's box.
    constexpr const char* scene = R"({"name":"Lanes","objects":[
      {"name":"Level","components":[{"type":"LevelController"}],"children":[
        {"name":"Lane_I","position":{"x":2,"y":0,"z":10},
         "components":[{"type":"LaneController","fields":{"lane":1,"size":{"x":1,"y":1,"z":20}}}]}]}]})";
    ASSERT_TRUE(Kelvo::Content::ObjectTreeData::RegisterScene(*runtime, "Lanes", scene, "Lanes.scene"));
    ASSERT_NE(runtime->LoadScene("Lanes", Engine::LoadSceneMode::Additive), nullptr);
    Step();
    summoner->SetLane(Lane::Lane_I);
    ASSERT_NE(summoner->GetLaneController(), nullptr);
    // The lane is 1 wide around x = 2, so x must stay within 1.5 and 2.5 although the range of 3
    // would reach from -1 to 5. Along Z the ring spans 2 to 8, already inside the lane's 0 to 20,
    // so only x is checked.
    auto effect = Effect(1, 1, 3);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3 p = effect->GetRandomPosition();
        EXPECT_GE(p.x, 1.5f - 1e-5f);
        EXPECT_LE(p.x, 2.5f + 1e-5f);
    }
    // The current level is static; it is cleared so that later tests do not find this scene's
    // lanes.
    LevelController::SetCurrent(nullptr);
}

} // namespace
