/*
 * Turns the HUD's play area into a camera size and position, casts screen points onto the
 * battlefield, and picks the active audio listener. A reporter's Refresh measures its rectangle
 * and raises onRefresh; a bound calculator stores the value and recalculates the camera from it.
 * The binding holds a callback into the calculator, so it is removed on destruction.
 * CameraToWorldCaster works independently of that pair, and its InsideFrustum builds on
 * ScreenToWorld. The audio switchers share one static list whose order decides which listener is
 * on.
 */
#include "battle/flow/cameras/ScreenPlayArea.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

// Copies take the scene's values; the bindings are the new scene's own.
RectTransformRectInCanvas::RectTransformRectInCanvas(const RectTransformRectInCanvas& other)
    : Component(other), rect(other.rect)
{
}

void RectTransformRectInCanvas::OnFirstFrame() { Refresh(); }

void RectTransformRectInCanvas::Refresh()
{
    const Engine::RectTransform* measured = rectTransform ? rectTransform.Get() : Engine::RectTransform::Of(GetObject());
    const Engine::RectTransform* canvas = canvasRectTransform.Get();
    if (!canvas && measured)
    {
        // Without a canvas set, climbs the parents to the topmost rectangle; a measured rectangle
        // with no parent is its own canvas.
        canvas = measured;
        while (const Engine::RectTransform* parent = canvas->ParentRect())
            canvas = parent;
    }
    if (!measured || !canvas) return;
    Engine::Vector3 c[4], r[4];
    canvas->GetWorldCorners(c);
    measured->GetWorldCorners(r);
    // Corners 0 and 2 are diagonal opposites, so they give the low and high edge on both axes. On
    // a canvas from 0 to 100, a rectangle from 20 to 60 gives 0.2 and 0.6.
    const float xMin = Engine::Math::InverseLerp(c[0].x, c[2].x, r[0].x);
    const float yMin = Engine::Math::InverseLerp(c[0].y, c[2].y, r[0].y);
    const float xMax = Engine::Math::InverseLerp(c[0].x, c[2].x, r[2].x);
    const float yMax = Engine::Math::InverseLerp(c[0].y, c[2].y, r[2].y);
    const Engine::Vector3 middle = (r[0] + r[2]) * 0.5f;
    // The rect's x and y hold the centre's offset, not a corner: in the same example the middle is
    // 40, so x is -0.1 and the width 0.4.
    rect = Engine::Rect(Engine::Math::InverseLerp(c[0].x, c[2].x, middle.x) - 0.5f,
                        Engine::Math::InverseLerp(c[0].y, c[2].y, middle.y) - 0.5f, xMax - xMin, yMax - yMin);
    onRefresh.Raise(rect);
}

ScreenPlayAreaCalculator::ScreenPlayAreaCalculator(const ScreenPlayAreaCalculator& other)
    : Component(other), levelBounds(other.levelBounds), screenRect(other.screenRect)
{
}

// The listener captures this, so it must not stay on a reporter that outlives the calculator.
ScreenPlayAreaCalculator::~ScreenPlayAreaCalculator() { Bind(nullptr); }

void ScreenPlayAreaCalculator::Bind(RectTransformRectInCanvas* reporter)
{
    // The old listener goes first, which keeps one subscription at a time; binding nullptr just
    // unsubscribes. The handle is empty if the old reporter is already gone.
    if (RectTransformRectInCanvas* old = bound.Get()) old->onRefresh.Remove(listener);
    listener = 0;
    bound = reporter;
    if (reporter) listener = reporter->onRefresh.Add([this](Engine::Rect value) { RefreshWithRect(value); });
}

void ScreenPlayAreaCalculator::OnFirstFrame()
{
    if (!cameraTransform) cameraTransform = GetObject();
    if (!camera) camera = GetComponent<Engine::Camera>();
    // A reporter bound earlier is kept. Binding does not measure anything itself; the camera is
    // fitted when the reporter next refreshes.
    if (!bound)
        if (Engine::Runtime* runtime = Engine::Runtime::Current())
            if (auto* reporter = runtime->FindComponentOfType<RectTransformRectInCanvas>()) Bind(reporter);
}

void ScreenPlayAreaCalculator::OnDestroyed() { Bind(nullptr); }

void ScreenPlayAreaCalculator::RefreshWithRect(Engine::Rect value)
{
    screenRect = value;
    Calculate();
}

void ScreenPlayAreaCalculator::Calculate()
{
    Engine::Object* eye = cameraTransform.Get();
    Engine::Camera* view = camera.Get();
    // The height is a divisor below, so zero must not get past here.
    if (!eye || screenRect.width == 0 || screenRect.height == 0 || !view) return;
    const Engine::Vector3 e = levelBounds.extents;
    // Treats the box from the side: angle and length of the half-diagonal from its centre to an
    // edge. Extents of y = 3 and z = 4 give about 36.9 degrees and a radius of 5.
    camDiffAngle = std::atan(e.y / e.z) * Engine::Math::Rad2Deg;
    radius = std::sqrt(e.z * e.z + e.y * e.y);
    // How far that edge rises above the centre in the tilted view. At a tilt of 53.1 degrees the
    // angles add up to 90, so the half-height is 5.
    orthoSize = radius * std::sin((eye->Rotation().EulerAngles().x + camDiffAngle) * Engine::Math::Deg2Rad);
    // Enlarged so the box fills only the play area's share of the screen height: a half-height of
    // 5 in an area of 0.5 needs 10. The width plays no part in the size.
    finalOrthoSize = orthoSize / screenRect.height;
    view->SetOrthographicSize(finalOrthoSize);
    const Engine::Vector3 up = eye->Rotation() * Engine::Vector3::Up();
    // Moving the camera down moves the box up on screen. The whole view is twice the orthographic
    // size high, so an offset of 0.1 at size 10 shifts it by 2 units.
    eye->SetPosition(levelBounds.center - up * (finalOrthoSize * screenRect.y * 2));
}

