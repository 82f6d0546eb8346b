/*
 * Runs the trip from the hub into one quest's battle scene and back as two routines, coQuestStart
 * and coQuestQuit, both run behind the loader. The quest pointer is the lock of the whole trip:
 * QuestStart sets it before the loader shows and the last steps of coQuestQuit clear it. The
 * leaving flag guards the way out, so one leave runs at a time. A failed entry joins the same way
 * out through Fail, which undoes what the entry changed. The rest reloads a battle scene that runs
 * alone and turns quest ids into quest records.
 */
#include "battle/flow/level/PlayController.h"

#include "assets/Assets.h"
#include "battle/clock/TimeManager.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/services/ShellServices.h"
#include "battle/flow/level/LevelWaveController.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/levels/LastQuestCompletionInfo.h"
#include "foundation/render/CameraLayer.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "progress/Progress.h"

#include <cctype>

namespace Ravik
{

using BattleCore::TimeManager;

namespace
{

UI::ShellServices& Shell()
{
    return UI::ShellServices::Instance();
}

std::string NameOf(const PlayController::Callback& callback)
{
    return callback ? PlayController::CallbackName : "";
}

void SetMainCameraEnabled(bool enabled)
{
    // The camera goes off early in coQuestStart and comes back in coQuestQuit, failed entries
    // included.
    if (Engine::Camera* camera = Shell().MainCamera()) camera->SetEnabled(enabled);
}

// The first quest level of the first questline of the first chapter: the
// battle tutorial's level.
const PlayController::Quest* FirstQuest(const Data::Configuration* configuration)
{
    // None at a gap on the way down. TutorialPlaysQuest then finds no match, and the entry
    // prepares the level itself.
    if (!configuration || configuration->quests.questline.empty()) return nullptr;
    const auto& chapter = configuration->quests.questline.front().Get();
    if (!chapter || chapter->questlines.empty() || chapter->questlines.front().quests.empty()) return nullptr;
    return &chapter->questlines.front().quests.front();
}

// The running speed 1, and time running. A battle is left paused (by its end
// or by the pause menu); one left running keeps its scale but not its speed.
void RestoreNormalTime()
{
    TimeManager::ResetToDefultTimeScale();
    if (TimeManager::IsPaused())
        TimeManager::Unpause();
    else
        TimeManager::SetTimeScale(TimeManager::TimeScaleMax());
}

} // namespace

const PlayController::Quest* PlayController::QuestLevel()
{
    const PlayController* controller = self();
    return controller ? controller->quest : nullptr;
}

Battle::LevelPlayController* PlayController::levelPlayController() const
{
    return battle.Get();
}

void PlayController::OnCreate()
{
    current = this;
}

void PlayController::OnDestroyed()
{
    // Clears the registration only while it is still this instance's, so a controller created
    // later stays reachable through self().
    if (current.Get() == this) current.Reset();
}

void PlayController::QuestStart(const Quest& start)
{
    if (quest)
    {
        Engine::Log::Error(Engine::Format(AlreadyStartedText, start.id));
        return;
    }
    // Set before the loader covers the screen, so a second start during the cover is already
    // refused.
    quest = &start;
    configuration = RootSettings::Configuration();
    battle.Reset();
    scenePath.clear();
    // lastEntryFailure is reset here and not on leaving, so it can still be read after a failed
    // entry has returned to the hub.
    sceneLoaded = failed = leaving = false;
    lastEntryFailure = EntryFailure::None;
    Progress::Quests::MarkLevelStarted(start.id);
    Engine::Handle<PlayController> handle(this);
    Shell().LoaderShow([handle] {
        // The cover takes time: by now the controller may be gone, or a quit may have begun its
        // own leave, and then the entry must not start.
        PlayController* controller = handle.Get();
        if (controller && controller->quest && !controller->leaving)
            controller->entering = controller->StartRoutine(controller->coQuestStart());
    });
}

void PlayController::QuestMarkCompleted()
{
    if (!quest)
    {
        Engine::Log::Error(MarkCompletedNotStartedText);
        return;
    }
    // Changes the progress alone; the battle goes on until QuestComplete or QuestQuit. It needs
    // the quest pointer, so it has to come before the leaving routine clears it.
    Progress::Quests::MarkLevelCompleted(quest->id);
}

bool PlayController::LeaveRefused(const char* notStartedText, const char* leavingText, const Callback& callback) const
{
    if (quest && !leaving) return false;
    // A running quest here means that a leave is under way, which picks the second text.
    Engine::Log::Error(Engine::Format(quest ? leavingText : notStartedText, NameOf(callback)));
    return true;
}

void PlayController::QuestComplete(Callback callback, bool victory)
{
    if (LeaveRefused(CompleteNotStartedText, CompleteLeavingText, callback)) return;
    // Reported before Leave, while the battle scene is still loaded and LevelSeconds can read its
    // clock. A level without a known id is reported under an empty one, and a win sends no report
    // here.
    if (!victory) Analytics::LevelLost(Progress::Quests::GetIDByLevelID(quest->id).value_or(""), LevelSeconds());
    // Set before Leave, so the ending is already recorded when the callback runs.
    LastQuestCompletionInfo::Set(quest->id, victory ? LevelCompletionState::Win : LevelCompletionState::Lose);
    Leave(std::move(callback));
}

void PlayController::QuestQuit(Callback callback)
{
    if (LeaveRefused(QuitNotStartedText, QuitLeavingText, callback)) return;
    LastQuestCompletionInfo::Set(quest->id, LevelCompletionState::Quit);
    Analytics::LevelQuit(Progress::Quests::GetIDByLevelID(quest->id).value_or(""), LevelSeconds());
    Leave(std::move(callback));
}

int32_t PlayController::LevelSeconds() const
{
    const Battle::LevelPlayController* controller = battle.Get();
    const Battle::LevelWaveController* waves = controller ? controller->Waves() : nullptr;
    // The cast drops the fraction: 83.9 s reads 83. Without a battle or wave director, as when
    // quitting during the entry, it is 0.
    return waves ? static_cast<int32_t>(waves->LevelTime()) : 0;
}

void PlayController::Leave(Callback callback)
{
    // Raised before the loader is asked for, so a second leave is refused during the cover too,
    // and an entry still waiting for its own cover does not start.
    leaving = true;
    // One routine at a time: a leave during the entry ends the entry.
    StopRoutine(entering);
    Engine::Handle<PlayController> handle(this);
    Shell().LoaderShow([handle, callback = std::move(callback)] {
        // The callback runs even if the controller has gone meanwhile; the leaving routine needs
        // it alive.
        if (callback) callback();
        if (PlayController* controller = handle.Get()) controller->StartRoutine(controller->coQuestQuit());
    });
}

void PlayController::Fail(EntryFailure failure, const std::string& what)
{
    // Needs a running quest, whose id goes into the message. An empty text means the cause was
    // logged before.
    if (!what.empty()) Engine::Log::Error(Engine::Format(EntryFailedText, quest->id, scenePath, what));
    lastEntryFailure = failure;
    // The failed flag tells coQuestQuit to open the loader itself at its end. The caller,
    // coQuestStart, must return right after this call, as nothing here stops it.
    failed = leaving = true;
    // The screen is covered already: the leave goes straight to its routine.
    StartRoutine(coQuestQuit());
}

bool PlayController::TutorialPlaysQuest() const
{
    // Compares addresses, not ids: the quest has to be the record inside the held configuration,
    // and a copy of it would not count as the tutorial's.
    return quest && quest == FirstQuest(configuration.get()) &&
           !Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial);
}

