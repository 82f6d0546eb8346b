#pragma once
// A cloud client of the player's requests for one service, built from the
// cloud settings (the service's endpoint, the region, the player's
// credentials) on first use and again after the settings changed, and kept
// until Unload. Main thread.

#include <cstdint>
#include <memory>

#include "online/CloudCall.h"
#include "online/CloudSettings.h"

namespace Ravik::AWS
{

template <class Client> class PlayerClient
{
  public:
    explicit PlayerClient(CloudService service) : service(service) {}

    std::shared_ptr<Client> Get()
    {
        if (!client || settingsVersion != CloudSettings::Version())
        {
            client = std::make_shared<Client>(CloudClientConfig{
                CloudSettings::Endpoint(service), CloudSettings::Current().region, CloudSettings::PlayerCredentials()});
            settingsVersion = CloudSettings::Version();
        }
        return client;
    }
    bool Held() const { return client != nullptr; }
    void Unload() { client.reset(); }

  private:
    CloudService service;
    std::shared_ptr<Client> client;
    uint64_t settingsVersion = 0;
};

} // namespace Ravik::AWS