Engine::Camera* CameraToWorldCaster::Cam()
{
    if (!cam) cam = GetComponent<Engine::Camera>();
    return cam.Get();
}

Engine::Vector3 CameraToWorldCaster::ScreenToWorld(Engine::Vector3 screenPoint, float worldY)
{
    Engine::Camera* view = Cam();
    if (!view) return {};
    const Engine::Vector2 size = view->PixelSize();
    // A point off the screen is treated as the nearest one on its border.
    screenPoint.x = std::clamp(screenPoint.x, 0.0f, size.x);
    screenPoint.y = std::clamp(screenPoint.y, 0.0f, size.y);
    // Replaces the caller's z. A perspective ray needs a depth other than zero here, or the point
    // would coincide with the camera and leave no direction.
    screenPoint.z = 3;
    const Engine::Vector3 through = view->ScreenToWorldPoint(screenPoint);
    const Engine::Vector3 origin = view->GetObject()->Position();
    const Engine::Vector3 direction = through - origin;
    // An orthographic camera's rays run along its forward, not from its position.
    const Engine::Vector3 start = view->Orthographic() ? through : origin;
    const Engine::Vector3 along =
        view->Orthographic() ? view->GetObject()->Rotation() * Engine::Vector3::Forward() : direction;
    // A ray almost parallel to the plane would divide by nearly zero below.
    if (std::fabs(along.y) < 1e-6f)
    {
        Engine::Log::Error(NoPlaneHitText);
        return {};
    }
    // From a height of 10 with along.y = -0.5, the plane y = 0 is reached at t = 20.
    const float t = (worldY - start.y) / along.y;
    // For a perspective camera a negative t lies behind the eye. An orthographic ray starts at an
    // arbitrary depth, so the plane may rightly be behind that start.
    if (t < 0 && !view->Orthographic())
    {
        Engine::Log::Error(NoPlaneHitText);
        return {};
    }
    return start + along * t;
}

bool CameraToWorldCaster::InsideFrustum(Engine::Vector3 position, float worldY)
{
    Engine::Camera* view = Cam();
    if (!view) return false;
    if (!cornersBuilt)
    {
        const Engine::Vector2 s = view->PixelSize();
        // Clockwise from the bottom left; the sign test below depends on this direction.
        corners[0] = {0, 0};
        corners[1] = {0, s.y};
        corners[2] = {s.x, s.y};
        corners[3] = {s.x, 0};
        cornersBuilt = true;
    }
    Engine::Vector3 offset = GetObject()->Rotation() * insideOffset;
    // Flattened so the shifted corners stay at the plane's height; only the horizontal part of the
    // turned offset counts.
    offset.y = 0;
    const Engine::Vector2 p(position.x, position.z);
    for (int i = 0; i < 4; ++i)
    {
        const Engine::Vector2 from = corners[i], to = corners[(i + 1) % 4];
        const Engine::Vector3 a3 = ScreenToWorld(Engine::Vector3(from.x, from.y, 0), worldY) + offset;
        const Engine::Vector3 b3 = ScreenToWorld(Engine::Vector3(to.x, to.y, 0), worldY) + offset;
        const Engine::Vector2 a(a3.x, a3.z), b(b3.x, b3.z);
        // A positive cross product puts the point left of a clockwise edge, so outside. For the
        // edge (0,0) to (0,10), the point (-1,5) gives 10 and fails; a point exactly on an edge
        // counts as inside.
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0) return false;
    }
    return true;
}

} // namespace Ravik::Battle

void AudioListenerAutoSwitcher::OnCreate()
{
    audioListener = GetComponent<Engine::AudioListener>();
    if (!audioListener) Engine::Log::Error(std::string(ClassName) + NoListenerText);
}

void AudioListenerAutoSwitcher::OnActivate()
{
    instances.push_back(Engine::Handle<AudioListenerAutoSwitcher>(this));
    Refresh();
}

void AudioListenerAutoSwitcher::OnDeactivate()
{
    // Leaves the list before Refresh, so the next in order moves to the front and is switched on.
    std::erase_if(instances, [this](const Engine::Handle<AudioListenerAutoSwitcher>& entry)
                  { return !entry || entry.Get() == this; });
    Refresh();
}

void AudioListenerAutoSwitcher::Refresh()
{
    // Dead handles must go before the loop dereferences the entries; erasing keeps the activation
    // order.
    std::erase_if(instances, [](const Engine::Handle<AudioListenerAutoSwitcher>& entry) { return !entry; });
    for (size_t i = 0; i < instances.size(); ++i)
        if (Engine::Component* listener = instances[i]->audioListener.Get()) listener->SetEnabled(i == 0);
}
