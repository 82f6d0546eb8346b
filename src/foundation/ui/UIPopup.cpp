/*
 * Runs a popup through showing and hiding while keeping a shared stack of the popups on display.
 * Show adds the popup to the stack and Hide takes it off; both then go through RunTransition,
 * which raises the "will" events, moves focus and either jumps to the end state or starts a tween.
 * Complete finishes both routes, raising the "did" events, calling the caller's callback and
 * giving up the input hold. The stack stores handles that can outlive their popups, so it is
 * pruned before its entries are used.
 */
#include "foundation/ui/UIPopup.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/ESS.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

using namespace Engine;

Event<UIPopup*> UIPopup::OnAnyPopupWillShow;
Event<UIPopup*> UIPopup::OnAnyPopupDidShow;
Event<UIPopup*> UIPopup::OnAnyPopupWillHide;
Event<UIPopup*> UIPopup::OnAnyPopupDidHide;

namespace
{
// A function-local static is built on first use, so the stack does not depend on the
// initialization order of other globals.
std::vector<Handle<UIPopup>>& Stack()
{
    static std::vector<Handle<UIPopup>> stack;
    return stack;
}

void PruneStack()
{
    auto& stack = Stack();
    stack.erase(std::remove_if(stack.begin(), stack.end(), [](const Handle<UIPopup>& h) { return !h; }),
                stack.end());
}

// A callback has no printable form, so the error texts show a fixed word for a set callback and
// nothing for an empty one.
std::string CallbackText(const UIPopup::Callback& cb)
{
    return cb ? "System.Action" : "";
}
} // namespace

std::string ToText(UIPopup::TransitionMode mode)
{
    switch (mode)
    {
    case UIPopup::TransitionMode::None:
        return "None";
    case UIPopup::TransitionMode::SlideUp:
        return "SlideUp";
    case UIPopup::TransitionMode::Fade:
        return "Fade";
    case UIPopup::TransitionMode::SlideLeft:
        return "SlideLeft";
    case UIPopup::TransitionMode::SlideRight:
        return "SlideRight";
    case UIPopup::TransitionMode::SlideDown:
        return "SlideDown";
    }
    // Reached only by a value outside the enumerators; a 9 cast to the type gives "9".
    return std::to_string(static_cast<int>(mode));
}

// Event listeners, visibility, the running transition and the input hold are not copied. A copy of
// a visible popup therefore starts as not visible and is not on the stack.
UIPopup::UIPopup(const UIPopup& other)
    : Component(other), IFocus(other), ISuspendable(other), root(other.root), group(other.group),
      content(other.content), modeIn(other.modeIn), modeOut(other.modeOut), duration(other.duration),
      suspendable(other.suspendable), autoSortOrder(other.autoSortOrder)
{
}

void UIPopup::RemapReferences(const CloneMap& map)
{
    root = map.Remap(root);
    group = map.Remap(group);
    content = map.Remap(content);
}

// The returned list is a snapshot, so hiding popups while walking it does not disturb the walk.
std::vector<UIPopup*> UIPopup::navigation()
{
    PruneStack();
    std::vector<UIPopup*> out;
    for (const auto& h : Stack())
        out.push_back(h.Get());
    return out;
}

bool UIPopup::AnyVisible()
{
    PruneStack();
    return !Stack().empty();
}

void UIPopup::HideAll(bool immediate)
{
    PruneStack();
    auto& stack = Stack();
    while (!stack.empty())
    {
        size_t before = stack.size();
        UIPopup* top = stack.back().Get();
        // Hide gives up the stack entry before its transition ends, so an animated HideAll starts
        // the hides one after another without waiting for them. Navigation is not released because
        // this loop already visits the lower popups. Mode None makes each popup use its own
        // modeOut.
        top->Hide(immediate, TransitionMode::None, false, {});
        PruneStack();
        // An entry its popup did not give up (it was not visible) is dropped, so
        // the loop always ends.
        if (stack.size() >= before && !stack.empty() && stack.back().Get() == top) stack.pop_back();
    }
}

