#pragma once
// Collision shapes on an object: a 3D box (Collider itself), a sphere and an
// upright capsule, and a 2D box (in the object's plane, with no depth). Nothing
// is simulated headless: world boxes are what bounds helpers and hit tests
// measure, the 3D shapes take ray casts (Physics::Raycast), and a collider
// marked as a trigger reports the colliders it overlaps (see
// TriggerContacts.h). A collider's layer is its object's.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"

namespace Engine
{

class Collider : public Component
{
  public:
    Collider() = default;
    Collider(const Collider&) = default;
    explicit Collider(Bounds local) : localBounds(local) {}

    Bounds LocalBounds() const { return localBounds; }
    void SetLocalBounds(Bounds value)
    {
        localBounds = value;
        ShapeChanged();
    }
    Bounds WorldBounds() const;

    // A trigger reports enter and exit of the colliders it overlaps instead of
    // blocking them.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value) { isTrigger = value; }
    // The object's layer.
    int Layer() const;
    // Distance along a ray (unit direction) to where it enters the shape, 0
    // when it starts inside, or a negative value for a miss. The box collider
    // is hit on its world box.
    virtual float RaycastDistance(const Ray& ray) const;

    // Joins the runtime's contact search; a derived OnCreate calls it first.
    void OnCreate() override;
    // Each deactivation ends the collider's contacts, even when it is active
    // again by the next contact step (a pooled object back in play at once).
    void OnDeactivate() override { ++life; }
    uint64_t Life() const { return life; }

    // The world shape the contact search measures: a box, or a segment swept
    // by a radius (a sphere is a segment of length 0).
    struct Shape
    {
        bool box = true;
        Bounds bounds;
        Vector3 a, b;
        float radius = 0;
    };
    virtual Shape WorldShape() const;
    // Moves on with every change of what WorldShape reads besides the
    // object's world transform (see Object::WorldStamp).
    uint64_t ShapeVersion() const { return shapeVersion; }
    // Whether two shapes touch or overlap.
    static bool Overlaps(const Shape& first, const Shape& second);
    // The squared distance between the segments of two round shapes: they
    // overlap when it is at most the square of their radii's sum.
    static float SegmentDistanceSqr(const Shape& first, const Shape& second);

  protected:
    void ShapeChanged() { ++shapeVersion; }

  private:
    uint64_t shapeVersion = 0;
    Bounds localBounds{Vector3(), Vector3(0.5f, 0.5f, 0.5f)};
    bool isTrigger = false;
    uint64_t life = 0;
};

// A sphere of a radius around a local centre, in world space with the object's
// position and largest scale.
class SphereCollider : public Collider
{
  public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;

    float Radius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ShapeChanged();
    }
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value)
    {
        center = value;
        ShapeChanged();
    }

    Shape WorldShape() const override;
    float RaycastDistance(const Ray& ray) const override;

  private:
    float radius = 0.5f;
    Vector3 center;
};

// An upright capsule (along the object's local y) of a radius and a total
// height around a local centre, in world space with the object's position and
// largest scale.
class CapsuleCollider : public Collider
{
  public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;

    float Radius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ShapeChanged();
    }
    float Height() const { return height; }
    void SetHeight(float value)
    {
        height = value;
        ShapeChanged();
    }
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value)
    {
        center = value;
        ShapeChanged();
    }
    float RaycastDistance(const Ray& ray) const override;

    Shape WorldShape() const override;

  private:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center;
};

struct PhysicsHit
{
    Collider* collider = nullptr;
    Object* object = nullptr; // the collider's
    float distance = 0;
    Vector3 point;
};

// Ray casts against the box, sphere and capsule colliders of the current
// runtime: only enabled colliders of active objects, triggers included, on a
// layer of the mask (bit i: layer i; Layers::MaskOf). A ray that starts inside
// a shape hits it at distance 0. Among hits at the same distance the collider
// created first wins, so a cast gives the same answer every run.
class Physics
{
  public:
    static constexpr uint32_t AllLayers = ~uint32_t{0};
    static constexpr float NoLimit = 1e30f;

    // The nearest hit within maxDistance; false, with hit untouched, when the
    // ray hits nothing there.
    static bool Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance = NoLimit,
                        uint32_t layerMask = AllLayers);
    // Whether anything on the mask is hit within maxDistance.
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask);
    // Every collider a cast on the mask would test, in creation order.
    static void ForEach(uint32_t layerMask, const std::function<void(Collider&)>& visit);

  private:
    friend class Collider;
    static void Track(Collider* collider);
};

// On a camera: pointer input also ray casts the colliders on the event mask
// through that camera, below every canvas hit, the nearest collider only.
class PhysicsRaycaster : public Component
{
  public:
    PhysicsRaycaster() = default;
    PhysicsRaycaster(const PhysicsRaycaster&) = default;
    // The layers whose colliders the pointer reaches; every layer by default.
    uint32_t EventMask() const { return eventMask; }
    void SetEventMask(uint32_t value) { eventMask = value; }
    // Active and enabled raycasters of the current runtime in creation order.
    static std::vector<PhysicsRaycaster*> All();
    void OnCreate() override;

  private:
    uint32_t eventMask = Physics::AllLayers;
};

class Collider2D : public Component
{
  public:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;
    Collider2D(Vector2 offset, Vector2 size) : offset(offset), size(size) {}

    Vector2 Offset() const { return offset; }
    Vector2 Size() const { return size; }
    void SetBox(Vector2 newOffset, Vector2 newSize)
    {
        offset = newOffset;
        size = newSize;
    }
    Bounds WorldBounds() const;

  private:
    Vector2 offset;
    Vector2 size{1.0f, 1.0f};
};

} // namespace Engine
