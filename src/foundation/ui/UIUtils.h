#pragma once
// Small UI operations shared by screens and popups.

#include <functional>

#include "platform/engine/Tween.h"

namespace Engine
{
class CanvasGroup;
}

namespace Kelvo::UI
{

class UIUtils
{
  public:
    // Fades the group's alpha to `value`: at once (callback before returning)
    // when duration <= 0, else linearly over duration seconds of scaled time
    // (unscaled with unscaledTime), the callback at the end. Returns the running
    // fade (a null handle when it finished at once or there is no group). The
    // input blocker is not involved.
    static Engine::TweenHandle AnimateGroupAlpha(Engine::CanvasGroup* group, float value, float duration,
                                                 bool unscaledTime, std::function<void()> callback = {});
};

} // namespace Kelvo::UI
