/*
 * Builds content addresses by adding one segment at a time: a longer address calls the builder of
 * the shorter one, down to the root that the source selects. Asking for the relative form drops
 * the root at the platform step, and the builders above pass that choice along unchanged. Beside
 * this stand the hand-over of requests to the server provider, the read of the shipped version
 * number, the cache paths, and the conversion between version numbers and their readable names.
 * Nothing is stored here; settings and platform are asked at each call.
 */
#include "assets/Utils.h"

#include "assets/Log.h"
#include "assets/Settings.h"
#include "platform/Numbers.h"
#include "platform/content/BundleCache.h"
#include "platform/PlatformInfo.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/storage/AppStorage.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr const char* UnimplementedRootError = "RemoteRoot.Unimplemented[{0}]";
constexpr const char* NoProviderError = "Prefs.PrepareRequest: Server Provider NOT assigned!";
constexpr const char* BadLengthError = "VersionToFolderName({0}) BAD Length! Should be 17 chars length.";
constexpr const char* LatestVersionError = "Utils.GetLatestLocalBuiltVersion({0}) failed: {1}";
constexpr const char* NotANumberText = "not a decimal number";
constexpr const char* CacheDataFormat = "{0}/{1}/{2}/__data";
// Four digits of year, two each for month, day, hour, minute and second, and three for
// milliseconds.
constexpr size_t VersionLength = 17;

std::string Lower(std::string_view text)
{
    // Changes the letters A to Z and leaves other bytes alone, so the result does not depend on
    // the device's locale.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Inserts after the positions 3, 5, 7, 9, 11 and 13 of the 17 digits.
std::optional<std::string> VersionName(int64_t value, const char (&separators)[7])
{
    std::string digits = std::to_string(value);
    if (digits.size() != VersionLength)
    {
        Log::Error(BadLengthError, value);
        return std::nullopt;
    }
    // Zero-based positions, matched in rising order by next. For 20230315143005123 the first
    // separator follows index 3, giving "2023.", and the third follows index 7, between the day
    // and the hour. The seventh array element is the zero that fills up the callers' six
    // characters; the test next < 6 keeps it out.
    static constexpr size_t after[] = {3, 5, 7, 9, 11, 13};
    std::string name;
    size_t next = 0;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        name.push_back(digits[i]);
        if (next < 6 && after[next] == i)
            name.push_back(separators[next++]);
    }
    return name;
}

} // namespace

std::string Utils::LocalRoot()
{
    // generic_string writes forward slashes on each platform, so the builders can go on with "/".
    // This root already ends in "bundles", so a local bundle on Android lies under
    // bundles/android/bundles/{version}/{name}.
    return (Engine::AppStorage::PackagedData().Root() / BundlesFolder).generic_string();
}

std::string Utils::RemoteRootPath(BundlesSource mode)
{
    switch (mode)
    {
    case BundlesSource::Local: return LocalRoot();
    case BundlesSource::Server:
    {
        auto provider = Settings::ServerProvider();
        return provider ? provider->Host() : std::string(Unsupported);
    }
    }
    // Reached by a value outside the two cases. It is logged as a number, since it has no name
    // here.
    Log::Error(UnimplementedRootError, static_cast<int32_t>(mode));
    return {};
}

std::string Utils::PlatformFolder() { return Lower(Engine::PlatformInfo::PlatformName()); }

std::string Utils::RemotePlatformFolderPath(BundlesSource mode, bool relative)
{
    // Returns before the root is looked up, so a relative path needs no provider and logs nothing:
    // "android" becomes "android/manifests" one step up.
    if (relative) return PlatformFolder();
    // One slash between the root and the path, however the root was written
    // ("http://host:8080/" asked for "//android/..." otherwise).
    std::string root = RemoteRootPath(mode);
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root + "/" + PlatformFolder();
}

std::string Utils::RemoteManifestsFolderPath(BundlesSource mode, bool relative)
{
    return RemotePlatformFolderPath(mode, relative) + "/" + ManifestsFolder;
}

std::string Utils::RemoteManifestVersionFolderPath(BundlesSource mode, int64_t version, bool relative)
{
    return RemoteManifestsFolderPath(mode, relative) + "/" + std::to_string(version);
}

std::string Utils::RemoteManifestVersionPath(BundlesSource mode, int64_t version, bool relative)
{
    return RemoteManifestVersionFolderPath(mode, version, relative) + "/" + ManifestFile;
}

