#pragma once
// An object-storage bucket: the host is a template with the bucket as "{0}" and
// the region as "{1}"; each request is signed for the region. The key fields are
// kept for the content that carries them, but signing takes the key pair from
// ObjectStorageKeys, never from shipped content.

#include "assets/net/ServerProvider.h"

namespace Kelvo::AssetSystem
{

class ServerProviderAWS : public ServerProvider
{
public:
    ServerProviderAWS(std::string host = {}, std::string s3BucketName = {}, std::string s3AccessKey = {},
                      std::string s3SecretKey = {}, std::string s3Region = {});

    std::string Host() const override;
    void PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback) override;

    const std::string& S3BucketName() const { return s3BucketName; }
    const std::string& S3AccessKey() const { return s3AccessKey; }
    const std::string& S3SecretKey() const { return s3SecretKey; }
    const std::string& S3Region() const { return s3Region; }

private:
    std::string s3BucketName;
    std::string s3AccessKey;
    std::string s3SecretKey;
    std::string s3Region;

    KELVO_RECORD_DERIVED(ServerProviderAWS, ServerProvider,
                         KELVO_FIELD(s3BucketName, Private, KeyName()),
                         KELVO_FIELD(s3AccessKey, Private, KeyName()),
                         KELVO_FIELD(s3SecretKey, Private, KeyName()),
                         KELVO_FIELD(s3Region, Private, KeyName()))
};

} // namespace Kelvo::AssetSystem
