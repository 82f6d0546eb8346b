// Entering and leaving a quest level through the main scene's PlayController
// with the sample content: the frames of both routines, the saving and the two
// pushes, the misuse texts, the tutorial branch, the reports of the ends, the
// battle scenes that cannot hold a battle, a second leave and an unload that
// fails.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "assets/Assets.h"
#include "battle/clock/TimeManager.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/tutorial/BattleTutorialController.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/levels/LastQuestCompletionInfo.h"
#include "foundation/render/CameraLayer.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::CameraLayer;
using Ravik::PlayController;

// Also the value the levelLost and levelQuit events must carry as their first parameter.
constexpr const char* FirstQuest = "C01D01L01";
constexpr const char* SecondQuest = "C01D01L02";

// Records in which frame each step of an entry happens. SetUp hooks the load of scenes and the
// entered event before a test starts a quest, and the load hook then attaches to the battle found
// there, so a test only drives frames and compares numbers.
struct LevelEntry : FlowTest::FlowFixture
{
    // The frame of each step of the entry, as the battle reports it.
    struct Frames
    {
        // -1 means the step has not happened. Tests read it both ways: `>= 0` for reached, `== -1`
        // for not yet.
        int64_t loaded = -1, setup = -1, start = -1, entered = -1;
        CameraLayer::Layer layerAtEntered = CameraLayer::Layer::None;
    };
    Frames frames;
    // Kept so TearDown can remove exactly these two listeners.
    Engine::ListenerId loadedListener = 0, enteredListener = 0;

    void SetUp() override
    {
        FlowFixture::SetUp();
        // The battle's own events can be hooked only once its scene is there, so this is done
        // inside the load event. Each later entry in the same test hooks its new battle the same
        // way.
        loadedListener = runtime->sceneLoaded.Add([this](Engine::Scene&) {
            frames.loaded = Engine::Time::FrameCount();
            // Null when the loaded scene holds no level controller, as with the NoController scene
            // below; only the load frame is noted then.
            if (auto* battle = Battle())
            {
                battle->onLevelSetup.Add([this] { frames.setup = Engine::Time::FrameCount(); });
                battle->onLevelStart.Add([this] { frames.start = Engine::Time::FrameCount(); });
            }
        });
        enteredListener = PlayController::OnBattleEntered.Add([this] {
            frames.entered = Engine::Time::FrameCount();
            // Read inside the event, because the leave later puts the layer back to Main.
            frames.layerAtEntered = CameraLayer::currentLayer();
        });
    }
    // Both lambdas capture this fixture, so they are removed before it goes; OnBattleEntered is
    // static and would otherwise call into a destroyed fixture in the next test. The completion
    // info is static too, and is reset so that no test sees the end recorded by an earlier one.
    void TearDown() override
    {
        runtime->sceneLoaded.Remove(loadedListener);
        PlayController::OnBattleEntered.Remove(enteredListener);
        Ravik::LastQuestCompletionInfo::Reset();
        FlowFixture::TearDown();
    }
    // Creates and updates are summed because a push may arrive as either: in the saving test the
    // total goes from 1 to 2 with a single update, so the entry's push was the create.
    size_t Pushes() const { return online->creates.size() + online->updates.size(); }
    // The analytics events of the battle's ends (the level's start sends its own).
    std::vector<std::string> EndEvents() const
    {
        std::vector<std::string> ends;
        for (const auto& event : analytics->events)
            if (event.name == "levelLost" || event.name == "levelQuit") ends.push_back(event.name);
        return ends;
    }
    // The raw stored text, so comparing two reads shows whether a save was written between them.
    static std::string Saved() { return Engine::StoredSettings::GetString(Ravik::Progress::KeyPlayerProgress); }
};

