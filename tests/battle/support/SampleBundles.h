#pragma once
// The bundles of content/BundleLayout.json as the content folder holds them:
// each bundle's name, persistence, dependencies and assets (path, text, guid
// from the meta file), files in path order; and the configuration guid the
// root settings name. Read by the sample battle tests and the battle
// benchmark, which write them into the device's bundle cache.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"
#include "platform/FileBytes.h"

namespace BattleTest
{

struct SampleBundles
{
    struct Asset
    {
        std::string path;
        std::string text;
        std::string guid;
    };
    struct Bundle
    {
        std::string name;
        bool persistent = false;
        std::vector<std::string> dependencies;
        std::vector<Asset> assets;
    };

    static std::string ReadText(const std::filesystem::path& file)
    {
        auto bytes = Engine::ReadFileBytes(file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // The configuration guid of content/Resources/RootSettings.json.
    static std::string ConfigurationGuid(const std::filesystem::path& contentDir)
    {
        const auto root = Kelvo::JSON::JSONNode::Parse(ReadText(contentDir / "Resources/RootSettings.json"));
        return root["configuration"]["guid"]->AsString();
    }

    static std::vector<Bundle> Read(const std::filesystem::path& contentDir)
    {
        std::vector<Bundle> out;
        const auto layout = Kelvo::JSON::JSONNode::Parse(ReadText(contentDir / "BundleLayout.json"));
        const auto bundles = layout["bundles"];
        for (int b = 0; b < bundles->Count(); ++b)
        {
            const auto entry = bundles[b];
            Bundle& bundle = out.emplace_back();
            bundle.name = entry["name"]->AsString();
            bundle.persistent = entry["persistent"]->AsBool();
            for (int d = 0; d < entry["dependencies"]->Count(); ++d)
                bundle.dependencies.push_back(entry["dependencies"][d]->AsString());
            for (int i = 0; i < entry["include"]->Count(); ++i)
            {
                std::vector<std::filesystem::path> files;
                for (const auto& file :
                     std::filesystem::recursive_directory_iterator(contentDir / entry["include"][i]->AsString()))
                    if (file.is_regular_file() && file.path().extension() != ".meta") files.push_back(file.path());
                std::sort(files.begin(), files.end());
                for (const auto& file : files)
                {
                    Asset& asset = bundle.assets.emplace_back();
                    asset.path = file.lexically_relative(contentDir).generic_string();
                    asset.text = ReadText(file);
                    const std::filesystem::path meta = file.string() + ".meta";
                    if (std::filesystem::exists(meta))
                        asset.guid = Kelvo::JSON::JSONNode::Parse(ReadText(meta))["guid"]->AsString();
                }
            }
        }
        return out;
    }
};

} // namespace BattleTest
