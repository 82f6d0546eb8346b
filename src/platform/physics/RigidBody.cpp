/*
 * Ties a rigid body to its object, whose world position it reads and writes directly, and
 * registers it for collisions on creation.
 */
#include "platform/physics/RigidBody.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collisions.h"

namespace Engine
{

Vector3 RigidBody::Position() const { return GetObject()->Position(); }

void RigidBody::SetPosition(Vector3 world) { GetObject()->SetPosition(world); }

void RigidBody::OnCreate() { GetObject()->GetRuntime().CollisionSearch().Register(this); }

} // namespace Engine
