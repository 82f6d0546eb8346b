#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Engine
{

namespace
{
std::vector<Handle<Camera>>& Registry()
{
    static std::vector<Handle<Camera>> cameras;
    return cameras;
}
} // namespace

bool Camera::StackContains(const Camera* camera) const
{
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

std::vector<Camera*> Camera::DrawList() const
{
    std::vector<Camera*> out;
    if (renderType != CameraRenderType::Base || !IsDrawing()) return out;
    out.push_back(const_cast<Camera*>(this));
    for (Camera* c : StackCameras())
        if (c->renderType == CameraRenderType::Overlay && c->IsDrawing()) out.push_back(c);
    return out;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const
{
    const Object* object = GetObject();
    const float aspect = pixelSize.y > 0 ? pixelSize.x / pixelSize.y : 1.0f;
    const float tanHalf = std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    const float nx = pixelSize.x > 0 ? screen.x / pixelSize.x * 2.0f - 1.0f : 0.0f;
    const float ny = pixelSize.y > 0 ? screen.y / pixelSize.y * 2.0f - 1.0f : 0.0f;
    const Vector3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
    const Vector3 direction = (object->Rotation() * local).Normalized();
    return Ray{object->Position() + direction * (nearClip * local.Magnitude()), direction};
}

std::vector<Camera*> Camera::All()
{
    auto& registry = Registry();
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [](const Handle<Camera>& h) { return !h; }),
        registry.end());
    std::vector<Camera*> out;
    Runtime* current = Runtime::Current();
    for (const auto& h : registry)
        if (&h->GetObject()->GetRuntime() == current && !h->GetObject()->IsTemplate()) out.push_back(h.Get());
    return out;
}

void Camera::OnCreate()
{
    Registry().push_back(Handle<Camera>(this));
}

void Camera::RemapReferences(const CloneMap& map)
{
    for (auto& h : stack)
        h = map.Remap(h);
}

} // namespace Engine
