#pragma once
// Something drawn in the world: nothing is drawn headless, but its world box
// (its local box carried through the object's transform) is what framing and
// bounds helpers measure.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"

namespace Engine
{

// A material as shared content: only its name is kept headless.
struct Material
{
    std::string name;
};
using MaterialPtr = std::shared_ptr<const Material>;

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

enum class ShadowCastingMode
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};

class Renderer : public Component
{
  public:
    Renderer() = default;
    Renderer(const Renderer&) = default;
    explicit Renderer(Bounds local) : localBounds(local) {}

    Bounds LocalBounds() const { return localBounds; }
    void SetLocalBounds(Bounds value) { localBounds = value; }
    // The axis-aligned world box around the local box's corners.
    Bounds WorldBounds() const;

    // The materials drawn, one per sub-mesh: their count is the renderer's.
    const std::vector<MaterialPtr>& SharedMaterials() const { return sharedMaterials; }
    void SetSharedMaterials(std::vector<MaterialPtr> value) { sharedMaterials = std::move(value); }
    // The list by material names, as content data gives it.
    std::vector<std::string> MaterialNames() const;
    void SetMaterialNames(std::vector<std::string> names);
    // The block is copied in and out, as each renderer keeps its own.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock; }
    const MaterialPropertyBlock& PropertyBlock() const { return propertyBlock; }
    ShadowCastingMode ShadowCasting() const { return shadowCasting; }
    void SetShadowCasting(ShadowCastingMode value) { shadowCasting = value; }

  private:
    Bounds localBounds{Vector3(), Vector3(0.5f, 0.5f, 0.5f)};
    std::vector<MaterialPtr> sharedMaterials;
    MaterialPropertyBlock propertyBlock;
    ShadowCastingMode shadowCasting = ShadowCastingMode::On;
};

// A flat sprite in the world (shadows, rings): a tint over the renderer's state.
class SpriteRenderer : public Renderer
{
  public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

  private:
    Color color{1, 1, 1, 1};
};

// The world box of a local box on an object: around its eight transformed corners.
Bounds WorldBoxOf(const Component& on, const Bounds& local);

} // namespace Engine
