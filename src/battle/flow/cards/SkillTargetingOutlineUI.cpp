/*
 * Blends outline images between two colours by moving a stored fraction between 0 and 1.
 * Activation enters an outline in a shared list, SetBlocked sends each listed one through Toggle,
 * and Toggle drives Show directly or by a tween.
 */
#include "battle/flow/cards/SkillTargetingOutlineUI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

void SkillTargetingOutlineUI::SetBlocked(bool blocked)
{
    for (const Engine::Handle<SkillTargetingOutlineUI>& handle : actives)
        if (SkillTargetingOutlineUI* outline = handle.Get()) outline->Toggle(blocked, false);
}

void SkillTargetingOutlineUI::OnCreate()
{
    image = GetObject()->GetComponent<Engine::Image>();
}

void SkillTargetingOutlineUI::OnActivate()
{
    actives.emplace_back(this);
}

void SkillTargetingOutlineUI::OnDeactivate()
{
    // Resets the colour at once and ends the tween, so the next activation starts from the default
    // colour.
    Toggle(false, true);
    std::erase_if(actives, [this](const Engine::Handle<SkillTargetingOutlineUI>& h) { return !h || h.Get() == this; });
}

void SkillTargetingOutlineUI::Show(float fraction, const Engine::Curve* curve)
{
    // Stored even without an image or settings, because Toggle starts from it.
    currentFraction = fraction;
    Engine::Image* target = image.Get();
    if (!target || !settings) return;
    const float blend = curve ? curve->Evaluate(fraction) : fraction;
    target->SetColor(Engine::Color::LerpUnclamped(settings->colorDefault, settings->colorBlocked, blend));
}

void SkillTargetingOutlineUI::Toggle(bool blocked, bool instant)
{
    ft.Kill();
    ft = {};
    const float target = blocked ? 1.0f : 0.0f;
    if (instant || !settings)
    {
        Show(target, nullptr);
        return;
    }
    const Engine::Curve& curve = blocked ? settings->curveColorIn : settings->curveColorOut;
    const float length = curve.EndTime();
    // A turn halfway takes only its share: a curve ending at 0.4 and a fraction of 0.25 give 0.3
    // seconds toward blocked.
    const double duration = double(length) * std::abs(target - currentFraction);
    // The tween's copy keeps the curves alive while it runs.
    const std::shared_ptr<const Ravik::SkillTargetingOutlineSO> held = settings.Get();
    ft = Engine::Tween::To(currentFraction, target, duration,
                           [this, held, blocked](double v)
                           { Show(float(v), blocked ? &held->curveColorIn : &held->curveColorOut); })
             .SetUnscaled(true)
             .SetLink(GetObject())
             .OnComplete([this] { ft = {}; });
}

} // namespace Ravik::Battle
