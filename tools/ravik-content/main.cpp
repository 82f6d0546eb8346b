// ravik-content: builds content/ into bundles, their manifest and latestVersion.txt.
//   ravik-content --content content --out <packaged-data folder> [--layout FILE]
//                 [--version yyyyMMddHHmmssfff] [--platform android] [--quiet]
// Exit status: 0 built, 1 the content has errors (each printed on one line), 2 bad usage.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "ContentBuild.h"
#include "ContentVersion.h"

using namespace Ravik::ContentTool;

namespace
{

constexpr const char* Usage =
    "usage: ravik-content --content DIR --out DIR [--layout FILE] [--version yyyyMMddHHmmssfff] [--platform NAME]"
    " [--quiet]\n";

// Hands back the exit status, so main can print the reason and leave in one statement.
int UsageError(const std::string& what)
{
    std::cerr << "ravik-content: " << what << "\n" << Usage;
    return 2;
}

} // namespace

// Reads all arguments before the build starts, so a usage error leaves nothing half built. Options
// may come in any order, and a repeated one keeps its last value.
int main(int argc, char** argv)
{
    BuildOptions options;
    // Only the content folder gets a default here; --out must be given, which haveOut records.
    options.contentDir = "content";
    bool haveOut = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string_view arg = argv[i];
        // Takes effect when reached: a bad option before --help still ends with status 2.
        if (arg == "--help" || arg == "-h")
        {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--quiet")
        {
            quiet = true;
            continue;
        }
        // Tested before the value, so an unknown last option is called unknown and not short of a
        // value. A new option with a value must be added both here and to the chain below.
        if (arg != "--content" && arg != "--out" && arg != "--layout" && arg != "--platform" && arg != "--version")
            return UsageError("unknown option " + std::string(arg));
        if (i + 1 >= argc)
            return UsageError("missing value after " + std::string(arg));
        // Moves i onto the value, so the next round starts at the option after it.
        std::string value = argv[++i];
        if (arg == "--content")
            options.contentDir = value;
        else if (arg == "--out")
        {
            options.outDir = value;
            haveOut = true;
        }
        else if (arg == "--layout")
            options.layoutFile = value;
        else if (arg == "--platform")
            options.platform = value;
        else if (arg == "--version")
        {
            // The version is set only from a stamp that parsed; without --version the field keeps
            // the default of BuildOptions.
            auto v = ContentVersion::Parse(value);
            if (!v)
                return UsageError("--version " + value + " is not a 17-digit time stamp yyyyMMddHHmmssfff");
            options.version = *v;
        }
    }
    if (!haveOut)
        return UsageError("--out is required");

    BuildResult result = ContentBuild::Run(options);
    // Warnings are printed before the result is tested, so they appear for failed builds and under
    // --quiet as well.
    for (const auto& w : result.warnings)
        std::cerr << "ravik-content: warning: " << w << "\n";
    if (!result.ok)
    {
        for (const auto& e : result.errors)
            std::cerr << "ravik-content: " << e << "\n";
        return 1;
    }
    // Quiet drops only the report on standard output; the status is 0 either way.
    if (quiet)
        return 0;
    for (const auto& b : result.bundles)
        std::cout << "bundle " << b.name << " version " << b.version << " hash " << b.hash << " crc " << b.crc
                  << " size " << b.size << (b.changed ? " (new)" : " (unchanged)") << "\n";
    std::cout << "content version " << result.version << " -> " << result.manifestFile.string() << "\n";
    return 0;
}
