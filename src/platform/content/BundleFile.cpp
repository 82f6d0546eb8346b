/*
 * Turns the bytes of a zip archive into a map from asset path to its objects, and runs such opens
 * on worker threads. The ways of opening meet in TryOpenFromMemory, which checks digest, CRC,
 * archive structure, names and entry data in that order and returns an error text at the first
 * failure. Logging is left to Open, OpenFromMemory and ContentOperations::Update, so the TryOpen
 * pair can run off the main thread. The list of pending operations has no lock: OpenAsync,
 * AddCallback and Update must stay on one thread.
 */
#include "platform/content/BundleFile.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <set>

#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/content/ContentPath.h"

namespace Engine
{

namespace
{

std::string CrcText(uint32_t crc)
{
    return std::to_string(crc);
}

// Closes the archive when the open ends, whichever way.
struct ArchiveCloser
{
    // The archive is only read, so it is discarded rather than closed, which would be the call
    // that writes changes.
    void operator()(zip_t* za) const { zip_discard(za); }
};

} // namespace

BundleFile::OpenResult BundleFile::TryOpen(const std::filesystem::path& file, std::optional<uint32_t> expectedCrc,
                                           const std::optional<std::string>& expectedSha256)
{
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return {nullptr, Format(NotFoundText, file.string())};
    return TryOpenFromMemory(*bytes, expectedCrc, file.string(), expectedSha256);
}

BundleFile::OpenResult BundleFile::TryOpenFromMemory(std::span<const uint8_t> bytes, std::optional<uint32_t> expectedCrc,
                                                     std::string_view origin,
                                                     const std::optional<std::string>& expectedSha256, bool keepEntries)
{
    // Computed even when no digest is expected, because the content hash is made from it at the
    // end.
    const Sha256Digest digest = Sha256(bytes);
    if (expectedSha256 && HexText(digest) != *expectedSha256)
        return {nullptr, Format(DigestMismatchText, origin), true};
    const uint32_t actualCrc = Crc32(bytes);
    if (expectedCrc && *expectedCrc != actualCrc)
        return {nullptr, Format(CrcMismatchText, origin, CrcText(*expectedCrc), CrcText(actualCrc))};

    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It reads straight from the caller's bytes, which
    // must therefore outlive the archive handle.
    zip_source_t* src = zip_source_buffer_create(bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0, &zerr);
    if (!src)
    {
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return {nullptr, Format(NotReadableText, origin, why)};
    }
    // On success the archive owns the source; on failure it still belongs to this function, hence
    // the zip_source_free below. ZIP_CHECKCONS adds libzip's stricter consistency checks.
    std::unique_ptr<zip_t, ArchiveCloser> za(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
    if (!za)
    {
        zip_source_free(src);
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return {nullptr, Format(NotReadableText, origin, why)};
    }
    zip_error_fini(&zerr);

    // The constructor is private, so std::make_shared cannot be used here.
    auto result = std::shared_ptr<BundleFile>(new BundleFile());
    int commentLength = 0;
    // Raw encoding returns the stored bytes without conversion, so the name checked is the name in
    // the archive.
    const char* comment = zip_get_archive_comment(za.get(), &commentLength, ZIP_FL_ENC_RAW);
    result->name = comment ? std::string(comment, static_cast<size_t>(commentLength)) : std::string();
    if (!ContentPath::IsSafeSegment(result->name))
        return {nullptr, Format(NotReadableText, origin, "bundle name [" + result->name + "] is not a safe name")};

    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    std::set<std::string> seen;
    for (zip_int64_t i = 0; i < count; ++i)
    {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(za.get(), index, ZIP_FL_ENC_RAW);
        std::string entry = rawName ? rawName : "";
        auto split = BundleAsset::SplitEntryName(entry);
        // Comparing whole entry names is enough to find duplicate objects, since SplitEntryName
        // accepts one spelling for each path and id.
        if (!split || !ContentPath::IsSafe(split->first) || !seen.insert(entry).second)
            return {nullptr, Format(UnsafeEntryText, origin, entry)};

        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {nullptr, Format(NotReadableText, origin, "cannot read entry [" + entry + "]")};
        // Deflate cannot expand data more than about 1032 times: a larger declared
        // size is a damaged or hostile archive, refused before anything is allocated.
        constexpr zip_uint64_t MaxExpansion = 1032;
        // With 100 compressed bytes, up to 100 * 1032 + 64 = 103264 are accepted. The last test
        // refuses a compressed size larger than the archive itself, which also covers values so
        // big that the multiplication wraps round.
        if (!(st.valid & ZIP_STAT_COMP_SIZE) || st.size > st.comp_size * MaxExpansion + 64 ||
            st.comp_size > bytes.size())
            return {nullptr, Format(NotReadableText, origin, "entry [" + entry + "] declares an impossible size")};
        // Declared after the archive handle, so it is destroyed first on each return path, as an
        // entry must be closed before its archive.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zf(zip_fopen_index(za.get(), index, 0), zip_fclose);
        if (!zf)
            return {nullptr, Format(NotReadableText, origin, "cannot read entry [" + entry + "]: " + zip_strerror(za.get()))};
        std::vector<uint8_t> data;
        zip_int64_t got = 0;
        if (keepEntries)
        {
            try
            {
                data.resize(static_cast<size_t>(st.size));
            }
            catch (const std::bad_alloc&)
            {
                return {nullptr, Format(NotReadableText, origin, "entry [" + entry + "] is too large to open")};
            }
            got = data.empty() ? 0 : zip_fread(zf.get(), data.data(), data.size());
        }
        else
        {
            // Checked, not kept: read through one small piece, no entry-sized copy.
            thread_local std::array<uint8_t, 64 * 1024> piece;
            while (got >= 0 && static_cast<zip_uint64_t>(got) < st.size)
            {
                const zip_int64_t n = zip_fread(zf.get(), piece.data(),
                                                std::min<zip_uint64_t>(piece.size(), st.size - static_cast<zip_uint64_t>(got)));
                if (n <= 0)
                {
                    // An error becomes -1, while an early end keeps the count reached. Both then
                    // differ from the declared size and are refused below.
                    got = n < 0 ? -1 : got;
                    break;
                }
                got += n;
            }
        }
        // Reading one byte past the end makes the library verify the entry's CRC.
        uint8_t extra = 0;
        // 0 is the good answer: a positive count means more data than declared, a negative one a
        // read or CRC error.
        zip_int64_t tail = zip_fread(zf.get(), &extra, 1);
        if (got != static_cast<zip_int64_t>(st.size) || tail != 0)
        {
            const bool libraryError = got < 0 || tail < 0;
            return {nullptr, Format(NotReadableText, origin,
                                    "entry [" + entry + "] is damaged" +
                                        (libraryError ? std::string(": ") + zip_file_strerror(zf.get()) : std::string()))};
        }

        // Done even when entries are not kept: the data is then empty, but the ids are needed for
        // the check on missing main objects.
        auto& objects = result->assets[split->first];
        objects.push_back(BundleAssetObject{split->second, std::move(data)});
    }

    for (auto& [path, objects] : result->assets)
    {
        // MainLocalId is 1 and SplitEntryName gives sub-assets larger ids, so sorting puts the
        // main object first. ReadAsset relies on that.
        std::sort(objects.begin(), objects.end(),
                  [](const BundleAssetObject& a, const BundleAssetObject& b) { return a.localId < b.localId; });
        // A sub-asset without its asset file is a damaged bundle.
        if (objects.front().localId != BundleAsset::MainLocalId)
            return {nullptr, Format(NotReadableText, origin, "sub-assets without their asset [" + path + "]")};
        // The map iterates in ascending key order, which makes the path list sorted.
        result->paths.push_back(path);
    }
    result->contentHash = Hash128::Of(digest);
    result->crc = actualCrc;
    result->size = bytes.size();
    // Clears the entries and paths but leaves the name, content hash, CRC and size readable.
    if (!keepEntries) result->Unload();
    return {result, std::string()};
}

std::shared_ptr<BundleFile> BundleFile::Open(const std::filesystem::path& file, std::optional<uint32_t> expectedCrc)
{
    auto r = TryOpen(file, expectedCrc);
    if (!r.bundle)
        Log::Error(r.error);
    return r.bundle;
}

std::shared_ptr<BundleFile> BundleFile::OpenFromMemory(std::vector<uint8_t> bytes, std::optional<uint32_t> expectedCrc,
                                                       std::string_view origin)
{
    auto r = TryOpenFromMemory(bytes, expectedCrc, origin);
    if (!r.bundle)
        Log::Error(r.error);
    return r.bundle;
}

bool BundleFile::Contains(std::string_view path) const
{
    return loaded && assets.find(path) != assets.end();
}

std::optional<std::vector<uint8_t>> BundleFile::ReadAsset(std::string_view path) const
{
    if (!loaded)
        return std::nullopt;
    auto it = assets.find(path);
    if (it == assets.end())
        return std::nullopt;
    // A copy of the main object's bytes, so it stays valid after Unload.
    return it->second.front().data;
}

std::vector<BundleAssetObject> BundleFile::ReadWithSubAssets(std::string_view path) const
{
    if (!loaded)
        return {};
    auto it = assets.find(path);
    return it == assets.end() ? std::vector<BundleAssetObject>{} : it->second;
}

std::vector<int64_t> BundleFile::LocalIds(std::string_view path) const
{
    std::vector<int64_t> ids;
    if (!loaded)
        return ids;
    auto it = assets.find(path);
    if (it != assets.end())
        for (const auto& o : it->second)
            ids.push_back(o.localId);
    return ids;
}

void BundleFile::Unload()
{
    loaded = false;
    assets.clear();
    paths.clear();
}

// --- asynchronous opens -------------------------------------------------------

namespace
{

std::vector<std::shared_ptr<BundleOpenOperation>>& PendingOperations()
{
    static std::vector<std::shared_ptr<BundleOpenOperation>> pending;
    return pending;
}

} // namespace

std::shared_ptr<BundleOpenOperation> BundleFile::OpenAsync(const std::filesystem::path& file,
                                                           std::optional<uint32_t> expectedCrc, Callback callback)
{
    auto op = std::make_shared<BundleOpenOperation>();
    op->path = file;
    if (callback)
        op->callbacks.push_back(std::move(callback));
    // The launch policy forces a real worker; the default one could put the work off until Update
    // asks for the result. File and CRC are captured by value because the caller's may be gone by
    // then.
    op->work = std::async(std::launch::async, [file, expectedCrc] { return TryOpen(file, expectedCrc); });
    ContentOperations::Add(op);
    return op;
}

void BundleOpenOperation::AddCallback(BundleFile::Callback callback)
{
    if (!callback)
        return;
    callbacks.push_back(std::move(callback));
    // A finished operation has left the pending list, so it is queued again to get the new
    // subscriber called. An unfinished one will reach its subscribers anyway.
    if (done)
        ContentOperations::Add(shared_from_this());
}

void ContentOperations::Add(std::shared_ptr<BundleOpenOperation> operation)
{
    auto& pending = PendingOperations();
    // Two subscribers added to a finished operation before the next Update queue it once; that
    // single pass calls both.
    if (std::find(pending.begin(), pending.end(), operation) == pending.end())
        pending.push_back(std::move(operation));
}

size_t ContentOperations::Pending()
{
    return PendingOperations().size();
}

void ContentOperations::Update()
{
    // Taking the list away first lets callbacks start opens or add subscribers without disturbing
    // this loop; what they queue waits for the next call.
    auto batch = std::move(PendingOperations());
    PendingOperations().clear();
    for (auto& op : batch)
    {
        if (!op)
            continue;
        // A future gives its result only once, so an operation queued again for a late subscriber
        // skips this part.
        if (!op->done)
        {
            // Blocks until the worker has finished, so a slow open holds up the calling thread
            // here.
            auto result = op->work.get();
            if (!result.bundle)
                Log::Error(result.error);
            op->bundle = std::move(result.bundle);
            op->done = true;
        }
        // Moved out before the calls, so a callback may subscribe to the same operation again
        // without changing the list being walked, and no subscriber is called twice.
        auto callbacks = std::move(op->callbacks);
        op->callbacks.clear();
        for (auto& cb : callbacks)
            cb(op->bundle);
    }
}

} // namespace Engine
