#pragma once
// Collision shapes as boxes on an object: a 3D collider and a 2D one (a box in
// the object's plane, with no depth). Nothing is simulated headless; their
// world boxes are what bounds helpers and hit tests measure.

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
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
