/*
 * Assembles corner points from a box's Min() and Max(), choosing one of the two for x, y and z
 * independently. The functions are constexpr and share no state, so they can be called in any
 * order.
 */
#pragma once
// The eight corners of a box. Up/Down are max/min y, Right/Left max/min x,
// Forward/Back max/min z.

#include "platform/math/Bounds.h"

namespace Kelvo
{

struct BoundsHelper
{
    using Bounds = Engine::Bounds;
    using Vector3 = Engine::Vector3;

    static constexpr Vector3 CornerUpLeftBack(const Bounds& b) { return {b.Min().x, b.Max().y, b.Min().z}; }
    static constexpr Vector3 CornerUpRightBack(const Bounds& b) { return {b.Max().x, b.Max().y, b.Min().z}; }
    static constexpr Vector3 CornerUpLeftForward(const Bounds& b) { return {b.Min().x, b.Max().y, b.Max().z}; }
    // The corner that takes the maximum on all three axes is Max() itself, just as
    // CornerDownLeftBack is Min().
    static constexpr Vector3 CornerUpRightForward(const Bounds& b) { return b.Max(); }
    static constexpr Vector3 CornerDownLeftBack(const Bounds& b) { return b.Min(); }
    static constexpr Vector3 CornerDownRightBack(const Bounds& b) { return {b.Max().x, b.Min().y, b.Min().z}; }
    static constexpr Vector3 CornerDownLeftForward(const Bounds& b) { return {b.Min().x, b.Min().y, b.Max().z}; }
    static constexpr Vector3 CornerDownRightForward(const Bounds& b) { return {b.Max().x, b.Min().y, b.Max().z}; }
};

} // namespace Kelvo
