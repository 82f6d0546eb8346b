#pragma once
// A popup of the game (dialog, panel, reward or offer popup, pause menu...).
// It shows and hides itself with one of six transitions on unscaled time, keeps
// the process-wide stack of visible popups, gives a newly shown popup a canvas
// sorting order above the previous top, holds the input blocker while a
// transition runs, and joins the focus stack and the suspend list it shares
// with the screens.
//
// Hiding removes the popup's own entry from the popup stack, whichever popup is
// on top, so hiding out of order never takes another popup's entry and HideAll
// always ends. A popup destroyed during a transition gives its blocker hold back.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/Focuser.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"

namespace Engine
{
class Canvas;
class CanvasGroup;
class RectTransform;
} // namespace Engine

namespace Kelvo::UI
{

class UIPopup : public Engine::Component, public IFocus, public ISuspendable
{
  public:
    enum class TransitionMode
    {
        None = 0,
        SlideUp = 1,
        Fade = 2,
        SlideLeft = 3,
        SlideRight = 4,
        SlideDown = 5,
    };
    using BoolEvent = Engine::Event<bool>;
    using Callback = std::function<void()>;

    static constexpr const char* AlreadyVisibleError = "Popup[{0}].Show({1}, {2}, {3}) already visible!";
    static constexpr const char* NotVisibleError = "Popup[{0}].Hide({1}, {2}, {3}, {4}) NOT visible!";

    UIPopup() = default;
    UIPopup(const UIPopup& other);

    // --- Scene data ---
    Engine::Handle<Engine::Canvas> root;
    Engine::Handle<Engine::CanvasGroup> group;
    Engine::Handle<Engine::RectTransform> content;
    TransitionMode modeIn = TransitionMode::None;
    TransitionMode modeOut = TransitionMode::None;
    float duration = 0.5f;
    bool suspendable = true;
    bool autoSortOrder = false;
    Engine::Event<> onWillShow;
    Engine::Event<> onDidShow;
    Engine::Event<> onWillHide;
    Engine::Event<> onDidHide;
    BoolEvent onFocused;

    // --- The popup stack and the static events ---
    static Engine::Event<UIPopup*> OnAnyPopupWillShow;
    static Engine::Event<UIPopup*> OnAnyPopupDidShow;
    static Engine::Event<UIPopup*> OnAnyPopupWillHide;
    static Engine::Event<UIPopup*> OnAnyPopupDidHide;
    // The popup stack, bottom first (entries of destroyed popups are dropped).
    static std::vector<UIPopup*> navigation();
    static bool AnyVisible();
    static void HideAll(bool immediate);

    bool Visible() const { return visible; }
    // The running transition, if any.
    const Engine::TweenHandle& ft() const { return transition; }

    void Show(bool immediate = false, TransitionMode mode = TransitionMode::None, Callback onComplete = {});
    void Hide(bool immediate = false, TransitionMode mode = TransitionMode::None,
              bool releaseNavigation = false, Callback onComplete = {});

    // Places the popup for a transition at a progress 0..1.
    void ApplyTransition(TransitionMode mode, bool visible, float progress);

    // ISuspendable / IFocus.
    bool IsSuspendable() const override { return suspendable; }
    void Suspend() override;
    void Unsuspend() override;
    void OnFocusChanged(bool focus) override;

    void OnFirstFrame() override;
    void OnDestroyed() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    void RunTransition(bool visible, float duration, TransitionMode mode, Callback onComplete);
    void Complete(bool visible, const Callback& onComplete);
    void SetInput(bool on);
    std::string PopupName() const;

    bool visible = false;
    bool holding = false; // this popup's transition holds the input blocker
    Engine::TweenHandle transition;
};

std::string ToText(UIPopup::TransitionMode mode);

} // namespace Kelvo::UI
