#pragma once
// Collision shapes as boxes on an object: a 3D collider and a 2D one (a box in
// the object's plane, with no depth). Nothing is simulated headless; their
// world boxes are what bounds helpers and hit tests measure.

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
    void SetLocalBounds(Bounds value) { localBounds = value; }
    Bounds WorldBounds() const;

  private:
    Bounds localBounds{Vector3(), Vector3(0.5f, 0.5f, 0.5f)};
};

// An upright capsule (along the object's local y) of a radius and a total
// height around a local centre; ray casts (Physics::Raycast) hit it while it
// is on, in world space with the object's position and largest scale.
class CapsuleCollider : public Collider
{
  public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;

    float Radius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    float Height() const { return height; }
    void SetHeight(float value) { height = value; }
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value) { center = value; }
    // Distance along the ray to the first hit, or a negative value for none.
    float RaycastDistance(const Ray& ray) const;

    void OnCreate() override;

  private:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center;
};

struct PhysicsHit
{
    CapsuleCollider* collider = nullptr;
    float distance = 0;
    Vector3 point;
};

class Physics
{
  public:
    // The nearest capsule hit within maxDistance among the switched-on capsules
    // of the current runtime; false when the ray hits none.
    static bool Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance = 1e30f);
};

// On a camera: pointer input also ray casts the capsules through that camera,
// below every canvas hit, the nearest capsule only.
class PhysicsRaycaster : public Component
{
  public:
    PhysicsRaycaster() = default;
    PhysicsRaycaster(const PhysicsRaycaster&) = default;
    // Active and enabled raycasters of the current runtime in creation order.
    static std::vector<PhysicsRaycaster*> All();
    void OnCreate() override;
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
