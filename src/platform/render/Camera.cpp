/*
 * Converts points between world, viewport and pixel space for perspective and orthographic
 * cameras, and tracks which cameras exist and what each one draws. Viewport space is the hub: x
 * and y run from 0 to 1 across the view and z is the depth along the camera's forward axis, while
 * the screen conversions only scale by the pixel size. HalfExtents gives the size of the view at a
 * depth to both directions, so they agree with each other. Cameras enter a shared list on
 * creation, and dead entries are dropped when All is called.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Engine
{

namespace
{
// One list serves all runtimes, which is why All filters by the current one. As a local static it
// exists by the first call, whatever the order of static initialization.
std::vector<Handle<Camera>>& Registry()
{
    static std::vector<Handle<Camera>> cameras;
    return cameras;
}
} // namespace

bool Camera::StackContains(const Camera* camera) const
{
    // Without this, a null argument would match a stack entry whose handle resolves to null.
    if (!camera) return false;
    return std::any_of(stack.begin(), stack.end(),
                       [&](const Handle<Camera>& h) { return h.Get() == camera; });
}

std::vector<Camera*> Camera::StackCameras() const
{
    std::vector<Camera*> out;
    for (const auto& h : stack)
        if (Camera* c = h.Get()) out.push_back(c);
    return out;
}

// The base camera comes first, then its drawing overlays in stack order. Only this camera's own
// stack is read; an overlay's stack is not followed. A camera that is not a base gets an empty
// list.
std::vector<Camera*> Camera::DrawList() const
{
    std::vector<Camera*> out;
    if (renderType != CameraRenderType::Base || !IsDrawing()) return out;
    out.push_back(const_cast<Camera*>(this));
    for (Camera* c : StackCameras())
        if (c->renderType == CameraRenderType::Overlay && c->IsDrawing()) out.push_back(c);
    return out;
}

Vector2 Camera::HalfExtents(float depth) const
{
    // The field of view is the full vertical angle in degrees: 60 at depth 10 gives 10 * tan(30°),
    // about 5.77. An orthographic view has the same size at every depth.
    const float halfHeight = orthographic
                                 ? orthographicSize
                                 : depth * std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    return Vector2(halfHeight * Aspect(), halfHeight);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const
{
    const Object* object = GetObject();
    const Vector3 viewport = ScreenToViewportPoint(Vector3(screen.x, screen.y, 0.0f));
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    if (orthographic)
    {
        // Orthographic rays are parallel, so the pixel shifts the origin across the near plane and
        // leaves the direction alone.
        const Vector2 half = HalfExtents(nearClip);
        const Vector3 local(nx * half.x, ny * half.y, nearClip);
        return Ray{object->Position() + object->Rotation() * local,
                   (object->Rotation() * Vector3(0.0f, 0.0f, 1.0f)).Normalized()};
    }
    const Vector2 half = HalfExtents(1.0f);
    const Vector3 local(nx * half.x, ny * half.y, 1.0f);
    const Vector3 direction = (object->Rotation() * local).Normalized();
    // Starts the ray on the near plane, not at the camera. A local of (0.75, 0, 1) has length
    // 1.25, so with a near clip of 2 the origin lies 2.5 along the ray, which is depth 2.
    return Ray{object->Position() + direction * (nearClip * local.Magnitude()), direction};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    const Object* object = GetObject();
    const Vector3 local = Quaternion::Inverse(object->Rotation()) * (world - object->Position());
    // A perspective point on the camera plane has no projection; it maps to
    // the centre rather than dividing by zero.
    const float scale = orthographic ? 1.0f : (local.z != 0.0f ? local.z : 1.0f);
    // Perspective takes the extents at depth 1 and lets scale stretch them: with half.y 0.5, a
    // local y of 2.5 at depth 10 gives 2.5 / 5 = 0.5, so viewport y 0.75. Behind the camera the
    // negative scale mirrors x and y, and callers can tell by the negative z returned.
    const Vector2 half = HalfExtents(orthographic ? 0.0f : 1.0f);
    const float nx = half.x > 0 ? local.x / (scale * half.x) : 0.0f;
    const float ny = half.y > 0 ? local.y / (scale * half.y) : 0.0f;
    return Vector3((nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const
{
    const Object* object = GetObject();
    // The viewport z is measured from the camera, not from the near plane; in perspective a z of 0
    // puts every point at the camera's position.
    const Vector2 half = HalfExtents(orthographic ? 0.0f : viewport.z);
    const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, viewport.z);
    return object->Position() + object->Rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const
{
    return Vector3(viewport.x * pixelSize.x, viewport.y * pixelSize.y, viewport.z);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const
{
    // A camera with no pixel size yet yields 0 on that axis instead of dividing by zero.
    return Vector3(pixelSize.x > 0 ? screen.x / pixelSize.x : 0.0f, pixelSize.y > 0 ? screen.y / pixelSize.y : 0.0f,
                   screen.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

std::vector<Camera*> Camera::All()
{
    auto& registry = Registry();
    // Must run before the loop below, which dereferences each handle unchecked.
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [](const Handle<Camera>& h) { return !h; }),
        registry.end());
    std::vector<Camera*> out;
    Runtime* current = Runtime::Current();
    for (const auto& h : registry)
        if (&h->GetObject()->GetRuntime() == current && !h->GetObject()->IsTemplate()) out.push_back(h.Get());
    return out;
}

void Camera::Render()
{
    // Counted before the event is raised, so listeners already see this render included.
    ++renderCount;
    Rendered().Raise(*this);
}

Event<const Camera&>& Camera::Rendered()
{
    static Event<const Camera&> rendered;
    return rendered;
}

void Camera::OnCreate()
{
    Registry().push_back(Handle<Camera>(this));
}

void Camera::RemapReferences(const CloneMap& map)
{
    // Entries are replaced in place, which keeps the stack's order and with it the order overlays
    // are drawn in.
    for (auto& h : stack)
        h = map.Remap(h);
}

} // namespace Engine
