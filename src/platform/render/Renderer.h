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
#include "platform/render/Material.h"

namespace Engine
{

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
    // Copied into the renderer's own list, whose room is kept (a unit's skin
    // swaps its lists while it dies).
    void SetSharedMaterials(const std::vector<MaterialPtr>& value) { sharedMaterials = value; }
    void SetSharedMaterials(std::vector<MaterialPtr>&& value) { sharedMaterials = std::move(value); }
    // The first material (null without one), and the list of just that one.
    MaterialPtr SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    void SetSharedMaterial(MaterialPtr value);
    // The list by material names, as content data gives it: each name is the
    // one shared material of that name (Material::Shared).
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

// A renderer that draws the mesh of the mesh filter on its object.
class MeshRenderer : public Renderer
{
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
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
