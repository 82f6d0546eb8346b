/*
 * Steps a real engine runtime frame by frame to check when a unit's behaviour is initialised,
 * updated and disposed, and how its helper measures and walks a lane. Rules registered for a stub
 * behaviour write frame numbers into a journal that is reached through a static pointer, so a
 * fixture has to set the pointer before a unit is initialised. A schedule test then builds a unit,
 * steps to a chosen frame, initialises the helper, steps on and compares the journal. The content
 * tests use no fixture: they parse behaviour and monster records and load the sample battle scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/battle/AIBehaviours.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/json/Deserializer.h"
#include "foundation/content/RecordKinds.h"
#include "foundation/json/JSONNode.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/UnitFixture.h"
#include "battle/support/LaneRig.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "support/TestSupport.h"

namespace
{

using namespace BattleCore;
using namespace Data;
using Engine::Vector3;
namespace fs = std::filesystem;

// Notes the frame of every update, and its initialisation and disposal.
class CountingAI : public Data::AI
{
  public:
    // The rules capture nothing, so this pointer is their way to the running test's vector. They
    // dereference it without a check, so it must be set while a rule can still run.
    static inline std::vector<std::string>* journal = nullptr;
    // Registers the initialise, update and dispose rules, in that order. Initialising leaves the
    // float "seen" on the helper, so the dispose entry tells whether the helper's floats were
    // still there at that moment.
    static void Install()
    {
        Data::AI::RegisterRule<CountingAI>(
            {[](const Data::AI&, BattleUnit&, BattleUnitAIHelper& helper)
             {
                 helper.SetFloat("seen", 1);
                 journal->push_back("init@" + std::to_string(Engine::Time::FrameCount()));
             },
             [](const Data::AI&, BattleUnit&, BattleUnitAIHelper&)
             { journal->push_back(std::to_string(Engine::Time::FrameCount())); },
             [](const Data::AI&, BattleUnit&, BattleUnitAIHelper& helper)
             { journal->push_back(helper.HasFloat("seen") ? "dispose(with floats)" : "dispose"); }});
    }
};

// Builds units by hand and leaves OnUnitInitialized to the test, which can so choose the exact
// frame on which a behaviour begins.
struct AIDriver : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        CountingAI::journal = &journal;
        CountingAI::Install();
        // Centre z 10 and depth 20 make the lane run from z 20 at its far end to z 0 at the tower;
        // units are placed at z 15.
        lane = BattleTest::AddLane(*runtime, nullptr, Lane::Lane_I, Vector3(0, 0, 10), Vector3(2, 1, 20));
    }
    void TearDown() override
    {
        // Pointer and rules go before the base teardown, so a unit disposed there meets the empty
        // rules and not a journaling one with a null pointer.
        CountingAI::journal = nullptr;
        Data::AI::RegisterRule<CountingAI>({});
        BattleFixture::TearDown();
    }
    // A unit with a driver, its behaviour updating every skip frames.
    BattleUnitAIHelper& Unit(int32_t skip, std::shared_ptr<Data::Monster>& definition)
    {
        auto ai = std::make_shared<CountingAI>();
        ai->updateSkipFrames = skip;
        // The definition goes back through the reference parameter because the test must hand the
        // same one to OnUnitInitialized.
        definition = Definition({{Data::PropertyType::HP, 10}});
        definition->ai = Data::RecordRef<Data::AI>(ai);
        BattleMonster& brain = Embodied(definition);
        brain.transform()->AddComponent<BattleUnit>();
        brain.transform()->SetPosition(Vector3(0, 0, 15));
        auto* helper = brain.transform()->AddComponent<BattleUnitAIHelper>();
        // The lane is given directly, as no level controller is set up here for the unit to find
        // it through.
        helper->SetLaneController(lane);
        brains.push_back(&brain);
        return *helper;
    }
    // Does nothing when the frame has already been reached, so callers must ask for rising frame
    // numbers.
    void StepTo(int64_t frame)
    {
        while (Engine::Time::FrameCount() < frame)
            runtime->Step(1.0 / 60);
    }

    // Filled by the rules through CountingAI::journal; tests clear it between passes over several
    // units.
    std::vector<std::string> journal;
    LaneController* lane = nullptr;
    // The last entry belongs to the unit made most recently; tests pass it to OnUnitInitialized.
    std::vector<BattleMonster*> brains;
};

} // namespace

TEST_F(AIDriver, BehavioursRunInTheLateFramePassOnTheirSchedule)
{
    struct Case
    {
        int32_t skip;
        int64_t initFrame, lastFrame;
        std::vector<std::string> expected;
    };
    // The first update runs two frames after initialisation; then on the frame
    // numbers the skip divides (0: every frame).
    const Case cases[] = {
        {1, 10, 14, {"init@10", "12", "13", "14"}},
        {3, 20, 30, {"init@20", "24", "27", "30"}},
        {0, 40, 45, {"init@40", "42", "43", "44", "45"}},
    };
    // The first case initialises on frame 10; had setup used up more frames, StepTo would return
    // at once and the expected numbers would be off.
    ASSERT_LT(Engine::Time::FrameCount(), 10);
    for (const Case& c : cases)
    {
        journal.clear();
        std::shared_ptr<Data::Monster> definition;
        BattleUnitAIHelper& helper = Unit(c.skip, definition);
        StepTo(c.initFrame);
        helper.OnUnitInitialized(brains.back(), definition);
        // Updates start after this frame. With skip 3 and initialisation on 20 it is 21, so 22 is
        // the first candidate and 24 the first multiple of 3, followed by 27 and 30.
        EXPECT_EQ(helper.initFrame(), c.initFrame + 1);
        StepTo(c.lastFrame);
        EXPECT_EQ(journal, c.expected) << "skip " << c.skip;
        // Disposal adds an entry of its own, which is why the schedule is compared before it. It
        // also silences this helper for the next case, which builds another unit.
        helper.OnUnitDisposed();
        EXPECT_EQ(journal.back(), "dispose"); // the floats are cleared before the behaviour lets go
        EXPECT_EQ(helper.ai(), nullptr);
        EXPECT_FALSE(helper.HasFloat("seen"));
    }
}

TEST_F(AIDriver, TheScheduleCountsTheBattlesFramesNotTheProcesss)
{
    // However many frames ran before, a battle's behaviours update on the same
    // battle frames: initialised on battle frame 2, skip 3, they run on 6 and 9.
    for (int64_t before : {5, 13})
    {
        journal.clear();
        // As the engine's count runs on, the second pass starts 23 frames after the first (10
        // stepped, then 13). That is no multiple of 3, so a schedule tied to the engine's count
        // would fail in at least one pass.
        StepTo(Engine::Time::FrameCount() + before);
        TimeManager::StartBattle();
        // No step lies between StartBattle and this read, so start is battle frame 0. The journal
        // holds engine frames, hence the offset in the expected entries.
        const int64_t start = Engine::Time::FrameCount();
        std::shared_ptr<Data::Monster> definition;
        BattleUnitAIHelper& helper = Unit(3, definition);
        StepTo(start + 2);
        helper.OnUnitInitialized(brains.back(), definition);
        StepTo(start + 10);
        EXPECT_EQ(journal, (std::vector<std::string>{"init@" + std::to_string(start + 2),
                                                     std::to_string(start + 6), std::to_string(start + 9)}))
            << before << " frames before";
        helper.OnUnitDisposed();
    }
}

TEST_F(AIDriver, NothingRunsForADeadUnitOneWithoutLaneOrWithoutBehaviour)
{
    std::shared_ptr<Data::Monster> definition;
    BattleUnitAIHelper& helper = Unit(1, definition);
    helper.OnUnitInitialized(brains.back(), definition);
    // The lane is taken away after initialisation, so the init entry stands alone. With a lane,
    // skip 1 would have added three updates in these four frames, on the second, third and fourth.
    helper.SetLaneController(nullptr);
    StepTo(Engine::Time::FrameCount() + 4);
    EXPECT_EQ(journal.size(), 1u);
    // With the lane back, death is the one thing left that holds the updates off.
    helper.SetLaneController(lane);
    brains.back()->SetDead();
    StepTo(Engine::Time::FrameCount() + 4);
    EXPECT_EQ(journal.size(), 1u);
    // A definition without a behaviour: no AI at all; forcing an update does nothing.
    auto plain = Definition({});
    // The helper is reused: disposing the first behaviour adds the second entry, and initialising
    // with the plain definition adds none.
    helper.OnUnitDisposed();
    helper.OnUnitInitialized(brains.back(), plain);
    EXPECT_EQ(helper.ai(), nullptr);
    helper.ForceAIUpdate();
    EXPECT_EQ(journal.size(), 2u); // the disposal only
    // The float parameters: set or add, and a key never set logs.
    helper.SetFloat("laser_shoot_distance", 7);
    helper.SetFloat("laser_shoot_distance", 8);
    EXPECT_FLOAT_EQ(helper.GetFloat("laser_shoot_distance"), 8);
    // A missing key reads as 0, the same as a stored 0; HasFloat is the way to tell them apart.
    EXPECT_FLOAT_EQ(helper.GetFloat("missing"), 0);
    EXPECT_TRUE(log.Contains("BattleUnitAIHelper.GetFloat(missing) NOT found!"));
}

TEST_F(AIDriver, LaneDistancesAndTheWalkTarget)
{
    std::shared_ptr<Data::Monster> definition;
    BattleUnitAIHelper& helper = Unit(1, definition);
    helper.trans()->SetPosition(Vector3(0.5f, 0.3f, 15));
    // The far end is at z 20, so z 15 is 20 - 15 = 5 along the lane and 15 from the tower at z 0.
    EXPECT_FLOAT_EQ(helper.DistanceOnLane(), 5);
    EXPECT_FLOAT_EQ(helper.DistanceToTower(), 15);
    // Distance 12 from the far end gives z 20 - 12 = 8, while x and y stay the unit's own.
    EXPECT_EQ(helper.GetPositionForDistanceOnLane(12), Vector3(0.5f, 0.3f, 8));
    // The walk target keeps the unit's x, so the path runs parallel to the lane, but its y is 0
    // and not the unit's 0.3.
    EXPECT_EQ(helper.TowerDestination(0), Vector3(0.5f, 0, 0));
}

// Uses units spawned from the template, where the helper is already attached and Spawn initialises
// it, with the same journaling rules as above.
struct AIDriverOnUnits : BattleTest::UnitFixture
{
    void SetUp() override
    {
        UnitFixture::SetUp();
        CountingAI::journal = &journal;
        CountingAI::Install();
    }
    void TearDown() override
    {
        // The base goes first here, so a unit disposed during its teardown still finds a valid
        // journal and the journaling rules.
        UnitFixture::TearDown();
        CountingAI::journal = nullptr;
        Data::AI::RegisterRule<CountingAI>({});
    }
    std::vector<std::string> journal;
};

TEST_F(AIDriverOnUnits, TheTemplatesDriverFollowsEachLifeOfItsUnit)
{
    auto definition = Monster();
    auto ai = std::make_shared<CountingAI>();
    definition->ai = Data::RecordRef<Data::AI>(ai);
    for (int life = 0; life < 2; ++life)
    {
        // The second life starts from an empty journal, so its init entry cannot be mistaken for
        // the first one's.
        journal.clear();
        BattleUnit* unit = Spawn(definition);
        ASSERT_NE(unit, nullptr);
        auto* helper = unit->GetComponent<BattleUnitAIHelper>();
        ASSERT_NE(helper, nullptr) << "the unit template carries the driver";
        // The helper holds the very behaviour object of the definition, not a copy.
        EXPECT_EQ(helper->ai().get(), ai.get());
        EXPECT_EQ(helper->Brain(), unit->Brain());
        // No step has run since Spawn, so initialisation took place inside it, on the current
        // frame.
        EXPECT_EQ(helper->initFrame(), Engine::Time::FrameCount() + 1);
        EXPECT_EQ(journal, std::vector<std::string>{"init@" + std::to_string(Engine::Time::FrameCount())});
        // The helper is read again after this call, so disposing a unit has to leave its object
        // alive and just let the behaviour go.
        unit->Dispose();
        EXPECT_EQ(journal.back(), "dispose") << "life " << life;
        EXPECT_EQ(helper->ai(), nullptr);
    }
}

TEST_F(AIDriverOnUnits, MoveToTowerWalksStraightDownTheUnitsLane)
{
    Engine::Object* level = runtime->CreateObject("Level");
    auto* lane = BattleTest::AddLane(*runtime, level, Lane::Lane_II, Vector3(4, 0, 10), Vector3(2, 1, 20));
    LevelController::SetCurrent(level->AddComponent<LevelController>());
    // The lanes must be collected before SetLane: the unit names its lane by flag, and the flag is
    // resolved through the current level controller.
    LevelController::Current()->CollectLanes();

    BattleUnit* unit = Spawn();
    ASSERT_NE(unit, nullptr);
    // Half a unit beside the lane's middle at x 4. The x check below would fail if the unit walked
    // towards the lane's end point and not straight ahead.
    unit->GetObject()->SetPosition(Vector3(4.5f, 0, 18));
    unit->SetLane(Lane::Lane_II);
    auto* helper = unit->GetComponent<BattleUnitAIHelper>();
    EXPECT_EQ(helper->laneController(), lane) << "the driver reads the unit's lane";
    EXPECT_FLOAT_EQ(helper->DistanceToTower(), 18);
    EXPECT_FALSE(helper->IsMoving());
    helper->MoveToTower(0);
    Step(30);
    EXPECT_TRUE(helper->IsMoving());
    EXPECT_LT(unit->GetObject()->Position().z, 18);
    EXPECT_NEAR(unit->GetObject()->Position().x, 4.5f, 1e-4f);
    // The current level is static and would otherwise still point into this test's runtime when
    // the next test runs.
    LevelController::SetCurrent(nullptr);
}

TEST(AIContent, AFileMapsAsTheBehaviourClassItNames)
{
    auto dryad = Kelvo::Content::RecordKinds::Read<Data::AI>(Kelvo::JSON::JSONNode::Parse(
        R"({"type":"AIDryad","id":"d","updateSkipFrames":3,"skillHealSlot":2,"healOnHPBellow":0.4})"));
    auto* d = dynamic_cast<AIDryad*>(dryad.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->updateSkipFrames, 3);
    // Slots are stored as numbers, and the stored 2 is Slot1, so the number is not the slot's
    // index.
    EXPECT_EQ(d->skillHealSlot, Data::SkillSlot::Slot1);
    EXPECT_FLOAT_EQ(d->healOnHPBellow, 0.4f);
    EXPECT_FLOAT_EQ(d->healOnLaneDistance, 1); // the new asset's default
    auto plain = Kelvo::Content::RecordKinds::Read<Data::AI>(Kelvo::JSON::JSONNode::Parse(R"({"id":"p"})"));
    // The exact type is compared because a cast to the base would succeed for a derived behaviour
    // too.
    EXPECT_EQ(typeid(*plain), typeid(Data::AI));
    // An unknown class name throws and does not fall back to the plain behaviour that a record
    // without a type gets.
    EXPECT_THROW(Kelvo::Content::RecordKinds::Read<Data::AI>(Kelvo::JSON::JSONNode::Parse(R"({"type":"AIUnknown"})")),
                 Kelvo::Content::RecordKinds::UnknownKindException);
    // Written back with its class name.
    EXPECT_EQ(Kelvo::Content::RecordKinds::NameOf<Data::AI>(*dryad), "AIDryad");
}

TEST(AIContent, EverySampleMonsterAndTowerUnitNamesABehaviourOfItsKind)
{
    auto read = [](const fs::path& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return Kelvo::JSON::JSONNode::Parse(text.str());
    };
    // Keyed by file name without extension, which is what a monster's behaviour reference stores
    // as its guid.
    std::map<std::string, std::shared_ptr<Data::AI>> byGuid;
    for (const auto& entry : fs::directory_iterator(RavikTest::SourceDir() / "content/Maelon/Data/AI"))
        if (entry.path().extension() == ".json")
            byGuid[entry.path().stem().string()] = Kelvo::Content::RecordKinds::Read<Data::AI>(read(entry.path()));
    int towers = 0, kinds = 0;
    std::set<std::string> classes;
    for (const auto& entry : fs::directory_iterator(RavikTest::SourceDir() / "content/Maelon/Data/Monsters"))
    {
        if (entry.path().extension() != ".json") continue;
        auto monster = Kelvo::JSON::Deserializer::Deserialize<Data::Monster>(read(entry.path()));
        ASSERT_TRUE(monster);
        // Skipped before the guid lookup, so this record needs no behaviour.
        if (monster->title == "monster_player") continue;
        ASSERT_TRUE(byGuid.count(monster->ai.guid)) << monster->title;
        const auto& ai = byGuid[monster->ai.guid];
        classes.insert(Kelvo::Content::RecordKinds::NameOf<Data::AI>(*ai));
        // rfind from position 0 can match just at the start, which makes this a prefix test.
        const bool tower = monster->title.rfind("tower_", 0) == 0;
        // Checked both ways: a tower needs a tower behaviour, and a unit that is no tower must not
        // have one. The boss check below runs one way, so other units may use a boss behaviour.
        EXPECT_EQ(dynamic_cast<AITower*>(ai.get()) != nullptr, tower) << monster->title;
        if (monster->isBoss)
        {
            EXPECT_NE(dynamic_cast<AIBoss*>(ai.get()), nullptr) << monster->title;
        }
        towers += tower;
        ++kinds;
    }
    EXPECT_EQ(towers, 4);
    // These classes have to be in use among the sample units; further ones are allowed.
    for (const char* c : {"AIDefault", "AIDryad", "AIMammoth", "AIShaman", "AITowerBombarda", "AITowerSkull"})
        EXPECT_TRUE(classes.count(c)) << c;
}

TEST(AIContent, TheSampleBattleSceneHoldsFourLanesWithTheirPointsTowersAndTurnMarkers)
{
    // The scene names its components by type, so both sets must be registered before it is loaded.
    Kelvo::Content::RegisterEngineComponents();
    BattleCore::RegisterComponents();
    Engine::Runtime runtime;
    runtime.Start();
    ASSERT_NE(BattleTest::LoadSampleBattleScene(runtime, Engine::LoadSceneMode::Single), nullptr);
    // The controllers are read after one step, which gives the loaded objects a frame to start up.
    runtime.Step(0.02);
    ASSERT_NE(LevelController::Current(), nullptr);
    ASSERT_EQ(LevelController::Current()->lanes.size(), 4u);
    // Index i pairs a lane with towers[i] below, so the towers must stand under their parent in
    // lane order.
    const Lane flags[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};
    auto towers = runtime.FindObject("Towers")->GetComponentsInChildren<TowerController>();
    ASSERT_EQ(towers.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        LaneController* lane = LevelController::GetLane(flags[i]);
        ASSERT_NE(lane, nullptr);
        EXPECT_FLOAT_EQ(lane->PointEnd()->Position().z, 0);
        EXPECT_FLOAT_EQ(lane->Depth(), 30);
        // Monsters appear at the lane's far end, inside the battlefield.
        EXPECT_NE(lane->PointStart(), lane->GetObject());
        // Distance 0 is the far end; with a depth of 30 and the end point at z 0, that is z 30.
        EXPECT_NEAR(lane->GetDistanceOnLane(lane->PointStart()->Position()), 0, 1e-5f);
        EXPECT_TRUE(LevelController::Current()->bounds.Contains(lane->PointStart()->Position()));
        EXPECT_TRUE(LevelController::Current()->bounds.Contains(lane->PointEnd()->Position()));
        EXPECT_EQ(towers[i]->GetLane(), lane);
        EXPECT_NE(towers[i]->GetObject()->GetComponentInChildren<TowerTurnMarker>(), nullptr);
        EXPECT_NEAR(towers[i]->GetObject()->Position().x, lane->PointEnd()->Position().x, 1e-5f);
    }
    EXPECT_NE(PlayerController::Instance(), nullptr);
    // Both statics outlive the local runtime that owns the controllers, so they are cleared before
    // it goes.
    LevelController::SetCurrent(nullptr);
    PlayerController::SetInstance(nullptr);
}
