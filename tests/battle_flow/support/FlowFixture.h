#pragma once
// The battle flow's world: the sample content as the host has it, the flow's
// components registered, a new player's progress (battle tutorial and
// first-HP-loss hint finished)
// with a recording cloud and analytics, a recording shell, and the main scene's
// level entry: an object holding PlayController, as the host's main scene
// holds it. Frames are stepped at 1/60 s with the worker threads idle between
// them, so saves end on the same frames every run.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/abilities/AbilityComponents.h"
#include "battle/flow/FlowComponents.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/services/ShellServices.h"
#include "battle/support/SampleBattleFixture.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/RecordingAnalytics.h"
#include "platform/WorkerPool.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/storage/AppStorage.h"
#include "progress/Progress.h"
#include "progress/ProgressFixture.h"

namespace FlowTest
{

// The shell as the flow calls it: every call recorded with its frame. The
// loader covers and uncovers the screen at once (instant) or when told
// (Finish); Show and Hide call back at once when it is already in that state.
class RecordingShell : public Ravik::UI::ShellServices
{
  public:
    struct Call
    {
        std::string name;
        int64_t frame;
    };
    std::vector<Call> calls;
    bool instant = true;
    bool covered = false;

    // The frame of the first call of that name; -1 without one.
    int64_t FrameOf(std::string_view name) const
    {
        for (const Call& call : calls)
            if (call.name == name) return call.frame;
        return -1;
    }
    int Count(std::string_view name) const
    {
        int count = 0;
        for (const Call& call : calls)
            count += call.name == name;
        return count;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.name);
        return names;
    }
    bool Moving() const { return moving; }
    // Ends the doors' movement and runs its callback.
    void Finish()
    {
        if (!moving) return;
        moving = false;
        covered = closing;
        Callback callback = std::move(pending);
        if (callback) callback();
    }

    void ItemUISetItem(Engine::Object&, ItemPtr) override { Record("ItemUISetItem"); }
    void ItemUIAnimateCount(Engine::Object&) override { Record("ItemUIAnimateCount"); }
    Engine::Camera* MainCamera() override { return nullptr; }
    // The new-monster rows' monster ids, by row object.
    std::map<const Engine::Object*, std::string> rowMonsters;
    std::string NewMonsterItemUIMonsterID(Engine::Object& row) override { return rowMonsters[&row]; }
    void SetNewMonsterItemUIMonsterID(Engine::Object& row, std::string_view id) override
    {
        rowMonsters[&row] = std::string(id);
    }
    bool MonsterInfoExists() override { return false; }
    void MonsterInfoShow(std::string_view id, bool hideClaim) override
    {
        Record("MonsterInfoShow(" + std::string(id) + (hideClaim ? ", claim hidden)" : ")"));
    }
    bool LoaderExists() override { return true; }
    void LoaderShow(Callback callback) override
    {
        Record("LoaderShow");
        Move(true, std::move(callback));
    }
    void LoaderHide(Callback callback) override
    {
        Record(callback ? "LoaderHide(callback)" : "LoaderHide");
        Move(false, std::move(callback));
    }
    void GoTo(Ravik::UI::ScreenID id, std::any, bool, Ravik::UI::ScreenTransition) override
    {
        Record(id == Ravik::UI::ScreenID::None ? "GoTo(None)" : "GoTo");
    }
    void LoadScreen(Engine::Object*) override { Record("LoadScreen"); }
    void TargetingPreviewSetHeightTarget(Engine::Object&, float) override {}
    void TargetingPreviewShow(Engine::Object&, float) override {}
    void TargetingPreviewHide(Engine::Object&) override {}
    void ToggleItemUISwitch(Engine::Object&, bool) override {}
    void RewardsPlayLaunch(Engine::Object&, int32_t, Ravik::UI::RewardType, std::shared_ptr<const Engine::Sprite>,
                           Callback) override
    {
    }
    void RewardsPlayPull(Engine::Object&, Engine::Object&, Callback, Callback) override {}

    void Record(std::string name) { calls.push_back({std::move(name), Engine::Time::FrameCount()}); }

