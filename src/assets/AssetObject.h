#pragma once
// The objects that loading an asset from an open bundle produces: the base asset
// type and the asset kinds that content data names (texture, sprite, sprite
// atlas, audio clip, template, text asset, scene, ...). An asset file gives one
// main object and one object per sub-asset, in the order of the manifest's
// local ids. The kind comes from the file: a JSON asset may name it in its
// member "assetType"; otherwise the extension decides (pictures are textures
// whose sub-assets are sprites, ".json" under a "Templates" folder is a
// template, other JSON and text files are text assets).
//
// Content records (classes declared with KELVO_RECORD) are loaded from JSON
// assets: AssetCast<T> maps the asset's text as T once and keeps the record with
// the object, so every load of the asset gives the same record.
//
// An object belongs to the bundle it was loaded from; unloading the bundle with
// its objects destroys them, and a destroyed object counts as absent.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "foundation/content/ContentRecords.h"
#include "foundation/json/Record.h"
#include "foundation/json/EngineRecords.h"
#include "platform/content/BundleAsset.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Kelvo::AssetSystem
{

class AssetObject
{
  public:
    static constexpr const char* AssetTypeName = "Object";
    static constexpr const char* AssetTypeKey = "assetType";

    virtual ~AssetObject() = default;

    // The asset kind's name ("Sprite", "Texture", ...).
    virtual const char* TypeName() const { return AssetTypeName; }
    // The file name without folder and extension.
    const std::string& Name() const { return name; }
    // The asset path in the bundle.
    const std::string& Path() const { return path; }
    int64_t LocalId() const { return localId; }
    const std::vector<uint8_t>& Data() const { return data; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(data.data()), data.size()}; }

    // Unloaded with its bundle's objects.
    bool IsDestroyed() const { return destroyed; }
    void Destroy();

    // The content record of this JSON asset read as T, mapped once and kept; null
    // (after the mapping's error line) when the text is not a T.
    template <class T> std::shared_ptr<T> Record()
    {
        auto found = records.find(std::type_index(typeid(T)));
        if (found != records.end()) return std::static_pointer_cast<T>(found->second);
        std::shared_ptr<T> record = Content::ContentRecords::Parse<T>(Text(), path);
        records.emplace(std::type_index(typeid(T)), record);
        return record;
    }
    // Whether a record read from this object is still held outside it: the
    // object must then stay, so the record stays the one object of its asset.
    bool RecordsInUse() const
    {
        for (const auto& [type, record] : records)
            if (record.use_count() > 1) return true;
        return false;
    }

    // Builds the objects of one asset file: the main object first, then the
    // sub-assets in the given order.
    static std::vector<std::shared_ptr<AssetObject>> Create(std::string_view path,
                                                            std::vector<Engine::BundleAssetObject> objects);

    // A factory of one kind, for the "assetType" member and the extension table.
    using Factory = std::function<std::shared_ptr<AssetObject>()>;
    // Registers a kind under its type name (the built-in kinds are registered).
    static void RegisterKind(std::string typeName, Factory factory);

  private:
    std::string name;
    std::string path;
    int64_t localId = 0;
    std::vector<uint8_t> data;
    bool destroyed = false;
    std::map<std::type_index, std::shared_ptr<void>> records;
};

// The asset kinds. Each adds nothing but its type.
#define KELVO_ASSET_KIND(Kind)                                                                               \
    class Kind : public AssetObject                                                                          \
    {                                                                                                        \
      public:                                                                                                \
        static constexpr const char* AssetTypeName = #Kind;                                                  \
        const char* TypeName() const override { return AssetTypeName; }                                      \
    };

KELVO_ASSET_KIND(TextAsset)
KELVO_ASSET_KIND(Texture)
KELVO_ASSET_KIND(Sprite)
KELVO_ASSET_KIND(SpriteAtlas)
KELVO_ASSET_KIND(AudioClip)
KELVO_ASSET_KIND(AnimationClip)
KELVO_ASSET_KIND(Font)
KELVO_ASSET_KIND(PhysicMaterial)
KELVO_ASSET_KIND(VideoClip)
KELVO_ASSET_KIND(TemplateObject)
KELVO_ASSET_KIND(SceneAsset)

#undef KELVO_ASSET_KIND

// A material asset's JSON: {"assetType":"Material", "floats":[{"name","value"}],
// "textures":[{"name","texture"}], "mainTextureOffset":{"x","y"}}; property
// names are shader property names, textures go by name.
struct MaterialAssetData
{
    struct Float
    {
        std::string name;
        float value = 0;
        KELVO_RECORD(Float, KELVO_FIELD(name), KELVO_FIELD(value))
    };
    struct TextureEntry
    {
        std::string name;
        std::string texture;
        KELVO_RECORD(TextureEntry, KELVO_FIELD(name), KELVO_FIELD(texture))
    };
    std::string assetType;
    std::vector<Float> floats;
    std::vector<TextureEntry> textures;
    Engine::Vector2 mainTextureOffset;
    KELVO_RECORD(MaterialAssetData, KELVO_FIELD(assetType), KELVO_FIELD(floats), KELVO_FIELD(textures),
                 KELVO_FIELD(mainTextureOffset))
};

// A mesh asset's JSON: {"assetType":"Mesh", "vertices":[{"x","y","z"}],
// "uv":[{"x","y"}], "triangles":[indices]}.
struct MeshAssetData
{
    std::string assetType;
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector2> uv;
    std::vector<int32_t> triangles;
    KELVO_RECORD(MeshAssetData, KELVO_FIELD(assetType), KELVO_FIELD(vertices), KELVO_FIELD(uv),
                 KELVO_FIELD(triangles))
};

// Material and mesh assets carry their engine records, read from the asset's
// text on first use and named as the asset; while the asset is loaded its
// record is the one shared under that name, so renderers that name it draw it.
class Material : public AssetObject
{
  public:
    static constexpr const char* AssetTypeName = "Material";
    const char* TypeName() const override { return AssetTypeName; }
    // Null (after the mapping's error line) when the text is no material.
    std::shared_ptr<Engine::Material> EngineMaterial();

  private:
    std::shared_ptr<Engine::Material> material;
};

class Mesh : public AssetObject
{
  public:
    static constexpr const char* AssetTypeName = "Mesh";
    const char* TypeName() const override { return AssetTypeName; }
    // Null (after the mapping's error line) when the text is no mesh.
    std::shared_ptr<Engine::Mesh> EngineMesh();

  private:
    std::shared_ptr<Engine::Mesh> mesh;
};

using AssetObjectPtr = std::shared_ptr<AssetObject>;

// The name of an asset type for messages: the kind's name, or the record
// class's own name ("Configuration").
std::string DemangledTypeName(const std::type_info& type);
template <class T> std::string AssetTypeNameOf()
{
    if constexpr (std::is_base_of_v<AssetObject, T>)
        return T::AssetTypeName;
    else
        return DemangledTypeName(typeid(T));
}

// An object as T: the object itself when it is a T (an asset kind), the
// record read from it when T is a content record; null otherwise and for a
// destroyed object.
template <class T> std::shared_ptr<T> AssetCast(const AssetObjectPtr& object)
{
    if (!object || object->IsDestroyed()) return nullptr;
    if constexpr (std::is_base_of_v<AssetObject, T>)
        return std::dynamic_pointer_cast<T>(object);
    else
    {
        static_assert(JSON::isDeclaredRecord<T>, "an asset type is an asset kind or a content record");
        if (object->TypeName() != std::string_view(TextAsset::AssetTypeName)) return nullptr;
        return object->Record<T>();
    }
}

} // namespace Kelvo::AssetSystem
