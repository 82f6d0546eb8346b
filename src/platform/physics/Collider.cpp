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
