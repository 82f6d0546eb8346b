#pragma once
// The typed asset reference to the one Configuration record, held by the root
// settings: resolved through the latest manifest and loaded from its bundle on
// first access, then kept.

#include "assets/AssetRef.h"

namespace Data
{

class Configuration;

class ConfigurationRef : public Kelvo::AssetSystem::TypedAssetRef<Configuration>
{
    KELVO_RECORD_DERIVED(ConfigurationRef, Kelvo::AssetSystem::TypedAssetRef<Configuration>)
};

} // namespace Data
