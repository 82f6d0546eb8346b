/*
 * Turns the raw objects of one asset file into typed asset objects, and builds engine materials
 * and meshes from their text. Create takes default kinds from the path, lets a kind named in the
 * data override them, and makes each object through the registry held by Kinds, which RegisterKind
 * extends. EngineMaterial and EngineMesh read their record on first use, keep what they build and
 * share it.
 */
#include "assets/AssetObject.h"

#include <cxxabi.h>

#include <cstdlib>

#include "foundation/json/JSON.h"
#include "platform/render/Shader.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr std::string_view TemplatesFolder = "Templates/";

// The map is filled on the first call, so RegisterKind works even during static initialization of
// another source file. std::less<> lets a string_view be looked up without building a string.
std::map<std::string, AssetObject::Factory, std::less<>>& Kinds()
{
    static std::map<std::string, AssetObject::Factory, std::less<>> kinds = []
    {
        std::map<std::string, AssetObject::Factory, std::less<>> k;
        // The pointer argument only carries the type into the lambda, so null is enough; it is
        // never dereferenced.
        auto add = [&k]<class Kind>(Kind*)
        { k[Kind::AssetTypeName] = [] { return std::make_shared<Kind>(); }; };
        add(static_cast<AssetObject*>(nullptr));
        add(static_cast<TextAsset*>(nullptr));
        add(static_cast<Texture*>(nullptr));
        add(static_cast<Sprite*>(nullptr));
        add(static_cast<SpriteAtlas*>(nullptr));
        add(static_cast<AudioClip*>(nullptr));
        add(static_cast<AnimationClip*>(nullptr));
        add(static_cast<Font*>(nullptr));
        add(static_cast<Material*>(nullptr));
        add(static_cast<Mesh*>(nullptr));
        add(static_cast<PhysicMaterial*>(nullptr));
        add(static_cast<VideoClip*>(nullptr));
        add(static_cast<TemplateObject*>(nullptr));
        add(static_cast<SceneAsset*>(nullptr));
        return k;
    }();
    return kinds;
}

// Main kind and sub-asset kind by extension.
struct KindByExtension
{
    std::string_view extension;
    std::string_view main;
    std::string_view sub;
};

// Extensions are compared exactly, case included. One that is not listed, such as ".json", keeps
// the TextAsset default set in Create.
constexpr KindByExtension ExtensionKinds[] = {
    {".png", "Texture", "Sprite"},
    {".jpg", "Texture", "Sprite"},
    {".jpeg", "Texture", "Sprite"},
    {".tga", "Texture", "Sprite"},
    {".spriteatlas", "SpriteAtlas", "Sprite"},
    {".wav", "AudioClip", "AudioClip"},
    {".ogg", "AudioClip", "AudioClip"},
    {".mp3", "AudioClip", "AudioClip"},
    {".anim", "AnimationClip", "AnimationClip"},
    {".ttf", "Font", "Object"},
    {".otf", "Font", "Object"},
    {".mat", "Material", "Material"},
    {".mesh", "Mesh", "Mesh"},
    {".physicmaterial", "PhysicMaterial", "PhysicMaterial"},
    {".mp4", "VideoClip", "VideoClip"},
    {".scene", "SceneAsset", "Object"},
    {".txt", "TextAsset", "TextAsset"},
    {".bytes", "TextAsset", "TextAsset"},
    {".csv", "TextAsset", "TextAsset"},
    {".xml", "TextAsset", "TextAsset"},
};

// The result includes the dot. A dot in a folder name does not count, so "a.b/c" gives nothing.
std::string_view Extension(std::string_view path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return path.substr(dot);
}

