/*
 * Sizes root canvases to the screen, works out which root, camera and sorting order apply in a
 * nested UI tree, and combines canvas groups up the parent chain. A canvas registers itself when
 * created and refreshes its rectangle then, on activation, every frame and when its mode or scale
 * factor is set. Sorting order, drawn state and group results are computed on request by walking
 * up the parents, so they follow the current hierarchy.
 */
#include "platform/ui/Canvas.h"

#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{

namespace
{
std::vector<Handle<Canvas>>& Registry()
{
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}
} // namespace

std::vector<Canvas*> Canvas::All()
{
    auto& registry = Registry();
    // Dead handles must go first, since the loop below dereferences each one. Canvases of other
    // runtimes stay registered and are only left out of the result.
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [](const Handle<Canvas>& h) { return !h; }),
        registry.end());
    std::vector<Canvas*> out;
    Runtime* current = Runtime::Current();
    for (const auto& h : registry)
        if (&h->GetObject()->GetRuntime() == current && !h->GetObject()->IsTemplate()) out.push_back(h.Get());
    return out;
}

void Canvas::OnCreate()
{
    Registry().push_back(Handle<Canvas>(this));
    // RefreshRootSize gives up on an object without a RectTransform, so one has to exist before
    // the call.
    if (!RectTransform::Of(GetObject())) GetObject()->AddComponent<RectTransform>();
    RefreshRootSize();
}

void Canvas::OnActivate()
{
    RefreshRootSize();
}

void Canvas::OnFrame()
{
    RefreshRootSize();
}

Camera* Canvas::WorldCamera() const
{
    return worldCamera.Get();
}

void Canvas::SetWorldCamera(Camera* camera)
{
    worldCamera = Handle<Camera>(camera);
}

Camera* Canvas::EventCamera() const
{
    const Canvas* root = RootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera.Get() : nullptr;
}

void Canvas::RemapReferences(const CloneMap& map)
{
    worldCamera = map.Remap(worldCamera);
}

void Canvas::SetRenderMode(RenderMode mode)
{
    renderMode = mode;
    RefreshRootSize();
}

void Canvas::SetScaleFactor(float value)
{
    // Zero, negative and NaN fall back to 1, because RefreshRootSize divides by this factor.
    scaleFactor = value > 0.0f ? value : 1.0f;
    RefreshRootSize();
}

bool Canvas::IsRootCanvas() const
{
    Object* parent = GetObject()->Parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::RootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    // Goes on past the first canvas found, so the last hit is the topmost.
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

int32_t Canvas::EffectiveSortingOrder() const
{
    if (IsRootCanvas() || overrideSorting) return sortingOrder;
    Object* parent = GetObject()->Parent();
    Canvas* above = parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
    // Climbs canvas by canvas until a root or an overriding one answers: a nested canvas of order
    // 5 without override, under a root of order 2, yields 2.
    return above ? above->EffectiveSortingOrder() : sortingOrder;
}

bool Canvas::IsDrawn() const
{
    if (!IsActiveAndEnabled()) return false;
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
        for (Canvas* c : o->GetComponents<Canvas>())
            if (!c->Enabled()) return false;
    return true;
}

void Canvas::RefreshRootSize()
{
    if (renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    RectTransform* rect = RectTransform::Of(GetObject());
    if (!rect) return;
    // A 1920x1080 screen with factor 1.5 gives a size of 1280x720 and, below, an anchored position
    // of (640, 360).
    Vector2 size(static_cast<float>(PlatformInfo::ScreenWidth()) / scaleFactor,
                 static_cast<float>(PlatformInfo::ScreenHeight()) / scaleFactor);
    if (!(rect->AnchorMin() == Vector2::Zero()) || !(rect->AnchorMax() == Vector2::Zero()))
        rect->SetAnchors(Vector2::Zero(), Vector2::Zero());
    if (!(rect->Pivot() == Vector2(0.5f, 0.5f))) rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(size * 0.5f);
    if (!(rect->SizeDelta() == size)) rect->SetSizeDelta(size);
}

// Groups are asked from the object upwards, and a group's own refusal counts before
// ignoreParentGroups can end the walk. No active group, or a null object, means allowed.
bool CanvasGroup::AllowsRaycasts(const Object* object)
{
    for (const Object* o = object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
        {
            if (!g->IsActiveAndEnabled()) continue;
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) return true;
        }
    return true;
}

bool CanvasGroup::AllowsInteraction(const Object* object)
{
    for (const Object* o = object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
        {
            if (!g->IsActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    return true;
}

float CanvasGroup::CombinedAlpha(const Object* object)
{
    float alpha = 1.0f;
    for (const Object* o = object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
        {
            if (!g->IsActiveAndEnabled()) continue;
            // The group's own alpha is applied before the walk may stop: 0.5 inside 0.8 gives 0.4,
            // or 0.5 if the inner group ignores its parents.
            alpha *= g->alpha;
            if (g->ignoreParentGroups) return alpha;
        }
    return alpha;
}

} // namespace Engine
