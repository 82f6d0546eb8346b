#pragma once
// The device's folders for this application: the writable data folder (stored
// files of the game), the cache folder, and the read-only packaged-data folder
// (content shipped inside the application). The host sets the roots at start-up
// (its --data-dir); tests set them to a temporary folder. Until set, each folder
// refuses every operation with an error.

#include <filesystem>

#include "platform/storage/StorageFolder.h"

namespace Engine
{

class AppStorage
{
  public:
    // Creates the folder when missing and removes the temporaries of writes an
    // earlier run did not finish. Returns false (and logs) when it cannot.
    static bool SetDataFolder(const std::filesystem::path& root);
    static bool SetCacheFolder(const std::filesystem::path& root);
    // Must exist already; it is only read.
    static bool SetPackagedDataFolder(const std::filesystem::path& root);
    // Forgets all three roots.
    static void Reset();

    static StorageFolder& Data();
    static StorageFolder& Cache();
    static const StorageFolder& PackagedData();
};

} // namespace Engine
