#pragma once
// The bundle layout file (content/BundleLayout.json): which bundles exist, their
// flags, areas and dependencies, and which asset paths each one takes. An asset
// belongs to the first bundle, in file order, with an "include" entry equal to
// its path or naming a folder that holds it.
//
//   {"bundles":[
//     {"name":"settings","required":true,"persistent":true,"areas":["Area 1"],
//      "dependencies":[],"include":["Maelon/Data/Misc","Maelon/Data/Language"]}
//   ]}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ravik::ContentTool
{

struct BundleEntry
{
    std::string name;
    bool required = false;
    bool persistent = false;
    std::vector<std::string> areas;        // area names, turned into the mask by the settings' area list
    std::vector<std::string> dependencies; // names of other bundles of the layout
    std::vector<std::string> include;      // asset paths or folders
};

struct BundleLayout
{
    static constexpr std::string_view FileName = "BundleLayout.json";

    std::vector<BundleEntry> bundles;

    // Reads the layout; every problem is added to errors as "{file}: {where}: {what}"
    // and gives nothing.
    static std::optional<BundleLayout> Parse(std::string_view text, const std::string& file,
                                             std::vector<std::string>& errors);
    // The bundle that takes an asset path, or null.
    const BundleEntry* BundleFor(std::string_view assetPath) const;
};

} // namespace Ravik::ContentTool
