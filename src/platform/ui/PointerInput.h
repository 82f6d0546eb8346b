#pragma once
// Pointer input injected by tests and the host. A press, moves and a release of a
// pointer at screen positions (pixels, origin at the bottom left) are ray cast
// through the drawn canvases that have an enabled graphic ray caster, the highest
// sorting order first and, within a canvas, the graphic drawn last first; canvas
// groups that do not block ray casts let the pointer through. The top hit's
// object and its ancestors receive the notifications:
//   press    OnPress on the nearest press handler (else the nearest click handler
//            becomes the press target), OnDragPending on the nearest drag handler;
//   move     once the pointer has moved DragThreshold pixels from the press:
//            OnDragStart, then OnDragStep on every move (a press target other
//            than the drag handler gets OnRelease at the drag start and loses the
//            click);
//   release  OnRelease on the press target; OnPointerClick when the release is
//            over the same click handler and no drag took it; OnDragFinish when
//            dragging.
// With multi-touch off only the first pointer down is followed; other pointers
// are ignored until it is released.
//
// The notifications go through the scene's event system (EventSystem.h): while
// the runtime has event systems but none is switched on, pointers still go
// down, move and come up (and the polling below sees them) but nothing is
// notified.
//
// Polling, apart from what is hit: the primary button is pointer 0 (the
// mouse's main button, the first finger). It went down in a frame when it was
// pressed between the previous frame and the end of that frame (a press
// between frames counts for the next one; read between frames, the answer is
// the last frame's). It reads from frame counts only, so it works at any time
// scale, a paused battle's included.

#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{

class Canvas;
class Graphic;

struct RaycastHit
{
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Object* object = nullptr;
};

class PointerInput
{
  public:
    // Every hit at the point, the top one first.
    static std::vector<RaycastHit> RaycastAll(Vector2 screen);
    // The top hit; an empty hit when nothing catches the point.
    static RaycastHit Raycast(Vector2 screen);

    static void Press(Vector2 screen, int pointerId = 0);
    static void Move(Vector2 screen, int pointerId = 0);
    static void Release(Vector2 screen, int pointerId = 0);
    // Press and release at one point.
    static void Tap(Vector2 screen, int pointerId = 0);
    // Press at `from`, moves in `steps` equal parts to `to`, release there.
    static void Drag(Vector2 from, Vector2 to, int steps = 4, int pointerId = 0);

    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool value);
    static float DragThreshold();
    static void SetDragThreshold(float pixels);
    // Pointers currently down.
    static int PointerCount();
    static constexpr int PrimaryPointer = 0;
    // The primary button went down in the current frame.
    static bool PrimaryButtonDown();
    // The primary button is down now.
    static bool PrimaryButtonHeld();
    // Where the primary pointer last was (pressed, moved or released; a mouse
    // moved with no button down counts too); the origin before any input.
    static Vector2 Position();
    // Forgets every pointer (between tests); multi-touch back on, threshold 10.
    static void Reset();
};

} // namespace Engine
