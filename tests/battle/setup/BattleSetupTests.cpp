// The battle set-up playing the sample content's quest levels: the scene, the
// towers on their tower objects, monsters spawned at the lane starts and kept
// in their lanes' lists, deaths counted and every dead unit back in the pool,
// and one seed giving one battle.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/setup/SampleBattleFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/Monster.h"
#include "config/Tower.h"
#include "config/levels/Level.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace
{

using namespace BattleCore;


// The quest level most tests here play. They count on it to have at least three scheduled
// monsters.
constexpr const char* FirstQuest = "C01D01L01";

// Adds lookups over the running battle to the sample fixture. They read the current state at each
// call, so a test that wants to follow particular units takes its pointers before it kills them.
struct BattleSetupTest : BattleTest::SampleBattleFixture
{
    // The units the set-up follows that are alive now, with their lanes.
    std::vector<BattleUnit*> LiveMonsters() const
    {
        std::vector<BattleUnit*> live;
        // The unit list is shared by both teams, so towers and the player's unit are filtered out
        // by team, and a unit without a brain is passed over.
        for (BattleUnit* unit : BattleUnit::units)
            if (unit->Brain() && unit->Brain()->IsAlive() && unit->Brain()->Team() == Data::TeamMember::Monsters)
                live.push_back(unit);
        return live;
    }
    std::vector<TowerController*> Towers() const
    {
        std::vector<TowerController*> towers;
        // Ends at the first index without a tower unit, and gives an empty list when no battle has
        // been set up. The controller sits on the parent of the unit's object, not on the unit
        // itself.
        for (size_t i = 0; setup && setup->TowerUnit(i); ++i)
            towers.push_back(setup->TowerUnit(i)->GetObject()->Parent()->GetComponent<TowerController>());
        return towers;
    }
    void RunUntilSpawned(int32_t count)
    {
        // Also stops when no monster is waiting, so it cannot loop for ever on a short schedule.
        // It may therefore leave fewer than asked, or more if several spawn in one frame, and
        // callers check the number they need.
        while (setup->Spawned() < count && setup->Waiting() > 0)
            runtime->Step(1.0 / 60);
    }
};

// Checks the state right after the start, then follows the first three spawns. Tower entries are
// matched to scene objects by index, so the order of the configuration decides which object a
// tower stands on.
TEST_F(BattleSetupTest, PlaysTheQuestLevelsSceneWithTheConfigurationsTowersOnItsTowerObjectsInOrder)
{
    BattleSetup& battle = Play(FirstQuest, 3);
    ASSERT_TRUE(battle.Running());
    LevelController* level = LevelController::Current();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->lanes.size(), 4u);
    EXPECT_NE(PlayerController::Instance(), nullptr);

    const auto& entries = Configuration()->towers.towers;
    const auto towers = battle.Towers();
    ASSERT_EQ(towers.size(), entries.size());
    // The expected order of the scene's tower objects; entry 0 belongs on Tower_I, entry 1 on
    // Tower_II and so on.
    const char* objects[] = {"Tower_I", "Tower_II", "Tower_III", "Tower_IV"};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        BattleUnit* unit = battle.TowerUnit(i);
        ASSERT_NE(unit, nullptr) << i;
        auto* tower = unit->GetObject()->Parent()->GetComponent<TowerController>();
        ASSERT_NE(tower, nullptr) << i;
        EXPECT_EQ(tower->GetObject()->Name(), objects[i]);
        EXPECT_EQ(tower->lane, LevelController::GetLane(tower->laneType)) << i;
        EXPECT_EQ(unit->GetLaneController(), tower->lane) << i;
        // Compares addresses: the unit must use the configuration's own monster definition, not an
        // equal copy.
        EXPECT_EQ(unit->Brain()->info(), entries[i].tower.Get()->towerMonster.Get()) << i;
        EXPECT_EQ(unit->Brain()->Team(), Data::TeamMember::Player);
        EXPECT_EQ(towers[i].id, entries[i].id);
        EXPECT_FLOAT_EQ(towers[i].hp, unit->Brain()->HPMaxFloat()) << i;
    }

    // The player's unit stands on the player controller, with the configuration's definition.
    BattleUnit* player = battle.PlayerUnit();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(PlayerController::Instance()->unit, player);
    EXPECT_EQ(player->GetObject()->Parent(), PlayerController::Instance()->GetObject());
    EXPECT_EQ(player->Brain()->info(), Configuration()->general.player.Get());
    EXPECT_EQ(player->Brain()->Team(), Data::TeamMember::Player);
    EXPECT_FLOAT_EQ(player->Brain()->ManaActualFloat(), Configuration()->general.player.Get()->startMana);
    // The message after the check is evaluated on failure alone, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();

    EXPECT_GE(ObjectPoolBattleUnit::Instance()->StoredCount(), int32_t(battle.Schedule().size()))
        << "the unit pool holds every monster the battle will spawn";

    // Every monster comes to life at its lane's far end and enters its lane's
    // list last, as the schedule says.
    const auto& schedule = battle.Schedule();
    ASSERT_GE(schedule.size(), 3u);
    // Index of the next spawn to check. It follows the order of the schedule and of the battle's
    // records, which have to agree entry by entry.
    size_t checked = 0;
    while (checked < 3 && battle.Waiting() > 0)
    {
        runtime->Step(1.0 / 60);
        // Groups the spawns of this one frame by lane, since two may enter the same lane together
        // and then neither can be looked up simply as the last.
        std::map<Lane, std::vector<size_t>> fresh;
        for (; checked < size_t(battle.Spawned()); ++checked)
        {
            const auto& record = battle.Monsters()[checked];
            EXPECT_EQ(record.id, schedule[checked].monster->id);
            EXPECT_EQ(record.lane, schedule[checked].lane);
            // The small margin absorbs rounding in the summed frame times. The next check allows
            // less than two frames of 1/60 after the scheduled time.
            EXPECT_GE(battle.Seconds() + 1e-9, schedule[checked].time);
            EXPECT_LT(battle.Seconds() - 1.0 / 30, schedule[checked].time) << "spawned late";
            fresh[record.lane].push_back(checked);
        }
        for (const auto& [flag, indexes] : fresh)
        {
            LaneController* lane = LevelController::GetLane(flag);
            ASSERT_NE(lane, nullptr);
            // Where this frame's arrivals begin in the lane's list. With five monsters on the lane
            // and two of them new, they must be at indexes 3 and 4, in spawn order.
            const int32_t first = lane->MonstersCount() - int32_t(indexes.size());
            ASSERT_GE(first, 0);
            for (size_t k = 0; k < indexes.size(); ++k)
            {
                BattleMonster* brain = lane->GetMonster(first + int32_t(k));
                EXPECT_EQ(brain->info()->id, battle.Monsters()[indexes[k]].id);
                EXPECT_NEAR(lane->GetDistanceOnLane(brain->transform()->Position()), 0, 0.05f);
            }
        }
    }
    EXPECT_GE(checked, 3u);
}

