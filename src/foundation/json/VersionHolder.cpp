/*
 * Serves the build's version numbers from one shared record that instance() loads by name when
 * none is installed. Each accessor takes its own shared pointer before reading, so replacing the
 * record through Set cannot free it in the middle of a read.
 */
#include "foundation/json/VersionHolder.h"

#include "platform/storage/BuiltinResources.h"

namespace Kelvo
{

std::shared_ptr<VersionHolder>& VersionHolder::Instance()
{
    static std::shared_ptr<VersionHolder> installed;
    return installed;
}

std::shared_ptr<VersionHolder> VersionHolder::instance()
{
    auto& installed = Instance();
    // A failed load leaves the pointer null, so the next call tries again.
    if (!installed)
        installed = Engine::BuiltinResources::Load<VersionHolder>(FileName);
    return installed;
}

std::string VersionHolder::Platform()
{
    auto holder = instance();
    return holder ? holder->platform : std::string();
}

int32_t VersionHolder::VersionMajor()
{
    auto holder = instance();
    return holder ? holder->versionMajor : 0;
}

int32_t VersionHolder::VersionMinor()
{
    auto holder = instance();
    return holder ? holder->versionMinor : 0;
}

int32_t VersionHolder::Revision()
{
    auto holder = instance();
    return holder ? holder->revision : 0;
}

int32_t VersionHolder::VersionCode()
{
    auto holder = instance();
    return holder ? holder->versionCode : 0;
}

} // namespace Kelvo
