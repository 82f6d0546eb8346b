/*
 * Resolves stored references through two process-wide settings, a resolver and a switch for
 * loading through assets, which are read afresh on each call.
 */
#include "config/RecordRef.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

namespace
{
// The function-local static is built on first use, so installing a resolver during static
// initialisation works.
RecordRefs::Resolver& Installed()
{
    static RecordRefs::Resolver resolver;
    return resolver;
}
bool& ThroughAssets()
{
    static bool on = false;
    return on;
}
} // namespace

void RecordRefs::SetResolver(Resolver resolver)
{
    Installed() = std::move(resolver);
}

void RecordRefs::ResolveThroughAssets(bool on)
{
    ThroughAssets() = on;
}

std::shared_ptr<Asset> RecordRefs::Resolve(const Kelvo::AssetSystem::AssetRef& ref, const TypedLoader& typed,
                                           bool report)
{
    const Resolver& resolver = Installed();
    std::shared_ptr<Asset> record;
    // An installed resolver has the final say: when it returns null, the typed loader is not
    // tried.
    if (resolver)
        record = resolver(ref);
    else if (ThroughAssets() && typed)
        record = typed();
    if (!record && report) Engine::Log::Error(Engine::Format(NotResolvedText, ref.guid));
    return record;
}

} // namespace Data
