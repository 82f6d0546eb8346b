#pragma once
// A plain web server: the host as it is, requests sent unchanged.

#include "assets/net/ServerProvider.h"

namespace Kelvo::AssetSystem
{

class ServerProviderLocal : public ServerProvider
{
public:
    explicit ServerProviderLocal(std::string host = {}) : ServerProvider(std::move(host)) {}

    void PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback) override
    {
        if (callback)
            callback(std::move(request));
    }

private:
    KELVO_RECORD_DERIVED(ServerProviderLocal, ServerProvider)
};

} // namespace Kelvo::AssetSystem
