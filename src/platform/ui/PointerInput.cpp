/*
 * Turns press, move and release calls at screen positions into notifications on objects found by
 * ray cast. Press picks the press and drag targets and keeps them in the pointer's entry; Move and
 * Release act on those kept targets, so a drag goes on after the pointer has left the object.
 * Without an entry, Move and Release do no more than note the primary position. The entries, the
 * settings and the data for polling share one static state, which lasts until Reset replaces it.
 */
#include "platform/ui/PointerInput.h"

#include <algorithm>
#include <map>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Engine
{

namespace
{

struct State
{
    // Keyed by pointer id. An entry exists just while its pointer is down: Press adds it, Release
    // removes it. PointerCount and PrimaryButtonHeld rely on this.
    std::map<int, PointerEventData> pointers;
    bool multiTouch = true;
    float dragThreshold = 10.0f;
    // The frame whose count the primary press belongs to; none yet.
    int64_t primaryDownFrame = -1;
    Vector2 primaryPosition;
};

State& S()
{
    static State state;
    return state;
}

// Sibling indexes from the root down to the object. Compared as vectors they give the drawing
// order: {0, 3} is above {0, 2, 1}, and a child {0, 2, 1} is above its parent {0, 2}, since a
// longer path with an equal beginning is the greater.
std::vector<int> HierarchyPath(const Object* object)
{
    std::vector<int> path;
    for (const Object* o = object; o; o = o->Parent())
        path.push_back(o->SiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

bool RaycasterOn(const Canvas* canvas)
{
    for (GraphicRaycaster* r : canvas->GetObject()->GetComponents<GraphicRaycaster>())
        if (r->IsActiveAndEnabled()) return true;
    return false;
}

} // namespace

std::vector<RaycastHit> PointerInput::RaycastAll(Vector2 screen)
{
    struct Entry
    {
        RaycastHit hit;
        int32_t order;
        size_t canvasIndex;
        std::vector<int> path;
    };
    std::vector<Entry> entries;
    std::vector<Canvas*> canvases = Canvas::All();
    for (size_t ci = 0; ci < canvases.size(); ++ci)
    {
        Canvas* canvas = canvases[ci];
        if (!canvas->IsDrawn() || !RaycasterOn(canvas)) continue;
        for (Graphic* g : canvas->GetObject()->GetComponentsInChildren<Graphic>())
        {
            // A graphic under a nested canvas is skipped here and taken in that canvas's own turn,
            // with that canvas's sorting order.
            if (g->GetCanvas() != canvas || !g->RaycastTarget() || !g->IsDrawn()) continue;
            if (!CanvasGroup::AllowsRaycasts(g->GetObject()) || !g->Raycast(screen)) continue;
            entries.push_back({{g, canvas, g->GetObject()},
                               canvas->EffectiveSortingOrder(),
                               ci,
                               HierarchyPath(g->GetObject())});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b)
                     {
                         if (a.order != b.order) return a.order > b.order;
                         if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
                         // Reached only for two graphics of one canvas; the greater path is drawn
                         // later, so it comes first.
                         return a.path > b.path;
                     });
    std::vector<RaycastHit> hits;
    for (const auto& e : entries)
        hits.push_back(e.hit);
    // World hits are appended after the sorted graphics, so a collider is the top hit only where
    // no graphic catches the point. They carry an object but no graphic or canvas.
    for (PhysicsRaycaster* raycaster : PhysicsRaycaster::All())
    {
        const Camera* camera = raycaster->GetComponent<Camera>();
        if (!camera || !camera->IsDrawing()) continue;
        PhysicsHit world;
        if (Physics::Raycast(camera->ScreenPointToRay(screen), world, Physics::NoLimit,
                             raycaster->EventMask()))
            hits.push_back({nullptr, nullptr, world.object});
    }
    return hits;
}

RaycastHit PointerInput::Raycast(Vector2 screen)
{
    auto hits = RaycastAll(screen);
    return hits.empty() ? RaycastHit{} : hits.front();
}

void PointerInput::Press(Vector2 screen, int pointerId)
{
    State& s = S();
    if (pointerId == PrimaryPointer) s.primaryPosition = screen;
    // A second press of a pointer that is still down first ends the earlier one, so its targets
    // get their release. This comes before the multi-touch test, which would otherwise reject the
    // pointer because of its own entry.
    if (s.pointers.count(pointerId)) Release(screen, pointerId);
    // The ignored pointer gets no entry, so its later moves and release find nothing to act on.
    if (!s.multiTouch && !s.pointers.empty()) return;
    PointerEventData& d = s.pointers[pointerId];
    d = PointerEventData{};
    d.pointerId = pointerId;
    d.position = screen;
    d.pressPosition = screen;
    // With a frame count of 7, a press inside the frame stores 7 and a press between frames stores
    // 8, which PrimaryButtonDown matches once the count reaches 8.
    if (const Runtime* runtime = Runtime::Current(); runtime && pointerId == PrimaryPointer)
        s.primaryDownFrame = runtime->Clock().frameCount + (runtime->InFrame() ? 0 : 1);
    // The entry already exists but has no targets and is not eligible for a click, so this press
    // stays silent up to its release even if delivery resumes meanwhile.
    if (!EventSystem::DeliversInput()) return;
    d.eligibleForClick = true;
    Object* current = Raycast(screen).object;
    d.pointerCurrent = current;
    // OnPress runs before pointerPress is stored, so its handlers still see that field empty.
    Object* press =
        PointerEvents::ExecuteHierarchy<IPressHandler>(current, [&](IPressHandler& h) { h.OnPress(d); });
    if (!press) press = PointerEvents::FindHandler<IClickHandler>(current);
    d.pointerPress = press;
    d.rawPointerPress = current;
    // The whole chain is searched for a drag start handler before any step handler is considered:
    // an ancestor with OnDragStart wins over a nearer object that has only OnDragStep.
    Object* drag = PointerEvents::FindHandler<IDragStartHandler>(current);
    if (!drag) drag = PointerEvents::FindHandler<IDragStepHandler>(current);
    d.pointerDrag = drag;
    if (drag)
        PointerEvents::Execute<IDragPendingHandler>(drag,
                                                    [&](IDragPendingHandler& h) { h.OnDragPending(d); });
}

void PointerInput::Move(Vector2 screen, int pointerId)
{
    State& s = S();
    if (pointerId == PrimaryPointer) s.primaryPosition = screen;
    auto it = s.pointers.find(pointerId);
    if (it == s.pointers.end()) return;
    PointerEventData& d = it->second;
    // Position and delta are updated even while nothing is delivered, so the first delta after
    // delivery resumes covers one move and not the whole gap.
    d.delta = screen - d.position;
    d.position = screen;
    if (!EventSystem::DeliversInput()) return;
    d.pointerCurrent = Raycast(screen).object;
    Object* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging)
    {
        Vector2 moved = screen - d.pressPosition;
        // Squares are compared to avoid a root. At threshold 10 a move of (6, 7) gives 85 and
        // waits, while (6, 8) gives 100 and starts the drag. The distance counts from the press,
        // so small moves add up.
        if (moved.SqrMagnitude() < s.dragThreshold * s.dragThreshold) return;
        PointerEvents::Execute<IDragStartHandler>(drag, [&](IDragStartHandler& h) { h.OnDragStart(d); });
        d.dragging = true;
    }
    // The press target is cleared after its OnRelease so that Release does not notify it again. An
    // object that is both press and drag target keeps its press and its click eligibility.
    if (Object* press = d.pointerPress.Get(); press && press != d.pointerDrag.Get())
    {
        PointerEvents::Execute<IReleaseHandler>(press, [&](IReleaseHandler& h) { h.OnRelease(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // The handle is read again because OnDragStart and OnRelease receive the data by reference and
    // may have changed it.
    if (Object* target = d.pointerDrag.Get())
        PointerEvents::Execute<IDragStepHandler>(target, [&](IDragStepHandler& h) { h.OnDragStep(d); });
}

void PointerInput::Release(Vector2 screen, int pointerId)
{
    State& s = S();
    if (pointerId == PrimaryPointer) s.primaryPosition = screen;
    auto it = s.pointers.find(pointerId);
    if (it == s.pointers.end()) return;
    // The data is copied and the entry erased before any handler runs, so handlers already see the
    // pointer as up and may press it again without disturbing this release.
    PointerEventData d = it->second;
    s.pointers.erase(it);
    d.delta = screen - d.position;
    d.position = screen;
    if (!EventSystem::DeliversInput()) return;
    Object* current = Raycast(screen).object;
    d.pointerCurrent = current;
    if (Object* press = d.pointerPress.Get())
    {
        PointerEvents::Execute<IReleaseHandler>(press, [&](IReleaseHandler& h) { h.OnRelease(d); });
        Object* clickHandler = PointerEvents::FindHandler<IClickHandler>(current);
        // The click handler nearest to the release point must be the press target itself. If a
        // child took the press and only its parent handles clicks, the two differ and no click is
        // sent.
        if (clickHandler == press && d.eligibleForClick)
            PointerEvents::Execute<IClickHandler>(press, [&](IClickHandler& h) { h.OnPointerClick(d); });
    }
    if (Object* drag = d.pointerDrag.Get(); drag && d.dragging)
        PointerEvents::Execute<IDragFinishHandler>(drag, [&](IDragFinishHandler& h) { h.OnDragFinish(d); });
}

void PointerInput::Tap(Vector2 screen, int pointerId)
{
    Press(screen, pointerId);
    Release(screen, pointerId);
}

void PointerInput::Drag(Vector2 from, Vector2 to, int steps, int pointerId)
{
    Press(from, pointerId);
    // At least one step keeps the division below from dividing by zero. From (0, 0) to (40, 0) in
    // 4 steps the moves land at x 10, 20, 30 and 40, so at threshold 10 the first one starts the
    // drag.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    Release(to, pointerId);
}

bool PointerInput::MultiTouchEnabled()
{
    return S().multiTouch;
}
void PointerInput::SetMultiTouchEnabled(bool value)
{
    S().multiTouch = value;
}
float PointerInput::DragThreshold()
{
    return S().dragThreshold;
}
void PointerInput::SetDragThreshold(float pixels)
{
    // Move squares the threshold, so a stored -10 would act like 10. At 0 the first move starts a
    // drag, even one that covers no distance.
    S().dragThreshold = pixels > 0.0f ? pixels : 0.0f;
}
int PointerInput::PointerCount()
{
    return static_cast<int>(S().pointers.size());
}

// Release leaves the stored frame alone, so a press and release within one frame still read as
// down for that frame, though PrimaryButtonHeld is already false.
bool PointerInput::PrimaryButtonDown()
{
    const Runtime* runtime = Runtime::Current();
    return runtime && S().primaryDownFrame == runtime->Clock().frameCount;
}

bool PointerInput::PrimaryButtonHeld()
{
    return S().pointers.count(PrimaryPointer) > 0;
}

Vector2 PointerInput::Position() { return S().primaryPosition; }

void PointerInput::Reset()
{
    // Pointers still down are dropped without OnRelease or OnDragFinish. The primary position and
    // press frame are cleared too.
    S() = State{};
}

} // namespace Engine