// Takes three living monsters out in three ways and compares what is counted: a kill, an arrival
// at the tower, and a disposal that is neither.
TEST_F(BattleSetupTest, MonstersLeaveTheirLaneWhenTheyDieReachTheTowerOrAreDisposed)
{
    BattleSetup& battle = Play(FirstQuest, 3);
    // Silent towers: the monsters live until the test ends them.
    for (TowerController* tower : Towers())
        tower->forceSilent = true;
    RunUntilSpawned(3);
    // Collected before any of them dies, because LiveMonsters leaves out the dead.
    std::vector<BattleUnit*> live = LiveMonsters();
    ASSERT_GE(live.size(), 3u);
    // Searches the lane by brain, since that is what its list holds. A unit without a lane counts
    // as not on one.
    auto onLane = [](BattleUnit* unit)
    {
        LaneController* lane = unit->GetLaneController();
        for (int32_t i = 0; lane && i < lane->MonstersCount(); ++i)
            if (lane->GetMonster(i) == unit->Brain()) return true;
        return false;
    };
    for (BattleUnit* unit : live)
        EXPECT_TRUE(onLane(unit));

    BattleUnit* slain = live[0];
    BattleUnit* arriving = live[1];
    BattleUnit* disposed = live[2];
    slain->Brain()->Kill();
    // Checked without a step in between: the lane and the kill count change within the Kill call
    // itself.
    EXPECT_FALSE(onLane(slain));
    EXPECT_EQ(battle.Killed(), 1);
    EXPECT_EQ(battle.LastDeathFrame(), battle.Frames());

    // At its lane's end a monster dies as having reached the tower.
    LaneController* lane = arriving->GetLaneController();
    // Set down on the end point instead of walking there; the arrival is noticed in the next step,
    // so one has to run.
    arriving->GetObject()->SetPosition(lane->PointEnd()->Position());
    runtime->Step(1.0 / 60);
    EXPECT_FALSE(arriving->Brain()->IsAlive());
    EXPECT_FALSE(onLane(arriving));
    EXPECT_EQ(battle.Reached(), 1);
    // Still 1: the monster that arrived is dead as well, but it is counted as reached and not as
    // killed.
    EXPECT_EQ(battle.Killed(), 1);

    // Brain and lane are read before the disposal and compared by address afterwards, so the check
    // does not depend on what the disposed unit still returns.
    BattleMonster* disposedBrain = disposed->Brain();
    LaneController* disposedLane = disposed->GetLaneController();
    disposed->Dispose();
    for (int32_t i = 0; i < disposedLane->MonstersCount(); ++i)
        EXPECT_NE(disposedLane->GetMonster(i), disposedBrain);
    EXPECT_EQ(battle.Killed(), 1);

    // Pooled at once, unlike the two that died, which dissolve first.
    EXPECT_TRUE(disposed->InPool());

    // The dead dissolve for a while, then go back to the unit pool.
    std::vector<const BattleSetup::MonsterRecord*> dead;
    // A negative frame marks an event that has not happened, for deaths and for returns alike.
    for (const auto& record : battle.Monsters())
        if (record.deathFrame >= 0) dead.push_back(&record);
    // The slain and the arrived one. The disposed monster has no death frame, so it does not show
    // up here.
    ASSERT_EQ(dead.size(), 2u);
    // A limit of ten seconds of battle time turns a return that does not come into a failed check
    // below instead of an endless loop.
    const double limit = battle.Seconds() + 10;
    while (battle.Seconds() < limit && (dead[0]->returnFrame < 0 || dead[1]->returnFrame < 0))
        runtime->Step(1.0 / 60);
    for (const auto* record : dead)
        EXPECT_GT(record->returnFrame, record->deathFrame + 60) << record->id << ": not dissolved first";
    for (BattleUnit* unit : {slain, arriving})
    {
        EXPECT_FALSE(unit->Initialized());
        EXPECT_TRUE(unit->InPool());
    }
}

