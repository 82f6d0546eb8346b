/*
 * Turns a progress value into the size and anchoring of a fill rectangle. SetProgress stores the
 * clamped value and Place does the layout, which OnResized repeats because the fill size is
 * computed from the root's current size. The starting value is applied once, by whichever comes
 * first of the first frame, a read or a write.
 */
#include "foundation/ui/UIProgressBar.h"

#include "platform/engine/Object.h"
#include "platform/math/Math.h"

namespace Kelvo::UI
{

using namespace Engine;

// The current progress and the initialized flag are left out, so a copy starts again from
// initialProgress.
UIProgressBar::UIProgressBar(const UIProgressBar& other)
    : Component(other), IResizeHandler(other), rectRoot(other.rectRoot), rectFill(other.rectFill),
      direction(other.direction), min(other.min), max(other.max),
      disableGraphicOnZeroProgress(other.disableGraphicOnZeroProgress),
      initialProgress(other.initialProgress), debugId(other.debugId)
{
}

void UIProgressBar::RemapReferences(const CloneMap& map)
{
    rectRoot = map.Remap(rectRoot);
    rectFill = map.Remap(rectFill);
}

void UIProgressBar::OnCreate()
{
    if (!rectRoot) rectRoot = Handle<RectTransform>(RectTransform::Of(GetObject()));
}

void UIProgressBar::EnsureInitialized()
{
    if (initialized) return;
    initialized = true;
    progress = initialProgress;
    Place(progress);
}

float UIProgressBar::Progress()
{
    EnsureInitialized();
    return progress;
}

void UIProgressBar::SetProgress(float value)
{
    // Initializing first keeps initialProgress from overwriting this value on the first frame.
    EnsureInitialized();
    if (value == progress) return;
    progress = Math::Clamp01(value);
    debugValue = progress;
    Place(progress);
}

void UIProgressBar::OnResized()
{
    if (Enabled()) Place(progress);
}

void UIProgressBar::Place(float p)
{
    // Repeated from OnCreate so that a Place made before creation still finds a root.
    if (!rectRoot) rectRoot = Handle<RectTransform>(RectTransform::Of(GetObject()));
    RectTransform* root = rectRoot.Get();
    RectTransform* fill = rectFill.Get();
    if (!Enabled() || !root || !fill) return;
    if (p <= 0.0f && disableGraphicOnZeroProgress)
    {
        fill->GetObject()->SetActive(false);
        return;
    }
    fill->GetObject()->SetActive(true);
    Vector2 size = root->Size();
    // With a negative root size the fill keeps its previous geometry, though it has already been
    // switched on.
    if (size.x < 0.0f || size.y < 0.0f) return;
    // With min 0.1, max 0.9 and progress 0.5 the fraction is 0.1 + 0.8 * 0.5 = 0.5, so a root 200
    // wide gets a fill of 100.
    float f = min + (max - min) * Math::Clamp01(p);
    Vector2 point;
    Vector2 fillSize;
    switch (direction)
    {
    case Direction::LeftToRight:
        point = {0.0f, 0.5f};
        fillSize = {f * size.x, size.y};
        break;
    case Direction::RightToLeft:
        point = {1.0f, 0.5f};
        fillSize = {f * size.x, size.y};
        break;
    case Direction::BottomToTop:
        point = {0.5f, 0.0f};
        fillSize = {size.x, f * size.y};
        break;
    case Direction::TopToBottom:
        point = {0.5f, 1.0f};
        fillSize = {size.x, f * size.y};
        break;
    }
    // Pivot and both anchors share one point on the starting edge, so at offset zero the fill
    // stays fixed there and grows away from it.
    fill->SetPivot(point);
    fill->SetAnchors(point, point);
    fill->SetAnchoredPosition(Vector2::Zero());
    fill->SetSize(fillSize);
}

} // namespace Kelvo::UI
