/*
 * Runs the life of one request at a time: PrepareRequest drops the old request and stores the new
 * one when the creator delivers it, and Finilize reports the end.
 */
#include "assets/net/UWRItem.h"

namespace Kelvo::Networking
{

UWRItem::UWRItem(RequestCreator requestCreator) : requestCreator(std::move(requestCreator)) {}

UWRItem::UWRItem(RequestCreator requestCreator, std::any customData)
    : requestCreator(std::move(requestCreator)), customData(std::move(customData))
{
}

UWRItem::~UWRItem() { DisposeRequest(); }

void UWRItem::DisposeRequest()
{
    // Only a request that was sent and is not done has a transfer to stop.
    if (uwr && uwr->IsSent() && !uwr->IsDone())
        uwr->Abort();
    uwr.reset();
}

void UWRItem::PrepareRequest(RequestContinuation callback)
{
    error.reset();
    DisposeRequest();
    if (!requestCreator)
    {
        if (callback)
            callback(nullptr);
        return;
    }
    // A creator may deliver after the item is gone; then nothing happens.
    std::weak_ptr<UWRItem> weak = weak_from_this();
    bool shared = !weak.expired();
    UWRItem* self = this;
    requestCreator([weak, shared, self, callback = std::move(callback)](Request request) {
        // Holds the item alive until the continuation returns, even if that drops the last outside
        // reference.
        std::shared_ptr<UWRItem> keep = weak.lock();
        if (shared && !keep)
            return;
        self->uwr = request;
        if (callback)
            callback(std::move(request));
    });
}

void UWRItem::Finilize()
{
    // shared_from_this throws when no std::shared_ptr owns the item.
    if (callback)
        callback(shared_from_this());
}

} // namespace Kelvo::Networking