std::string Utils::RemoteManifestEditorVersionPath(BundlesSource mode, int64_t version, bool relative)
{
    return RemoteManifestVersionFolderPath(mode, version, relative) + "/" + ManifestEditorFile;
}

std::string Utils::RemoteBundlesFolderPath(BundlesSource mode, bool relative)
{
    return RemotePlatformFolderPath(mode, relative) + "/" + BundlesFolder;
}

std::string Utils::RemoteBundleVersionFolderPath(BundlesSource mode, int64_t version, bool relative)
{
    return RemoteBundlesFolderPath(mode, relative) + "/" + std::to_string(version);
}

std::string Utils::RemoteBundlePath(BundlesSource mode, std::string_view name, int64_t version, bool relative)
{
    // A server address carries the object key escaped, and the signature covers
    // the path exactly as the address carries it.
    const bool address = mode == BundlesSource::Server && !relative;
    return RemoteBundleVersionFolderPath(mode, version, relative) + "/" +
           (address ? Engine::EscapePath(name) : std::string(name));
}

std::string Utils::LocalReadAddress(BundlesSource mode, std::string_view path)
{
    auto platform = Engine::PlatformInfo::Platform();
    bool prefixed = mode == BundlesSource::Local &&
                    (platform == Engine::RuntimePlatform::OSXEditor || platform == Engine::RuntimePlatform::IPhonePlayer);
    return prefixed ? LocalFilePrefix + std::string(path) : std::string(path);
}

void Utils::PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> uwr,
                                std::function<void(std::shared_ptr<Engine::HttpRequest>)> callback)
{
    // The source comes from the settings and not from a parameter, so it has to agree with the
    // mode the request's address was built with.
    if (Settings::BundlesSource() == BundlesSource::Server)
    {
        auto provider = Settings::ServerProvider();
        if (!provider)
        {
            Log::Error(NoProviderError);
            if (callback)
                callback(nullptr);
            return;
        }
        // Both arguments are moved, so from here on the provider holds the request and decides
        // when to call back. The other two branches call back before this method returns.
        provider->PrepareRequestAsync(std::move(uwr), std::move(callback));
        return;
    }
    if (callback)
        callback(std::move(uwr));
}

void Utils::GetLatestLocalBuiltVersion(std::function<void(int64_t)> callback)
{
    // On Android this is the packaged root followed by "/bundles/android/latestVersion.txt".
    std::string address =
        LocalReadAddress(BundlesSource::Local, LocalRoot() + "/" + PlatformFolder() + "/" + LatestVersionFile);
    // The address and the callback are captured by value, because the answer may come after this
    // method has returned.
    Engine::HttpClient::Main().Send(Engine::HttpRequest::Get(address),
                                    [address, callback](const std::shared_ptr<Engine::HttpRequest>& request) {
                                        // Stays -1 after a failed read as well as after unreadable
                                        // text. StartupAllSync takes a negative number as an
                                        // unknown version and keeps the held manifest, so the two
                                        // sides must agree on this.
                                        int64_t version = -1;
                                        if (request->Result() != Engine::HttpResult::Success)
                                            Log::Error(LatestVersionError, address, request->Error());
                                        else if (auto number = Engine::Numbers::ParseInt64(request->ResponseText()))
                                            version = *number;
                                        else
                                            Log::Error(LatestVersionError, address, NotANumberText);
                                        if (callback)
                                            callback(version);
                                    });
}

std::filesystem::path Utils::BundleCacheFolder() { return Engine::BundleCache::Device().WritePath(); }

std::string Utils::GetBundleCachePath(std::string_view bundleName, std::string_view hash)
{
    return Engine::Format(CacheDataFormat, BundleCacheFolder().generic_string(), bundleName, hash);
}

std::string Utils::GetBundleCachePath(std::string_view bundleName, const Engine::Hash128& hash)
{
    // Goes through the text overload, so both forms give the same path for the same hash.
    return GetBundleCachePath(bundleName, hash.ToText());
}

// Uses no space or colon, since Windows does not allow a colon in a file name. The display form
// below has both.
std::optional<std::string> Utils::VersionToFolderName(int64_t value) { return VersionName(value, {'.', '.', '_', '.', '.', '.'}); }

std::optional<std::string> Utils::VersionToDisplayName(int64_t value) { return VersionName(value, {'.', '.', ' ', ':', ':', '.'}); }

int64_t Utils::FolderNameToVersion(std::string_view folder)
{
    std::string digits;
    for (char c : folder)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    return Engine::Numbers::ParseInt64(digits).value_or(0);
}

} // namespace Kelvo::AssetSystem