Engine::Routine PlayController::coQuestStart()
{
    Engine::PlatformInfo::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    Progress::SaveToServer();
    Progress::SetBlockSaving(true);
    SetMainCameraEnabled(false);
    co_await Engine::WaitSeconds(EnterDelay);

    // Resolving the reference caches its path: a copy leaves the record as it is.
    Kelvo::AssetSystem::SceneRef sceneRef = quest->scene;
    scenePath = sceneRef.IsNull() ? std::string() : sceneRef.AssetPath();
    if (scenePath.empty())
    {
        Fail(EntryFailure::NoScene, NoSceneText);
        co_return;
    }
    auto load = sceneRef.LoadSceneAsync(Engine::LoadSceneMode::Additive);
    if (load)
        while (!load->IsDone())
            co_await Engine::EndOfFrame();
    // Covers both a load that never began and one that ended in failure.
    if (!load || load->Failed())
    {
        Fail(EntryFailure::SceneNotLoaded, SceneNotLoadedText);
        co_return;
    }
    // From here on coQuestQuit has a scene to unload; an entry that failed earlier skips that
    // step.
    sceneLoaded = true;
    co_await Engine::NextFrame();

    Shell().GoTo(UI::ScreenID::None, {}, false, UI::ScreenTransition::None);
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        battle = runtime->FindComponentOfType<Battle::LevelPlayController>();
    co_await Engine::NextFrame();

    // Read again after the frame's wait, since the handle yields none once its component is gone.
    Battle::LevelPlayController* controller = battle.Get();
    if (!controller)
    {
        Fail(EntryFailure::NoLevelPlayController, NoLevelPlayControllerText);
        co_return;
    }
    if (const std::string missing = controller->MissingForBattle(); !missing.empty())
    {
        Fail(EntryFailure::SceneIncomplete, missing);
        co_return;
    }
    if (TutorialPlaysQuest())
    {
        // The tutorial script prepares and starts the level itself.
        Shell().LoaderHide({});
    }
    else
    {
        const std::shared_ptr<Data::Level>& level = quest->level.Get();
        if (!level)
        {
            Fail(EntryFailure::NoLevel, NoLevelText);
            co_return;
        }
        // Without a configuration the level is prepared with no skillset.
        if (!controller->LevelPrepare(quest->Title(), level,
                                      configuration ? configuration->skills.skillset.Get() : nullptr, false))
        {
            // The setup has named what it lacked.
            Fail(EntryFailure::SetupRefused, {});
            co_return;
        }
        for (int32_t frame = 0; frame < FramesBeforeStart; ++frame)
            co_await Engine::NextFrame();
        // Captures a copy of the handle, not this routine's pointer: the loader opens over time,
        // and the level starts only if its controller still lives then.
        Shell().LoaderHide([started = battle] {
            if (Battle::LevelPlayController* toStart = started.Get()) toStart->LevelStart();
        });
    }
    // The routine does not wait for the loader to finish opening, so listeners of OnBattleEntered
    // must not count on LevelStart having run.
    CameraLayer::TransitionToLayer(CameraLayer::Layer::Battle);
    OnBattleEntered.Raise();
}