std::string UIPopup::PopupName() const
{
    return GetObject()->Name();
}

void UIPopup::Show(bool immediate, TransitionMode mode, Callback onComplete)
{
    // The flag stays true until a hide completes, so a Show made during the hide transition is
    // refused here as well.
    if (visible)
    {
        Log::Error(
            Format(AlreadyVisibleError, PopupName(), immediate, ToText(mode), CallbackText(onComplete)));
        return;
    }
    PruneStack();
    auto& stack = Stack();
    // The previous top has to be read before this popup is pushed, or it would be compared with
    // itself. Over a top with sorting order 10 this canvas gets 11.
    if (autoSortOrder && !stack.empty())
    {
        Canvas* topRoot = stack.back()->root.Get();
        if (Canvas* own = root.Get(); own && topRoot) own->SetSortingOrder(topRoot->SortingOrder() + 1);
    }
    // Pushing before the transition starts lets listeners of the "will show" events find this
    // popup in navigation().
    stack.push_back(Handle<UIPopup>(this));
    RunTransition(true, immediate ? 0.0f : duration, mode == TransitionMode::None ? modeIn : mode,
                  std::move(onComplete));
}

void UIPopup::Hide(bool immediate, TransitionMode mode, bool releaseNavigation, Callback onComplete)
{
    if (!visible)
    {
        Log::Error(Format(NotVisibleError, PopupName(), immediate, ToText(mode), releaseNavigation,
                          CallbackText(onComplete)));
        return;
    }
    PruneStack();
    auto& stack = Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->Get() == this)
        {
            // A reverse iterator's base() points one element further on, so it is advanced first.
            // In a stack A, B, C with the iterator on B, base() is C and the base of the next one
            // is B.
            stack.erase(std::next(it).base());
            break;
        }
    RunTransition(false, immediate ? 0.0f : duration, mode == TransitionMode::None ? modeOut : mode,
                  std::move(onComplete));
    // Listeners run during the transition may have destroyed popups, so the stack is pruned again
    // before its top is used.
    PruneStack();
    // The new top is hidden at once, whatever this call's immediate flag was. It receives the same
    // release flag, so the hiding continues down the stack.
    if (releaseNavigation && !stack.empty()) stack.back()->Hide(true, TransitionMode::None, true, {});
}

void UIPopup::SetInput(bool on)
{
    if (CanvasGroup* g = group.Get())
    {
        g->SetBlocksRaycasts(on);
        g->SetInteractable(on);
    }
}

void UIPopup::RunTransition(bool show, float seconds, TransitionMode mode, Callback onComplete)
{
    // A new transition replaces a running one. The earlier hold is given back before the next is
    // taken, so each Disable by this popup is paired with one Enable.
    if (transition.IsRunning())
    {
        transition.Kill(false);
        transition = {};
    }
    if (holding)
    {
        holding = false;
        ESS::Enable();
    }
    ESS::Disable();
    holding = true;

    if (show)
    {
        // Set before the events are raised, so listeners already see Visible() as true.
        visible = true;
        OnAnyPopupWillShow.Raise(this);
        onWillShow.Raise();
        Focuser::Focus(this, true);
        if (Canvas* c = root.Get()) c->SetEnabled(true);
        SetInput(true);
    }
    else
    {
        OnAnyPopupWillHide.Raise(this);
        onWillHide.Raise();
        Focuser::Focus(this, false);
        // Removal comes at the start of hiding while the matching Add waits for the end of
        // showing, so a popup in the middle of its show is not yet added.
        Suspender::Remove(this);
    }

    // An immediate change reaches its end state and runs onComplete before Show or Hide returns.
    if (seconds <= 0.0f)
    {
        ApplyTransition(mode, show, 1.0f);
        Complete(show, onComplete);
        return;
    }
    // The tween callbacks hold a handle instead of this, so they do nothing once the popup has
    // been destroyed.
    Handle<UIPopup> self(this);
    transition = Tween::To(0, 1, seconds,
                           [self, mode, show](double eased)
                           {
                               if (UIPopup* p = self.Get())
                                   p->ApplyTransition(mode, show, static_cast<float>(eased));
                           })
                     .SetEase(Ease::InOutSine)
                     .SetUnscaled(true)
                     .SetLink(GetObject())
                     .OnComplete(
                         [self, show, onComplete]
                         {
                             if (UIPopup* p = self.Get()) p->Complete(show, onComplete);
                         });
}