// A monster created by an effect during the battle is recorded like a scheduled one, marked as
// summoned, and placed at the end of its summoner's lane list. Its death counts as a kill.
TEST_F(BattleSetupTest, ASummonJoinsItsSummonersLane)
{
    BattleSetup& battle = Play(FirstQuest, 3);
    // With the towers firing, the summoner could die before it has summoned.
    for (TowerController* tower : Towers())
        tower->forceSilent = true;
    RunUntilSpawned(1);
    std::vector<BattleUnit*> live = LiveMonsters();
    ASSERT_FALSE(live.empty());
    BattleUnit* summoner = live.front();
    auto row = Row(Data::EffectType::Summon, Data::PropertyType::HP, 0);
    row->summonID = "5a0a62cb-d7e8-5454-af7d-2d0d2481fc47"; // the sample's whelp
    row->summonCount = 1;
    row->summonsMax = 1;
    // Make returns the general effect type, and Summon belongs to the derived one, so a row that
    // produced another kind of effect fails at the check below.
    auto effect = std::dynamic_pointer_cast<BattleEffectSummon>(Make(row, summoner->Brain()));
    ASSERT_NE(effect, nullptr);
    BattleUnit* whelp = effect->Summon(summoner->GetObject()->Position());
    ASSERT_NE(whelp, nullptr);

    // The summon was the latest to be added, so its record is the last one.
    const auto& record = battle.Monsters().back();
    EXPECT_TRUE(record.summoned);
    EXPECT_EQ(record.lane, summoner->GetLaneFlag());
    LaneController* lane = summoner->GetLaneController();
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(whelp->GetLaneController(), lane);
    EXPECT_EQ(lane->GetMonster(lane->MonstersCount() - 1), whelp->Brain()) << "entered its lane last";
    whelp->Brain()->Kill();
    EXPECT_EQ(battle.Killed(), 1);
    // No step has run since the summon, so nothing else could enter or leave the lane, and the
    // summoner is last again.
    EXPECT_EQ(lane->GetMonster(lane->MonstersCount() - 1), summoner->Brain());
}

