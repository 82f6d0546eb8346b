/*
 * Holds one shared root record and serves the configuration and default settings from it. Both
 * accessors go through Instance, so the first use triggers the load.
 */
#include "config/RootSettings.h"

#include "config/Configuration.h"

#include "foundation/content/BuiltinResourceFolder.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/storage/BuiltinResources.h"

namespace Ravik
{

namespace
{
std::shared_ptr<RootSettings>& Held()
{
    static std::shared_ptr<RootSettings> held;
    return held;
}
} // namespace

std::shared_ptr<RootSettings> RootSettings::Instance()
{
    auto& held = Held();
    if (!held)
    {
        // A failed load leaves the pointer null, so the next call loads and logs again.
        held = Engine::BuiltinResources::Load<RootSettings>(ResourceName);
        if (!held)
            Engine::Log::Error(Engine::Format(NotFoundText, ResourceName));
    }
    return held;
}

void RootSettings::Reset()
{
    Held().reset();
}

std::shared_ptr<Data::Configuration> RootSettings::Configuration()
{
    auto settings = Instance();
    return settings ? settings->configuration.Asset() : nullptr;
}

std::shared_ptr<const ::Ravik::SettingsDefault> RootSettings::SettingsDefault()
{
    auto settings = Instance();
    if (!settings) return nullptr;
    // This pointer shares ownership of the whole record while pointing at its member, so the
    // defaults stay valid after Reset for as long as a caller holds them.
    return std::shared_ptr<const ::Ravik::SettingsDefault>(settings, &settings->settingsDefaults);
}

void RootSettings::InstallSettingsDefaultSource()
{
    ::Ravik::SettingsDefault::SetSource([] { return RootSettings::SettingsDefault(); });
}

void RootSettings::RegisterBuiltinType()
{
    Kelvo::Content::BuiltinResourceFolder::RegisterType<RootSettings>(ResourceName);
}

} // namespace Ravik