void UIPopup::Complete(bool show, const Callback& onComplete)
{
    // Cleared first, so listeners calling ft() do not get the finished transition.
    transition = {};
    if (show)
    {
        Suspender::Add(this);
        OnAnyPopupDidShow.Raise(this);
        onDidShow.Raise();
    }
    else
    {
        // The canvas, input and flag are all off before the "did hide" events, so listeners find
        // the popup fully hidden.
        if (Canvas* c = root.Get()) c->SetEnabled(false);
        SetInput(false);
        visible = false;
        OnAnyPopupDidHide.Raise(this);
        onDidHide.Raise();
    }
    if (onComplete) onComplete();
    if (holding)
    {
        holding = false;
        ESS::Enable();
    }
}

// Showing ends at the resting position and hiding starts from it. For SlideLeft with a width of
// 400, a show at progress 0.25 places the panel at x = 300 and reaches 0 at progress 1, while a
// hide at 0.25 places it at -100. A missing panel gives a zero size and nothing is moved.
void UIPopup::ApplyTransition(TransitionMode mode, bool show, float p)
{
    RectTransform* panel = content.Get();
    Vector2 size = panel ? panel->Rect().Size() : Vector2::Zero();
    float w = size.x, h = size.y;
    auto place = [panel](Vector2 v)
    {
        if (panel) panel->SetAnchoredPosition(v);
    };
    switch (mode)
    {
    case TransitionMode::None:
        break;
    case TransitionMode::SlideUp:
        place(show ? Vector2(0, -(1 - p) * h) : Vector2(0, p * h));
        break;
    case TransitionMode::Fade:
        if (CanvasGroup* g = group.Get()) g->SetAlpha(show ? p : 1 - p);
        break;
    case TransitionMode::SlideLeft:
        place(show ? Vector2((1 - p) * w, 0) : Vector2(-p * w, 0));
        break;
    case TransitionMode::SlideRight:
        place(show ? Vector2(-(1 - p) * w, 0) : Vector2(p * w, 0));
        break;
    case TransitionMode::SlideDown:
        place(show ? Vector2(0, -(1 - p) * h) : Vector2(0, -p * h));
        break;
    }
}

// Only the canvas is switched off; the popup keeps its visible flag and its stack entry, so
// AnyVisible still counts it.
void UIPopup::Suspend()
{
    if (Canvas* c = root.Get()) c->SetEnabled(false);
}

void UIPopup::Unsuspend()
{
    if (Canvas* c = root.Get()) c->SetEnabled(true);
}

void UIPopup::OnFocusChanged(bool focus)
{
    onFocused.Raise(focus);
}

void UIPopup::OnFirstFrame()
{
    // A popup shown before its first frame keeps what Show set up.
    if (visible) return;
    if (Canvas* c = root.Get()) c->SetEnabled(false);
    SetInput(false);
    // Puts the popup in the state a finished hide would leave, so for Fade the alpha becomes 0. No
    // events are raised.
    ApplyTransition(modeOut, false, 1.0f);
}

// The stack entry is not removed here; its handle becomes empty and the next PruneStack drops it.
void UIPopup::OnDestroyed()
{
    if (transition.IsRunning()) transition.Kill(false);
    if (holding)
    {
        holding = false;
        ESS::Enable();
    }
}

} // namespace Kelvo::UI
