#pragma once
// Four corner colours of a UI gradient, with the four built-in presets (green,
// orange, red, blue) that screens pick from.

#include <array>

#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/math/Color.h"

namespace Kelvo::UI
{

class GradientItem
{
  public:
    Engine::Color bottom_left;
    Engine::Color bottom_right;
    Engine::Color top_left;
    Engine::Color top_right;

    // All channels 0.
    GradientItem() = default;
    // Both top corners `top`, both bottom corners `bottom`.
    GradientItem(Engine::Color top, Engine::Color bottom)
        : bottom_left(bottom), bottom_right(bottom), top_left(top), top_right(top)
    {
    }
    GradientItem(Engine::Color bottomLeft, Engine::Color bottomRight, Engine::Color topLeft,
                 Engine::Color topRight)
        : bottom_left(bottomLeft), bottom_right(bottomRight), top_left(topLeft), top_right(topRight)
    {
    }

    // The first preset (green).
    static const GradientItem& Default();
    // The presets, Default first.
    static const std::array<GradientItem, 4>& rand_colors();
    // One of the presets, drawn uniformly with the engine's random generator.
    static GradientItem Random();

    KELVO_RECORD(GradientItem, KELVO_FIELD(bottom_left), KELVO_FIELD(bottom_right), KELVO_FIELD(top_left),
                 KELVO_FIELD(top_right))
};

} // namespace Kelvo::UI
