/*
 * Runs one rewarded video from request to answer. Show stores the caller's callback, which also
 * marks the manager as busy, and the mediation's events, hooked up in OnFirstFrame, then record
 * the reward and the end of the video. A close leads through CompleteAfterFrame to Answer, which
 * clears the mark and calls back; refusals, failed shows and the editor skip that one-frame wait.
 */
#include "online/AdsManager.h"

#include "config/AdsSettings.h"
#include "foundation/services/Analytics.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/engine/Time.h"
#include "progress/Progress.h"

namespace Ravik
{

using Engine::AdsMediation;
using Engine::PlatformInfo;

namespace
{
// Kept outside the instance, so the developer tools can register an overlay before a manager
// exists.
AdsManager::EditorOverlay& Overlay()
{
    static AdsManager::EditorOverlay overlay;
    return overlay;
}

} // namespace

void AdsManager::Log(const std::string& text)
{
    if (PlatformInfo::IsDebugBuild()) Engine::Log::Message(LogPrefix + text);
}

bool AdsManager::IsInitialized()
{
    const AdsManager* self = Existing();
    return self && self->initialized;
}

bool AdsManager::IsShowing()
{
    const AdsManager* self = Existing();
    return self && self->isShowing;
}

bool AdsManager::IsReady(AdType type)
{
    // A type that is switched off, or settings that are absent, answer false before the manager is
    // looked at.
    const auto settings = AdsSettings::Instance();
    if (!settings || !settings->IsAdTypeEnabled(type)) return false;
    const AdsManager* self = Existing();
    return self && self->CanShow();
}

bool AdsManager::CanShow() const
{
    if (!initialized) return false;
    // The editor plays no video, so the mediation is not asked there.
    return PlatformInfo::IsEditor() || AdsMediation::IsRewardedVideoAvailable();
}

void AdsManager::ShowRewardVideo(Callback callback)
{
    AdsManager* self = Existing();
    if (!self)
    {
        Log(NotReadyText);
        if (callback) callback(false);
        return;
    }
    self->Show(std::move(callback));
}

void AdsManager::SetEditorOverlay(EditorOverlay overlay)
{
    Overlay() = std::move(overlay);
}

void AdsManager::Show(Callback callback)
{
    // A second show would take the first one's answer away: refused instead,
    // so each caller hears exactly once.
    if (callbackShowRewardVideo)
    {
        Log(BusyText);
        if (callback) callback(false);
        return;
    }
    // The wrapper is never empty, even when the caller passed no callback, so the busy check above
    // works for such a show too.
    callbackShowRewardVideo = [callback = std::move(callback)](bool watched) {
        if (watched) Progress::AddTaskProgress(PlayerTaskType::WatchAd, 1, true);
        if (callback) callback(watched);
    };
    // Left over from the previous video, these would report its revenue again or grant its reward
    // for this one.
    impressionData.reset();
    rewarded = false;
    if (PlatformInfo::IsEditor())
    {
        if (debugErrorAd) return Answer(false);
        // The overlay's own result is ignored: finishing it counts as watched. It may finish after
        // the manager is gone, hence the handle.
        if (Overlay()) return Overlay()([handle = Engine::Handle<AdsManager>(this)](bool) {
            if (AdsManager* self = handle.Get()) self->Answer(true);
        });
        return Answer(true);
    }
    // The answer comes later, from the closed or failed listener.
    if (CanShow()) return AdsMediation::ShowRewardedVideo();
    Log(NotReadyText);
    Answer(false);
}

void AdsManager::Answer(bool watched)
{
    // Taken out and cleared before the call, so the callback may ask for the next video without
    // being refused as busy. A second Answer finds nothing and does nothing.
    Callback callback = std::move(callbackShowRewardVideo);
    callbackShowRewardVideo = nullptr;
    if (callback) callback(watched);
}

Engine::Routine AdsManager::CompleteAfterFrame()
{
    // A reward notice may come right after the close.
    co_await Engine::NextFrame();
    Log(Engine::Format(CallbackText, Engine::Time::FrameCount(), rewarded));
    // Cleared before answering, because the callback may start another show, whose close must be
    // able to start its own wait. The reward flag is read only now: a close and then a reward
    // notice in frame 100 are answered true in frame 101.
    completionPending = false;
    Answer(rewarded);
}

void AdsManager::OnFirstFrame()
{
    const auto settings = AdsSettings::Instance();
    const std::string appKey = settings ? settings->MediationAppKey() : std::string();
    Log(Engine::Format(StartText, appKey));
    // The listeners are in place before Init below, so no event it raises is missed.
    listeners.initialized = AdsMediation::OnInitializationCompleted.Add([this] {
        initialized = true;
        const bool consent = Analytics::IsOn();
        AdsMediation::SetConsent(consent);
        Log(Engine::Format(InitializedText, consent));
    });
    listeners.opened = AdsMediation::OnRewardedVideoOpened.Add([this] { isShowing = true; });
    listeners.impression = AdsMediation::OnImpressionDataReady.Add(
        [this](const AdsMediation::ImpressionData& data) { impressionData = data; });
    listeners.rewarded = AdsMediation::OnRewardedVideoRewarded.Add([this](const std::string&) {
        rewarded = true;
        // Revenue is reported only if the impression data came before the reward notice; data
        // without a revenue figure counts as 0.
        if (impressionData)
            Analytics::AdView(PlatformName, impressionData->adNetwork, impressionData->instanceName,
                              impressionData->adUnit, Currency, impressionData->revenue.value_or(0));
    });
    listeners.closed = AdsMediation::OnRewardedVideoClosed.Add([this] {
        // A repeated close during the wait must not start a second routine.
        if (!completionPending)
        {
            completionPending = true;
            StartRoutine(CompleteAfterFrame());
        }
        // Showing ends with the close, a frame before the answer, so a new show can still be
        // refused while IsShowing is already false.
        isShowing = false;
    });
    listeners.failed = AdsMediation::OnRewardedVideoShowFailed.Add([this](const std::string& error) {
        Log(Engine::Format(ShowFailedText, error));
        // No close follows a failed show: its caller is answered now.
        isShowing = false;
        // After a close the waiting routine owns the answer, so a late failure must not take it.
        if (!completionPending) Answer(false);
    });
    AdsMediation::ValidateIntegration();
    AdsMediation::Init(appKey, {AdsMediation::RewardedVideoUnit});
    // CanShow needs this flag, and the editor sets it without waiting for the mediation's event.
    if (PlatformInfo::IsEditor()) initialized = true;
}

void AdsManager::OnDestroyed()
{
    // The listeners capture this directly, so they must be gone before the object is.
    AdsMediation::OnInitializationCompleted.Remove(listeners.initialized);
    AdsMediation::OnRewardedVideoOpened.Remove(listeners.opened);
    AdsMediation::OnRewardedVideoClosed.Remove(listeners.closed);
    AdsMediation::OnRewardedVideoRewarded.Remove(listeners.rewarded);
    AdsMediation::OnRewardedVideoShowFailed.Remove(listeners.failed);
    AdsMediation::OnImpressionDataReady.Remove(listeners.impression);
    listeners = {};
    PersistentService::OnDestroyed();
}

void AdsManager::OnAppPause(bool paused)
{
    AdsMediation::OnApplicationPause(paused);
}

} // namespace Ravik
