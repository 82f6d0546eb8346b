/*
 * Keeps bundle versions on disk and finds, lists and deletes them again. Calls that take a bundle
 * name pass it through CheckName, directly or by way of DataPath, before a path is built from it.
 * Both stores let StoreTarget settle refusals and cache hits, then bring the data in under its
 * final name by a rename, so the presence of the data file is enough for IsCached to count a
 * version as stored. File-system calls use the error_code forms, so their failures become results
 * and log lines instead of exceptions.
 */
#include "platform/content/BundleCache.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/content/ContentPath.h"
#include "platform/storage/AppStorage.h"

namespace Engine
{

namespace
{

std::string TempSuffix()
{
    // Counting makes each temporary name in this process different (".tmp1", then ".tmp2"), so two
    // stores never share a half-written file.
    static std::atomic<uint64_t> counter{0};
    return ".tmp" + std::to_string(++counter);
}

} // namespace

BundleCache::BundleCache(std::filesystem::path writeFolder) : root(std::move(writeFolder))
{
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    // The folder is asked for directly because creating it reports nothing new when it already
    // exists; an empty path ends up not ready.
    ready = std::filesystem::is_directory(root, ec);
}

BundleCache& BundleCache::Device()
{
    static std::unique_ptr<BundleCache> cache;
    const StorageFolder& folder = AppStorage::Cache();
    std::filesystem::path root =
        folder.IsSet() ? folder.Root() / std::string(DeviceFolderName) : std::filesystem::path();
    // Rebuilds the cache when the folder has changed, or when an earlier attempt to create a real
    // folder failed. An unset folder keeps its one not-ready object. Rebuilding destroys the old
    // object, and references to it with it.
    if (!cache || cache->root != root || (!cache->ready && !root.empty()))
        cache = std::make_unique<BundleCache>(root);
    return *cache;
}

bool BundleCache::CheckName(std::string_view bundleName) const
{
    if (!ready)
    {
        Log::Error(NotReadyText);
        return false;
    }
    if (!ContentPath::IsSafeSegment(bundleName))
    {
        Log::Error(Format(UnsafeNameText, bundleName));
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> BundleCache::DataPath(std::string_view bundleName, std::string_view hashText) const
{
    // The name is checked before the hash so that a refusal logs one line, about the first problem
    // found.
    if (!CheckName(bundleName))
        return std::nullopt;
    auto hash = Hash128::Parse(hashText);
    if (!hash)
    {
        Log::Error(Format(BadHashText, hashText, bundleName));
        return std::nullopt;
    }
    // The path is made from the parsed hash, not from the caller's text.
    return DataPath(bundleName, *hash);
}

std::optional<std::filesystem::path> BundleCache::DataPath(std::string_view bundleName, const Hash128& hash) const
{
    if (!CheckName(bundleName))
        return std::nullopt;
    // The format ends in the same file name as DataFileName, which CachedVersions looks for; the
    // two constants must change together.
    return std::filesystem::path(Format(PathFormat, root.string(), bundleName, hash.ToText()));
}

bool BundleCache::IsCached(std::string_view bundleName, const Hash128& hash) const
{
    auto path = DataPath(bundleName, hash);
    std::error_code ec;
    // A file-system error counts as not cached.
    return path && std::filesystem::is_regular_file(*path, ec);
}

// Where a store writes the bundle, with its folder made; nothing when the
// result is settled already (a bad name, or that version is cached).
std::optional<std::filesystem::path> BundleCache::StoreTarget(std::string_view bundleName, const Hash128& hash,
                                                              StoreResult& result) const
{
    auto path = DataPath(bundleName, hash);
    if (!path)
        return std::nullopt;
    // Set before the hit test, so the caller learns the path on a cache hit and after a failed
    // write too; only a refused name leaves it empty.
    result.path = *path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(*path, ec))
    {
        result.ok = result.cacheHit = true;
        return std::nullopt;
    }
    // An error here is not reported on its own: without the folder, the write or rename that
    // follows fails and is logged.
    std::filesystem::create_directories(path->parent_path(), ec);
    return path;
}

BundleCache::StoreResult BundleCache::Store(std::string_view bundleName, const Hash128& hash,
                                            std::span<const uint8_t> bytes)
{
    StoreResult result;
    auto path = StoreTarget(bundleName, hash, result);
    if (!path)
        return result;
    std::error_code ec;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. Readers look only for the final name and do not see it.
    auto temp = *path;
    temp += TempSuffix();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out errors of data still in the buffer, such as a full
        // disk. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out)
        {
            // Closed first, since some platforms do not delete a file that is open.
            out.close();
            std::filesystem::remove(temp, ec);
            Log::Error(Format(WriteFailedText, bundleName, hash.ToText(), "write failed"));
            return result;
        }
    }
    std::filesystem::rename(temp, *path, ec);
    if (ec)
    {
        std::filesystem::remove(temp, ec);
        Log::Error(Format(WriteFailedText, bundleName, hash.ToText(), ec.message()));
        return result;
    }
    result.ok = true;
    return result;
}

BundleCache::StoreResult BundleCache::StoreFile(std::string_view bundleName, const Hash128& hash,
                                                const std::filesystem::path& file)
{
    StoreResult result;
    auto path = StoreTarget(bundleName, hash, result);
    if (!path)
        return result;
    std::error_code ec;
    // Within one file system this moves the download without copying its bytes.
    std::filesystem::rename(file, *path, ec);
    if (ec)
    {
        // Another file system: copy to a temporary file beside the target, then rename.
        auto temp = *path;
        temp += TempSuffix();
        std::error_code copyError;
        std::filesystem::copy_file(file, temp, std::filesystem::copy_options::overwrite_existing, copyError);
        if (!copyError)
            std::filesystem::rename(temp, *path, copyError);
        if (copyError)
        {
            // Uses the other error code, so that copyError still holds the reason for the log
            // line. The source file is left in place on failure.
            std::filesystem::remove(temp, ec);
            Log::Error(Format(WriteFailedText, bundleName, hash.ToText(), copyError.message()));
            return result;
        }
        // The version is stored by now, so a source that cannot be deleted does not turn the
        // result into a failure.
        std::filesystem::remove(file, ec);
    }
    result.ok = true;
    return result;
}

std::vector<Hash128> BundleCache::CachedVersions(std::string_view bundleName) const
{
    std::vector<Hash128> versions;
    if (!CheckName(bundleName))
        return versions;
    std::error_code ec;
    std::filesystem::path folder = root / std::string(bundleName);
    std::vector<std::string> names;
    // A bundle that was never cached has no folder: opening the iterator sets the error and the
    // list stays empty.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
    {
        std::string n = it->path().filename().string();
        // A version folder without its data file, as an interrupted store can leave, is not
        // listed.
        if (Hash128::IsHashText(n) && std::filesystem::is_regular_file(it->path() / std::string(DataFileName), ec))
            names.push_back(n);
    }
    // Directory order is unspecified, hence the sort. The dereference below relies on IsHashText
    // accepting only what Parse accepts.
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        versions.push_back(*Hash128::Parse(n));
    return versions;
}

bool BundleCache::RemoveFolder(const std::filesystem::path& folder) const
{
    std::error_code ec;
    // A path that does not exist is no error, so clearing something absent succeeds. Plain files
    // are removed as well.
    std::filesystem::remove_all(folder, ec);
    if (ec)
    {
        Log::Error(Format(ClearFailedText, folder.string(), ec.message()));
        return false;
    }
    return true;
}

bool BundleCache::ClearAllVersions(std::string_view bundleName)
{
    if (!CheckName(bundleName))
        return false;
    return RemoveFolder(root / std::string(bundleName));
}

bool BundleCache::ClearOtherVersions(std::string_view bundleName, const Hash128& keepHash)
{
    if (!CheckName(bundleName))
        return false;
    std::filesystem::path folder = root / std::string(bundleName);
    const std::string keep = keepHash.ToText();
    // Entries are collected first, because deleting while iterating leaves it unspecified what the
    // iterator still visits.
    std::vector<std::filesystem::path> doomed;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().filename().string() != keep)
            doomed.push_back(it->path());
    bool ok = true;
    // RemoveFolder stands before "&& ok" so that one failure does not stop the remaining removals.
    for (const auto& p : doomed)
        ok = RemoveFolder(p) && ok;
    return ok;
}

bool BundleCache::ClearVersion(std::string_view bundleName, const Hash128& hash)
{
    auto path = DataPath(bundleName, hash);
    if (!path)
        return false;
    // Removing the whole version folder also takes temporary files left in it.
    if (!RemoveFolder(path->parent_path()))
        return false;
    // Leave no empty bundle folder behind.
    std::error_code ec;
    std::filesystem::path folder = root / std::string(bundleName);
    if (std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec))
        std::filesystem::remove(folder, ec);
    return true;
}

bool BundleCache::ClearAll()
{
    if (!ready)
    {
        Log::Error(NotReadyText);
        return false;
    }
    bool ok = true;
    std::error_code ec;
    // Only the contents go; the root folder stays, so the cache remains ready for the next store.
    std::vector<std::filesystem::path> entries;
    for (auto it = std::filesystem::directory_iterator(root, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        entries.push_back(it->path());
    for (const auto& p : entries)
        ok = RemoveFolder(p) && ok;
    return ok;
}

} // namespace Engine