Engine::Routine PlayController::coQuestQuit()
{
    // Takes back step by step what coQuestStart set: sleep timeout, saving block and main camera.
    // It serves a finished battle, a quit and a failed entry alike.
    Engine::PlatformInfo::SetSleepTimeout(Engine::SleepTimeout::SystemSetting);
    Progress::SetBlockSaving(false);
    Progress::SaveToServer();
    SetMainCameraEnabled(true);
    // Must come before the waits below, which count battle time and would not end in a battle left
    // paused.
    RestoreNormalTime();
    co_await Engine::WaitSeconds(R::effectsTimingFrequency);
    co_await Engine::WaitSeconds(R::effectsTimingFrequency);

    if (sceneLoaded)
    {
        auto unload = Kelvo::AssetSystem::Assets::UnloadSceneAsync(scenePath);
        if (unload)
            while (!unload->IsDone())
                co_await Engine::NextFrame();
        // A failure is logged and the routine goes on; stopping here would leave the player behind
        // the loader with the quest still set.
        if (!unload || unload->Failed())
            Engine::Log::Error(
                Engine::Format(UnloadFailedText, scenePath, unload ? unload->Error() : "the scene is not loaded"));
    }
    // Follows the unload, so that assets used by the battle scene alone can be released as well.
    auto release = Kelvo::AssetSystem::Assets::UnloadUnusedAssets();
    if (release)
    {
        while (!release->IsDone())
            co_await Engine::NextFrame();
        if (release->Failed()) Engine::Log::Error(Engine::Format(ReleaseFailedText, release->Error()));
    }
    for (int32_t frame = 0; frame < FramesAfterRelease; ++frame)
        co_await Engine::NextFrame();

    Shell().LoadScreen(screenLauncher.Get());
    CameraLayer::TransitionToLayer(CameraLayer::Layer::Main);
    // Kept aside because the flag is cleared below, before the loader opens.
    const bool uncover = failed;
    // The pointer goes before the configuration that owns its record, so it never dangles.
    quest = nullptr;
    configuration.reset();
    battle.Reset();
    sceneLoaded = failed = leaving = false;
    if (uncover) Shell().LoaderHide({});
}

