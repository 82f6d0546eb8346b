/*
 * Shows the player's HP from the values PlayerController broadcasts and serves other battle code
 * as a target and a flash. While the component is active, each broadcast runs OnHPUpdate, which
 * sets the fill, the splitter and the label together. Pulse works independently of HP and animates
 * only the overlay's alpha, with one flash at a time held in ftHighlight.
 */
#include "battle/flow/hud/CanvasPlayHPBar.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/hud/HudParts.h"
#include "battle/lanes/BattleScene.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

void CanvasPlayHPBar::OnCreate()
{
    const Engine::Object& own = *GetObject();
    HudParts::FindBar(progress, own, BarPath);
    HudParts::Find(rectFill, own, FillPath);
    HudParts::FindObject(splitter, own, SplitterPath);
    HudParts::Find(groupHighlight, own, HighlightPath);
    HudParts::Find(label, own, LabelPath);
    if (Engine::CanvasGroup* flash = groupHighlight.Get()) flash->SetAlpha(0);
}

void CanvasPlayHPBar::OnActivate()
{
    // The id doubles as the subscribed flag, so a repeated activation does not add a second
    // listener; OnDeactivate resets it to 0.
    if (!hpListener)
        hpListener = BattleCore::PlayerController::OnHPUpdate.Add([this](float current, float max) { OnHPUpdate(current, max); });
}

void CanvasPlayHPBar::OnDeactivate()
{
    BattleCore::PlayerController::OnHPUpdate.Remove(hpListener);
    hpListener = 0;
    ftHighlight.Kill();
    ftHighlight = {};
}

void CanvasPlayHPBar::OnHPUpdate(float current, float max)
{
    // No maximum: an empty bar rather than a fill of not-a-number.
    const float f = max > 0 ? Engine::Math::Clamp01(current / max) : 0.0f;
    if (Kelvo::UI::UIProgressBar* bar = progress.Get()) bar->SetProgress(f);
    if (Engine::Object* mark = splitter.Get()) mark->SetActive(f > 0 && f < 1);
    // Rounding up keeps a player with 0.4 HP from reading 0. The label is not clamped like the
    // fill: 120 of 100 shows a full bar and "120/100".
    if (Engine::TextLabel* text = label.Get())
        text->SetText(Engine::Format(LabelFormat, int64_t(std::ceil(current)), int64_t(std::ceil(max))));
}

void CanvasPlayHPBar::GetBarWorldPositions(Engine::Vector3& min, Engine::Vector3& max) const
{
    Engine::Vector3 corners[4];
    const Engine::RectTransform* fill = rectFill.Get();
    if (!fill)
    {
        // Without a fill the box shrinks to a single point at the bar's own position.
        min = max = GetObject()->Position();
        return;
    }
    fill->GetWorldCorners(corners);
    // Starting from a real corner keeps the world origin out of the box.
    min = max = corners[0];
    for (const Engine::Vector3& c : corners)
    {
        min = Engine::Vector3(std::min(min.x, c.x), std::min(min.y, c.y), std::min(min.z, c.z));
        max = Engine::Vector3(std::max(max.x, c.x), std::max(max.y, c.y), std::max(max.z, c.z));
    }
}

Engine::Vector3 CanvasPlayHPBar::DamageTargetWorldPosition() const
{
    // The splitter is used even while it is hidden at a full or empty bar.
    const Engine::Object* mark = splitter.Get();
    return mark ? mark->Position() : GetObject()->Position();
}

void CanvasPlayHPBar::Pulse(float duration, float delay)
{
    ftHighlight.Kill();
    // Nothing resets the alpha at the end, so curvePulse has to finish at 0 for the flash to
    // vanish.
    ftHighlight = Engine::Tween::To(0, 1, duration,
                                    [this](double t)
                                    {
                                        if (Engine::CanvasGroup* flash = groupHighlight.Get())
                                            flash->SetAlpha(curvePulse.Evaluate(float(t)));
                                    })
                      .SetDelay(delay)
                      .SetLink(GetObject())
                      .OnComplete([this] { ftHighlight = {}; });
}

} // namespace Ravik::Battle
