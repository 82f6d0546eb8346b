#pragma once
// The component of the main (hub) scene that takes the player from the menus
// into one quest level and back. Entering marks the level started, covers the
// screen with the loader, pushes the progress to the cloud and only then
// blocks local saving for the whole battle, loads the level's battle scene
// additively, has its LevelPlayController prepare the level and uncovers the
// screen with the level's start as completion. Leaving (a finished battle, or
// a quit from the pause menu) records how the level ended, reports a loss or a
// quit, covers the screen, unblocks saving (which writes a save asked for
// meanwhile) and only then pushes, restores normal time, unloads the battle
// scene, releases the assets no longer used and re-enters the hub.
//
// Frames of the entering routine, once the loader covers the screen: 0.5 s of
// battle time; the load, checked at the end of every frame; one frame; the
// hub's screen is left and the battle controller found; one frame (the scene's
// components have started); LevelPrepare; four frames; the loader opens with
// LevelStart as its completion; camera layer Battle; OnBattleEntered. The
// first level of the first chapter with the battle tutorial unfinished is
// prepared and started by its tutorial script: the routine only opens the
// loader (no completion). The leaving routine: two waits of the effect tick's
// interval; the unload by the scene's path, checked once a frame; the release
// of unused assets, checked once a frame; two frames; the hub; camera layer
// Main; and only then is the quest none, so a new quest can start.
//
// Beyond the plain rules: an entry whose quest level or battle scene lacks
// what a battle needs (a level, a scene that loads, a LevelPlayController, a
// level controller with four lanes and a tower on each, a player controller)
// logs one error naming what is missing and leaves as a battle does, so saving
// is unblocked, the screen uncovered and the hub entered again; a second
// QuestComplete or QuestQuit while one leaving routine runs is refused; an
// unload or release that fails is logged and the routine goes on.
//
// The quest level record given to QuestStart must outlive the battle (the
// configuration's records do; the configuration is held for the battle).
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/levels/Chapter.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace Data
{
class Configuration;
}

namespace Ravik
{

namespace Battle
{
class LevelPlayController;
}

class PlayController : public Engine::Component
{
  public:
    using Quest = Data::Chapter::Questline::QuestLevel;
    using Callback = std::function<void()>;

    static constexpr const char* ObjectName = "PlayController";
    static constexpr const char* AlreadyStartedText = "PlayerController.QuestStart({0}) already started!";
    static constexpr const char* MarkCompletedNotStartedText = "PlayerController.QuestMarkCompleted() NOT started!";
    static constexpr const char* CompleteNotStartedText = "PlayerController.QuestComplete({0}) NOT started!";
    static constexpr const char* QuitNotStartedText = "PlayerController.QuestQuit({0}) NOT started!";
    static constexpr const char* CompleteLeavingText = "PlayerController.QuestComplete({0}) already leaving!";
    static constexpr const char* QuitLeavingText = "PlayerController.QuestQuit({0}) already leaving!";
    // {0} the quest's id, {1} the scene's path, {2} what is missing.
    static constexpr const char* EntryFailedText = "PlayerController.QuestStart({0}) scene [{1}]: {2}!";
    static constexpr const char* NoLevelText = "the quest level has no level";
    static constexpr const char* NoSceneText = "the quest level has no scene";
    static constexpr const char* SceneNotLoadedText = "the scene did not load";
    static constexpr const char* NoLevelPlayControllerText = "the scene has no LevelPlayController";
    static constexpr const char* UnloadFailedText = "PlayerController.coQuestQuit() unloading scene [{0}] failed: {1}";
    static constexpr const char* ReleaseFailedText = "PlayerController.coQuestQuit() releasing unused assets failed: {0}";
    // How a callback reads in the texts above.
    static constexpr const char* CallbackName = "callback";
    // Seconds of battle time between the covered screen and the load.
    static constexpr double EnterDelay = 0.5;
    // Frames between LevelPrepare and the loader's opening.
    static constexpr int32_t FramesBeforeStart = 4;
    // Frames after the release of unused assets.
    static constexpr int32_t FramesAfterRelease = 2;

