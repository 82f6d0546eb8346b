/*
 * Collects assets in memory, has libzip write them into a memory buffer, then reads that buffer
 * back and hashes it. AddAsset does the checking and sorting, so Finish can walk the map as it
 * stands. Finish leaves the assets in place, and contentHash changes only when it succeeds. A
 * refused AddAsset or a failed Finish puts its reason in error, which a later success does not
 * clear.
 */
#include "platform/content/BundleWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/content/ContentPath.h"

namespace Engine
{

namespace
{

// 1 January 2000, 00:00:00 in MS-DOS form: a fixed stamp so the bytes never
// depend on when the bundle was built.
constexpr zip_uint16_t FixedDosTime = 0;
// The year counts from 1980 and starts at bit 9, the month at bit 5, the day at bit 0: 20 * 512 +
// 32 + 1 = 10273.
constexpr zip_uint16_t FixedDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;

// zip_source_free drops one reference, so the buffer lives on while the archive holds its own.
struct SourceDeleter
{
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

} // namespace

BundleWriter::BundleWriter(std::string bundleName, BundleCompression compression)
    : name(std::move(bundleName)), compression(compression)
{
}

bool BundleWriter::AddAsset(std::string_view path, std::vector<uint8_t> data,
                            std::vector<BundleAssetObject> subAssets)
{
    if (!ContentPath::IsSafe(path) || path.find(BundleAsset::SubAssetSeparator) != std::string_view::npos)
    {
        error = "unsafe asset path: " + std::string(path);
        return false;
    }
    if (assets.count(std::string(path)))
    {
        error = "asset added twice: " + std::string(path);
        return false;
    }
    // Sorting puts equal ids side by side, so the loop below need only look one back: 5, 2, 5
    // becomes 2, 5, 5, where the last two match. It also fixes the order in which Finish writes
    // them.
    std::sort(subAssets.begin(), subAssets.end(),
              [](const BundleAssetObject& a, const BundleAssetObject& b) { return a.localId < b.localId; });
    for (size_t i = 0; i < subAssets.size(); ++i)
    {
        if (subAssets[i].localId <= BundleAsset::MainLocalId ||
            (i > 0 && subAssets[i].localId == subAssets[i - 1].localId))
        {
            error = "bad sub-asset local id " + std::to_string(subAssets[i].localId) + " of " + std::string(path);
            return false;
        }
    }
    // Reached only after all the checks, so a refused asset leaves the map as it was.
    assets.emplace(std::string(path), Asset{std::move(data), std::move(subAssets)});
    return true;
}

std::vector<int64_t> BundleWriter::LocalIds(std::string_view path) const
{
    auto it = assets.find(std::string(path));
    if (it == assets.end())
        return {};
    std::vector<int64_t> ids{BundleAsset::MainLocalId};
    for (const auto& sub : it->second.subAssets)
        ids.push_back(sub.localId);
    return ids;
}

std::optional<std::vector<uint8_t>> BundleWriter::Finish()
{
    // The zip format keeps the comment length in 16 bits, and the cast to zip_uint16_t below
    // relies on this limit.
    if (!ContentPath::IsSafeSegment(name) || name.size() > 0xffff)
    {
        error = "unsafe bundle name: " + name;
        return std::nullopt;
    }
    if (assets.empty())
    {
        // The archive library writes nothing for an archive without entries; a
        // bundle may be empty, so write the lone end-of-directory record by hand.
        std::vector<uint8_t> bytes = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // The comment length, low byte first: a name of 300 bytes (0x012c) gives 0x2c, 0x01. These
        // two bytes complete the 22-byte record that the name follows.
        bytes.push_back(static_cast<uint8_t>(name.size() & 0xff));
        bytes.push_back(static_cast<uint8_t>(name.size() >> 8));
        bytes.insert(bytes.end(), name.begin(), name.end());
        contentHash = Hash128::Of(bytes);
        return bytes;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    std::unique_ptr<zip_source_t, SourceDeleter> buffer(zip_source_buffer_create(nullptr, 0, 0, &zerr));
    if (!buffer)
    {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_source_keep(buffer.get()); // the archive's close must not free it
    zip_t* za = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &zerr);
    if (!za)
    {
        zip_source_free(buffer.get()); // drop the reference taken for the archive
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);

    // The message is read before zip_discard because the archive owns its text. This may be called
    // only while za is open, which includes after a zip_close that failed.
    auto fail = [&](const std::string& what) {
        error = what + ": " + zip_strerror(za);
        zip_discard(za);
        return std::nullopt;
    };

    auto addEntry = [&](const std::string& entry, const std::vector<uint8_t>& data) -> bool {
        // With 0 as the last argument libzip does not take ownership of the data. It reads the
        // bytes during zip_close, so the assets must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(za, data.empty() ? nullptr : data.data(), data.size(), 0);
        if (!src)
            return false;
        zip_int64_t index = zip_file_add(za, entry.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            // zip_file_add takes over the source only when it succeeds.
            zip_source_free(src);
            return false;
        }
        auto i = static_cast<zip_uint64_t>(index);
        zip_int32_t method = compression == BundleCompression::Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        // The upper 16 bits of the external attributes hold the Unix mode, here a regular file
        // with 0644.
        return zip_set_file_compression(za, i, method, 0) == 0 &&
               zip_file_set_dostime(za, i, FixedDosTime, FixedDosDate, 0) == 0 &&
               zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) == 0;
    };

    for (const auto& [path, asset] : assets)
    {
        if (!addEntry(path, asset.data))
            return fail("cannot add " + path);
        for (const auto& sub : asset.subAssets)
            if (!addEntry(BundleAsset::SubAssetEntryName(path, sub.localId), sub.data))
                return fail("cannot add " + path + " sub-asset");
    }
    if (zip_set_archive_comment(za, name.c_str(), static_cast<zip_uint16_t>(name.size())) != 0)
        return fail("cannot name the bundle");
    // The entries are compressed and written here. Success frees za, so the later steps set error
    // themselves and must not call fail.
    if (zip_close(za) != 0)
        return fail("cannot write the archive");

    std::vector<uint8_t> bytes;
    zip_source_t* src = buffer.get();
    if (zip_source_open(src) != 0)
    {
        error = "cannot read the written archive";
        return std::nullopt;
    }
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    if (size > 0)
    {
        bytes.resize(static_cast<size_t>(size));
        zip_int64_t got = zip_source_read(src, bytes.data(), bytes.size());
        if (got != size)
        {
            zip_source_close(src);
            error = "cannot read the written archive";
            return std::nullopt;
        }
    }
    zip_source_close(src);
    contentHash = Hash128::Of(bytes);
    return bytes;
}

} // namespace Engine
