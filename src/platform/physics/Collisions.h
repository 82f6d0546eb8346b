#pragma once
// The collisions of one runtime's rigid bodies. On every physics step, after
// the components' OnPhysicsStep and the routines waiting for it and before the
// trigger contacts, the frame driver calls Step: each active body first moves
// by its velocity, then its colliders (enabled, on active objects, not
// triggers) are measured against every other such collider whose layer meets
// theirs (the trigger contacts' layer table). A pair that begins to touch gets
// OnCollisionEnter and a pair that parts gets OnCollisionExit, on every
// component of the body's object and then of the other side's (its body's
// object, or the collider's own), each with a Collision describing the
// opposite side.
//
// Order: bodies in the order they joined (their OnCreate), each one's
// colliders and the others in creation order, so the same scene gives the
// same calls every run. Two bodies that touch are one pair, kept by the body
// that joined first.
//
// As with triggers, a pair whose collider or body is disabled, deactivated or
// destroyed leaves silently (no exit), and touching again afterwards is a
// fresh enter. With no rigid body the step costs nothing.

#include <cstdint>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

namespace Engine
{

class Collisions
{
  public:
    void Register(RigidBody* body);
    // One physics step of `seconds`.
    void Step(double seconds);
    // Pairs touching now (for tests and diagnostics).
    int32_t Count() const;

    // Where two shapes touch, seen from `self`: the point of `other`'s surface
    // nearest self's centre and the normal out of other towards self.
    static ContactPoint ContactBetween(const Collider::Shape& self, const Collider::Shape& other);

  private:
    struct Touch
    {
        Handle<Collider> mine, other;
        uint64_t mineLife = 0, otherLife = 0;
        bool seen = false;
    };
    struct Body
    {
        Handle<RigidBody> body;
        uint64_t rank = 0;
        uint64_t life = 0;
        std::vector<Touch> touching;
    };
    void Measure(Body& entry);
    // Calls OnCollisionEnter / Exit on both sides of a pair.
    void Deliver(RigidBody& body, Collider& mine, Collider& other, const ContactPoint* contact, bool enter);
    static void DeliverTo(Object& object, const Collision& collision, bool enter);

    struct Begun
    {
        Handle<Collider> mine, other;
        ContactPoint contact;
    };

    std::vector<Body> bodies; // in rank order
    uint64_t nextRank = 0;
    // Scratch of each step.
    std::vector<Collider*> mineScratch, othersScratch;
};

} // namespace Engine
