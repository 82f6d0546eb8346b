/*
 * Plays the part of a rewarded-video service by queueing events for later frames. Init and
 * ShowRewardedVideo add Pending entries to the one State object; a component on the runtime calls
 * DeliverDue, which removes the entries that are due and raises their events. The setters decide
 * what later calls queue, and the getters read back what was recorded. A video counts as available
 * only once the initialisation entry has been delivered.
 */
#include "platform/ads/AdsMediation.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine
{

Event<> AdsMediation::OnInitializationCompleted;
Event<> AdsMediation::OnRewardedVideoOpened;
Event<> AdsMediation::OnRewardedVideoClosed;
Event<std::string> AdsMediation::OnRewardedVideoRewarded;
Event<std::string> AdsMediation::OnRewardedVideoShowFailed;
Event<AdsMediation::ImpressionData> AdsMediation::OnImpressionDataReady;

namespace
{

// An event waiting for its frame: a show's step, or the initialisation.
struct Pending
{
    // An absolute frame number, unlike ScriptedStep's frame, which counts from the show.
    int64_t frame = 0;
    std::optional<AdsMediation::Step> step; // none: initialisation completed
};

struct State
{
    bool initCompletes = true;
    bool initialized = false;
    bool videoAvailable = false;
    AdsMediation::Outcome outcome = AdsMediation::Outcome::Completed;
    // Serves one show and is then cleared. An empty script is not the same as none: it makes a
    // show that raises no events.
    std::optional<std::vector<AdsMediation::ScriptedStep>> nextScript;
    AdsMediation::ImpressionData impression{"headless", "Rewarded", "rewarded_video", 0.0125};
    int validateCalls = 0;
    std::string appKey;
    std::vector<std::string> adUnits;
    int initCalls = 0;
    int shows = 0;
    // Stays empty until SetConsent is called, so a refusal can be told from no answer.
    std::optional<bool> consent;
    std::vector<bool> pauses;
    std::vector<Pending> pending;
};

State& Current()
{
    static State state;
    return state;
}

// Delivers the mediation's events from the frame loop, as the service's own
// dispatcher object does on a device.
class AdsMediationEvents final : public Component
{
  public:
    void OnFrame() override { AdsMediation::DeliverDue(); }
};

void EnsureEvents()
{
    // With no current runtime no component is made; the entry is still queued and waits for a
    // DeliverDue call.
    if (Runtime* runtime = Runtime::Current()) runtime->EnsureSingleton<AdsMediationEvents>(AdsMediation::EventsObjectName);
}

void Queue(int64_t framesAhead, std::optional<AdsMediation::Step> step)
{
    EnsureEvents();
    // At least one frame ahead, so an event never falls due in the frame that queued it, and a
    // listener that starts another show can't keep DeliverDue looping. A step at 0 queued in frame
    // 100 comes in 101.
    Current().pending.push_back({Time::FrameCount() + std::max<int64_t>(framesAhead, 1), step});
}

void Raise(AdsMediation::Step step)
{
    using S = AdsMediation::Step;
    switch (step)
    {
    case S::Opened: AdsMediation::OnRewardedVideoOpened.Raise(); break;
    case S::ImpressionData: AdsMediation::OnImpressionDataReady.Raise(Current().impression); break;
    case S::RewardEarned: AdsMediation::OnRewardedVideoRewarded.Raise(AdsMediation::DefaultPlacement); break;
    case S::Closed: AdsMediation::OnRewardedVideoClosed.Raise(); break;
    case S::ShowFailed: AdsMediation::OnRewardedVideoShowFailed.Raise(AdsMediation::NotAvailableError); break;
    }
}

} // namespace

void AdsMediation::ValidateIntegration()
{
    ++Current().validateCalls;
}

void AdsMediation::Init(std::string appKey, std::vector<std::string> adUnits)
{
    State& state = Current();
    ++state.initCalls;
    state.appKey = std::move(appKey);
    state.adUnits = std::move(adUnits);
    // When completion is switched off the call is recorded but nothing is queued, so IsInitialized
    // keeps its value.
    if (state.initCompletes) Queue(1, std::nullopt);
}

bool AdsMediation::IsInitialized()
{
    return Current().initialized;
}

bool AdsMediation::IsRewardedVideoAvailable()
{
    return Current().initialized && Current().videoAvailable;
}

void AdsMediation::ShowRewardedVideo()
{
    State& state = Current();
    ++state.shows;
    // Availability comes first: without a video the show fails even if a script is set, and that
    // script is used up all the same.
    std::vector<ScriptedStep> steps =
        !IsRewardedVideoAvailable() ? Script(Outcome::Failed) : state.nextScript.value_or(Script(state.outcome));
    state.nextScript.reset();
    for (const ScriptedStep& step : steps)
        Queue(step.frame, step.step);
}

void AdsMediation::SetConsent(bool consent)
{
    Current().consent = consent;
}

void AdsMediation::OnApplicationPause(bool paused)
{
    Current().pauses.push_back(paused);
}

void AdsMediation::SetInitCompletes(bool completes)
{
    Current().initCompletes = completes;
}

void AdsMediation::SetVideoAvailable(bool available)
{
    Current().videoAvailable = available;
}

void AdsMediation::SetDefaultOutcome(Outcome outcome)
{
    Current().outcome = outcome;
}

void AdsMediation::ScriptNextShow(std::vector<ScriptedStep> steps)
{
    Current().nextScript = std::move(steps);
}

std::vector<AdsMediation::ScriptedStep> AdsMediation::Script(Outcome outcome)
{
    switch (outcome)
    {
    case Outcome::Completed:
        // Closed and the reward share a frame, so their order here decides which is raised first.
        // A show in frame 100 opens in 101, gives impression data in 102, then closes and rewards
        // in 103.
        return {{Step::Opened, 1}, {Step::ImpressionData, 2}, {Step::Closed, 3}, {Step::RewardEarned, 3}};
    case Outcome::Skipped: return {{Step::Opened, 1}, {Step::Closed, 3}};
    case Outcome::Failed: return {{Step::ShowFailed, 1}};
    }
    return {};
}

void AdsMediation::SetImpressionData(ImpressionData data)
{
    Current().impression = std::move(data);
}

int AdsMediation::ValidateCalls()
{
    return Current().validateCalls;
}

const std::string& AdsMediation::AppKey()
{
    return Current().appKey;
}

const std::vector<std::string>& AdsMediation::AdUnits()
{
    return Current().adUnits;
}

int AdsMediation::InitCalls()
{
    return Current().initCalls;
}

int AdsMediation::Shows()
{
    return Current().shows;
}

std::optional<bool> AdsMediation::Consent()
{
    return Current().consent;
}

const std::vector<bool>& AdsMediation::PauseStates()
{
    return Current().pauses;
}

void AdsMediation::DeliverDue()
{
    const int64_t now = Time::FrameCount();
    // One at a time, in order: a listener may script or start another show.
    while (true)
    {
        auto& pending = Current().pending;
        // Takes the first due entry in queue order, not the one with the earliest frame. Entries
        // whose frame went by without a delivery are picked up too.
        auto due = std::find_if(pending.begin(), pending.end(), [now](const Pending& p) { return p.frame <= now; });
        if (due == pending.end()) return;
        // The step is copied and the entry erased before the event is raised, because a listener
        // may add to the queue and invalidate the iterator, and must not meet the same entry
        // again.
        const std::optional<Step> step = due->step;
        pending.erase(due);
        if (step)
            Raise(*step);
        else
        {
            // Set before the event, so listeners already see the service as initialised.
            Current().initialized = true;
            OnInitializationCompleted.Raise();
        }
    }
}

void AdsMediation::Reset()
{
    // Undelivered entries go too, so a show under way raises nothing more.
    Current() = State{};
}

} // namespace Engine
