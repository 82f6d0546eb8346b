#pragma once
// Sets the scale factor of the canvas on its object from the screen: a constant
// factor, or scaled with the screen size against a reference resolution, matching
// the width, the height or a blend of both (0 = width, 1 = height, on a
// logarithmic scale), or from the screen's dots per inch. It follows the screen
// every frame and at once when one of its settings changes.

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

namespace Engine
{

class CanvasScaler : public Component
{
  public:
    enum class ScaleMode
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    ScaleMode UiScaleMode() const { return mode; }
    void SetUiScaleMode(ScaleMode value);
    Vector2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 value);
    float MatchWidthOrHeight() const { return match; }
    void SetMatchWidthOrHeight(float value);
    // Used by ConstantPixelSize.
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float value);
    // Dots per inch the UI was designed for (ConstantPhysicalSize).
    float ReferenceDpi() const { return referenceDpi; }
    void SetReferenceDpi(float value);
    // How many times a reference-resolution setter actually wrote (tests read it).
    int ReferenceWrites() const { return referenceWrites; }

    // The factor for the current screen.
    float ComputeScaleFactor() const;
    // Applies it to the canvas.
    void Refresh();

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;

  private:
    ScaleMode mode = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800.0f, 600.0f};
    float match = 0.0f;
    float scaleFactor = 1.0f;
    float referenceDpi = 96.0f;
    int referenceWrites = 0;
};

} // namespace Engine
