/*
 * Keeps the mesh of each canvas element up to date on demand. Setters only record state and mark
 * the vertices or material dirty; the mesh is built later, when Mesh() is read or RebuildDirty
 * sweeps the shared registry that OnCreate fills. Either way Rebuild clears the vertex list, lets
 * the virtual OnPopulateMesh fill it and passes it through the mesh modifiers on the object. Image
 * and TextLabel change only the filling step and reuse the base quad where they can.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{

namespace
{
std::vector<Handle<Graphic>>& Registry()
{
    static std::vector<Handle<Graphic>> graphics;
    return graphics;
}
} // namespace

void Graphic::OnCreate()
{
    auto& registry = Registry();
    // Dead handles are dropped here, on each creation, which keeps the registry from growing with
    // graphics long gone.
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [](const Handle<Graphic>& h) { return !h; }),
        registry.end());
    registry.push_back(Handle<Graphic>(this));
    // The defaulted copy constructor takes over the source's mesh and dirty flag, so a copy of a
    // built graphic would otherwise start out clean.
    verticesDirty = true;
}

void Graphic::RebuildDirty()
{
    Runtime* current = Runtime::Current();
    // Iterates over a copy because Rebuild runs overridable code: a graphic created there would
    // push into the registry and invalidate its iterators. Handles are checked one by one, as a
    // graphic may die during the sweep.
    std::vector<Handle<Graphic>> snapshot = Registry();
    for (const auto& h : snapshot)
        if (Graphic* g = h.Get();
            g && &g->GetObject()->GetRuntime() == current && g->verticesDirty && g->IsDrawn())
            g->Rebuild();
}

void Graphic::SetColor(Color value)
{
    if (value == color) return;
    color = value;
    SetVerticesDirty();
}

void Graphic::SetMaterial(MaterialPtr value)
{
    if (value == material) return;
    material = std::move(value);
    SetMaterialDirty();
}

RectTransform* Graphic::GetRectTransform() const
{
    return RectTransform::Of(GetObject());
}

Canvas* Graphic::GetCanvas() const
{
    return GetObject()->GetComponentInParent<Canvas>(true);
}

bool Graphic::IsDrawn() const
{
    if (!IsActiveAndEnabled()) return false;
    Canvas* canvas = GetCanvas();
    return canvas && canvas->IsDrawn();
}

bool Graphic::Raycast(Vector2 screenPoint) const
{
    RectTransform* rect = GetRectTransform();
    if (!rect || !rect->ContainsScreenPoint(screenPoint)) return false;
    // Starts at the parent, so a mask on the graphic's own object does not clip it. The walk goes
    // on to the root, and the point must lie inside every active mask on the way; ancestors
    // without a rectangle are skipped.
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
    {
        RectTransform* r = RectTransform::Of(o);
        if (!r) continue;
        bool masking = false;
        if (auto* m = o->GetComponent<RectMask2D>(); m && m->IsActiveAndEnabled()) masking = true;
        if (auto* m = o->GetComponent<Mask>(); m && m->IsActiveAndEnabled()) masking = true;
        if (masking && !r->ContainsScreenPoint(screenPoint)) return false;
    }
    return true;
}

void Graphic::SetVerticesDirty()
{
    verticesDirty = true;
}

void Graphic::SetMaterialDirty()
{
    ++materialDirtyCount;
}

const VertexHelper& Graphic::Mesh()
{
    if (verticesDirty) Rebuild();
    return mesh;
}

void Graphic::Rebuild()
{
    // Cleared before the mesh is filled, so that a change marked during population or by a
    // modifier stays marked and leads to another build.
    verticesDirty = false;
    mesh.Clear();
    OnPopulateMesh(mesh);
    // Modifiers run in the order GetComponents returns them, each seeing the result of the one
    // before. The cast to Component is needed because the interface itself carries no enabled
    // state.
    for (IMeshModifier* modifier : GetObject()->GetComponents<IMeshModifier>())
        if (auto* c = dynamic_cast<Component*>(modifier); c && c->Enabled() && !c->IsDestroying())
            modifier->OnMeshModify(mesh);
    ++rebuildCount;
}

void Graphic::AddRectQuad(VertexHelper& vh, Color32 tint) const
{
    RectTransform* rect = GetRectTransform();
    Engine::Rect r = rect ? rect->Rect() : Engine::Rect();
    UIVertex quad[4] = {
        UIVertex::Simple({r.XMin(), r.YMin(), 0.0f}, tint, {0.0f, 0.0f}),
        UIVertex::Simple({r.XMin(), r.YMax(), 0.0f}, tint, {0.0f, 1.0f}),
        UIVertex::Simple({r.XMax(), r.YMax(), 0.0f}, tint, {1.0f, 1.0f}),
        UIVertex::Simple({r.XMax(), r.YMin(), 0.0f}, tint, {1.0f, 0.0f}),
    };
    vh.AddUIVertexQuad(quad);
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    AddRectQuad(vh, Color32::FromColor(color));
}

void Image::SetSprite(std::shared_ptr<const Sprite> value)
{
    sprite = std::move(value);
    SetAllDirty();
}

void Image::SetType(Type value)
{
    type = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
    // causes no rebuild.
    float clamped = Math::Clamp01(value);
    if (clamped == fillAmount) return;
    fillAmount = clamped;
    SetVerticesDirty();
}

void Image::SetNativeSize()
{
    if (!sprite) return;
    if (RectTransform* rect = GetRectTransform()) rect->SetSize({sprite->width, sprite->height});
    SetVerticesDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    // Simple, Sliced and Tiled all give the same full quad here; only a partly filled image needs
    // its own geometry.
    if (type != Type::Filled || fillAmount >= 1.0f)
    {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    // The list was cleared by Rebuild, so returning here leaves an empty mesh.
    if (fillAmount <= 0.0f) return;
    // Horizontal fill from the left edge: the quad is cut at the fill fraction.
    RectTransform* rect = GetRectTransform();
    Engine::Rect r = rect ? rect->Rect() : Engine::Rect();
    // With a left edge at 10, a width of 200 and a fill of 0.25, the right edge lands at 60 and
    // its texture coordinate at 0.25, so the picture is cut off rather than squeezed.
    float xMax = r.XMin() + r.width * fillAmount;
    Color32 tint = Color32::FromColor(GetColor());
    UIVertex quad[4] = {
        UIVertex::Simple({r.XMin(), r.YMin(), 0.0f}, tint, {0.0f, 0.0f}),
        UIVertex::Simple({r.XMin(), r.YMax(), 0.0f}, tint, {0.0f, 1.0f}),
        UIVertex::Simple({xMax, r.YMax(), 0.0f}, tint, {fillAmount, 1.0f}),
        UIVertex::Simple({xMax, r.YMin(), 0.0f}, tint, {fillAmount, 0.0f}),
    };
    vh.AddUIVertexQuad(quad);
}

void TextLabel::SetText(std::string value)
{
    if (value == text) return;
    text = std::move(value);
    SetVerticesDirty();
}

void TextLabel::SetAlignment(TextAnchor value)
{
    alignment = value;
    SetVerticesDirty();
}

void TextLabel::SetRightToLeft(bool value)
{
    rightToLeft = value;
    SetVerticesDirty();
}

void TextLabel::SetFontSize(float value)
{
    fontSize = value;
    SetVerticesDirty();
}

void TextLabel::OnPopulateMesh(VertexHelper& vh)
{
    // Glyphs are not laid out headless; a label with text is one quad over its
    // rectangle, so mesh effects see the vertices they would colour.
    if (!text.empty()) Graphic::OnPopulateMesh(vh);
}

} // namespace Engine
