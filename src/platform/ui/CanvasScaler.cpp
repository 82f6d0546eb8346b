/*
 * Computes a scale factor from the settings and the current screen and pushes it to the canvas on
 * the same object, which then resizes its rectangle. Setters, creation, activation and each frame
 * all end in Refresh, so there is one path to the canvas.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"

namespace Engine
{

void CanvasScaler::SetUiScaleMode(ScaleMode value)
{
    mode = value;
    Refresh();
}

void CanvasScaler::SetReferenceResolution(Vector2 value)
{
    referenceResolution = value;
    ++referenceWrites;
    Refresh();
}

void CanvasScaler::SetMatchWidthOrHeight(float value)
{
    match = Math::Clamp01(value);
    Refresh();
}

void CanvasScaler::SetScaleFactor(float value)
{
    scaleFactor = value > 0.0f ? value : 1.0f;
    Refresh();
}

void CanvasScaler::SetReferenceDpi(float value)
{
    referenceDpi = value > 0.0f ? value : 96.0f;
    Refresh();
}

float CanvasScaler::ComputeScaleFactor() const
{
    switch (mode)
    {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor;
    case ScaleMode::ConstantPhysicalSize:
    {
        float dpi = PlatformInfo::Dpi();
        // A screen of 192 dpi against a reference of 96 gives 2; without a usable dpi the factor
        // stays 1.
        return dpi > 0.0f ? dpi / referenceDpi : 1.0f;
    }
    case ScaleMode::ScaleWithScreenSize:
    {
        float w = static_cast<float>(PlatformInfo::ScreenWidth());
        float h = static_cast<float>(PlatformInfo::ScreenHeight());
        // Keeps zero and negative sizes out of the divisions and logarithms below.
        if (w <= 0.0f || h <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
            return 1.0f;
        float logWidth = std::log2(w / referenceResolution.x);
        float logHeight = std::log2(h / referenceResolution.y);
        // Blending logarithms lets doubling and halving cancel out: 1600x300 against 800x600 gives
        // 1 and -1, and a match of 0.5 yields 2^0 = 1, where a plain average of 2 and 0.5 would
        // give 1.25.
        return std::exp2(Math::LerpUnclamped(logWidth, logHeight, match));
    }
    }
    return 1.0f;
}

void CanvasScaler::Refresh()
{
    if (Canvas* canvas = GetObject() ? GetObject()->GetComponent<Canvas>() : nullptr)
    {
        float f = ComputeScaleFactor();
        // Runs every frame, so the canvas is only touched when the factor really changed.
        if (std::fabs(canvas->ScaleFactor() - f) > 1e-6f) canvas->SetScaleFactor(f);
    }
}

void CanvasScaler::OnCreate()
{
    Refresh();
}
void CanvasScaler::OnActivate()
{
    Refresh();
}
void CanvasScaler::OnFrame()
{
    Refresh();
}

} // namespace Engine
