/*
 * Derives a reference height from the screen's pixel size and writes it to a canvas scaler,
 * leaving the reference width alone. Creation finds or adds the scaler before it refreshes, so
 * settings assigned later need another Refresh call.
 */
#include "foundation/ui/CanvasHeightAdjuster.h"

#include <algorithm>
#include <cmath>

#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"

namespace Kelvo::UI
{

namespace
{
// Closer than this counts as already set, so a scene's authored value is kept.
constexpr float HeightTolerance = 0.01f;
} // namespace

float CanvasHeightAdjuster::TargetHeight(const CanvasHeightAdjusterSettings& s, int32_t screenWidth,
                                         int32_t screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) return 0.0f;
    float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // The min and max calls put the bounds in order, because std::clamp is undefined when the low
    // bound exceeds the high one. With the default settings a 1080 x 2400 screen has aspect 0.45,
    // inside the range, and gets 0.5625 / 0.45 x 1792 = 2240.
    aspect = std::clamp(aspect, std::min(s.aspectMin, s.aspectMax), std::max(s.aspectMin, s.aspectMax));
    return s.baseAspect / aspect * static_cast<float>(s.baseHeight);
}

void CanvasHeightAdjuster::Refresh()
{
    if (!settings) return;
    Engine::CanvasScaler* target = scaler.Get();
    if (!target) return;
    float height =
        TargetHeight(*settings, Engine::PlatformInfo::ScreenWidth(), Engine::PlatformInfo::ScreenHeight());
    // A screen without area gives no aspect; a non-positive height would break the scaler.
    if (!(height > 0.0f) || !std::isfinite(height)) return;
    Engine::Vector2 reference = target->ReferenceResolution();
    if (std::fabs(reference.y - height) > HeightTolerance)
        target->SetReferenceResolution({reference.x, height});
}

void CanvasHeightAdjuster::OnCreate()
{
    if (!scaler)
    {
        Engine::CanvasScaler* own = GetComponent<Engine::CanvasScaler>();
        if (!own) own = GetObject()->AddComponent<Engine::CanvasScaler>();
        scaler = own;
    }
    Refresh();
}

void CanvasHeightAdjuster::RemapReferences(const Engine::CloneMap& map)
{
    scaler = map.Remap(scaler);
}

} // namespace Kelvo::UI
