#include "platform/physics/Collider.h"

#include "platform/render/Renderer.h"

namespace Engine
{

Bounds Collider::WorldBounds() const { return WorldBoxOf(*this, localBounds); }

Bounds Collider2D::WorldBounds() const
{
    return WorldBoxOf(*this, Bounds{Vector3(offset.x, offset.y, 0.0f), Vector3(size.x * 0.5f, size.y * 0.5f, 0.0f)});
}

} // namespace Engine

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Engine
{

namespace
{
std::vector<Handle<CapsuleCollider>>& Capsules()
{
    static std::vector<Handle<CapsuleCollider>> list;
    return list;
}

// Nearest t >= 0 where |p(t) - centre| = r, or -1.
float RaySphere(const Ray& ray, Vector3 centre, float r)
{
    const Vector3 m = ray.origin - centre;
    const float b = Vector3::Dot(m, ray.direction);
    const float c = Vector3::Dot(m, m) - r * r;
    if (c > 0 && b > 0) return -1;
    const float disc = b * b - c;
    if (disc < 0) return -1;
    return std::max(0.0f, -b - std::sqrt(disc));
}
} // namespace

static std::vector<Handle<PhysicsRaycaster>>& Raycasters()
{
    static std::vector<Handle<PhysicsRaycaster>> list;
    return list;
}

void PhysicsRaycaster::OnCreate() { Raycasters().push_back(Handle<PhysicsRaycaster>(this)); }

std::vector<PhysicsRaycaster*> PhysicsRaycaster::All()
{
    auto& list = Raycasters();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<PhysicsRaycaster>& h) { return !h; }),
               list.end());
    std::vector<PhysicsRaycaster*> out;
    Runtime* current = Runtime::Current();
    for (const auto& h : list)
        if (&h->GetObject()->GetRuntime() == current && h->IsActiveAndEnabled()) out.push_back(h.Get());
    return out;
}

void CapsuleCollider::OnCreate() { Capsules().push_back(Handle<CapsuleCollider>(this)); }

float CapsuleCollider::RaycastDistance(const Ray& ray) const
{
    const Object* object = GetObject();
    const Vector3 scale = object->LossyScale();
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float r = radius * s;
    const float half = std::max(0.0f, height * s * 0.5f - r);
    const Vector3 mid = object->TransformPoint(center);
    const Vector3 a = mid - Vector3::Up() * half, b = mid + Vector3::Up() * half;
    float best = std::min(RaySphere(ray, a, r) < 0 ? 1e30f : RaySphere(ray, a, r),
                          RaySphere(ray, b, r) < 0 ? 1e30f : RaySphere(ray, b, r));
    // The side: the ray and its origin with the axis component taken out.
    const Vector3 u = Vector3::Up();
    const Vector3 m = ray.origin - a;
    const Vector3 dp = ray.direction - u * Vector3::Dot(ray.direction, u);
    const Vector3 mp = m - u * Vector3::Dot(m, u);
    const float qa = Vector3::Dot(dp, dp), qb = Vector3::Dot(mp, dp), qc = Vector3::Dot(mp, mp) - r * r;
    if (qa > 1e-12f)
    {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0)
        {
            float t = (-qb - std::sqrt(disc)) / qa;
            if (t < 0 && qc <= 0) t = 0;
            const float along = Vector3::Dot(m + ray.direction * t, u);
            if (t >= 0 && along >= 0 && along <= half * 2) best = std::min(best, t);
        }
    }
    return best >= 1e30f ? -1.0f : best;
}

bool Physics::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance)
{
    auto& list = Capsules();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<CapsuleCollider>& h) { return !h; }),
               list.end());
    Runtime* current = Runtime::Current();
    bool found = false;
    for (const auto& h : list)
    {
        CapsuleCollider* capsule = h.Get();
        if (&capsule->GetObject()->GetRuntime() != current || !capsule->IsActiveAndEnabled()) continue;
        const float t = capsule->RaycastDistance(ray);
        if (t < 0 || t > maxDistance || (found && t >= hit.distance)) continue;
        found = true;
        hit.collider = capsule;
        hit.distance = t;
        hit.point = ray.GetPoint(t);
    }
    return found;
}

} // namespace Engine
