/*
 * Serves gradient presets from one static array, built on first use, from which both the default
 * and the random choice are taken.
 */
#include "foundation/ui/GradientItem.h"

#include "platform/Random.h"
#include "platform/math/Color32.h"

namespace Kelvo::UI
{

namespace
{
Engine::Color C(uint8_t r, uint8_t g, uint8_t b)
{
    return Engine::Color32(r, g, b, 255).ToColor();
}
} // namespace

const std::array<GradientItem, 4>& GradientItem::rand_colors()
{
    // Arguments run bottom left, bottom right, top left, top right, so the first preset has 22,
    // 144, 118 at its bottom left. Default relies on green staying first.
    static const std::array<GradientItem, 4> presets = {
        GradientItem(C(22, 144, 118), C(8, 138, 111), C(84, 189, 145), C(69, 178, 139)),  // green
        GradientItem(C(255, 144, 5), C(255, 126, 0), C(255, 209, 25), C(255, 193, 20)),   // orange
        GradientItem(C(168, 28, 82), C(154, 8, 77), C(220, 101, 102), C(208, 84, 97)),    // red
        GradientItem(C(26, 112, 187), C(11, 100, 183), C(85, 155, 205), C(70, 144, 201)), // blue
    };
    return presets;
}

const GradientItem& GradientItem::Default()
{
    return rand_colors()[0];
}

GradientItem GradientItem::Random()
{
    int32_t index = Engine::Random::Range(0, static_cast<int32_t>(rand_colors().size()));
    return rand_colors()[static_cast<size_t>(index)];
}

} // namespace Kelvo::UI
