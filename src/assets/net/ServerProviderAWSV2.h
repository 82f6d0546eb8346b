#pragma once
// An object-storage bucket whose address is either the standard virtual-hosted
// endpoint (a template filled with bucket and region) or written out in full.
// Signing as ServerProviderAWS, with the key pair of ObjectStorageKeys.

#include "assets/net/ServerProvider.h"

namespace Kelvo::AssetSystem
{

class ServerProviderAWSV2 : public ServerProvider
{
public:
    // The endpoint template the editor writes when useDefaultHost is set.
    static constexpr const char* DefaultHostTemplate = "https://{0}.s3.{1}.amazonaws.com";

    // A key file's shape: ObjectStorageKeys reads the deployment's key file in it.
    struct SecretDataJSON
    {
        std::string accessKey;
        std::string secretKey;

        KELVO_RECORD(SecretDataJSON, KELVO_FIELD(accessKey), KELVO_FIELD(secretKey))
    };

    ServerProviderAWSV2(std::string host = {}, bool useDefaultHost = true, std::string generatedHost = {},
                        std::string s3AccessKey = {}, std::string s3SecretKey = {}, std::string s3Region = {},
                        std::string s3BucketName = {});

    std::string Host() const override;
    void PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback) override;

    // The editor's validation step: with useDefaultHost, the host becomes the
    // endpoint template and generatedHost that template filled in, for display.
    void Validate();

    bool UseDefaultHost() const { return useDefaultHost; }
    const std::string& GeneratedHost() const { return generatedHost; }
    const std::string& S3AccessKey() const { return s3AccessKey; }
    const std::string& S3SecretKey() const { return s3SecretKey; }
    const std::string& S3Region() const { return s3Region; }
    const std::string& S3BucketName() const { return s3BucketName; }

private:
    bool useDefaultHost = true;
    std::string generatedHost;
    std::string s3AccessKey;
    std::string s3SecretKey;
    std::string s3Region;
    std::string s3BucketName;

    KELVO_RECORD_DERIVED(ServerProviderAWSV2, ServerProvider,
                         KELVO_FIELD(useDefaultHost, Private, KeyName()),
                         KELVO_FIELD(generatedHost, Private, KeyName()),
                         KELVO_FIELD(s3AccessKey, Private, KeyName()),
                         KELVO_FIELD(s3SecretKey, Private, KeyName()),
                         KELVO_FIELD(s3Region, Private, KeyName()),
                         KELVO_FIELD(s3BucketName, Private, KeyName()))
};

} // namespace Kelvo::AssetSystem
