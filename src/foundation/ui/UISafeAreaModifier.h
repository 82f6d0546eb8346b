#pragma once
// Moves or resizes one rectangle by the device's safe-area insets on each of the
// four sides, measured against the root canvas in canvas units. Each side either
// stays untouched, offsets the matching corner by base value + inset, or sets the
// size on that axis to base value + inset. It applies once, at its first frame (or
// when Refresh is called), and does not follow later screen changes.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

class UISafeAreaModifier : public Engine::Component
{
  public:
    enum class Mode
    {
        Off = 0,
        ApplyOffset = 1,
        AddSafeAreaValueToSize = 2,
    };

    UISafeAreaModifier() = default;
    UISafeAreaModifier(const UISafeAreaModifier&) = default;

    // The rectangle to adapt (its own object's by default).
    Engine::Handle<Engine::RectTransform> rtransform;
    Mode topMode = Mode::Off;
    float topBaseValue = 0.0f;
    Mode bottomMode = Mode::Off;
    float bottomBaseValue = 0.0f;
    Mode leftMode = Mode::Off;
    float leftBaseValue = 0.0f;
    Mode rightMode = Mode::Off;
    float rightBaseValue = 0.0f;

    // Shares of the screen outside the safe area on each side (0 for a screen
    // without area), never below 0.
    static float TopOffsetFraction();
    static float BottomOffsetFraction();
    static float LeftOffsetFraction();
    static float RightOffsetFraction();

    // Applies the sides in the order top, bottom, left, right; a later size rule
    // on an axis overrides an earlier one. Without a rectangle or a canvas above
    // it does nothing.
    void Refresh();

    void OnCreate() override;
    void OnFirstFrame() override { Refresh(); }
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Kelvo::UI