void PlayController::ReloadSoloPlay(Battle::LevelPlayController& solo)
{
    Engine::Handle<Battle::LevelPlayController> handle(&solo);
    Shell().LoaderShow([handle] {
        Battle::LevelPlayController* battle = handle.Get();
        if (!battle) return;
        // Clears the battle while its scene is still loaded; the unload below takes the controller
        // with it.
        battle->LevelClear();
        if (TimeManager::IsPaused()) TimeManager::Unpause();
        Engine::Scene* scene = battle->GetObject()->GetScene();
        // Copied out first, because both the unload and the later load need the path and the scene
        // object does not outlast the unload.
        const std::string path = scene ? scene->Path() : std::string();
        auto unload = Kelvo::AssetSystem::Assets::UnloadSceneAsync(path);
        if (!unload)
        {
            Engine::Log::Error(Engine::Format(UnloadFailedText, path, "the scene is not loaded"));
            // No operation means no completion to wait for, so the loader is opened here or it
            // would stay closed.
            Shell().LoaderHide({});
            return;
        }
        // Loading waits for the unload to end, so the old and new copies of the scene do not
        // overlap. After a failed unload the error is logged and the load still follows.
        unload->OnCompleted([path](Engine::SceneOperation& done) {
            if (done.Failed()) Engine::Log::Error(Engine::Format(UnloadFailedText, path, done.Error()));
            Kelvo::AssetSystem::Assets::LoadScene(path, Engine::LoadSceneMode::Additive);
            Shell().LoaderHide({});
        });
    });
}

} // namespace Ravik

namespace Ravik
{

bool PlayController::ReadQuestId(std::string_view id, int32_t& chapter, int32_t& difficulty, int32_t& level)
{
    // Checks the shape first: C01D02L03 has nine characters, letters at 0, 3 and 6 and digits
    // elsewhere, and reads as chapter 0, difficulty 1, level 2.
    if (id.size() != 9 || id[0] != 'C' || id[3] != 'D' || id[6] != 'L') return false;
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII text.
    for (size_t at : {1u, 2u, 4u, 5u, 7u, 8u})
        if (!std::isdigit(static_cast<unsigned char>(id[at]))) return false;
    if (!Data::Chapter::GetIndexesFromQuestID(id, chapter, difficulty, level)) return false;
    return chapter >= 0 && difficulty >= 0 && level >= 0;
}

const PlayController::Quest* PlayController::FindQuest(const Data::Configuration& configuration,
                                                       std::string_view questId)
{
    int32_t c = -1, d = -1, l = -1;
    // Success guarantees indexes of 0 or more, so the casts to size_t below cannot wrap.
    if (!ReadQuestId(questId, c, d, l)) return nullptr;
    const auto& chapters = configuration.quests.questline;
    if (size_t(c) >= chapters.size()) return nullptr;
    const auto& chapter = chapters[size_t(c)].Get();
    if (!chapter) return nullptr;
    // The first questline of the difficulty decides. With C02D01L03, chapter 1 is searched for
    // difficulty 0 and needs three quests there; with fewer the answer is none, and later
    // questlines are not tried. The result points into the configuration and lives as long as it
    // does.
    for (const auto& line : chapter->questlines)
        if (int32_t(line.difficulty) == d)
            return size_t(l) < line.quests.size() ? &line.quests[size_t(l)] : nullptr;
    return nullptr;
}

} // namespace Ravik
