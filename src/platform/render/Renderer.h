#pragma once
// Something drawn in the world: nothing is drawn headless, but its world box
// (its local box carried through the object's transform) is what framing and
// bounds helpers measure.

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"

namespace Engine
{

class Renderer : public Component
{
  public:
    Renderer() = default;
    Renderer(const Renderer&) = default;
    explicit Renderer(Bounds local) : localBounds(local) {}

    Bounds LocalBounds() const { return localBounds; }
    void SetLocalBounds(Bounds value) { localBounds = value; }
    // The axis-aligned world box around the local box's corners.
    Bounds WorldBounds() const;

  private:
    Bounds localBounds{Vector3(), Vector3(0.5f, 0.5f, 0.5f)};
};

// The world box of a local box on an object: around its eight transformed corners.
Bounds WorldBoxOf(const Component& on, const Bounds& local);

} // namespace Engine
