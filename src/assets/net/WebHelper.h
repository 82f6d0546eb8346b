#pragma once
// The runner of every web request of the asset system. A run asks the item for a
// fresh request, sends it through the engine's HTTP client, follows it at the end
// of every frame on a persistent scene object (progress on the tracker), sorts a
// failure into a WebErrorCode and then completes:
//   success: the item's callback runs (the body is readable), then the request
//            is let go;
//   failure with the application-wide error hook installed: the hook gets the
//            item and a retry action, which starts a new run with the same
//            tracker and callback (at once, later or never, as the hook decides);
//   failure without a hook: the item's callback runs with Error() set, so no
//            caller waits forever.
// Main thread; needs a running Engine::Runtime.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/net/UWRItem.h"
#include "assets/net/UWRTracker.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Kelvo::Networking
{

class WebHelper : public Engine::Component
{
public:
    static constexpr const char* ObjectName = "Kelvo.Networking.WebHelper";
    using ErrorHook = std::function<void(const std::shared_ptr<UWRItem>&, std::function<void()> retry)>;

    // The error hook shared by every request; start-up assigns it directly while
    // the content synchronises. Empty: failures go to the item's callback.
    static ErrorHook onError;

    // Stores `callback` as the item's completion, starts a run and returns its
    // tracker at once. A missing item logs an error and returns a tracker that
    // never moves.
    static std::shared_ptr<UWRTracker> UWR(std::shared_ptr<UWRItem> requestItem, UWRItem::Callback callback);
    // Replaces the hook; an empty value removes it.
    static void SetOnErrorCallback(ErrorHook hook);
    // GET of `url` with "Content-Type: application/json"; the callback gets the
    // body as text, or nothing when the request failed.
    static std::shared_ptr<UWRTracker> DownloadJSONFile(std::string url,
                                                       std::function<void(std::optional<std::string>)> callback);

    // The persistent host object of the current runtime, created on first use;
    // null when no runtime is running.
    static WebHelper* instance();

private:
    static void _UWR(std::shared_ptr<UWRTrackerInternal> tracker, std::shared_ptr<UWRItem> item);
    static void Complete(const std::shared_ptr<UWRTrackerInternal>& tracker, const std::shared_ptr<UWRItem>& item);
    static void Fail(const std::shared_ptr<UWRTrackerInternal>& tracker, const std::shared_ptr<UWRItem>& item,
                     WebErrorCode code, std::string message);
    Engine::Routine coUWR(std::shared_ptr<UWRTrackerInternal> tracker, std::shared_ptr<UWRItem> item);
    // Fails the run at the end of the frame, so a hook that retries at once
    // repeats once per frame instead of recursing.
    Engine::Routine coFail(std::shared_ptr<UWRTrackerInternal> tracker, std::shared_ptr<UWRItem> item, WebErrorCode code,
                           std::string message);
};

} // namespace Kelvo::Networking
