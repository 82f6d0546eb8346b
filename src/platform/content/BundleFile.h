#pragma once
// An opened content bundle: the archive's entries held in memory, addressed by
// asset path. Opening reads the whole file, checks its CRC32 when one is given,
// and refuses an archive that is not ours to trust: an entry name that is not a
// safe content path (absolute, "..", backslash, empty segment), a duplicate or
// directory entry, an entry whose stored CRC does not match its data, or a
// bundle name (the archive comment) that is not one safe path segment. Every
// refusal logs one error line naming the file and gives null; nothing throws.
//
// OpenAsync reads on a worker thread; its completion is delivered on the main
// thread by ContentOperations::Update (once per frame), never inside the call
// that started it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/BundleAsset.h"
#include "platform/content/ContentHash.h"

namespace Engine
{

class BundleOpenOperation;

class BundleFile
{
public:
    // Log texts of a failed open ({0} is the file, or the origin of in-memory bytes).
    static constexpr std::string_view NotFoundText = "Bundle file not found: {0}";
    static constexpr std::string_view CrcMismatchText = "Bundle file {0} failed its CRC check: expected {1}, found {2}";
    static constexpr std::string_view NotReadableText = "Bundle file {0} is not a readable bundle: {1}";
    static constexpr std::string_view UnsafeEntryText = "Bundle file {0} refused: unsafe entry name [{1}]";
    static constexpr std::string_view DigestMismatchText = "Bundle file {0} does not have the expected SHA-256";

    using Callback = std::function<void(std::shared_ptr<BundleFile>)>;

    // Opens the file; with expectedCrc set, the CRC32 of its bytes must equal it.
    static std::shared_ptr<BundleFile> Open(const std::filesystem::path& file,
                                            std::optional<uint32_t> expectedCrc = std::nullopt);
    // The same for bytes already in memory; origin names them in the log.
    static std::shared_ptr<BundleFile> OpenFromMemory(std::vector<uint8_t> bytes,
                                                      std::optional<uint32_t> expectedCrc,
                                                      std::string_view origin);
    // Starts an asynchronous open; callback (optional) gets the bundle or null.
    static std::shared_ptr<BundleOpenOperation> OpenAsync(const std::filesystem::path& file,
                                                          std::optional<uint32_t> expectedCrc = std::nullopt,
                                                          Callback callback = nullptr);

    // The bundle's own name (the manifest's bundle name).
    const std::string& Name() const { return name; }
    // The main assets' paths in archive order (sorted).
    const std::vector<std::string>& AssetPaths() const { return paths; }
    bool Contains(std::string_view path) const;
    // The main object's bytes; nothing when the bundle lacks the path or is unloaded.
    std::optional<std::vector<uint8_t>> ReadAsset(std::string_view path) const;
    // The main object and then the sub-assets in ascending local id; empty when absent.
    std::vector<BundleAssetObject> ReadWithSubAssets(std::string_view path) const;
    // The local ids of an asset, main first (what the manifest's "localIds" lists).
    std::vector<int64_t> LocalIds(std::string_view path) const;

    // Frees the entries; later reads give nothing.
    void Unload();
    bool IsLoaded() const { return loaded; }

    // Fingerprints of what was opened.
    Hash128 ContentHash() const { return contentHash; }
    uint32_t Crc() const { return crc; }
    uint64_t Size() const { return size; }

    // Opening without logging: the bundle, or null and the filled error text.
    // Any thread: it touches nothing but the file and what it returns.
    struct OpenResult
    {
        std::shared_ptr<BundleFile> bundle;
        std::string error;
        // Refused because the bytes' SHA-256 is not the expected one.
        bool digestMismatch = false;
    };
    // With expectedSha256 (64 lowercase hexadecimal digits) set, the bytes'
    // full SHA-256 must equal it; that is checked first, and the same digest
    // gives the content hash, so the bytes are read once and hashed once.
    static OpenResult TryOpen(const std::filesystem::path& file, std::optional<uint32_t> expectedCrc,
                              const std::optional<std::string>& expectedSha256 = std::nullopt);
    // The bytes are only read: what the bundle holds is copied out of them.
    // Without `keepEntries` every check is made the same but the entries are
    // not kept: the bundle comes back unloaded, for a caller that only needs
    // to know the bytes are sound.
    static OpenResult TryOpenFromMemory(std::span<const uint8_t> bytes, std::optional<uint32_t> expectedCrc,
                                        std::string_view origin,
                                        const std::optional<std::string>& expectedSha256 = std::nullopt,
                                        bool keepEntries = true);

private:
    BundleFile() = default;

    std::string name;
    std::vector<std::string> paths;
    std::map<std::string, std::vector<BundleAssetObject>, std::less<>> assets; // main first
    Hash128 contentHash;
    uint32_t crc = 0;
    uint64_t size = 0;
    bool loaded = true;
};

// A bundle open in progress. Progress is 0 until the open completes, then 1.
class BundleOpenOperation : public std::enable_shared_from_this<BundleOpenOperation>
{
public:
    const std::filesystem::path& Path() const { return path; }
    bool IsDone() const { return done; }
    float Progress() const { return done ? 1.0f : 0.0f; }
    // The opened bundle, null before completion and after a failed open.
    std::shared_ptr<BundleFile> Bundle() const { return bundle; }
    // Adds a completion subscriber; once the operation is done it is called at
    // the next ContentOperations::Update.
    void AddCallback(BundleFile::Callback callback);

private:
    friend class BundleFile;
    friend class ContentOperations;

    std::filesystem::path path;
    std::future<BundleFile::OpenResult> work;
    std::vector<BundleFile::Callback> callbacks;
    std::shared_ptr<BundleFile> bundle;
    bool done = false;
};

// The main-thread side of the content layer's asynchronous operations.
class ContentOperations
{
public:
    // Runs once per frame on the main thread: completes every operation started
    // before this call (waiting for its worker if needed), logs failed opens and
    // calls their subscribers, in start order. Work started by a callback
    // completes at the next Update.
    static void Update();
    // Operations started and not yet delivered.
    static size_t Pending();

private:
    friend class BundleFile;
    friend class BundleOpenOperation;
    static void Add(std::shared_ptr<BundleOpenOperation> operation);
};

} // namespace Engine
