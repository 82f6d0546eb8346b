#pragma once
// The typed asset reference to the one Configuration record, held by the root
// settings.

#include "assets/AssetRef.h"

namespace Data
{

class ConfigurationRef : public Kelvo::AssetSystem::AssetRef
{
    KELVO_RECORD_DERIVED(ConfigurationRef, Kelvo::AssetSystem::AssetRef)
};

} // namespace Data
