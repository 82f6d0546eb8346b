/*
 * Holds the application's three folder objects and replaces one when its root is set. The data and
 * cache roots share a helper that creates, checks and tidies the folder, while the packaged root
 * is only checked. A failed set logs and leaves the former folder in place. The accessors return
 * references to the held objects, so a later set or Reset shows through them.
 */
#include "platform/storage/AppStorage.h"

#include <system_error>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Engine
{

namespace
{

constexpr const char* DataName = "data";
constexpr const char* CacheName = "cache";
constexpr const char* PackagedName = "packaged data";
constexpr std::string_view CreateError = "Cannot create the {0} folder \"{1}\": {2}";
constexpr std::string_view MissingError = "The {0} folder \"{1}\" does not exist.";

struct Folders
{
    StorageFolder data{{}, DataName};
    StorageFolder cache{{}, CacheName};
    StorageFolder packaged{{}, PackagedName, true};
};

Folders& State()
{
    static Folders folders;
    return folders;
}

bool SetWritable(StorageFolder& folder, const std::filesystem::path& root, const char* name)
{
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    // The path is checked as well as the error code, since the code can be clear when the path is
    // not a folder; the log then says so.
    if (ec || !std::filesystem::is_directory(root, ec))
    {
        Log::Error(Format(CreateError, name, root.string(), ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    // Made absolute so that a later change of working directory does not move the folder.
    folder = StorageFolder(std::filesystem::absolute(root, ec), name);
    // Must follow the assignment, as it has to clean the new root and not the former one.
    folder.RemoveStaleTemporaries();
    return true;
}

} // namespace

bool AppStorage::SetDataFolder(const std::filesystem::path& root)
{
    return SetWritable(State().data, root, DataName);
}

bool AppStorage::SetCacheFolder(const std::filesystem::path& root)
{
    return SetWritable(State().cache, root, CacheName);
}

bool AppStorage::SetPackagedDataFolder(const std::filesystem::path& root)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
    {
        Log::Error(Format(MissingError, PackagedName, root.string()));
        return false;
    }
    State().packaged = StorageFolder(std::filesystem::absolute(root, ec), PackagedName, true);
    return true;
}

void AppStorage::Reset()
{
    State() = Folders{};
}

StorageFolder& AppStorage::Data()
{
    return State().data;
}
StorageFolder& AppStorage::Cache()
{
    return State().cache;
}
const StorageFolder& AppStorage::PackagedData()
{
    return State().packaged;
}

} // namespace Engine
