#pragma once
// The key pair that signs object-storage requests. It is deployment
// configuration kept outside the shipped content: read once from the
// environment ("RAVIK_STORAGE_ACCESS_KEY", "RAVIK_STORAGE_SECRET_KEY"), or loaded
// by the host from a key file in the data folder
// ({"accessKey":"...","secretKey":"..."}). Empty by default; then requests
// go out signed with empty keys and the server refuses them. The secret is never
// logged or shown.

#include <string>
#include <string_view>

namespace Kelvo::AssetSystem
{

struct StorageKeyPair
{
    std::string accessKey;
    std::string secretKey;
};

class ObjectStorageKeys
{
public:
    static constexpr const char* AccessKeyVariable = "RAVIK_STORAGE_ACCESS_KEY";
    static constexpr const char* SecretKeyVariable = "RAVIK_STORAGE_SECRET_KEY";

    // The pair in use: the one set, else the environment's (read on first use).
    static const StorageKeyPair& Current();
    static void Set(StorageKeyPair keys);
    // Reads a key file from the data folder and uses its pair. A missing or
    // unreadable file logs an error naming only the file and changes nothing.
    static bool LoadKeyFile(std::string_view relativePath);
    // Forgets a pair set or read, so the next use reads the environment again.
    static void Reset();
};

} // namespace Kelvo::AssetSystem
