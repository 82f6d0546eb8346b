#pragma once
// Material properties: the per-renderer override block and the material itself.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/LoadedInMemory.h"

namespace Engine
{

// A texture as shared content: only its name is kept headless.
struct Texture
{
    std::string name;
};
using TexturePtr = std::shared_ptr<const Texture>;

// Per-renderer overrides of material floats, vectors and textures, by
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
    // Four-component values (a texture's scale and offset): few per block,
    // kept in a list whose room a copy into a renderer's block reuses.
    void SetVector(int32_t id, Vector4 value);
    // The zero vector for a vector never set.
    Vector4 GetVector(int32_t id) const;
    bool HasVector(int32_t id) const { return FindVector(id) != nullptr; }
    bool IsEmpty() const { return floatCount == 0 && vectors.empty() && textures.empty(); }
    void Clear()
    {
        floatCount = 0;
        moreFloats.clear();
        vectors.clear();
        textures.clear();
    }
    // The same floats and vectors (in any order of setting) and the same
    // shared textures.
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
    struct VectorEntry
    {
        int32_t id;
        Vector4 value;
    };
    std::vector<VectorEntry> vectors;
    std::map<int32_t, TexturePtr> textures;

    const FloatEntry* FindFloat(int32_t id) const;
    const VectorEntry* FindVector(int32_t id) const;
    const FloatEntry& FloatAt(size_t i) const { return i < InlineFloats ? inlineFloats[i] : moreFloats[i - InlineFloats]; }
    FloatEntry& FloatAt(size_t i) { return i < InlineFloats ? inlineFloats[i] : moreFloats[i - InlineFloats]; }
};

// A material as content: its name and, headless, its float and texture
// properties (by Shader::PropertyToID id) and the main texture's offset.
// Renderers hold shared materials as const; a component that animates a
// property of one renderer draws through its own copy (Instantiate), while the
// decoration scripts that animate a shared material on purpose (a flip-book,
// a scrolling texture) write to the one object its name loads (Shared). Every
// live material can be listed (All), as the graphics warm-up needs.
struct Material : public std::enable_shared_from_this<Material>, public LoadedInMemory<Material>
{
    explicit Material(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    void SetFloat(int32_t id, float value) { properties.SetFloat(id, value); }
    // 0 for a float never set.
    float GetFloat(int32_t id) const { return properties.GetFloat(id); }
    bool HasFloat(int32_t id) const { return properties.HasFloat(id); }
    void SetTexture(int32_t id, TexturePtr value) { properties.SetTexture(id, std::move(value)); }
    // Null for a texture never set.
    TexturePtr GetTexture(int32_t id) const { return properties.GetTexture(id); }
    bool HasTexture(int32_t id) const { return properties.HasTexture(id); }
    Vector2 MainTextureOffset() const { return mainTextureOffset; }
    void SetMainTextureOffset(Vector2 value) { mainTextureOffset = value; }
    // A copy of its own, with the same name and properties.
    static std::shared_ptr<Material> Instantiate(const Material& source) { return std::make_shared<Material>(source); }

  private:
    MaterialPropertyBlock properties;
    Vector2 mainTextureOffset;
};
using MaterialPtr = std::shared_ptr<const Material>;

} // namespace Engine
