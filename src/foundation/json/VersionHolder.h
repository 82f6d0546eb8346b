#pragma once
// The build's version numbers, a record of the built-in resources (named
// "VersionHolder"), read by remote settings, the progress document and the
// start-up checks. The start-up component installs its own record when none is
// loaded yet; otherwise the first use loads it by name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/json/Record.h"

namespace Kelvo
{

class VersionHolder
{
public:
    static constexpr std::string_view FileName = "VersionHolder";

    std::string platform;
    int32_t versionMajor = 0;
    int32_t versionMinor = 0;
    int32_t revision = 0;
    // The store's build code.
    int32_t versionCode = 0;

    // The installed record; when none is installed, the built-in resource
    // "VersionHolder" is loaded and installed (none when it is missing).
    static std::shared_ptr<VersionHolder> instance();
    static bool IsLoaded() { return Instance() != nullptr; }
    static void Set(std::shared_ptr<VersionHolder> holder) { Instance() = std::move(holder); }

    // The fields of instance(); empty / 0 while there is none.
    static std::string Platform();
    static int32_t VersionMajor();
    static int32_t VersionMinor();
    static int32_t Revision();
    static int32_t VersionCode();

private:
    static std::shared_ptr<VersionHolder>& Instance();

    KELVO_RECORD(VersionHolder,
                 KELVO_FIELD(platform),
                 KELVO_FIELD(versionMajor),
                 KELVO_FIELD(versionMinor),
                 KELVO_FIELD(revision),
                 KELVO_FIELD(versionCode))
};

} // namespace Kelvo
