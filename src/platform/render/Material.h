#pragma once
// Material properties: the per-renderer override block and the material itself.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Engine
{

// A texture as shared content: only its name is kept headless.
struct Texture
{
    std::string name;
};
using TexturePtr = std::shared_ptr<const Texture>;

// Per-renderer overrides of material floats and textures, by
// Shader::PropertyToID id: what one renderer draws differently from the others
// that share its materials, which stay untouched.
class MaterialPropertyBlock
{
  public:
    void SetFloat(int32_t id, float value) { floats[id] = value; }
    // 0 for a float never set.
    float GetFloat(int32_t id) const;
    bool HasFloat(int32_t id) const { return floats.count(id) != 0; }
    void SetTexture(int32_t id, TexturePtr value) { textures[id] = std::move(value); }
    // Null for a texture never set.
    TexturePtr GetTexture(int32_t id) const;
    bool HasTexture(int32_t id) const { return textures.count(id) != 0; }
    bool IsEmpty() const { return floats.empty() && textures.empty(); }
    void Clear()
    {
        floats.clear();
        textures.clear();
    }
    // Textures compare as the same shared texture.
    bool operator==(const MaterialPropertyBlock& other) const
    {
        return floats == other.floats && textures == other.textures;
    }

  private:
    std::map<int32_t, float> floats;
    std::map<int32_t, TexturePtr> textures;
};

// A material as content: its name and, headless, only its float properties
// (by Shader::PropertyToID id). Shared materials are const; a component that
// animates a property draws through its own copy (Instantiate), so the shared
// one stays as the content gave it.
struct Material
{
    explicit Material(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    void SetFloat(int32_t id, float value) { floats.SetFloat(id, value); }
    // 0 for a float never set.
    float GetFloat(int32_t id) const { return floats.GetFloat(id); }
    bool HasFloat(int32_t id) const { return floats.HasFloat(id); }
    // A copy of its own, with the same name and properties.
    static std::shared_ptr<Material> Instantiate(const Material& source) { return std::make_shared<Material>(source); }

  private:
    MaterialPropertyBlock floats;
};
using MaterialPtr = std::shared_ptr<const Material>;

} // namespace Engine
