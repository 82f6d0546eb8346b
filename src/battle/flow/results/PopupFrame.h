#pragma once
// The popup frame of a battle popup: the object's own UIPopup, or one added
// over the object's Canvas and CanvasGroup with the given transitions (scene
// data does not describe popup frames).

#include "foundation/ui/UIPopup.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace Ravik::UI
{

inline Kelvo::UI::UIPopup* PopupFrame(Engine::Object& own, Kelvo::UI::UIPopup::TransitionMode in,
                                      Kelvo::UI::UIPopup::TransitionMode out, float duration)
{
    if (auto* frame = own.GetComponent<Kelvo::UI::UIPopup>()) return frame;
    auto* frame = own.AddComponent<Kelvo::UI::UIPopup>();
    frame->root = own.GetComponent<Engine::Canvas>();
    frame->group = own.GetComponent<Engine::CanvasGroup>();
    frame->modeIn = in;
    frame->modeOut = out;
    frame->duration = duration;
    return frame;
}

} // namespace Ravik::UI
