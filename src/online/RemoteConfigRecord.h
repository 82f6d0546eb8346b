#pragma once
// One row of the per-build settings table "RavikRemoteConfig": the function's
// version alias, the downloadable content's version and the release build's
// debug-menu switch, for one platform, debug flag and build. Its members are
// the row's attribute names and the keys of the copy kept in the stored
// settings; absent texts are left out of both.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/json/Record.h"

namespace Ravik
{

class RemoteConfigRecord
{
  public:
    static constexpr const char* VersionFormat = "{0}.{1}.{2}";

    // A new record has a new id (hyphenated GUID text), everything else empty.
    RemoteConfigRecord();

    std::optional<std::string> id;
    std::optional<std::string> platform;
    bool isDebug = false;
    int32_t generation = 0;
    int32_t buildVersion = 0;
    int32_t buildSubversion = 0;
    int32_t buildRevision = 0;
    std::optional<std::string> lambdaVersion;
    int64_t contentVersion = 0;
    bool hasDebugMenu = false;

    // "major.minor.revision" of the build the row is for; made on first use.
    const std::string& VersionString() const;
    // Takes what the game reads of a row: the function alias, the content
    // version and the debug-menu switch.
    void CopyUsefulFieldsFrom(const RemoteConfigRecord& source);
    // The row's build numbers equal the running build's.
    bool IsForRunningBuild() const;

  private:
    mutable std::optional<std::string> versionString;

    KELVO_RECORD(RemoteConfigRecord,
                 KELVO_FIELD(id),
                 KELVO_FIELD(platform),
                 KELVO_FIELD(isDebug),
                 KELVO_FIELD(generation),
                 KELVO_FIELD(buildVersion),
                 KELVO_FIELD(buildSubversion),
                 KELVO_FIELD(buildRevision),
                 KELVO_FIELD(lambdaVersion),
                 KELVO_FIELD(contentVersion),
                 KELVO_FIELD(hasDebugMenu),
                 KELVO_FIELD(versionString, Private))
};

} // namespace Ravik
