#pragma once
// The ads mediation service that plays rewarded videos: integration check,
// initialisation with an app key and ad units, whether a rewarded video is
// available, the show, the consent flag, the application's pause state, and
// six events delivered on the main thread at a frame after the call that
// caused them (initialisation completed, video opened, video closed, reward
// earned with its placement, show failed with its error, impression data).
//
// There is no ad network on this machine. The stand-in's behaviour is set by
// the host and tests: whether initialisation completes, whether a video is
// available, and what each show does, as a script of events with the frame
// (counted from the show's frame) each comes in; an unscripted show plays the
// default outcome. Its events come from a component on the persistent object
// "AdsMediationEvents", made by Init, so they need a running engine runtime.
// Every call is recorded. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Engine
{

class AdsMediation
{
  public:
    static constexpr const char* EventsObjectName = "AdsMediationEvents";
    static constexpr const char* DefaultPlacement = "DefaultRewardedVideo";
    static constexpr const char* NotAvailableError = "No ads to show";
    static constexpr const char* RewardedVideoUnit = "REWARDED_VIDEO";

    struct ImpressionData
    {
        std::string adNetwork;
        std::string instanceName;
        std::string adUnit;
        std::optional<double> revenue;
    };

    enum class Step
    {
        Opened,
        ImpressionData,
        RewardEarned,
        Closed,
        ShowFailed,
    };
    struct ScriptedStep
    {
        Step step;
        // Frames after the frame of the show (1: the next frame).
        int64_t frame = 1;
    };
    enum class Outcome
    {
        // Opened, impression data, closed, then the reward in the same frame.
        Completed,
        // Opened and closed without a reward.
        Skipped,
        // The show fails without opening.
        Failed,
    };

    static Event<> OnInitializationCompleted;
    static Event<> OnRewardedVideoOpened;
    static Event<> OnRewardedVideoClosed;
    static Event<std::string> OnRewardedVideoRewarded;
    static Event<std::string> OnRewardedVideoShowFailed;
    static Event<ImpressionData> OnImpressionDataReady;

    static void ValidateIntegration();
    // Completes on a later frame when the stand-in is set to (default: it is).
    static void Init(std::string appKey, std::vector<std::string> adUnits);
    static bool IsInitialized();
    // Initialised and a video is available.
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo();
    static void SetConsent(bool consent);
    static void OnApplicationPause(bool paused);

    // --- The stand-in's behaviour and records ---
    static void SetInitCompletes(bool completes);
    static void SetVideoAvailable(bool available);
    // What unscripted shows do (default: Completed).
    static void SetDefaultOutcome(Outcome outcome);
    // The events of the next show, in order.
    static void ScriptNextShow(std::vector<ScriptedStep> steps);
    static std::vector<ScriptedStep> Script(Outcome outcome);
    // The impression data of later shows.
    static void SetImpressionData(ImpressionData data);
    static int ValidateCalls();
    static const std::string& AppKey();
    static const std::vector<std::string>& AdUnits();
    static int InitCalls();
    static int Shows();
    static std::optional<bool> Consent();
    static const std::vector<bool>& PauseStates();
    // Delivers the events due at this frame; the events component calls it.
    static void DeliverDue();
    // Unset, unrecorded, no video available, default outcome Completed; the
    // event listeners are kept (their owners remove them).
    static void Reset();
};

} // namespace Engine