// Covers three refusals: ids that lead to no quest level, levels lacking a part the battle needs,
// and a start while another battle runs. A refused start must leave no level behind.
TEST_F(BattleSetupTest, RefusesWhatItCannotPlay)
{
    for (const char* id : {"C03D01L01", "C01D04L01", "C01D01L99", "C00D01L01", "C1D01L01", "c01d01l01", "C01D01L01x"})
        EXPECT_EQ(Quest(id), nullptr) << id;
    // A valid id from another chapter, to show that the lookup does not simply refuse whatever is
    // not the first quest.
    ASSERT_NE(Quest("C02D02L01"), nullptr);

    const BattleSetup::QuestLevel* quest = Quest(FirstQuest);
    ASSERT_NE(quest, nullptr);
    // The broken levels are copies with one reference changed, so the quest itself stays playable
    // for the last part of the test.
    BattleSetup::QuestLevel noScene = *quest;
    noScene.scene = {};
    BattleSetup::QuestLevel noLevel = *quest;
    noLevel.level = {};
    BattleSetup::QuestLevel sceneNowhere = *quest;
    sceneNowhere.scene.guid = "00000000-0000-0000-0000-000000000000";
    for (const auto& [level, result, text] :
         {std::tuple{&noScene, BattleSetup::StartResult::NoScene, BattleSetup::NoSceneText},
          std::tuple{&noLevel, BattleSetup::StartResult::NoLevel, BattleSetup::NoLevelText},
          std::tuple{&sceneNowhere, BattleSetup::StartResult::NoScene, BattleSetup::NoSceneText}})
    {
        BattleSetup other;
        // Cleared for each case, because two of them expect the same message and the earlier one
        // would satisfy the later check.
        log.Clear();
        EXPECT_EQ(other.Start(*Configuration(), *level), result);
        EXPECT_FALSE(other.Running());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(text, quest->id)));
        EXPECT_EQ(LevelController::Current(), nullptr);
    }

    BattleSetup& battle = Play(FirstQuest, 1);
    BattleSetup second;
    // The running battle is noticed by a different set-up object, so the limit of one battle holds
    // across objects. The refusal leaves the first battle running.
    EXPECT_EQ(second.Start(*Configuration(), *quest), BattleSetup::StartResult::AlreadyRunning);
    EXPECT_TRUE(battle.Running());
}

// What a battle of one seed comes to.
struct Outcome
{
    int32_t spawned, killed, reached;
    std::vector<float> hp;
    int64_t lastDeath;
    // Compares the members one by one, the tower health exactly and without tolerance: a replay
    // with the same seed has to give identical floats.
    bool operator==(const Outcome&) const = default;
};

// Plays seed 11 three times, once by restarting the same set-up object, and seed 12 once. The
// shared lambda also checks that a battle cleans up after itself.
TEST_F(BattleSetupTest, ABattleFromContentIsOneSeedsAndEveryDeadUnitReturnsToItsPool)
{
    auto play = [&](uint64_t seed)
    {
        BattleSetup& battle = Play(FirstQuest, seed);
        RunFor(75);
        // Taken before the extra time for dissolving, so deaths in those further seconds do not
        // enter the comparison.
        Outcome outcome{battle.Spawned(), battle.Killed(), battle.Reached(), {}, battle.LastDeathFrame()};
        for (const auto& tower : battle.Towers())
            outcome.hp.push_back(tower.hp);
        // The last to die have had their time to dissolve.
        RunFor(battle.Seconds() + 8);
        for (const auto& record : battle.Monsters())
        {
            // Monsters that die after the outcome was taken may still be dissolving, so the check
            // covers deaths up to the recorded last one.
            if (record.deathFrame >= 0 && record.deathFrame <= outcome.lastDeath)
            {
                EXPECT_GT(record.returnFrame, record.deathFrame) << record.id << " died but never went back";
            }
        }
        // No error in the battle: the dead dissolved (a skin without a materials
        // handler logs one and is only disposed late).
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            ADD_FAILURE() << error;
        battle.Stop();
        // Stopping has to clear the shared lists of units and shots, or remains of this battle
        // would take part in the next one.
        EXPECT_EQ(BattleUnit::units.size(), 0u);
        EXPECT_TRUE(SkillCastProjectile::actives().empty()) << "a shot of the battle still flies";
        return outcome;
    };
    const Outcome first = play(11);
    // The same set-up object plays the same battle again.
    {
        const auto* quest = Quest(FirstQuest);
        BattleSetup::Options options;
        options.seed = 11;
        // Starts the object that the lambda has just stopped, without going through Play, so
        // counters left from the first battle would show up as differences.
        ASSERT_EQ(setup->Start(*Configuration(), *quest, options), BattleSetup::StartResult::Started);
        RunFor(75);
        EXPECT_EQ(setup->Killed(), first.killed);
        EXPECT_EQ(setup->Spawned(), first.spawned);
        EXPECT_EQ(setup->LastDeathFrame(), first.lastDeath);
        setup->Stop();
    }
    // Without these two checks, battles in which nothing happens would also compare as equal.
    EXPECT_GT(first.spawned, 0);
    EXPECT_GT(first.killed, 0) << "the towers kill no monster";
    EXPECT_EQ(first.hp.size(), 4u);
    EXPECT_EQ(play(11), first);
    // The result is not compared, but the checks inside the lambda on returns, errors and
    // leftovers still apply to this seed.
    play(12); // another seed may give another battle
}

} // namespace