// Only the last extension is cut: "ui/icon.big.png" gives "icon.big". A name whose only dot comes
// first, such as ".png", stays whole.
std::string FileName(std::string_view path)
{
    size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

// The "assetType" a JSON object names, or nothing.
std::string NamedKind(const std::vector<uint8_t>& data)
{
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // This plain search spares data without the key, such as pictures, a JSON parse. A hit proves
    // little, as the key may stand anywhere in the bytes, so the parse below decides.
    if (text.find(AssetObject::AssetTypeKey) == std::string_view::npos) return {};
    try
    {
        auto node = JSON::JSONNode::Parse(text);
        auto object = node ? node->AsObject() : nullptr;
        auto kind = object ? object->GetIfPresent(AssetObject::AssetTypeKey) : nullptr;
        return kind ? kind->AsString() : std::string();
    }
    catch (const JSON::JSONException&)
    {
        // Data that is no valid JSON names no kind, and the extension then decides.
        return {};
    }
}

// A kind that is not registered gives way to the fallback, and an unregistered fallback to a plain
// AssetObject, so an unknown name does not stop the load.
std::shared_ptr<AssetObject> Make(std::string_view kind, std::string_view fallback)
{
    auto& kinds = Kinds();
    auto found = kinds.find(kind);
    if (found == kinds.end()) found = kinds.find(fallback);
    return found == kinds.end() ? std::make_shared<AssetObject>() : found->second();
}

} // namespace

void AssetObject::Destroy()
{
    destroyed = true;
    // Only this object's hold is released; a record that a caller still holds lives on.
    records.clear();
}

std::shared_ptr<Engine::Material> Material::EngineMaterial()
{
    if (IsDestroyed()) return nullptr;
    if (material) return material;
    std::shared_ptr<MaterialAssetData> data = Record<MaterialAssetData>();
    // Record keeps a failed mapping too, so later calls return null here without parsing the text
    // again.
    if (!data) return nullptr;
    material = std::make_shared<Engine::Material>(Name());
    for (const auto& entry : data->floats)
        material->SetFloat(Engine::Shader::PropertyToID(entry.name), entry.value);
    for (const auto& entry : data->textures)
        material->SetTexture(Engine::Shader::PropertyToID(entry.name),
                             std::make_shared<const Engine::Texture>(Engine::Texture{entry.texture}));
    material->SetMainTextureOffset(data->mainTextureOffset);
    // Shared last, so that whoever finds the material by name gets it with its values set.
    Engine::Material::Share(material);
    return material;
}

// Follows the steps of EngineMaterial: later calls return the same mesh until the object is
// destroyed, and null after that.
std::shared_ptr<Engine::Mesh> Mesh::EngineMesh()
{
    if (IsDestroyed()) return nullptr;
    if (mesh) return mesh;
    std::shared_ptr<MeshAssetData> data = Record<MeshAssetData>();
    if (!data) return nullptr;
    mesh = std::make_shared<Engine::Mesh>(Name());
    mesh->SetVertices(data->vertices);
    mesh->SetUVs(data->uv);
    mesh->SetTriangles(data->triangles);
    Engine::Mesh::Share(mesh);
    return mesh;
}

void AssetObject::RegisterKind(std::string typeName, Factory factory)
{
    // Registering a name again replaces its factory, built-in kinds included; objects already made
    // keep their type.
    Kinds()[std::move(typeName)] = std::move(factory);
}

std::vector<std::shared_ptr<AssetObject>> AssetObject::Create(std::string_view path,
                                                              std::vector<Engine::BundleAssetObject> objects)
{
    std::string_view extension = Extension(path);
    std::string_view mainKind = "TextAsset";
    std::string_view subKind = "TextAsset";
    for (const auto& entry : ExtensionKinds)
        if (entry.extension == extension)
        {
            mainKind = entry.main;
            subKind = entry.sub;
        }
    // Only the main object becomes a template; sub-assets of such a file stay text assets unless
    // their data names a kind.
    if (extension == ".json" && path.find(TemplatesFolder) != std::string_view::npos)
        mainKind = "TemplateObject";

    std::vector<std::shared_ptr<AssetObject>> result;
    result.reserve(objects.size());
    std::string name = FileName(path);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        auto& source = objects[i];
        // The kind must be read before the data is moved into the new object below.
        std::string named = NamedKind(source.data);
        auto object = Make(named, i == 0 ? mainKind : subKind);
        // For "ui/icon.png" the main object is named "icon", and a sub-asset with local id 7
        // "icon_7".
        object->name = i == 0 ? name : name + "_" + std::to_string(source.localId);
        object->path = std::string(path);
        object->localId = source.localId;
        object->data = std::move(source.data);
        result.push_back(std::move(object));
    }
    return result;
}

std::string DemangledTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Keeps what follows the last "::", so "Game::Configuration" gives "Configuration".
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace Kelvo::AssetSystem
