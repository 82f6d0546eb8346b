/*
 * Fades a canvas group's alpha by a tween, or sets it directly when there is no time to fade over.
 */
#include "foundation/ui/UIUtils.h"

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace Kelvo::UI
{

using namespace Engine;

TweenHandle UIUtils::AnimateGroupAlpha(CanvasGroup* group, float value, float duration, bool unscaledTime,
                                       std::function<void()> callback)
{
    if (!group)
    {
        // A missing group counts as a finished fade, so a caller that waits for the callback still
        // moves on.
        if (callback) callback();
        return {};
    }
    if (duration <= 0.0f)
    {
        group->SetAlpha(value);
        if (callback) callback();
        return {};
    }
    // The tween holds a handle, so a step after the group is gone changes nothing.
    Handle<CanvasGroup> target(group);
    return Tween::To(group->Alpha(), value, duration,
                     [target](double a)
                     {
                         if (CanvasGroup* g = target.Get()) g->SetAlpha(static_cast<float>(a));
                     })
        .SetUnscaled(unscaledTime)
        .SetLink(group->GetObject())
        .OnComplete(
            [callback]
            {
                if (callback) callback();
            });
}

} // namespace Kelvo::UI
