#pragma once
// Material properties: the per-renderer override block and the material itself.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    void SetFloat(int32_t id, float value);
    // 0 for a float never set.
    float GetFloat(int32_t id) const;
    bool HasFloat(int32_t id) const { return FindFloat(id) != nullptr; }
    void SetTexture(int32_t id, TexturePtr value) { textures[id] = std::move(value); }
    // Null for a texture never set.
    TexturePtr GetTexture(int32_t id) const;
    bool HasTexture(int32_t id) const { return textures.count(id) != 0; }
    bool IsEmpty() const { return floatCount == 0 && textures.empty(); }
    void Clear()
    {
        floatCount = 0;
        moreFloats.clear();
        textures.clear();
    }
    // The same floats (in any order of setting) and the same shared textures.
    bool operator==(const MaterialPropertyBlock& other) const;

  private:
    struct FloatEntry
    {
        int32_t id;
        float value;
    };
    // A unit's block holds one or two floats, set and copied into its
    // renderers while it dies: they live inline, so neither allocates; more
    // spill to the heap.
    static constexpr size_t InlineFloats = 4;
    std::array<FloatEntry, InlineFloats> inlineFloats{};
    uint32_t floatCount = 0;
    std::vector<FloatEntry> moreFloats;
    std::map<int32_t, TexturePtr> textures;

    const FloatEntry* FindFloat(int32_t id) const;
    const FloatEntry& FloatAt(size_t i) const { return i < InlineFloats ? inlineFloats[i] : moreFloats[i - InlineFloats]; }
    FloatEntry& FloatAt(size_t i) { return i < InlineFloats ? inlineFloats[i] : moreFloats[i - InlineFloats]; }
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
