/*
 * Corrects the place of UI rectangles in two ways. The fitter compares world-space boxes and
 * shifts each listed rectangle by its overhang, whenever Refresh is called. The aligner runs once
 * as a routine, turning a battlefield position into a screen point and then into a local point of
 * the rectangle's parent. Both fill unset handles from their own object at creation, before that
 * work needs them.
 */
#include "battle/flow/hud/BattleTutorialLayout.h"

#include <algorithm>

#include "battle/flow/cameras/BattleCameras.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"

namespace Ravik::Battle
{

namespace
{
struct Box
{
    float xMin, xMax, yMin, yMax;
};

// Takes the extremes of all four corners rather than two opposite ones, so a rotated rectangle
// still gets its full upright bounds. Starting from a real corner instead of 0 keeps boxes that
// lie wholly on one side of the origin correct.
Box WorldBox(const Engine::RectTransform& rect)
{
    Engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    Box box{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (const Engine::Vector3& c : corners)
    {
        box.xMin = std::min(box.xMin, c.x);
        box.xMax = std::max(box.xMax, c.x);
        box.yMin = std::min(box.yMin, c.y);
        box.yMax = std::max(box.yMax, c.y);
    }
    return box;
}

// How far a span must move to lie inside the frame's: out on the low side it
// moves up, out on the high side down (both when it is wider).
float Pull(float min, float max, float frameMin, float frameMax)
{
    // In a frame of 0 to 100, a span of 90 to 130 gives -30 and one of -20 to 50 gives 20; a span
    // of -20 to 130 gives 20 - 30 = -10.
    float shift = 0;
    if (frameMin > min) shift += frameMin - min;
    if (max > frameMax) shift -= max - frameMax;
    return shift;
}
} // namespace

void BattleTutorialRectFitter::OnCreate()
{
    // An object without a parent leaves the frame unset, and Refresh then returns without moving
    // anything.
    if (!rectParent)
        if (Engine::Object* parent = GetObject()->Parent())
            rectParent = Engine::Handle<Engine::RectTransform>(Engine::RectTransform::Of(parent));
    if (rectChildren.empty())
        rectChildren.emplace_back(Engine::RectTransform::Of(GetObject()));
}

void BattleTutorialRectFitter::Refresh()
{
    const Engine::RectTransform* frame = rectParent.Get();
    if (!frame) return;
    const Box bounds = WorldBox(*frame);
    for (const Engine::Handle<Engine::RectTransform>& handle : rectChildren)
    {
        Engine::RectTransform* child = handle.Get();
        if (!child) continue;
        const Box box = WorldBox(*child);
        Engine::Vector3 p = child->GetObject()->Position();
        const Engine::Vector3 before = p;
        if (horizontal) p.x += Pull(box.xMin, box.xMax, bounds.xMin, bounds.xMax);
        if (vertical) p.y += Pull(box.yMin, box.yMax, bounds.yMin, bounds.yMax);
        if (!(p == before)) child->GetObject()->SetPosition(p);
    }
}

void BattleTutorialLaneXAligner::OnCreate()
{
    if (!rectTransform) rectTransform = Engine::Handle<Engine::RectTransform>(Engine::RectTransform::Of(GetObject()));
}

void BattleTutorialLaneXAligner::OnFirstFrame()
{
    StartRoutine(coAlign());
}

Engine::Routine BattleTutorialLaneXAligner::coAlign()
{
    // The handles and cameras are looked up after this wait, so what is used below is what exists
    // in the later frame.
    co_await Engine::NextFrame();
    Engine::RectTransform* rect = rectTransform.Get();
    const Engine::Object* target = transform3D.Get();
    const Engine::Camera* battle = BattleCamera3D::Camera();
    const Engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    Engine::Vector2 local;
    if (!rect || !target || !battle || !parent)
    {
        Engine::Log::Error(PointNotFoundText);
        co_return;
    }
    const Engine::Vector3 screen = battle->WorldToScreenPoint(target->Position());
    if (!parent->ScreenPointToLocalPoint(Engine::Vector2(screen.x, screen.y), BattleCamera2D::Camera(), local))
    {
        Engine::Log::Error(PointNotFoundText);
        co_return;
    }
    // Only x is taken from the battlefield; the rectangle keeps its own height.
    rect->SetAnchoredPosition(Engine::Vector2(local.x, rect->AnchoredPosition().y));
}

} // namespace Ravik::Battle
