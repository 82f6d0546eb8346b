#pragma once
// The small record built into the application that points at the one
// Configuration record through a typed asset reference. It is loaded by name
// from the built-in resources on first use, and again whenever no instance is
// held, then kept for the life of the process.

#include <memory>

#include "config/ConfigurationRef.h"
#include "foundation/json/Record.h"
#include "foundation/services/SettingsDefault.h"

namespace Ravik
{

class RootSettings
{
public:
    // The name the record is loaded under from the built-in resources.
    static constexpr const char* ResourceName = "RootSettings";
    static constexpr const char* NotFoundText = "RootSettings: no built-in resource [{0}]!";

    Data::ConfigurationRef configuration;
    // The default player settings.
    ::Ravik::SettingsDefault settingsDefaults;

    // The held instance, loaded when none is held; null (after an error) when
    // the built-in resources have no such record.
    static std::shared_ptr<RootSettings> Instance();
    // Forgets the held instance, so the next use loads it again (tests).
    static void Reset();
    // The configuration: the reference of the held instance, loaded
    // synchronously through the asset system on the first access and kept; null
    // (after the asset system's messages) while it cannot be loaded, tried again
    // at the next access.
    static std::shared_ptr<Data::Configuration> Configuration();
    // The held instance's default player settings; null when there is no instance.
    static std::shared_ptr<const ::Ravik::SettingsDefault> SettingsDefault();
    // Makes the player settings take their defaults from the root settings.
    static void InstallSettingsDefaultSource();
    // Has the built-in resource folder read "RootSettings.json" as this record.
    static void RegisterBuiltinType();

    KELVO_RECORD(RootSettings, KELVO_FIELD(configuration), KELVO_FIELD(settingsDefaults))
};

} // namespace Ravik
