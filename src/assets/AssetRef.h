#pragma once
// A reference stored inside content data that names one asset of the content
// bundles by the asset's guid and the local id of the object inside the asset
// file, independent of paths and bundle names. This holds the persisted fields;
// resolution through the bundle manifest and loading build on it.

#include <cstdint>
#include <string>

#include "foundation/json/Record.h"

namespace Kelvo::AssetSystem
{

class AssetRef
{
public:
    AssetRef() = default;
    virtual ~AssetRef() = default;
    AssetRef(const AssetRef&) = default;
    AssetRef& operator=(const AssetRef&) = default;

    // Guid of the asset as the manifest lists it; empty for a null reference.
    std::string guid;
    // Local id of the object inside the asset file; selects a sub-asset.
    int64_t localId = 0;
    // True: the asset file's main object; false: one of its sub-assets.
    bool isMainAsset = false;

    bool IsNull() const { return guid.empty(); }

    KELVO_RECORD(AssetRef, KELVO_FIELD(guid), KELVO_FIELD(localId), KELVO_FIELD(isMainAsset))
};

// Typed references of the asset kinds that content records hold.
class SpriteRef : public AssetRef
{
    KELVO_RECORD_DERIVED(SpriteRef, AssetRef)
};

class AudioClipRef : public AssetRef
{
    KELVO_RECORD_DERIVED(AudioClipRef, AssetRef)
};

class TemplateObjectRef : public AssetRef
{
    KELVO_RECORD_DERIVED(TemplateObjectRef, AssetRef)
};

// Names a scene asset.
class SceneRef : public AssetRef
{
    KELVO_RECORD_DERIVED(SceneRef, AssetRef)
};

} // namespace Kelvo::AssetSystem
