#pragma once
// What a collision notification carries: the other side (its collider, object
// and rigid body, if any) and where the two touch. Headless shapes meet in one
// point: the point of the other collider's surface nearest this side's centre,
// with the normal pointing out of that surface towards this side.

#include <vector>

#include "platform/math/Vector3.h"

namespace Engine
{

class Collider;
class Object;
class RigidBody;

struct ContactPoint
{
    Vector3 point;
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision
{
    Collider* collider = nullptr; // the other's
    Object* object = nullptr;     // the other collider's object
    RigidBody* rigidBody = nullptr;
    // Empty on an exit: the two no longer touch.
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
};

} // namespace Engine