TEST_F(LevelEntry, EntersInItsFramesAndStartsTheLevelOnceTheLoaderHasOpened)
{
    // With `instant` off the loader stays where it is until Finish(), which lets the test look at
    // the state before the cover and again before the opening.
    shell->instant = false;
    const auto* quest = Quest(FirstQuest);
    ASSERT_NE(quest, nullptr);
    play->QuestStart(*quest);
    EXPECT_EQ(PlayController::QuestLevel(), quest);
    EXPECT_TRUE(Ravik::Progress::Quests::IsLevelStarted(quest->id)) << "marked before the screen is covered";
    EXPECT_EQ(shell->Names(), std::vector<std::string>{"LoaderShow"});
    Frame(5);
    EXPECT_FALSE(Ravik::Progress::BlockSaving()) << "nothing runs before the loader covers the screen";
    EXPECT_EQ(frames.loaded, -1);

    // Completes the LoaderShow. The entry goes on within this call: saving is already blocked on
    // the next line, with no frame in between.
    shell->Finish();
    EXPECT_TRUE(Ravik::Progress::BlockSaving());
    ASSERT_TRUE(FrameUntil([&] { return shell->Count("LoaderHide(callback)") > 0; }));
    ASSERT_GE(frames.loaded, 0);
    // With the load in frame N, the expected order is GoTo(None) in N+1, the setup in N+2, then
    // the loader's hide and the entered event together in N+6.
    EXPECT_EQ(shell->FrameOf("GoTo(None)"), frames.loaded + 1) << "one frame after the load";
    EXPECT_EQ(frames.setup, frames.loaded + 2) << "LevelPrepare one frame later";
    EXPECT_EQ(shell->FrameOf("LoaderHide(callback)"), frames.setup + 4) << "four frames after LevelPrepare";
    EXPECT_EQ(frames.entered, frames.setup + 4);
    EXPECT_EQ(frames.layerAtEntered, CameraLayer::Layer::Battle);
    EXPECT_EQ(frames.start, -1) << "the level starts as the loader's completion";
    Frame(3);
    EXPECT_FALSE(Started());
    // The second Finish() completes the hide, whose callback starts the level at once, hence the
    // start frame equal to the current one.
    shell->Finish();
    EXPECT_TRUE(Started());
    EXPECT_EQ(frames.start, Engine::Time::FrameCount());
    EXPECT_EQ(play->levelPlayController(), Battle());
    // The streamed front() is evaluated only when the check fails, that is when the list has an
    // error in it; on an empty list it is not reached.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();
}

TEST_F(LevelEntry, SavingIsBlockedForTheBattleBetweenItsTwoPushesAndTheLeaveRestoresTime)
{
    // The loader closes while the save of the level's start is written, as a
    // loader that moves does; the push then goes out at once.
    shell->instant = false;
    play->QuestStart(*Quest(FirstQuest));
    Frame(2);
    shell->Finish();
    EXPECT_TRUE(Ravik::Progress::BlockSaving());
    shell->instant = true;
    ASSERT_TRUE(FrameUntil(Started));
    EXPECT_EQ(Pushes(), 1u) << "the entry pushes once";

    const std::string before = Saved();
    // A change of progress that asks for a save; the three frames give a deferred write the chance
    // to show up.
    Ravik::Progress::General::AddExperience(10);
    Frame(3);
    EXPECT_EQ(Saved(), before) << "saving is blocked during the battle";

    // Each step of the leave, and the frame the hub comes back.
    int64_t unloaded = -1;
    auto listener = runtime->sceneUnloaded.Add([&](Engine::Scene&) { unloaded = Engine::Time::FrameCount(); });
    Battle()->LevelPause();
    // Taken in the frame of the quit, as the base for the count below: 0.5 s at 60 frames per
    // second is 30 frames, twice makes 60, plus 1 for the unload gives 61.
    const int64_t quitAt = Engine::Time::FrameCount();
    play->QuestQuit({});
    EXPECT_FALSE(Ravik::Progress::BlockSaving());
    Frame();
    EXPECT_NE(Saved(), before) << "the save asked for while blocked is written once saving is unblocked";
    EXPECT_FALSE(TimeManager::IsPaused());
    EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), 1);
    ASSERT_TRUE(FrameUntil([&] { return shell->Count("LoadScreen") > 0; }));
    // The lambda writes to a local of this test, so it must not outlive it.
    runtime->sceneUnloaded.Remove(listener);
    EXPECT_EQ(unloaded, quitAt + 61) << "two waits of 0.5 s at 1/60 s frames, then the unload's frame";
    EXPECT_EQ(shell->FrameOf("LoadScreen"), unloaded + 3)
        << "the release of unused assets one frame after the unload, then two frames";
    EXPECT_EQ(CameraLayer::currentLayer(), CameraLayer::Layer::Main);
    EXPECT_EQ(PlayController::QuestLevel(), nullptr) << "the quest is none from the last step on";
    EXPECT_EQ(Battle(), nullptr);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 1);
    EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), 1);
    EXPECT_FALSE(TimeManager::IsPaused());
    // The leave's push may still be on its way when LoadScreen is called, so a few frames pass
    // before the pushes are counted.
    Frame(5);
    EXPECT_EQ(Pushes(), 2u) << "the leave pushes once more";
    EXPECT_EQ(online->updates.size(), 1u);
}

