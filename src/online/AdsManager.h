#pragma once
// Rewarded videos through the ads mediation service. A feature asks whether an
// ad of its type may be offered now (IsReady: the type is enabled in the ad
// settings and a video can be shown), then asks for a video and grants its
// reward only when the callback answers true. A watched video also counts for
// the WatchAd daily task (before the feature's callback runs) and reports its
// revenue to analytics when the mediation gave impression data.
//
// One show at a time: it runs from ShowRewardVideo to its answer, which comes
// one frame after the video closed (a reward notice right after the close
// still counts). A show asked for while one runs, with no video, or failing
// in the mediation is answered false: every caller gets exactly one answer.
// In the editor no video plays: the developer tools' simulated overlay
// answers (true without one), or every show fails at once with debugErrorAd.
//
// A component on the persistent object "AdsManager", made by Load (start-up,
// once the content is synchronised) or by an AdsManagerLoader in a scene.
// Console lines, prefixed "[AdsManager]", are written in debug builds only.
// Main thread.

#include <functional>
#include <optional>
#include <string>

#include "config/enums/AdType.h"
#include "foundation/json/Record.h"
#include "online/PersistentService.h"
#include "platform/ads/AdsMediation.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

namespace Ravik
{

class AdsManager final : public PersistentService<AdsManager>
{
  public:
    static constexpr const char* ObjectName = "AdsManager";
    static constexpr const char* LogPrefix = "[AdsManager]";
    static constexpr const char* StartText = "Start() initialising the mediation, app key [{0}]";
    static constexpr const char* InitializedText = "initialisation completed, consent [{0}]";
    static constexpr const char* CallbackText = "[{0}]AdsManager.Callback() rewarded[{1}]";
    static constexpr const char* ShowFailedText = "ShowRewardVideo() failed: {0}";
    static constexpr const char* BusyText = "ShowRewardVideo() refused: a video is being shown";
    static constexpr const char* NotReadyText = "ShowRewardVideo() refused: no video can be shown";
    static constexpr const char* Currency = "USD";
    // The mediation's platform name reported with the revenue.
    static constexpr const char* PlatformName = "mediation";

    using Callback = std::function<void(bool rewarded)>;
    // The developer tools' simulated ad overlay: shows itself and answers its
    // completion.
    using EditorOverlay = std::function<void(Callback completion)>;

    // Creates the instance.
    static void Load() { Instance(); }
    static bool IsInitialized();
    static bool IsShowing();
    static bool IsReady(AdType type);
    static void ShowRewardVideo(Callback callback);

    // Registered by the developer tools.
    static void SetEditorOverlay(EditorOverlay overlay);

    // Every show fails at once inside the editor (set by hand while testing).
    bool debugErrorAd = false;

    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;

  private:
    static void Log(const std::string& text);
    bool CanShow() const;
    void Show(Callback callback);
    void Answer(bool rewarded);
    Engine::Routine CompleteAfterFrame();

    bool initialized = false;
    bool isShowing = false;
    bool rewarded = false;
    std::optional<Engine::AdsMediation::ImpressionData> impressionData;
    Callback callbackShowRewardVideo;
    bool completionPending = false;
    struct Listeners
    {
        Engine::ListenerId initialized = 0, opened = 0, closed = 0, rewarded = 0, failed = 0, impression = 0;
    } listeners;
};

// A scene's way to make sure the AdsManager instance exists.
class AdsManagerLoader final : public Engine::Component
{
  public:
    void OnCreate() override { AdsManager::Load(); }

    KELVO_RECORD(AdsManagerLoader)
};

} // namespace Ravik
