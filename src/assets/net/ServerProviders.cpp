/*
 * Implements the three object-storage providers, which differ in how they form the host and which
 * region they sign for. Their PrepareRequestAsync methods all go through SignAndPass, which signs
 * with the shared key pair and calls back before it returns, so nothing here is deferred.
 */
#include "assets/net/AWSHelper.h"
#include "assets/net/ObjectStorageKeys.h"
#include "assets/net/ServerProviderAWS.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderDigitalOcean.h"
#include "platform/Text.h"

namespace Kelvo::AssetSystem
{

namespace
{

void SignAndPass(std::shared_ptr<Engine::HttpRequest> request, std::string_view region, PreparedRequestCallback& callback)
{
    // Checked first, so without a receiver the request is not signed and the environment is not
    // read for keys.
    if (!callback)
        return;
    const auto& keys = ObjectStorageKeys::Current();
    // Signing finishes before the callback is entered, so a callback that replaces the key pair
    // cannot disturb the views passed here. An empty request comes back from S3Signer still empty
    // and is passed on.
    callback(AWSHelper::S3Signer(std::move(request), keys.accessKey, keys.secretKey, region));
}

} // namespace

ServerProviderAWS::ServerProviderAWS(std::string host, std::string s3BucketName, std::string s3AccessKey,
                                     std::string s3SecretKey, std::string s3Region)
    : ServerProvider(std::move(host)), s3BucketName(std::move(s3BucketName)), s3AccessKey(std::move(s3AccessKey)),
      s3SecretKey(std::move(s3SecretKey)), s3Region(std::move(s3Region))
{
}

std::string ServerProviderAWS::Host() const { return Engine::Format(host, s3BucketName, s3Region); }

void ServerProviderAWS::PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback)
{
    SignAndPass(std::move(request), s3Region, callback);
}

ServerProviderAWSV2::ServerProviderAWSV2(std::string host, bool useDefaultHost, std::string generatedHost,
                                         std::string s3AccessKey, std::string s3SecretKey, std::string s3Region,
                                         std::string s3BucketName)
    : ServerProvider(std::move(host)), useDefaultHost(useDefaultHost), generatedHost(std::move(generatedHost)),
      s3AccessKey(std::move(s3AccessKey)), s3SecretKey(std::move(s3SecretKey)), s3Region(std::move(s3Region)),
      s3BucketName(std::move(s3BucketName))
{
}

std::string ServerProviderAWSV2::Host() const
{
    // A host written out in full skips formatting, so braces in it are kept. The result is built
    // from the current fields on each call; generatedHost is not consulted.
    return useDefaultHost ? Engine::Format(host, s3BucketName, s3Region) : host;
}

void ServerProviderAWSV2::PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request, PreparedRequestCallback callback)
{
    SignAndPass(std::move(request), s3Region, callback);
}

void ServerProviderAWSV2::Validate()
{
    if (!useDefaultHost)
        return;
    // The template must be stored first, since the next line formats host. Whatever host held
    // before is overwritten.
    host = DefaultHostTemplate;
    generatedHost = Engine::Format(host, s3BucketName, s3Region);
}

ServerProviderDigitalOcean::ServerProviderDigitalOcean(std::string host, std::string accessKey, std::string secretKey,
                                                       std::string serviceURL, std::string bucketName)
    : ServerProvider(std::move(host)), accessKey(std::move(accessKey)), secretKey(std::move(secretKey)),
      serviceURL(std::move(serviceURL)), bucketName(std::move(bucketName))
{
}

void ServerProviderDigitalOcean::PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> request,
                                                     PreparedRequestCallback callback)
{
    SignAndPass(std::move(request), SigningRegion, callback);
}

} // namespace Kelvo::AssetSystem
