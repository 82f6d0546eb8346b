/*
 * Measures colliders in world space, for overlap tests between pairs of shapes and for ray casts.
 * Round shapes are reduced to a segment with a radius, so a few distance routines cover spheres,
 * capsules and boxes. On creation, colliders and raycasters join lists of handles that outlive a
 * single runtime; queries drop the dead handles and skip entries of other runtimes. Casts walk the
 * collider list in creation order and ask each collider for its own ray distance.
 */
#include "platform/physics/Collider.h"

#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/TriggerContacts.h"

namespace Engine
{

Bounds Collider::WorldBounds() const { return WorldBoxOf(*this, localBounds); }

int Collider::Layer() const { return GetObject()->Layer(); }

void Collider::OnCreate()
{
    GetObject()->GetRuntime().Contacts().Register(this);
    Physics::Track(this);
}

// The box flag is already true by default, and Overlaps reads only the bounds of a box, so segment
// and radius stay unset.
Collider::Shape Collider::WorldShape() const
{
    Shape shape;
    shape.bounds = WorldBounds();
    return shape;
}

namespace
{
// Absolute values keep a mirrored object's size positive: a scale of (1, -3, 2) gives 3. A single
// factor keeps a sphere round under uneven scale.
float LargestScale(const Object& object)
{
    const Vector3 scale = object.LossyScale();
    return std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p)
{
    const Vector3 ab = b - a;
    const float len = Vector3::Dot(ab, ab);
    // A segment of no length, as a sphere has, would divide by zero below.
    if (len <= 1e-12f) return a;
    return a + ab * std::clamp(Vector3::Dot(p - a, ab) / len, 0.0f, 1.0f);
}

// Squared distance between the segments p1-q1 and p2-q2.
float SegmentSegmentSqr(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2)
{
    // The nearest points are p1 + d1 * s and p2 + d2 * t, with s and t held within 0 to 1. A
    // squared length near zero marks a segment that is only a point, whose parameter then stays 0.
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    constexpr float eps = 1e-12f;
    float s = 0, t = 0;
    if (a <= eps && e <= eps) return (p1 - p2).SqrMagnitude();
    if (a <= eps)
        t = std::clamp(f / e, 0.0f, 1.0f);
    else
    {
        const float c = Vector3::Dot(d1, r);
        if (e <= eps)
            s = std::clamp(-c / a, 0.0f, 1.0f);
        else
        {
            const float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
            // denom is near zero for parallel segments, where many pairs are equally near; s = 0
            // picks one, and t follows from it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the second segment it is held at that end, and s has to be found again
            // for that end. From (0,0,0)-(4,0,0) to (2,1,0)-(2,3,0), s is 0.5 and t is -0.5; t
            // becomes 0, s stays 0.5, and the squared distance is 1.
            if (t < 0)
            {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            }
            else if (t > 1)
            {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).SqrMagnitude();
}

Vector3 ClampIntoBox(const Bounds& box, Vector3 p) { return Vector3::Min(Vector3::Max(p, box.Min()), box.Max()); }

// Squared distance between a segment and a box: projections back and forth
// between the two convex sets, which settle within a few rounds.
float SegmentBoxSqr(Vector3 a, Vector3 b, const Bounds& box)
{
    Vector3 p = ClosestOnSegment(a, b, box.center);
    Vector3 q = ClampIntoBox(box, p);
    for (int i = 0; i < 8; ++i)
    {
        const Vector3 next = ClosestOnSegment(a, b, q);
        const Vector3 nextQ = ClampIntoBox(box, next);
        // Settled means the point on the segment moved less than 1e-6. Stopping at the round limit
        // can only overstate the gap, since p lies on the segment and q in the box.
        const bool settled = (next - p).SqrMagnitude() < 1e-12f;
        p = next;
        q = nextQ;
        if (settled) break;
    }
    return (p - q).SqrMagnitude();
}
} // namespace

bool Collider::Overlaps(const Shape& first, const Shape& second)
{
    if (first.box && second.box)
    {
        const Vector3 a0 = first.bounds.Min(), a1 = first.bounds.Max();
        const Vector3 b0 = second.bounds.Min(), b1 = second.bounds.Max();
        // The comparisons include equality, so boxes that share just a face count as overlapping.
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
    }
    if (first.box) return SegmentBoxSqr(second.a, second.b, first.bounds) <= second.radius * second.radius;
    if (second.box) return SegmentBoxSqr(first.a, first.b, second.bounds) <= first.radius * first.radius;
    // The radii are added before squaring: for 1 and 2 the limit is 9, not 1 + 4.
    const float reach = first.radius + second.radius;
    return SegmentDistanceSqr(first, second) <= reach * reach;
}

float Collider::SegmentDistanceSqr(const Shape& first, const Shape& second)
{
    return SegmentSegmentSqr(first.a, first.b, second.a, second.b);
}

Collider::Shape SphereCollider::WorldShape() const
{
    Shape shape;
    shape.box = false;
    shape.a = shape.b = GetObject()->TransformPoint(center);
    shape.radius = radius * LargestScale(*GetObject());
    return shape;
}

Collider::Shape CapsuleCollider::WorldShape() const
{
    const Object* object = GetObject();
    const float s = LargestScale(*object);
    Shape shape;
    shape.box = false;
    shape.radius = radius * s;
    // The distance from the middle to each cap's centre. Height 2 and radius 0.5 at scale 3 give 3
    // - 1.5 = 1.5; a height below twice the radius gives 0, which leaves a sphere.
    const float half = std::max(0.0f, height * s * 0.5f - shape.radius);
    const Vector3 mid = object->TransformPoint(center);
    shape.a = mid - Vector3::Up() * half;
    shape.b = mid + Vector3::Up() * half;
    return shape;
}

Bounds Collider2D::WorldBounds() const
{
    // Bounds takes half sizes, so the full size is halved; a zero z half size keeps the box flat
    // before it is placed in the world.
    return WorldBoxOf(*this, Bounds{Vector3(offset.x, offset.y, 0.0f), Vector3(size.x * 0.5f, size.y * 0.5f, 0.0f)});
}

} // namespace Engine

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Layers.h"
#include "platform/engine/Runtime.h"

namespace Engine
{

namespace
{
std::vector<Handle<Collider>>& Tracked()
{
    static std::vector<Handle<Collider>> list;
    return list;
}

// Nearest t >= 0 where |p(t) - centre| = r, or -1.
float RaySphere(const Ray& ray, Vector3 centre, float r)
{
    // Solves t*t + 2*b*t + c = 0, which holds only for a unit direction. With the centre 5 ahead
    // and r = 1, b is -5, c is 24, the root is 1 and the hit is at 4.
    const Vector3 m = ray.origin - centre;
    const float b = Vector3::Dot(m, ray.direction);
    const float c = Vector3::Dot(m, m) - r * r;
    // Outside the sphere and heading away from it. From inside, c is not positive, and the
    // negative nearer root is raised to 0 below.
    if (c > 0 && b > 0) return -1;
    const float disc = b * b - c;
    if (disc < 0) return -1;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Slabs: the ray's entry into an axis-aligned box, 0 from inside, or -1.
float RayBox(const Ray& ray, const Bounds& box)
{
    const Vector3 lo = box.Min(), hi = box.Max();
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    // Starting enter at 0 gives 0 from inside the box and rejects a box behind the ray, whose
    // leave is negative.
    float enter = 0, leave = Physics::NoLimit;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(direction[axis]) < 1e-12f)
        {
            // Parallel to this pair of faces: inside them or never.
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return -1;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / direction[axis];
        float t1 = (high[axis] - origin[axis]) / direction[axis];
        // A negative direction meets the high face first, so the two crossings are put in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return -1;
    }
    return enter;
}

template <typename Visit> void ForEachCastable(uint32_t layerMask, Visit&& visit)
{
    auto& list = Tracked();
    // Handles of destroyed colliders must go first, because the loop uses Get() unchecked.
    // remove_if keeps the order of the rest, on which the tie rule of Raycast rests.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Collider>& h) { return !h; }), list.end());
    Runtime* current = Runtime::Current();
    for (const auto& h : list)
    {
        Collider* collider = h.Get();
        const Object* object = collider->GetObject();
        if (&object->GetRuntime() != current || !collider->IsActiveAndEnabled()) continue;
        if ((layerMask & Layers::MaskOf(object->Layer())) == 0) continue;
        // A visit returns false to end the walk. It must not create colliders, since Track would
        // grow the list this loop is running over.
        if (!visit(*collider)) return;
    }
}
} // namespace

void Physics::Track(Collider* collider) { Tracked().push_back(Handle<Collider>(collider)); }

void Physics::ForEach(uint32_t layerMask, const std::function<void(Collider&)>& visit)
{
    ForEachCastable(layerMask,
                    [&](Collider& collider)
                    {
                        visit(collider);
                        return true;
                    });
}

float Collider::RaycastDistance(const Ray& ray) const { return RayBox(ray, WorldBounds()); }

float SphereCollider::RaycastDistance(const Ray& ray) const
{
    const Shape shape = WorldShape();
    return RaySphere(ray, shape.a, shape.radius);
}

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
    // Plain pointers go out, so the result is for use at once and not for keeping.
    std::vector<PhysicsRaycaster*> out;
    Runtime* current = Runtime::Current();
    for (const auto& h : list)
        if (&h->GetObject()->GetRuntime() == current && h->IsActiveAndEnabled()) out.push_back(h.Get());
    return out;
}

float CapsuleCollider::RaycastDistance(const Ray& ray) const
{
    const Object* object = GetObject();
    const Vector3 scale = object->LossyScale();
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float r = radius * s;
    const float half = std::max(0.0f, height * s * 0.5f - r);
    const Vector3 mid = object->TransformPoint(center);
    const Vector3 a = mid - Vector3::Up() * half, b = mid + Vector3::Up() * half;
    // A miss becomes 1e30 so that the smaller value wins; it turns back into -1 at the end.
    float best = std::min(RaySphere(ray, a, r) < 0 ? 1e30f : RaySphere(ray, a, r),
                          RaySphere(ray, b, r) < 0 ? 1e30f : RaySphere(ray, b, r));
    // The side: the ray and its origin with the axis component taken out.
    const Vector3 u = Vector3::Up();
    const Vector3 m = ray.origin - a;
    const Vector3 dp = ray.direction - u * Vector3::Dot(ray.direction, u);
    const Vector3 mp = m - u * Vector3::Dot(m, u);
    // The terms of qa*t*t + 2*qb*t + qc = 0, the crossing with an endless cylinder around the
    // axis. The direction's part across the axis is not of unit length, hence qa.
    const float qa = Vector3::Dot(dp, dp), qb = Vector3::Dot(mp, dp), qc = Vector3::Dot(mp, mp) - r * r;
    if (qa > 1e-12f)
    {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0)
        {
            float t = (-qb - std::sqrt(disc)) / qa;
            // A start within the cylinder's radius counts as distance 0, provided the height check
            // below also places it between the cap centres.
            if (t < 0 && qc <= 0) t = 0;
            const float along = Vector3::Dot(m + ray.direction * t, u);
            // Height is measured from a, so the side runs from 0 to half * 2; past either end only
            // the cap spheres count.
            if (t >= 0 && along >= 0 && along <= half * 2) best = std::min(best, t);
        }
    }
    return best >= 1e30f ? -1.0f : best;
}

bool Physics::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance, uint32_t layerMask)
{
    Collider* nearest = nullptr;
    float best = 0;
    ForEachCastable(layerMask,
                    [&](Collider& collider)
                    {
                        const float t = collider.RaycastDistance(ray);
                        // The strict comparison keeps the earlier collider when two are equally
                        // far.
                        if (t >= 0 && t <= maxDistance && (!nearest || t < best))
                        {
                            nearest = &collider;
                            best = t;
                        }
                        return true;
                    });
    if (!nearest) return false;
    hit.collider = nearest;
    hit.object = nearest->GetObject();
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask)
{
    bool any = false;
    ForEachCastable(layerMask,
                    [&](Collider& collider)
                    {
                        const float t = collider.RaycastDistance(ray);
                        any = t >= 0 && t <= maxDistance;
                        // Any hit will do here, so the walk ends at the first one, and any is not
                        // overwritten by a later miss.
                        return !any;
                    });
    return any;
}

} // namespace Engine
