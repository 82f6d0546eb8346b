#pragma once
// The content build: reads content/ and its bundle layout, writes the bundles,
// the manifest of the content version and "latestVersion.txt" into the
// packaged-data folder, laid out as the game reads local content:
//
//   {out}/bundles/{platform}/manifests/{version}/manifest.json
//   {out}/bundles/{platform}/bundles/{bundle version}/{bundle name}
//   {out}/bundles/{platform}/latestVersion.txt
//   {out}/Resources/...            (the built-in resources, copied as they are)
//
// Deterministic: the same content gives the same bytes, hashes and versions.
// Versions come from the newest input file's time or from the options, never
// from the clock; a bundle whose bytes did not change keeps the version the
// previous build (found through latestVersion.txt in {out}) gave it, and a
// published bundle or manifest file is never overwritten with other bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Ravik::ContentTool
{

struct BuildOptions
{
    std::filesystem::path contentDir;
    std::filesystem::path outDir;
    std::filesystem::path layoutFile; // empty: {contentDir}/BundleLayout.json
    std::optional<int64_t> version;   // the content version (and of every changed bundle)
    std::string platform = "android";
};

struct BuiltBundle
{
    std::string name;
    int64_t version = 0;
    std::string hash;
    uint32_t crc = 0;
    int64_t size = 0;
    bool changed = false; // new bytes compared with the previous build
    std::filesystem::path file;
};

struct BuildResult
{
    bool ok = false;
    int64_t version = 0;
    std::vector<BuiltBundle> bundles;
    std::filesystem::path manifestFile;
    std::vector<std::string> errors;   // "{file}: {where}: {what}" or "{path}: {what}"
    std::vector<std::string> warnings; // the same form; they do not stop the build
};

class ContentBuild
{
public:
    static constexpr const char* BundlesFolder = "bundles";
    static constexpr const char* ManifestsFolder = "manifests";
    static constexpr const char* ManifestFile = "manifest.json";
    static constexpr const char* LatestVersionFile = "latestVersion.txt";
    static constexpr const char* ResourcesFolder = "Resources";
    static constexpr const char* SettingsResource = "AssetSystemSettings.json";
    static constexpr const char* MetaExtension = ".meta";
    // The manifest key of a bundle file's full SHA-256, checked after downloads.
    static constexpr const char* Sha256Key = "sha256";

    static BuildResult Run(const BuildOptions& options);
};

} // namespace Ravik::ContentTool
