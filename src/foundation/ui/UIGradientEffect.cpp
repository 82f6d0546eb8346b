/*
 * Recolours a graphic's mesh by blending four corner colours according to where each vertex lies
 * in the rectangle. The SetItem overloads store the corners and mark the target dirty; the mesh
 * itself changes only when OnMeshModify runs. That pass picks three corners with leftTriangle,
 * weights them with calcFactorsV2 and writes the tinted blend back.
 */
#include "foundation/ui/UIGradientEffect.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/math/Color32.h"

namespace Kelvo::UI
{

void UIGradientEffect::SetItem(const GradientItem& gi)
{
    top_left = gi.top_left;
    top_right = gi.top_right;
    bottom_left = gi.bottom_left;
    bottom_right = gi.bottom_right;
    ForceRefresh();
}

void UIGradientEffect::SetItem(Engine::Color top, Engine::Color bottom)
{
    top_left = top_right = top;
    bottom_left = bottom_right = bottom;
    ForceRefresh();
}

void UIGradientEffect::SetItem(Engine::Color topLeft, Engine::Color topRight, Engine::Color bottomLeft,
                               Engine::Color bottomRight)
{
    top_left = topLeft;
    top_right = topRight;
    bottom_left = bottomLeft;
    bottom_right = bottomRight;
    ForceRefresh();
}

void UIGradientEffect::ForceRefresh()
{
    if (Engine::Graphic* graphic = target.Get()) graphic->SetVerticesDirty();
}

Engine::RectTransform* UIGradientEffect::trans()
{
    if (!_trans) _trans = Engine::RectTransform::Of(GetObject());
    return _trans.Get();
}

bool UIGradientEffect::leftTriangle(Engine::Vector3 position)
{
    Engine::RectTransform* rt = trans();
    Engine::Rect r = rt ? rt->Rect() : Engine::Rect();
    // Compares the summed distances from the left and bottom edges with half of width plus height.
    // In a 200 x 100 rectangle the limit is 150, so a vertex 40 right of and 60 above the
    // bottom-left corner sums to 100 and counts as left.
    return std::fabs(position.x - r.XMin()) + std::fabs(position.y - r.YMin()) <=
           r.height * 0.5f + r.width * 0.5f;
}

Engine::Vector3 UIGradientEffect::calcFactorsV2(Engine::Vector2 v1, Engine::Vector2 v2, Engine::Vector2 v3,
                                                Engine::Vector2 p)
{
    // This is twice the triangle's signed area. The sign depends on the vertex order but cancels
    // in the divisions below, so both windings work.
    float det = (v3.x - v2.x) * (v1.y - v3.y) + (v2.y - v3.y) * (v1.x - v3.x);
    // A rectangle without area has no triangle to interpolate in; its first
    // corner's colour keeps the vertices free of NaN.
    if (det == 0.0f || !std::isfinite(det)) return {1.0f, 0.0f, 0.0f};
    float w1 = ((v3.x - v2.x) * (p.y - v3.y) + (v2.y - v3.y) * (p.x - v3.x)) / det;
    float w2 = ((v1.x - v3.x) * (p.y - v3.y) + (v3.y - v1.y) * (p.x - v3.x)) / det;
    return {w1, w2, 1.0f - w1 - w2};
}

Engine::Vector3 UIGradientEffect::calcFactorsV1(Engine::Vector2 v1, Engine::Vector2 v2, Engine::Vector2 v3,
                                                Engine::Vector2 p)
{
    Engine::Vector2 e2 = v2 - v1;
    Engine::Vector2 e3 = v3 - v1;
    Engine::Vector2 q = p - v1;
    float d22 = Engine::Vector2::Dot(e2, e2);
    float d33 = Engine::Vector2::Dot(e3, e3);
    float d23 = Engine::Vector2::Dot(e2, e3);
    float d2q = Engine::Vector2::Dot(e2, q);
    float d3q = Engine::Vector2::Dot(e3, q);
    float d = d22 * d33 - d23 * d23;
    if (d == 0.0f || !std::isfinite(d)) return {0.0f, 0.0f, 1.0f};
    float x = (d33 * d2q - d23 * d3q) / d;
    float y = (d22 * d3q - d23 * d2q) / d;
    return {x, y, 1.0f - x - y};
}

void UIGradientEffect::OnMeshModify(Engine::VertexHelper& vh)
{
    Engine::RectTransform* rt = trans();
    Engine::Rect r = rt ? rt->Rect() : Engine::Rect();
    Engine::Vector2 min = r.Min();
    Engine::Vector2 max = r.Max();
    Engine::Vector2 topLeftPoint{r.XMin(), r.YMax()};
    Engine::Vector2 bottomRightPoint{r.XMax(), r.YMin()};
    Engine::Graphic* graphic = target.Get();
    Engine::Color tint = graphic ? graphic->GetColor() : Engine::Color::White();

    for (int i = 0; i < vh.CurrentVertCount(); ++i)
    {
        vh.PopulateUIVertex(v, i);
        bool left = leftTriangle(v.position);
        Engine::Vector2 corner = left ? min : max;
        Engine::Color cornerColor = left ? bottom_left : top_right;
        // In a 100 x 100 rectangle starting at (0, 0), the vertex (25, 25) is on the left side and
        // gets 0.5 of bottom_left and 0.25 each of top_left and bottom_right.
        Engine::Vector3 w =
            calcFactorsV2(corner, topLeftPoint, bottomRightPoint, {v.position.x, v.position.y});
        Engine::Color c = cornerColor * w.x + top_left * w.y + bottom_right * w.z;
        // The vertex's former colour is overwritten, so the graphic's own colour has to be
        // multiplied in again here.
        v.color = Engine::Color32::FromColor(c * tint);
        vh.SetUIVertex(v, i);
    }
}

void UIGradientEffect::OnCreate()
{
    trans();
}

void UIGradientEffect::RemapReferences(const Engine::CloneMap& map)
{
    target = map.Remap(target);
    // The copied cache is remapped as well: trans() looks the transform up only when the handle is
    // empty, so a clone would otherwise keep measuring the source's rectangle.
    _trans = map.Remap(_trans);
}

} // namespace Kelvo::UI