  private:
    void Move(bool close, Callback callback)
    {
        if (!moving && covered == close)
        {
            if (callback) callback();
            return;
        }
        moving = true;
        closing = close;
        pending = std::move(callback);
        if (instant) Finish();
    }

    bool moving = false;
    bool closing = false;
    Callback pending;
};

struct FlowFixture : BattleTest::SampleBattleFixture
{
    using LevelPlayController = Ravik::Battle::LevelPlayController;
    using PlayController = Ravik::PlayController;

    std::shared_ptr<ProgressTest::FakeOnline> online = std::make_shared<ProgressTest::FakeOnline>();
    std::shared_ptr<RavikTest::RecordingAnalytics> analytics = std::make_shared<RavikTest::RecordingAnalytics>();
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    PlayController* play = nullptr;

    void SetUp() override
    {
        SampleBattleFixture::SetUp();
        Ravik::Battle::RegisterComponents();
        // The sample's skills name ability classes, registered as the host does.
        Ravik::Battle::Abilities::RegisterComponents();
        Ravik::Battle::InstallRaidServices();
        Engine::AppStorage::SetDataFolder(dir.Path() / "data");
        Kelvo::MainThreadDispatcher::Initialize();
        ProgressTest::ProgressFixture::StartProgress(online);
        Ravik::Analytics::SetSink(analytics);
        Ravik::UI::ShellServices::SetInstance(shell);
        Ravik::Progress::instance();
        Ravik::Progress::Tutorial::SetFinished(Ravik::TutorialStep::BattleTutorial);
        // The first-HP-loss panel would pause every battle at its first hit.
        Ravik::Progress::Tutorial::SetFinished(Ravik::TutorialStep::HPDamageTutorial);
        Frame(10);
        play = runtime->CreateObject(PlayController::ObjectName)->AddComponent<PlayController>();
        log.Clear();
    }
    void TearDown() override
    {
        Engine::WorkerPool::Shared().WaitIdle();
        Ravik::Progress::Unload();
        Ravik::LastProgressUpdate::Clear();
        Ravik::OnlineServices::SetInstance(nullptr);
        Ravik::UI::ShellServices::SetInstance(nullptr);
        Ravik::Analytics::SetSink(nullptr);
        Kelvo::MainThreadDispatcher::DiscardWaiting();
        SampleBattleFixture::TearDown();
    }

    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            Engine::WorkerPool::Shared().WaitIdle();
            runtime->Step(1.0 / 60);
        }
        Engine::WorkerPool::Shared().WaitIdle();
    }
    // Steps until `done` holds, at most `limit` frames; whether it held.
    bool FrameUntil(const std::function<bool()>& done, int limit = 600)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    // The quest level a quest id names in the sample configuration.
    const PlayController::Quest* Quest(const std::string& id)
    {
        auto configuration = Configuration();
        return configuration ? PlayController::FindQuest(*configuration, id) : nullptr;
    }
    static LevelPlayController* Battle() { return LevelPlayController::Current(); }
    static bool Started()
    {
        const LevelPlayController* battle = Battle();
        return battle && battle->started;
    }
    static bool Idle() { return PlayController::QuestLevel() == nullptr; }
    // Enters the quest and steps until its level has started.
    LevelPlayController* Enter(const std::string& questId)
    {
        const auto* quest = Quest(questId);
        EXPECT_NE(quest, nullptr) << questId;
        return quest ? Enter(*quest) : nullptr;
    }
    LevelPlayController* Enter(const PlayController::Quest& quest)
    {
        play->QuestStart(quest);
        EXPECT_TRUE(FrameUntil(Started)) << quest.id << " did not start";
        return Battle();
    }
    // Pauses as the pause menu does and quits, then steps until the hub is back.
    void Quit()
    {
        if (LevelPlayController* battle = Battle(); battle && !battle->paused) battle->LevelPause();
        play->QuestQuit({});
        EXPECT_TRUE(FrameUntil(Idle)) << "the leaving routine did not end";
    }
};

} // namespace FlowTest
