#include "config/RecordRef.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

namespace
{
RecordRefs::Resolver& Installed()
{
    static RecordRefs::Resolver resolver;
    return resolver;
}
} // namespace

void RecordRefs::SetResolver(Resolver resolver)
{
    Installed() = std::move(resolver);
}

std::shared_ptr<Asset> RecordRefs::Resolve(const Kelvo::AssetSystem::AssetRef& ref)
{
    const Resolver& resolver = Installed();
    std::shared_ptr<Asset> record = resolver ? resolver(ref) : nullptr;
    if (!record) Engine::Log::Error(Engine::Format(NotResolvedText, ref.guid));
    return record;
}

} // namespace Data