    // Why the last entry failed (None: it did not).
    enum class EntryFailure
    {
        None,
        NoLevel,
        NoScene,
        SceneNotLoaded,
        NoLevelPlayController,
        SceneIncomplete,
        SetupRefused,
    };

    PlayController() = default;
    PlayController(const PlayController&) : Component() {}

    // The main scene's controller; none without a main scene (solo play).
    static PlayController* self() { return current.Get(); }
    // A quest id as Configuration.Quests writes it ("C01D01L01": two digits
    // after each of C, D and L, none of them 00), read into its 0-based
    // chapter index, difficulty and level index; false for any other text.
    static bool ReadQuestId(std::string_view id, int32_t& chapter, int32_t& difficulty, int32_t& level);
    // The quest level a quest id names: chapter, then the first questline of
    // that difficulty, then the level; none when the id does not read or
    // names nothing. No message.
    static const Quest* FindQuest(const Data::Configuration& configuration, std::string_view questId);
    // The running quest level; none while no battle runs.
    static const Quest* QuestLevel();
    // Raised once the battle is on screen.
    static inline Engine::Event<> OnBattleEntered;

    // The object of the hub's launcher, set in the main scene.
    Engine::Handle<Engine::Object> screenLauncher;

    // Enters a battle; refused (logged, nothing marked or loaded) while a
    // quest runs, until the leaving routine's last step.
    void QuestStart(const Quest& quest);
    // Marks the running quest completed in the progress.
    void QuestMarkCompleted();
    // Leaves a finished battle: reports a loss, records the ending, covers the
    // screen, then runs the callback and the leaving routine.
    void QuestComplete(Callback callback, bool victory);
    // Quits a running battle from the pause menu: records and reports the quit,
    // then covers and leaves as QuestComplete does.
    void QuestQuit(Callback callback);

    // The battle controller found in the battle scene; none before.
    Battle::LevelPlayController* levelPlayController() const;
    bool Leaving() const { return leaving; }
    // The running quest is the first level of the first chapter and the
    // battle tutorial is unfinished: the battle scene's tutorial script
    // prepares and starts it, not the entry.
    bool TutorialPlaysQuest() const;
    EntryFailure LastEntryFailure() const { return lastEntryFailure; }

    // A battle scene running alone leaves by reloading itself: the loader
    // covers the screen, the battle is cleared, time runs again, the scene is
    // unloaded by its own path and, once that is done, loaded again additively
    // behind the opening loader. Nothing is handed to the progress.
    static void ReloadSoloPlay(Battle::LevelPlayController& battle);

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(PlayController)

  private:
    static inline Engine::Handle<PlayController> current;

    // Without a running quest, or while one leaving routine runs: the error
    // (not started, or already leaving) and true.
    bool LeaveRefused(const char* notStartedText, const char* leavingText, const Callback& callback) const;
    void Leave(Callback callback);
    // Ends the entry: the error naming what is missing (none: already
    // logged), then the leaving routine behind the covered screen.
    void Fail(EntryFailure failure, const std::string& what);
    // The level time in whole seconds, for the reports.
    int32_t LevelSeconds() const;
    Engine::Routine coQuestStart();
    Engine::Routine coQuestQuit();

    const Quest* quest = nullptr;
    // Held for the battle: the quest record belongs to it.
    std::shared_ptr<Data::Configuration> configuration;
    std::string scenePath;
    bool sceneLoaded = false;
    bool leaving = false;
    bool failed = false;
    EntryFailure lastEntryFailure = EntryFailure::None;
    Engine::Handle<Battle::LevelPlayController> battle;
    Engine::RoutineHandle entering;
};

} // namespace Ravik
