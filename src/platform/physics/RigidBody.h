#pragma once
// A rigid body: the physics step moves it, and its object's colliders (and
// those of its children that have no body of their own) collide with the other
// colliders instead of passing through them unheard. Nothing is simulated
// headless: no gravity, no forces, no response; the body moves by its own
// velocity on each physics step or where its owner puts it, and the collision
// search (Collisions.h) reports where it begins and stops touching something.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace Engine
{

class RigidBody : public Component
{
  public:
    RigidBody() = default;
    RigidBody(const RigidBody&) = default;

    // The object's world position; setting it moves the object at once.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // World units per second, applied on every physics step before the
    // collision search; zero by default.
    Vector3 Velocity() const { return velocity; }
    void SetVelocity(Vector3 value) { velocity = value; }

    // Joins the runtime's collision search.
    void OnCreate() override;
    // Each deactivation ends the body's collisions, as for colliders.
    void OnDeactivate() override { ++life; }
    uint64_t Life() const { return life; }

  private:
    Vector3 velocity;
    uint64_t life = 0;
};

} // namespace Engine
