#pragma once
// Where the content server is and how a request to it is prepared before it is
// sent. A settings asset of the asset system names one provider; the object-
// storage providers sign each request (AWSHelper). Main thread.

#include <functional>
#include <memory>
#include <string>

#include "foundation/json/Record.h"
#include "platform/net/HttpRequest.h"

namespace Kelvo::AssetSystem
{

using PreparedRequestCallback = std::function<void(std::shared_ptr<Engine::HttpRequest>)>;

class ServerProvider
{
public:
    virtual ~ServerProvider() = default;

    // The root address of the content.
    virtual std::string Host() const { return host; }
    // Passes the prepared (possibly the same) request to `callback`; nothing
    // happens when `callback` is empty.
    virtual void PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback) = 0;

protected:
    explicit ServerProvider(std::string host = {}) : host(std::move(host)) {}
    // The root address, or a format template in the object-storage providers.
    std::string host;

    KELVO_RECORD(ServerProvider, KELVO_FIELD(host, Protected, KeyName()))
};

} // namespace Kelvo::AssetSystem
