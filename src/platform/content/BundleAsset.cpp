/*
 * Builds and parses the two spellings of a sub-asset's local id, in archive entry names and in
 * file names, with one strict number parser behind both readers.
 */
#include "platform/content/BundleAsset.h"

#include <charconv>

namespace Engine
{

namespace
{

std::optional<int64_t> ParseLocalId(std::string_view digits)
{
    // A leading zero is refused so that an id has one spelling: "7" passes, "07" does not.
    if (digits.empty() || (digits.front() == '0' && digits.size() > 1))
        return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Leftover characters, a value past int64 and a negative such as "-5" are refused here.
    if (ec != std::errc() || end != digits.data() + digits.size() || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

std::string BundleAsset::SubAssetEntryName(std::string_view path, int64_t localId)
{
    std::string s(path);
    s += SubAssetSeparator;
    s += std::to_string(localId);
    return s;
}

std::optional<std::pair<std::string, int64_t>> BundleAsset::SplitEntryName(std::string_view entry)
{
    // The last separator counts: "a#b#7" gives path "a#b" and id 7.
    size_t hash = entry.rfind(SubAssetSeparator);
    if (hash == std::string_view::npos)
        return std::make_pair(std::string(entry), MainLocalId);
    auto id = ParseLocalId(entry.substr(hash + 1));
    // "a.json#1" is refused, or the main object would have a second name.
    if (!id || *id == MainLocalId)
        return std::nullopt;
    return std::make_pair(std::string(entry.substr(0, hash)), *id);
}

std::optional<int64_t> BundleAsset::LocalIdFromFileName(std::string_view fileName)
{
    size_t n = 0;
    while (n < fileName.size() && fileName[n] >= '0' && fileName[n] <= '9')
        ++n;
    if (n < fileName.size() && fileName[n] != '.')
        return std::nullopt;
    // A name without leading digits arrives here as empty text, which ParseLocalId refuses.
    auto id = ParseLocalId(fileName.substr(0, n));
    if (!id || *id == MainLocalId)
        return std::nullopt;
    return id;
}

} // namespace Engine
