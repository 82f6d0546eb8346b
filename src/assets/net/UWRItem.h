#pragma once
// A re-creatable web request: it knows how to build a fresh, unsent request
// (possibly later, for example after signing), so the same item can be sent again
// after a failure. Hold items in a std::shared_ptr: the runner and a delayed
// request creator keep it alive while they need it. Main thread.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "assets/net/UWRError.h"
#include "platform/net/HttpRequest.h"

namespace Kelvo::Networking
{

class UWRItem : public std::enable_shared_from_this<UWRItem>
{
public:
    using Request = std::shared_ptr<Engine::HttpRequest>;
    using RequestContinuation = std::function<void(Request)>;
    // Must create a new, unsent request and pass it on, at once or later. Passing
    // an empty request says none can be made: the run then fails with Unknown.
    using RequestCreator = std::function<void(RequestContinuation)>;
    using Callback = std::function<void(const std::shared_ptr<UWRItem>&)>;

    explicit UWRItem(RequestCreator requestCreator);
    UWRItem(RequestCreator requestCreator, std::any customData);
    ~UWRItem();
    UWRItem(const UWRItem&) = delete;
    UWRItem& operator=(const UWRItem&) = delete;

    RequestCreator requestCreator;
    // The completion, called with the item itself.
    Callback callback;

    // A tag free for callers; the runner never reads it.
    int32_t Channel() const { return channel; }
    void SetChannel(int32_t value) { channel = value; }
    const std::any& CustomData() const { return customData; }
    void SetCustomData(std::any value) { customData = std::move(value); }
    // The request the item currently owns, or empty.
    const Request& UWR() const { return uwr; }
    void SetUWR(Request value) { uwr = std::move(value); }
    // Empty while the last run has not failed.
    const std::optional<UWRError>& Error() const { return error; }
    void SetError(std::optional<UWRError> value) { error = std::move(value); }

    // Clears Error, disposes the previous request, and asks the creator for a new
    // one, which is stored in UWR and then passed to `callback`.
    void PrepareRequest(RequestContinuation callback);
    // Stops the owned request if it is still in flight and lets it go.
    void DisposeRequest();

    void SetFinilizer(Callback value) { callback = std::move(value); }
    // Calls the completion with the item when one is set.
    void Finilize();

private:
    int32_t channel = 0;
    std::any customData;
    Request uwr;
    std::optional<UWRError> error;
};

} // namespace Kelvo::Networking