TEST_F(LevelEntry, MisuseChangesNothingAndSaysWhy)
{
    bool called = false;
    auto callback = [&] { called = true; };
    // Each call made with no quest started, and the error it must log. The text names "callback"
    // when one was passed and has an empty place when none was.
    const std::tuple<std::function<void()>, std::string> idle[] = {
        {[&] { play->QuestMarkCompleted(); }, PlayController::MarkCompletedNotStartedText},
        {[&] { play->QuestComplete(callback, true); }, Engine::Format(PlayController::CompleteNotStartedText, "callback")},
        {[&] { play->QuestComplete({}, false); }, Engine::Format(PlayController::CompleteNotStartedText, "")},
        {[&] { play->QuestQuit(callback); }, Engine::Format(PlayController::QuitNotStartedText, "callback")},
    };
    for (const auto& [misuse, text] : idle)
    {
        // Cleared before each call, so a matching text can only come from this one.
        log.Clear();
        misuse();
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, text)) << text;
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(shell->calls.empty()) << "no loader";
    EXPECT_TRUE(analytics->events.empty());

    // A second quest is refused from the start to the leaving routine's last step.
    const auto* second = Quest(SecondQuest);
    ASSERT_NE(Enter(FirstQuest), nullptr);
    // A refusal must leave no trace: the error names the refused quest, the shell gets no further
    // call and the quest is not marked as started. Run once during the battle and once during the
    // leave.
    auto refused = [&] {
        log.Clear();
        const size_t calls = shell->calls.size();
        play->QuestStart(*second);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(PlayController::AlreadyStartedText, second->id)));
        EXPECT_EQ(shell->calls.size(), calls) << "no loader, no load";
        EXPECT_FALSE(Ravik::Progress::Quests::IsLevelStarted(second->id));
    };
    refused();
    Battle()->LevelPause();
    play->QuestQuit({});
    // Stops in the short gap where the battle scene is already gone but LoadScreen has not been
    // called. The quest is still set there, so a check on the battle alone would wrongly accept a
    // new start.
    ASSERT_TRUE(FrameUntil([&] { return shell->Count("LoadScreen") == 0 && !Battle(); }));
    refused();
    ASSERT_TRUE(FrameUntil(Idle));
    play->QuestStart(*second);
    EXPECT_EQ(PlayController::QuestLevel(), second) << "accepted once the leave has ended";
}

TEST_F(LevelEntry, TheFirstLevelWithTheTutorialUnfinishedIsLeftToTheTutorialScript)
{
    // The cleared step together with the first quest selects the tutorial branch, where the entry
    // covers, loads and reports as usual but leaves preparing and starting the level to the
    // script.
    Ravik::Progress::Tutorial::Clear(Ravik::TutorialStep::BattleTutorial);
    play->QuestStart(*Quest(FirstQuest));
    // Waits for the entered event and not for the start, which the entry does not trigger on this
    // branch.
    ASSERT_TRUE(FrameUntil([&] { return frames.entered >= 0; }));
    EXPECT_EQ(shell->Count("LoaderHide"), 1) << "the loader opens without a completion";
    EXPECT_EQ(shell->Count("LoaderHide(callback)"), 0);
    EXPECT_EQ(frames.layerAtEntered, CameraLayer::Layer::Battle);
    Frame(10);
    ASSERT_NE(Battle(), nullptr);
    EXPECT_FALSE(Battle()->started);
    // Prepared by the scene's tutorial script, with its own deck, not by the entry.
    const auto* script = runtime->FindComponentOfType<Ravik::Battle::BattleTutorialController>();
    ASSERT_NE(script, nullptr);
    EXPECT_GE(script->State(), 1);
    ASSERT_TRUE(Battle()->skillSet);
    // Shows who prepared the battle: the deck in use is the one the script holds.
    EXPECT_EQ(Battle()->skillSet->id, script->skillSet->id);

    // Another level, or the first one once the step is finished, is prepared as usual.
    Ravik::Progress::Tutorial::SetFinished(Ravik::TutorialStep::BattleTutorial);
    play->QuestQuit({});
    ASSERT_TRUE(FrameUntil(Idle));
    // Back to -1, so that the setup frame checked below can only come from the second entry.
    frames = {};
    ASSERT_NE(Enter(FirstQuest), nullptr);
    EXPECT_GE(frames.setup, 0);
}

