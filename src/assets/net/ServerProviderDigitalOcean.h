/*
 * Holds the settings of one space and adds only the signing step to its base class. Host is not
 * overridden, so the host text is returned without formatting and a "{0}" in it would stay as
 * written.
 */
#pragma once
// An S3-compatible space: the host as it is; requests are signed with the
// region text "region", which such services accept for any location.

#include "assets/net/ServerProvider.h"

namespace Kelvo::AssetSystem
{

class ServerProviderDigitalOcean : public ServerProvider
{
public:
    static constexpr const char* SigningRegion = "region";

    // The keys come before the address and bucket here, while ServerProviderAWS takes the bucket
    // first; all are strings, so swapped arguments still compile.
    ServerProviderDigitalOcean(std::string host = {}, std::string accessKey = {}, std::string secretKey = {},
                               std::string serviceURL = {}, std::string bucketName = {});

    void PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback) override;

    const std::string& AccessKey() const { return accessKey; }
    const std::string& SecretKey() const { return secretKey; }
    const std::string& ServiceURL() const { return serviceURL; }
    const std::string& BucketName() const { return bucketName; }

private:
    // Signing does not read these two fields: the pair comes from ObjectStorageKeys.
    std::string accessKey;
    std::string secretKey;
    std::string serviceURL;
    std::string bucketName;

    KELVO_RECORD_DERIVED(ServerProviderDigitalOcean, ServerProvider,
                         KELVO_FIELD(accessKey, Private, KeyName()),
                         KELVO_FIELD(secretKey, Private, KeyName()),
                         KELVO_FIELD(serviceURL, Private, KeyName()),
                         KELVO_FIELD(bucketName, Private, KeyName()))
};

} // namespace Kelvo::AssetSystem
