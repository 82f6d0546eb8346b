/*
 * Drives web requests as routines on one scene object, from preparation to completion. UWR stores
 * the callback on the item and passes it to _UWR, which lets the item prepare a request and then
 * starts coUWR, or a failing path when there is no request or no usable host. These paths meet in
 * Complete, which picks the receiver by whether the item carries an error, so the error has to be
 * set before that call. The hook and the cached host are static and shared by all requests.
 */
#include "assets/net/WebHelper.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"

namespace Kelvo::Networking
{

namespace
{

constexpr const char* HttpErrorLog = "UWR.Send({0}) HTTP Error : {1}";
constexpr const char* NetworkErrorLog = "UWR.Send({0}) Network Error : {1}";
constexpr const char* NoItemError = "WebHelper.UWR: no request item.";
constexpr const char* NoRequestText = "No request was created";
constexpr const char* NoRuntimeText = "No running engine to send the request";
constexpr const char* ContentTypeHeader = "Content-Type";
constexpr const char* JsonContentType = "application/json";

// The handle is built on the first call, so it does not depend on the order in which static
// objects are initialised.
Engine::Handle<WebHelper>& InstanceHandle()
{
    static Engine::Handle<WebHelper> handle;
    return handle;
}

} // namespace

WebHelper::ErrorHook WebHelper::onError;

WebHelper* WebHelper::instance()
{
    auto& handle = InstanceHandle();
    // A cached host that is gone or already being destroyed is not handed out; the runtime is
    // asked for one again.
    if (WebHelper* existing = handle.Get(); existing && !existing->IsDestroying())
        return existing;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return nullptr;
    WebHelper* created = runtime->EnsureSingleton<WebHelper>(ObjectName);
    handle = created;
    return created;
}

void WebHelper::SetOnErrorCallback(ErrorHook hook) { onError = std::move(hook); }

std::shared_ptr<UWRTracker> WebHelper::UWR(std::shared_ptr<UWRItem> requestItem, UWRItem::Callback callback)
{
    // Created before the item is checked, so the caller gets a tracker even for a missing item.
    auto tracker = std::make_shared<UWRTrackerInternal>();
    if (!requestItem)
    {
        Engine::Log::Error(NoItemError);
        return tracker;
    }
    // Must be set before _UWR: an item may deliver its request inside that call, and a run without
    // a usable host then completes before _UWR returns.
    requestItem->callback = std::move(callback);
    _UWR(tracker, std::move(requestItem));
    return tracker;
}

std::shared_ptr<UWRTracker> WebHelper::DownloadJSONFile(std::string url,
                                                        std::function<void(std::optional<std::string>)> callback)
{
    // The builder owns a copy of the address and makes a new GET whenever it is invoked, so it
    // does not rely on the caller's string.
    auto item = std::make_shared<UWRItem>([url](UWRItem::RequestContinuation deliver) {
        auto request = Engine::HttpRequest::Get(url);
        request->SetRequestHeader(ContentTypeHeader, JsonContentType);
        deliver(request);
    });
    return UWR(item, [callback = std::move(callback)](const std::shared_ptr<UWRItem>& done) {
        if (!callback)
            return;
        // The body can be read here because Complete disposes of the request only after this
        // callback returns.
        if (done->Error() || !done->UWR())
            callback(std::nullopt);
        else
            callback(done->UWR()->ResponseText());
    });
}

void WebHelper::_UWR(std::shared_ptr<UWRTrackerInternal> tracker, std::shared_ptr<UWRItem> item)
{
    UWRItem* raw = item.get();
    // The continuation holds the tracker and the item, which keeps both alive if the request is
    // delivered later.
    raw->PrepareRequest([tracker, item](UWRItem::Request request) {
        WebHelper* host = instance();
        if (!request)
        {
            if (host && host->IsActiveAndEnabled())
                host->StartRoutine(host->coFail(tracker, item, WebErrorCode::Unknown, NoRequestText));
            else
                Fail(tracker, item, WebErrorCode::Unknown, NoRequestText);
            return;
        }
        // Without an active host no routine can follow the request, so it is never sent and the
        // run fails at once.
        if (!host || !host->IsActiveAndEnabled())
        {
            Engine::Log::Error(Engine::Format(NetworkErrorLog, request->Url(), NoRuntimeText));
            Fail(tracker, item, WebErrorCode::Unknown, NoRuntimeText);
            return;
        }
        host->StartRoutine(host->coUWR(tracker, item));
    });
}

Engine::Routine WebHelper::coUWR(std::shared_ptr<UWRTrackerInternal> tracker, std::shared_ptr<UWRItem> item)
{
    UWRItem::Request request = item->UWR();
    tracker->SetProgress(0);
    Engine::HttpClient::Main().Send(request);
    WebErrorCode code = WebErrorCode::None;
    co_await Engine::EndOfFrame{};
    for (;;)
    {
        tracker->SetProgress(request->Progress());
        if (request->IsDone() && request->Result() == Engine::HttpResult::ProtocolError)
        {
            Engine::Log::Error(Engine::Format(HttpErrorLog, request->Url(), request->Error()));
            code = WebErrorCode::Unknown;
            break;
        }
        if (request->IsDone() && request->Result() == Engine::HttpResult::ConnectionError)
        {
            code = WebErrorCode::NoNetwork;
            Engine::Log::Error(Engine::Format(NetworkErrorLog, request->Url(), request->Error()));
            break;
        }
        // Done with neither error result: code is still None, which selects the success branch
        // below.
        if (request->IsDone())
            break;
        co_await Engine::EndOfFrame{};
    }
    if (code == WebErrorCode::None)
    {
        // Set before completing, so a callback that looks at the tracker sees the full value.
        tracker->SetProgress(1);
        Complete(tracker, item);
    }
    else
    {
        item->SetError(UWRError(code, request->Error()));
        Complete(tracker, item);
    }
}

// The parameters are taken by value because the coroutine keeps its own copies across the wait,
// after the caller's arguments are gone.
Engine::Routine WebHelper::coFail(std::shared_ptr<UWRTrackerInternal> tracker, std::shared_ptr<UWRItem> item,
                                  WebErrorCode code, std::string message)
{
    co_await Engine::EndOfFrame{};
    Fail(tracker, item, code, std::move(message));
}

void WebHelper::Fail(const std::shared_ptr<UWRTrackerInternal>& tracker, const std::shared_ptr<UWRItem>& item,
                     WebErrorCode code, std::string message)
{
    item->SetError(UWRError(code, std::move(message)));
    Complete(tracker, item);
}

void WebHelper::Complete(const std::shared_ptr<UWRTrackerInternal>& tracker, const std::shared_ptr<UWRItem>& item)
{
    if (!item->Error())
    {
        if (item->callback)
            item->callback(item);
        item->DisposeRequest();
        return;
    }
    // The item's callback is not called here but stays on the item, so a retry that succeeds still
    // reaches it.
    if (onError)
    {
        // A copy: the hook may replace itself while it runs.
        ErrorHook hook = onError;
        hook(item, [tracker, item] { _UWR(tracker, item); });
        return;
    }
    if (item->callback)
        item->callback(item);
}

} // namespace Kelvo::Networking
