/*
 * Keeps one key pair for the whole process, filled by whichever comes first: Set, a key file
 * loaded through LoadKeyFile, or the environment on the first call to Current. A later Set or
 * successful load replaces it.
 */
#include "assets/net/ObjectStorageKeys.h"

#include <cstdlib>
#include <optional>

#include "assets/net/ServerProviderAWSV2.h"
#include "foundation/json/Deserializer.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/storage/AppStorage.h"

namespace Kelvo::AssetSystem
{

namespace
{

// An empty optional means nothing was read yet, which differs from a pair of empty strings: that
// pair is kept, and the environment is not read again until Reset.
std::optional<StorageKeyPair>& Stored()
{
    static std::optional<StorageKeyPair> keys;
    return keys;
}

// Names the file only: the parser's own messages may quote the secret.
constexpr const char* KeyFileError = "ObjectStorageKeys: the key file {0} cannot be read.";

std::string Environment(const char* name)
{
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

const StorageKeyPair& ObjectStorageKeys::Current()
{
    auto& keys = Stored();
    if (!keys)
        keys = StorageKeyPair{Environment(AccessKeyVariable), Environment(SecretKeyVariable)};
    return *keys;
}

void ObjectStorageKeys::Set(StorageKeyPair keys) { Stored() = std::move(keys); }

bool ObjectStorageKeys::LoadKeyFile(std::string_view relativePath)
{
    std::shared_ptr<ServerProviderAWSV2::SecretDataJSON> data;
    if (auto text = Engine::AppStorage::Data().ReadText(relativePath))
    {
        try
        {
            data = JSON::Deserializer::Deserialize<ServerProviderAWSV2::SecretDataJSON>(std::string_view(*text));
        }
        catch (const std::exception&)
        {
            data.reset();
        }
    }
    // A missing file, a parse exception and an empty result all end here, before Set, so the
    // previous pair stays in use.
    if (!data)
    {
        Engine::Log::Error(Engine::Format(KeyFileError, relativePath));
        return false;
    }
    Set({data->accessKey, data->secretKey});
    return true;
}

void ObjectStorageKeys::Reset() { Stored().reset(); }

} // namespace Kelvo::AssetSystem
