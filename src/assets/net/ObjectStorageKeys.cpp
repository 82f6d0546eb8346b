#include "assets/net/ObjectStorageKeys.h"

#include <cstdlib>
#include <optional>

namespace Kelvo::AssetSystem
{

namespace
{

std::optional<StorageKeyPair>& Stored()
{
    static std::optional<StorageKeyPair> keys;
    return keys;
}

std::string Environment(const char* name)
{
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

void ObjectStorageKeys::Reset() { Stored().reset(); }

} // namespace Kelvo::AssetSystem
