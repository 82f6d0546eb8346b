#pragma once
// Pushes groups of child rectangles away from the top and bottom safe-area
// insets, measured against the component's own rectangle, with a minimum inset
// (1 % top, 0.5 % bottom) even on phones without a notch. It refreshes at its
// first frame and on every resize of its rectangle.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

class UIScreenSafeArea : public Engine::Component, public Engine::IResizeHandler
{
  public:
    static constexpr const char* NullChildText = "{0} has a NULL child!";
    static constexpr const char* ClassName = "UIScreenSafeArea";

    // One group of children and what to do with them.
    struct Item
    {
        bool applyTop = false;    // keep the children's top edge below the top inset
        bool applyBottom = false; // keep the children's bottom edge above the bottom inset
        bool addToHeight = false; // height = baseHeight + one inset
        int32_t baseHeight = 0;
        bool fromTopOrBottom = false; // the inset addToHeight adds: true top, false bottom
        std::vector<Engine::Handle<Engine::RectTransform>> children;

        // The top or bottom fraction x the parent's height, rounded (halves to even).
        int32_t topSize(const Engine::RectTransform& parent) const;
        int32_t bottomSize(const Engine::RectTransform& parent) const;
        // Adapts the children in order; a missing child is logged and skipped.
        void Refresh(const Engine::RectTransform& parent) const;
    };

    UIScreenSafeArea() = default;
    UIScreenSafeArea(const UIScreenSafeArea&) = default;

    std::vector<Item> items;
    // Inside the development editor: fixed fractions of a notched phone.
    static bool simulateIphoneX;

    // At least 0.01 and 0.005 of the screen height (fixed values in the editor).
    static float ScreenSafeAreaTopOffsetFraction();
    static float ScreenSafeAreaBottomOffsetFraction();

    // Refreshes every item against the own rectangle.
    void Refresh();

    void OnFirstFrame() override { Refresh(); }
    void OnResized() override { Refresh(); }
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Kelvo::UI