TEST_F(LevelEntry, EachEndIsRecordedAndALossOrAQuitReportsTheLevelTime)
{
    using State = Ravik::LevelCompletionState;
    // One way to end a level, the state it must record and the analytics event it must send; a
    // null event means that none of the two end events may appear.
    struct Case
    {
        std::function<void()> leave;
        State state;
        const char* event;
    };
    const Case cases[] = {
        {[&] { play->QuestComplete({}, true); }, State::Win, nullptr},
        {[&] { play->QuestComplete({}, false); }, State::Lose, "levelLost"},
        {[&] { play->QuestQuit({}); }, State::Quit, "levelQuit"},
    };
    for (const Case& c : cases)
    {
        analytics->events.clear();
        auto* battle = Enter(FirstQuest);
        ASSERT_NE(battle, nullptr);
        // 150 frames at 1/60 s are 2.5 s, times the battle speed 1.2 gives 3 s of level time.
        Frame(150);
        battle->LevelPause();
        const int32_t seconds = static_cast<int32_t>(battle->Waves()->LevelTime());
        EXPECT_EQ(seconds, 3) << "150 frames at the sample's battle speed 1.2";
        // State and event are checked with no frame run after the call, so both must be recorded
        // by the call itself and not by the routine that follows.
        c.leave();
        EXPECT_EQ(Ravik::LastQuestCompletionInfo::LevelID(), Quest(FirstQuest)->id);
        EXPECT_EQ(Ravik::LastQuestCompletionInfo::State(), c.state);
        if (c.event)
        {
            ASSERT_EQ(EndEvents(), std::vector<std::string>{c.event});
            // The end event has to be the last one sent. Its parameters are read by position,
            // first the level as text, then the whole seconds as a 64-bit integer; std::get throws
            // if the type differs.
            const auto& parameters = analytics->events.back().parameters;
            ASSERT_EQ(parameters.size(), 2u);
            EXPECT_EQ(std::get<std::string>(parameters[0].value), FirstQuest);
            EXPECT_EQ(std::get<int64_t>(parameters[1].value), seconds);
        }
        else
            EXPECT_TRUE(EndEvents().empty());
        // The next round's Enter would be refused while this leave is still running.
        ASSERT_TRUE(FrameUntil(Idle));
    }
}

TEST_F(LevelEntry, ASecondLeaveWhileLeavingIsRefusedAndOneRoutineRuns)
{
    ASSERT_NE(Enter(FirstQuest), nullptr);
    Battle()->LevelPause();
    int callbacks = 0;
    play->QuestQuit([&] { ++callbacks; });
    // Drops what the first, accepted quit logged, so the two errors below belong to the refused
    // calls.
    log.Clear();
    play->QuestQuit([&] { ++callbacks; });
    // A win asked for during a quit is refused as well; if it got through, the recorded state
    // would change from Quit to Win.
    play->QuestComplete([&] { ++callbacks; }, true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(PlayController::QuitLeavingText, "callback")));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(PlayController::CompleteLeavingText, "callback")));
    EXPECT_EQ(Ravik::LastQuestCompletionInfo::State(), Ravik::LevelCompletionState::Quit) << "the first leave holds";
    ASSERT_TRUE(FrameUntil(Idle));
    Frame(10);
    // Only the accepted leave runs its callback; the refused ones drop theirs.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(shell->Count("LoadScreen"), 1);
    EXPECT_EQ(EndEvents(), std::vector<std::string>{"levelQuit"});
}

TEST_F(LevelEntry, AnUnloadThatFailsIsReportedAndTheLeaveGoesOn)
{
    ASSERT_NE(Enter(FirstQuest), nullptr);
    Engine::Scene* scene = Battle()->GetObject()->GetScene();
    // Copied now, because the scene is gone by the time the error text is compared.
    const std::string path = scene->Path();
    Battle()->LevelPause();
    play->QuestQuit({});
    // Something else unloads the battle scene before the routine does.
    runtime->UnloadSceneAsync(scene);
    // The routine first waits before its own unload, so by then the scene has already been
    // unloaded and its attempt fails. It must still run to its end: the hub screen loaded once and
    // saving unblocked.
    ASSERT_TRUE(FrameUntil(Idle));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(PlayController::UnloadFailedText, path, "the scene is not loaded")));
    EXPECT_EQ(shell->Count("LoadScreen"), 1);
    EXPECT_FALSE(Ravik::Progress::BlockSaving());
}

// A battle scene of the sample's with one edit, in a bundle of its own.
struct BrokenScene
{
    // Also used for the bundle's name and the scene's file name, so it must differ between
    // entries.
    const char* name;
    std::function<void(std::string&)> edit;
    std::string missing;
};

