#pragma once
// A mesh effect beside a UI graphic: each time the graphic rebuilds its vertices
// it recolours every vertex with a four-corner gradient over the graphic's
// rectangle, multiplied by the target graphic's colour. The rectangle is split
// along the diagonal from the top-left to the bottom-right corner; each vertex
// is coloured from the three corners of its half (extrapolated outside it).

#include "foundation/ui/GradientItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

class UIGradientEffect : public Engine::Component, public Engine::IMeshModifier
{
  public:
    UIGradientEffect() = default;
    UIGradientEffect(const UIGradientEffect&) = default;

    // The graphic whose colour multiplies the gradient and whose vertices are
    // refreshed; without one the gradient is multiplied by white.
    Engine::Handle<Engine::Graphic> target;
    Engine::Color top_left = Engine::Color::White();
    Engine::Color top_right = Engine::Color::White();
    Engine::Color bottom_left = Engine::Color::White();
    Engine::Color bottom_right = Engine::Color::White();

    // The item's corners to the matching corners, then the target rebuilds.
    void SetItem(const GradientItem& gi);
    void SetItem(Engine::Color top, Engine::Color bottom);
    // Note the order: the top pair first.
    void SetItem(Engine::Color topLeft, Engine::Color topRight, Engine::Color bottomLeft,
                 Engine::Color bottomRight);
    // Marks the target's vertices dirty.
    void ForceRefresh();

    // The rectangle transform of the effect's object, cached on first use (null
    // when the object has none).
    Engine::RectTransform* trans();

    // On or below the line of slope -1 through the rectangle's centre.
    bool leftTriangle(Engine::Vector3 position);
    // Barycentric weights of p in the triangle v1 v2 v3, in vertex order. A
    // degenerate triangle gives all the weight to v1.
    static Engine::Vector3 calcFactorsV2(Engine::Vector2 v1, Engine::Vector2 v2, Engine::Vector2 v3,
                                         Engine::Vector2 p);
    // The same weights by dot products, ordered (v2, v3, v1). Not used by the
    // vertex pass.
    static Engine::Vector3 calcFactorsV1(Engine::Vector2 v1, Engine::Vector2 v2, Engine::Vector2 v3,
                                         Engine::Vector2 p);

    void OnMeshModify(Engine::VertexHelper& vh) override;
    void OnCreate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    Engine::Handle<Engine::RectTransform> _trans;
    Engine::UIVertex v;
};

} // namespace Kelvo::UI
