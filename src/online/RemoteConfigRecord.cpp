/*
 * Gives a settings row its id, its version text and the comparison of its build numbers with the
 * running build's.
 */
#include "online/RemoteConfigRecord.h"

#include "foundation/json/VersionHolder.h"
#include "platform/Guid.h"
#include "platform/Text.h"

namespace Ravik
{

RemoteConfigRecord::RemoteConfigRecord() : id(Engine::Guid::NewText()) {}

const std::string& RemoteConfigRecord::VersionString() const
{
    // Build numbers 1, 4 and 2 give "1.4.2". The text is kept, so the numbers must be set before
    // the first call.
    if (!versionString) versionString = Engine::Format(VersionFormat, buildVersion, buildSubversion, buildRevision);
    return *versionString;
}

void RemoteConfigRecord::CopyUsefulFieldsFrom(const RemoteConfigRecord& source)
{
    // The id, platform, generation and build numbers stay this record's own.
    lambdaVersion = source.lambdaVersion;
    contentVersion = source.contentVersion;
    hasDebugMenu = source.hasDebugMenu;
}

bool RemoteConfigRecord::IsForRunningBuild() const
{
    return buildVersion == Kelvo::VersionHolder::VersionMajor() &&
           buildSubversion == Kelvo::VersionHolder::VersionMinor() && buildRevision == Kelvo::VersionHolder::Revision();
}

} // namespace Ravik
