#include "HostLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "BattleProgressLine.h"
#include "ConfigurationLoad.h"
#include "ContentSync.h"
#include "HostAnalyticsAds.h"
#include "HostChapter.h"
#include "HostProgress.h"
#include "HostShell.h"
#include "HostTutorial.h"
#include "assets/HostStartup.h"
#include "assets/Manifest.h"
#include "assets/net/AWSHelper.h"
#include "battle/BattleComponents.h"
#include "battle/BattleDigest.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/flow/FlowComponents.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/services/BattleHooks.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/flow/tutorial/BattleTutorialController.h"
#include "battle/unit/BattleUnit.h"
#include "config/RootSettings.h"
#include "foundation/audio/AudioManager.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/FoundationComponents.h"
#include "foundation/services/SettingsManager.h"

#include "foundation/render/RenderHooks.h"
#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/ServiceHooks.h"
#include "foundation/ui/ESS.h"
#include "online/OnlineHooks.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/social/PlatformSignIn.h"
#include "platform/social/SocialSdk.h"
#include "platform/time/DeviceClock.h"
#include "platform/ui/PointerInput.h"
#include "progress/Progress.h"

namespace Ravik::Host
{

namespace
{

constexpr const char* AudioLoadedText = "ravik: audio manager loaded: music {0} (volume {1}), sound {2} (volume {3})\n";
constexpr const char* AudioNotStartedText =
    "ravik: audio manager loaded; the music and sound switches apply on its first frame, which did not run\n";
constexpr const char* NoAudioText =
    "ravik: no audio manager (template {0} not loaded); the music and sound switches do nothing\n";

// The one line that ends a --battle run: the level clock's counts, each
// lane's tower (the selected one, on every lane) with its HP, and the digest.
std::string BattleSummary(const HostOptions& options, const Battle::LevelPlayController& battle, uint64_t digest)
{
    const Battle::LevelWaveController& waves = *battle.Waves();
    const Progress::Towers::Entry* selected = Progress::Towers::SelectedTower();
    const std::string towerId = selected ? selected->id : std::string("none");
    std::string towers;
    if (const BattleCore::LevelController* map = battle.levelController.Get())
        for (const BattleCore::LaneController* lane : map->lanes)
        {
            const BattleCore::TowerController* tower = battle.TowerOf(*lane);
            const BattleCore::BattleUnit* unit = tower ? tower->Unit() : nullptr;
            const float hp = unit && unit->Brain() ? unit->Brain()->HPActualFloat() : 0;
            towers += (towers.empty() ? "" : ", ") + towerId + " " + Engine::Numbers::Fixed(hp, 1);
        }
    const BattleCore::PlayerController* player = battle.playerController.Get();
    const BattleCore::BattleMonster* base = player && player->unit ? player->unit->Brain() : nullptr;
    // An ended battle has sorted and merged its rewards; an unfinished one is
    // listed the same way from copies, leaving what it holds as it is.
    std::vector<Battle::LevelPlayController::ItemPtr> listed;
    for (const auto& item : battle.rewards)
        if (item) listed.push_back(battle.completed ? item : std::make_shared<ProgressItems::Item>(*item));
    if (!battle.completed) Battle::LevelPlayController::SortRewards(listed);
    std::string rewards;
    for (const auto& item : listed)
    {
        const auto source = Progress::Items::Source(*item);
        rewards += (rewards.empty() ? "" : ", ") + (source ? ToText(source->type) : item->ItemID()) + " " +
                   std::to_string(item->Count());
    }
    rewards = Engine::Format(battle.completed ? BattleRewardsText : BattleRewardsHeldText, rewards);
    const Battle::SkillCardsProvider* deck =
        Engine::Runtime::Current() ? Engine::Runtime::Current()->FindComponentOfType<Battle::SkillCardsProvider>(true) : nullptr;
    const std::string cards = deck ? Engine::Format(BattleCardsText, deck->CardsDrawn(), deck->CardsAvailable())
                                   : std::string(BattleNoCardsText);
    const char* outcome = !battle.completed ? BattleUnfinishedText : battle.victory ? BattleWonText : BattleLostText;
    return Engine::Format(BattleLine, options.battle, options.seed, outcome, Engine::Numbers::Fixed(waves.LevelTime(), 3),
                          waves.Spawned(), waves.Killed(), waves.Reached(),
                          Engine::Numbers::Fixed(base ? base->HPActualFloat() : 0, 1),
                          Engine::Numbers::Fixed(base ? base->HPMaxFloat() : 0, 1), towers, rewards, waves.Frames(),
                          Engine::Numbers::Fixed(waves.Time(), 3),
                          waves.Win() ? Engine::Format(BattleVictoryText, Engine::Numbers::Fixed(waves.VictoryTime(), 3))
                                      : std::string(BattleNoVictoryText),
                          BattleCore::BattleDigest::Hex(digest), cards);
}

// Why a quest level could not be played, as a line.
std::string BattleRefusal(const HostOptions& options, const std::string& questId, PlayController::EntryFailure failure)
{
    using F = PlayController::EntryFailure;
    switch (failure)
    {
    case F::NoLevel: return Engine::Format(BattleNoLevelLine, options.battle, questId);
    case F::NoScene: return Engine::Format(BattleNoSceneLine, options.battle, questId);
    case F::SceneNotLoaded: return Engine::Format(BattleSceneNotLoadedLine, options.battle, questId);
    default: return Engine::Format(BattleSceneIncompleteLine, options.battle, questId);
    }
}

// The battle being played: once its level has started.
Battle::LevelPlayController* RunningBattle()
{
    const PlayController* controller = PlayController::self();
    Battle::LevelPlayController* battle = controller ? controller->levelPlayController() : nullptr;
    return battle && battle->started && battle->Waves() ? battle : nullptr;
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

std::chrono::milliseconds FrameWait(double frameTime)
{
    const double ms = std::clamp(frameTime * 1000.0, 1.0, 100.0);
    return std::chrono::milliseconds(static_cast<int64_t>(ms));
}

} // namespace

void WaitForNextFrame(double frameTime)
{
    // While requests are in flight or a worker's result is on its way (a bundle
    // being checked), wait for them up to one frame's length (an answer ends
    // the wait at once): a server or a check slower than the frame loop must not
    // see the content deadline, counted in game time, run out many times faster
    // than real time, nor keep the main thread spinning.
    Engine::HttpClient::Main().WaitForActivity(FrameWait(frameTime));
}

int64_t FramesToRun(const HostOptions& options)
{
    if (options.frames >= 0) return options.frames;
    if (options.seconds <= 0 || options.frameTime <= 0) return 0;
    return static_cast<int64_t>(std::llround(options.seconds / options.frameTime));
}

HostRunResult RunFrameLoop(const HostOptions& options, std::function<void(std::string_view)> write, bool terminal,
                           std::function<void(std::string_view)> errors)
{
    HostRunResult result;
    Kelvo::ServiceHooks::Install();
    Kelvo::UI::UIHooks::Install();
    Kelvo::AssetSystem::RegisterHostStartupHooks();
    Ravik::RenderHooks::Install();
    BattleCore::BattleHooks::Install();
    Battle::InstallRaidServices();
    Ravik::OnlineHooks::Install();
    // Templates and scenes written as data keep the components they name.
    Kelvo::Content::RegisterEngineComponents();
    Kelvo::Content::RegisterFoundationComponents();
    BattleCore::RegisterComponents();
    Battle::RegisterComponents();
    Battle::Abilities::RegisterComponents();
    Ravik::RegisterOnlineComponents();
    // Each run is a new start of the game: the social SDK uninitialised, no
    // platform account signed in.
    Engine::SocialSdk::Reset();
    Engine::PlatformSignIn::Reset();
    auto standard = [](std::FILE* stream) {
        return [stream](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), stream);
            std::fflush(stream);
        };
    };
    if (!write) write = standard(stdout);
    if (!errors) errors = standard(stderr);
    UI::ShellServices::SetInstance(std::make_shared<HostShell>());
    HostAnalyticsAds analyticsAds(options, write);
    Engine::Runtime runtime;
    // The main scene: the level entry (the hub comes with the shell).
    runtime.RegisterScene(HostSceneName, [](Engine::Scene& scene) {
        scene.CreateObject(PlayController::ObjectName)->AddComponent<PlayController>();
    });
    if (!runtime.Start(HostSceneName)) return result;
    result.started = true;
    // Each run starts unsynchronised; without a time server the clock runs on the
    // device clock (and says so once), unsynchronised.
    Kelvo::NetworkDateTime::Reset();
    Kelvo::NetworkDateTime::SetTimeServerUrl(options.timeServer); // a refused address leaves none
    Kelvo::NetworkDateTime::TrySyncNetworkTime(
        []
        {
            if (!Kelvo::NetworkDateTime::Synchronized()) return; // on the device clock: nothing to correct
            // Signed storage requests carry the network's time, not a skewed device clock.
            Kelvo::AssetSystem::AWSHelper::SetClockCorrection(Kelvo::NetworkDateTime::UtcNow() -
                                                              Engine::DeviceClock::UtcNow());
            Engine::Log::Message(Engine::Format("ravik: network clock at {0}", Kelvo::NetworkDateTime::UtcNow()));
        });
    // A start-up reads the manifests its own data folder holds.
    Kelvo::AssetSystem::Manifest::ForgetLoaded();
    // Built-in resources ship with the build: a content server changes the bundles, not them.
    PrepareConfigurationLoading(options.contentDir.empty() ? DefaultContentDir() : options.contentDir);
    auto report = write;
    ContentSync content(options, runtime, std::move(write), terminal);
    HostProgress progress(options, report);
    bool configurationTried = false;
    auto loadConfigurationOnce = [&] {
        if (configurationTried || !content.Completed()) return;
        configurationTried = true;
        ConfigurationLoadResult loaded = LoadConfiguration();
        result.configurationLoaded = loaded.loaded;
        report(ConfigurationSummary(loaded));
        if (loaded.loaded) progress.Start();
    };
    // The start-up loads the audio manager once the content is there; what its
    // switches did is told after its first frame, from the mixer itself.
    bool audioTried = false;
    bool audioToReport = false;
    auto loadAudioOnce = [&] {
        if (audioTried || !content.Completed()) return;
        audioTried = true;
        Ravik::AudioManager::Load();
        result.audioManagerLoaded = Ravik::AudioManager::instance() != nullptr;
        if (result.audioManagerLoaded)
            audioToReport = true;
        else
            report(Engine::Format(NoAudioText, std::string(Ravik::AudioManager::TemplatePath) +
                                                   Ravik::AudioManager::TemplateExtension));
    };
    auto reportAudio = [&] {
        audioToReport = false;
        report(Engine::Format(AudioLoadedText, OnOff(Ravik::SettingsManager::MusicOn()),
                              Ravik::AudioManager::VolumeMusic(), OnOff(Ravik::SettingsManager::SFXOn()),
                              Ravik::AudioManager::VolumeSFX()));
    };
    // --battle: once the configuration is there, the battle is entered as the
    // world screen's play action enters it; the loop then runs until the
    // battle has had its frames or game seconds.
    const bool battleAsked = !options.battle.empty();
    bool battleEntered = false;
    bool battleEnded = false;
    const Data::Chapter::Questline::QuestLevel* quest = nullptr;
    BattleCore::BattleDigest digest;
    Battle::TutorialLessonPlayer tutorialPlayer;
    bool tutorialFinishedAtEntry = false;
    BattleProgressLine progressLine(options.battle, options.frames, options.seconds);
    auto battleWallStart = std::chrono::steady_clock::now();
    auto startBattleOnce = [&] {
        if (!battleAsked || battleEntered || !result.battleError.empty() || !configurationTried) return;
        auto configuration = Ravik::RootSettings::Configuration();
        if (!result.configurationLoaded || !configuration)
        {
            result.battleError = Engine::Format(BattleNoConfigurationLine, options.battle);
            return;
        }
        quest = PlayController::FindQuest(*configuration, options.battle);
        if (!quest)
        {
            result.battleError = Engine::Format(BattleNoQuestLine, options.battle);
            return;
        }
        // The battle tutorial would play the first level itself, and the
        // first-HP-loss panel would hold the battle until dismissed: --battle
        // plays the level as a player who has seen both, --tutorial as one
        // who has seen the panel only.
        tutorialFinishedAtEntry = Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial);
        if (!options.tutorial) Progress::Tutorial::SetFinished(TutorialStep::BattleTutorial);
        Progress::Tutorial::SetFinished(TutorialStep::HPDamageTutorial);
        // The hub fills a new player's decks when it opens; the host has no
        // hub, and an empty deck would deal no cards.
        Progress::Skills::AutoFillDecks();
        Engine::Random::InitState(options.seed);
        PlayController::self()->QuestStart(*quest);
        battleEntered = true;
        battleWallStart = std::chrono::steady_clock::now();
    };
    auto checkEntry = [&] {
        const PlayController* controller = PlayController::self();
        if (battleEntered && controller && controller->LastEntryFailure() != PlayController::EntryFailure::None)
            result.battleError = BattleRefusal(options, quest->id, controller->LastEntryFailure());
    };
    // Each frame of the running battle goes into the digest; a long run says how far it is.
    auto battleFrameDone = [&] {
        const Battle::LevelPlayController* battle = battleAsked ? RunningBattle() : nullptr;
        if (!battle) return;
        const Battle::LevelWaveController& waves = *battle->Waves();
        digest.AddFrame();
        const auto wall = std::chrono::steady_clock::now() - battleWallStart;
        if (progressLine.Due(std::chrono::duration<double>(wall).count()))
            errors(progressLine.Line(waves.Frames(), waves.Time(), waves.MonstersOnLanes()));
    };
    auto battleDone = [&] {
        const Battle::LevelPlayController* battle = battleAsked ? RunningBattle() : nullptr;
        if (!battle) return false;
        if (battle->completed) return true;
        const Battle::LevelWaveController& waves = *battle->Waves();
        return options.frames >= 0 ? waves.Frames() >= options.frames : waves.Time() >= options.seconds - 1e-9;
    };
    // Without content there is no configuration to play from.
    if (battleAsked && !content.Result().started)
        result.battleError = Engine::Format(BattleNoConfigurationLine, options.battle);
    // The content synchronisation ends by its deadline, so a battle asked for
    // starts or is refused within bounded frames.
    std::optional<HostChapter> chapter;
    if (options.playChapter) chapter.emplace(options, report);
    int64_t frames = battleAsked || chapter ? MaxFrames : FramesToRun(options);
    // Wall time is the host's report only; game logic reads the engine's clock.
    auto wallStart = std::chrono::steady_clock::now();
    for (; result.frames < frames && result.battleError.empty() && !battleEnded; ++result.frames)
    {
        for (const HostTap& tap : options.taps)
            if (tap.frame == result.frames) Engine::PointerInput::Tap({tap.x, tap.y});
        runtime.Step(options.frameTime);
        if (options.tutorial && battleEntered) tutorialPlayer.Frame();
        battleFrameDone();
        if (audioToReport) reportAudio();
        loadConfigurationOnce();
        analyticsAds.Frame(result.configurationLoaded);
        loadAudioOnce();
        startBattleOnce();
        checkEntry();
        if (chapter)
        {
            chapter->Frame(result.configurationLoaded);
            // Without content or a configuration there is nothing to play.
            if (chapter->Done() || !content.Result().started || (configurationTried && !result.configurationLoaded))
            {
                ++result.frames;
                break;
            }
        }
        if (battleDone())
        {
            ++result.frames;
            battleEnded = true;
            break;
        }
        if (Engine::PlatformInfo::QuitRequested())
        {
            ++result.frames;
            result.quitRequested = true;
            result.quitExitCode = Engine::PlatformInfo::QuitExitCode();
            break;
        }
        WaitForNextFrame(options.frameTime);
    }
    if (Battle::LevelPlayController* battle = battleAsked ? RunningBattle() : nullptr)
    {
        result.battlePlayed = battleEnded;
        // An ended battle shows its results popup; the host lets its sequence
        // run (the skip gold lands in the rewards) and, once it gives input
        // back, continues from it, as a player does. The line comes after the
        // sequence, so the rewards it reports are the ones handed over.
        // A handle, not a pointer: the frames stepped here may destroy the popup.
        const bool completed = battle->completed;
        Engine::Handle<UI::PopupBattleResults> results(completed ? UI::PopupBattleResults::self() : nullptr);
        for (int64_t frame = 0; results && results->HoldingInput() && frame < MaxLeaveFrames; ++frame, ++result.frames)
            runtime.Step(options.frameTime);
        report(BattleSummary(options, *battle, digest.Value()));
        if (results)
            results->ButtonClick_Quit();
        else if (!completed)
        {
            // Left as the pause menu leaves it, so saving is unblocked again.
            if (!battle->paused) battle->LevelPause();
            PlayController::self()->QuestQuit({});
        }
        for (int64_t frame = 0; frame < MaxLeaveFrames && PlayController::QuestLevel(); ++frame, ++result.frames)
            runtime.Step(options.frameTime);
        if (options.tutorial)
        {
            // Told once the battle is left, when saving runs again.
            const bool marked = Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial);
            const char* step = tutorialFinishedAtEntry ? TutorialFinishedAlreadyText
                               : !marked               ? TutorialNotMarkedText
                               : Progress::BlockSaving() ? TutorialMarkedUnsavedText
                                                         : TutorialMarkedText;
            report(Engine::Format(TutorialLine, tutorialPlayer.LessonsPlayed(),
                                  Battle::BattleTutorialController::LessonCount, step));
        }
    }
    if (audioToReport) report(AudioNotStartedText);
    if (chapter) result.chapterFailed = !chapter->Finish(result.configurationLoaded);
    analyticsAds.Finish();
    progress.Finish(runtime, options.frameTime);
    result.clockSynchronized = Kelvo::NetworkDateTime::Synchronized();
    ContentSyncResult synced = content.Result();
    result.contentStarted = synced.started;
    result.contentCompleted = synced.completed;
    result.contentSynchronized = synced.completed && synced.failedBundles.empty() && synced.manifestObtained;
    result.contentManifestObtained = synced.manifestObtained;
    result.contentTimedOut = synced.timedOut;
    result.contentVersion = synced.version;
    result.contentFailures = synced.failedBundles;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.gameSeconds = runtime.Clock().time;
    UI::ShellServices::SetInstance(nullptr);
    return result;
}

} // namespace Ravik::Host