TEST_F(LevelEntry, AQuestThatCannotHoldABattleFailsItsEntryWithOneErrorAndReturnsToTheHub)
{
    const std::string sample = BattleTest::SampleBundles::ReadText(ContentDir() / "Maelon/Scenes/Battle.scene");
    // Erases from the start of `from` up to, but not including, `to`. For ThreeLanes this removes
    // the Lane_IV object and keeps the `]}` that closes the list of lanes, so the scene remains
    // valid JSON with three lanes.
    auto cut = [](std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.erase(at, text.find(to, at) - at);
    };
    // The order matters: quests is filled in the same order, and the failures table pairs both by
    // index.
    const BrokenScene scenes[] = {
        {"NoController", [&](std::string& t) { cut(t, R"({"name":"Battle","components")", R"({"name":"LanePlane")"); },
         PlayController::NoLevelPlayControllerText},
        {"ThreeLanes", [&](std::string& t) { cut(t, R"(,{"name":"Lane_IV")", R"(]},{"name":"Towers")"); },
         Engine::Format(Ravik::Battle::LevelPlayController::LaneCountText, 3)},
        {"NoTower", [&](std::string& t) { cut(t, R"(,{"name":"Tower_IV")", R"(]},{"name":"Player")"); },
         Engine::Format(Ravik::Battle::LevelPlayController::NoTowerText, "Lane_IV")},
    };
    // The scene text without spaces, so the cuts find their objects.
    std::string compact = Kelvo::JSON::JSONNode::Parse(sample)->ToString();
    std::vector<Data::Chapter::Questline::QuestLevel> quests;
    int index = 0;
    for (const BrokenScene& broken : scenes)
    {
        // A fresh copy for each scene, so that each has its own edit and no other.
        std::string text = compact;
        broken.edit(text);
        // Seven zeros and a one-digit index make the eight digits of the first group, as in
        // 00000001-aaaa-4bbb-8ccc-000000000000 for the first scene; this holds for up to nine
        // scenes.
        const std::string guid = "0000000" + std::to_string(++index) + "-aaaa-4bbb-8ccc-000000000000";
        AddBundle({std::string("broken_") + broken.name,
                   {{std::string("Maelon/Scenes/") + broken.name + ".scene", text, {}, guid}},
                   {"templates"}});
        // A copy of the sample's quest, so redirecting its scene leaves the sample itself as it
        // was for the last entry of this test.
        auto quest = *Quest(SecondQuest);
        quest.scene = {};
        quest.scene.guid = guid;
        quest.scene.localId = 1;
        quest.scene.isMainAsset = true;
        quests.push_back(quest);
    }
    auto noLevel = *Quest(SecondQuest);
    noLevel.level = {};
    auto noScene = *Quest(SecondQuest);
    noScene.scene = {};
    // The table holds pointers into quests, so it is built after the loop: a later push_back could
    // move the elements. PlayController keeps the pointer it is given too, so the quests must live
    // until each entry has ended.
    std::vector<std::tuple<const Data::Chapter::Questline::QuestLevel*, PlayController::EntryFailure, std::string>>
        failures = {
            {&quests[0], PlayController::EntryFailure::NoLevelPlayController, scenes[0].missing},
            {&quests[1], PlayController::EntryFailure::SceneIncomplete, scenes[1].missing},
            {&quests[2], PlayController::EntryFailure::SceneIncomplete, scenes[2].missing},
            {&noLevel, PlayController::EntryFailure::NoLevel, PlayController::NoLevelText},
            {&noScene, PlayController::EntryFailure::NoScene, PlayController::NoSceneText},
        };
    for (const auto& [quest, failure, missing] : failures)
    {
        log.Clear();
        // Emptied for each quest, so the last name and the LoadScreen count below speak of this
        // entry alone.
        shell->calls.clear();
        play->QuestStart(*quest);
        ASSERT_TRUE(FrameUntil(Idle)) << missing;
        EXPECT_EQ(play->LastEntryFailure(), failure) << missing;
        const auto errors = log.Texts(Engine::LogLevel::Error);
        // Exactly one error: a failure must not set off further ones on the way back to the hub.
        ASSERT_EQ(errors.size(), 1u) << missing << ": " << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
        EXPECT_FALSE(Ravik::Progress::BlockSaving()) << missing;
        EXPECT_EQ(shell->Names().back(), "LoaderHide") << missing << ": the screen is uncovered last";
        EXPECT_EQ(shell->Count("LoadScreen"), 1) << missing;
        EXPECT_EQ(CameraLayer::currentLayer(), CameraLayer::Layer::Main);
        EXPECT_EQ(Battle(), nullptr) << missing << ": the scene that loaded is unloaded";
        EXPECT_FALSE(TimeManager::IsPaused());
    }
    // The next entry runs as usual.
    ASSERT_NE(Enter(SecondQuest), nullptr);
    // The failure of the previous entry must not linger after one that succeeds.
    EXPECT_EQ(play->LastEntryFailure(), PlayController::EntryFailure::None);
}

} // namespace
