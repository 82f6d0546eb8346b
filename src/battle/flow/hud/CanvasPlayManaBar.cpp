/*
 * Shows the player's mana by listening to two static events of the player controller.
 * OnInitialized sets both bars at once and follows the brain's skill events for the cost preview;
 * OnManaUpdate then moves the bars, label, glow and markers. OnCreate finds the parts below the
 * object, and each is reached through a handle tested on use, so a missing part does not stop the
 * others. The static listeners come and go with activation, while the brain's stay until the brain
 * changes or the component is destroyed.
 */
#include "battle/flow/hud/CanvasPlayManaBar.h"

#include <cmath>
#include <string>

#include "battle/flow/hud/HudParts.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

namespace
{
// Hashed once at start-up, so OnManaUpdate addresses the glow's parameter by number instead of by
// name.
const int32_t LoopHash = Engine::Animator::StringToHash(CanvasPlayManaBar::LoopParameter);

// A fraction of a maximum; 0 without one.
float Fraction(float value, float max)
{
    // The test also covers a maximum floored to 0: with max 0.8 the whole-points bar asks for
    // Fraction(0, 0) and gets 0, not NaN.
    return max > 0 ? value / max : 0.0f;
}
} // namespace

void CanvasPlayManaBar::OnCreate()
{
    const Engine::Object& own = *GetObject();
    HudParts::FindBar(progressFloat, own, FloatBarPath);
    HudParts::FindBar(progressInt, own, IntBarPath);
    HudParts::Find(label, own, LabelPath);
    HudParts::Find(animatorFullBar, own, GlowPath);
    HudParts::Find(rectBars, own, MarkersPath);
    // The strip and the pool share one object: its rectangle gives the width to divide, its pool
    // the rows to place.
    HudParts::FindPool(poolBars, own, MarkersPath);
    HudParts::Find(rtransMask, own, MaskPath);
    HudParts::Find(rtransManaCost, own, CostPath);
    // Templates stop here; only a live bar is emptied to wait for its first report.
    if (own.IsTemplate()) return;
    if (Kelvo::UI::UIProgressBar* bar = progressFloat.Get()) bar->SetProgress(0);
    if (Kelvo::UI::UIProgressBar* bar = progressInt.Get()) bar->SetProgress(0);
    if (Engine::TextLabel* text = label.Get()) text->SetText("");
    SetCostWidth(0);
}

void CanvasPlayManaBar::OnActivate()
{
    // A non-zero id means already subscribed, so a repeated activation adds no second listener.
    if (!initializedListener) initializedListener = BattleCore::PlayerController::OnInitialized.Add([this] { OnInitialized(); });
    if (!manaListener)
        manaListener = BattleCore::PlayerController::OnManaUpdate.Add([this](float current, float max) { OnManaUpdate(current, max); });
}

void CanvasPlayManaBar::OnDeactivate()
{
    BattleCore::PlayerController::OnInitialized.Remove(initializedListener);
    BattleCore::PlayerController::OnManaUpdate.Remove(manaListener);
    // Zeroed because the guards in OnActivate read these ids; left as they were, the bar would not
    // subscribe again.
    initializedListener = manaListener = 0;
}

void CanvasPlayManaBar::OnDestroyed()
{
    // The brain's listeners capture this component, so they must be gone before it is.
    ForgetBrain();
}

void CanvasPlayManaBar::ForgetBrain()
{
    // If the brain has already gone there is nothing to unsubscribe from, but the ids below are
    // cleared all the same.
    if (BattleCore::BattleMonster* old = brain.Get())
    {
        old->OnPickSkill.Remove(pickListener);
        old->OnUnPickSkill.Remove(unpickListener);
        old->OnCastSkill.Remove(castListener);
    }
    brain.Reset();
    pickListener = unpickListener = castListener = 0;
}

void CanvasPlayManaBar::SetCostWidth(float width)
{
    if (Engine::RectTransform* cost = rtransManaCost.Get())
        cost->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, width);
}

void CanvasPlayManaBar::OnInitialized()
{
    BattleCore::PlayerController* base = BattleCore::PlayerController::Instance();
    BattleCore::BattleMonster* player = base && base->unit ? base->unit->Brain() : nullptr;
    if (!player) return;
    // The event can come again for the same brain; attaching only on a change keeps each pick from
    // being handled twice.
    if (brain.Get() != player)
    {
        ForgetBrain();
        brain = Engine::Handle<BattleCore::BattleMonster>(player);
        pickListener = player->OnPickSkill.Add(
            [this]
            {
                BattleCore::BattleMonster* picker = brain.Get();
                const BattleCore::BattleSkill* skill = picker ? picker->PickedSkill() : nullptr;
                const Engine::RectTransform* mask = rtransMask.Get();
                // The preview takes the cost's share of the mask's width: cost 3 of a maximum of
                // 10 on a mask 200 wide gives 60.
                if (skill && mask) SetCostWidth(Fraction(float(skill->cost()), picker->ManaMaxFloat()) * mask->Width());
            });
        unpickListener = player->OnUnPickSkill.Add([this] { SetCostWidth(0); });
        castListener = player->OnCastSkill.Add([this](BattleCore::BattleSkill*, BattleCore::CastTarget) { SetCostWidth(0); });
    }
    const float mana = player->ManaActualFloat();
    const float max = player->ManaMaxFloat();
    // Both bars jump here without a fill: mana 3.7 of 10 gives 0.37 on the exact bar and 0.3 on
    // the whole-points bar.
    if (Kelvo::UI::UIProgressBar* bar = progressFloat.Get()) bar->SetProgress(Fraction(mana, max));
    if (Kelvo::UI::UIProgressBar* bar = progressInt.Get()) bar->SetProgress(Fraction(std::floor(mana), std::floor(max)));
}

void CanvasPlayManaBar::OnManaUpdate(float current, float max)
{
    const float whole = std::floor(current);
    const float wholeMax = std::floor(max);
    if (Kelvo::UI::UIProgressBar* bar = progressFloat.Get()) bar->SetProgress(Fraction(current, max));

    if (Kelvo::UI::UIProgressBar* bar = progressInt.Get())
    {
        // Turns the bar's progress back into points. Rounding absorbs float error, so 0.3 of 10
        // reads as 3 and not as 2.9999.
        const float shown = std::round(bar->Progress() * wholeMax);
        // A point gained during a running fill does not restart it; a later report that still
        // finds the bar behind starts the next fill from where the bar stands.
        if (shown < whole && !ftFill.IsRunning())
        {
            const float from = bar->Progress();
            const float to = Fraction(whole, wholeMax);
            const float length = curveFill.EndTime();
            // The tween's value runs from 0 to the curve's end time, so it can be passed to the
            // curve as its time. Going from 0.3 to 0.4, a curve value of 0.5 shows 0.35.
            ftFill = Engine::Tween::To(0, length, length,
                                       [this, from, to](double t)
                                       {
                                           if (Kelvo::UI::UIProgressBar* b = progressInt.Get())
                                               b->SetProgress(from + (to - from) * curveFill.Evaluate(float(t)));
                                       })
                         .SetUnscaled(true)
                         .SetLink(GetObject())
                         .OnComplete([this] { ftFill = {}; });
        }
        else if (whole < shown)
        {
            // The running fill is stopped first, or its next step would write over the value set
            // below.
            ftFill.Kill();
            ftFill = {};
            bar->SetProgress(Fraction(whole, wholeMax));
        }
    }

    if (Engine::TextLabel* text = label.Get()) text->SetText(std::to_string(int64_t(whole)));

    const bool full = Engine::Math::Approximately(current, max);
    // The parameter is written only when it differs, and the approximate compare lets a tiny float
    // error still count as full.
    if (Engine::Animator* glow = animatorFullBar.Get(); glow && glow->GetBool(LoopHash) != full) glow->SetBool(LoopHash, full);

    if (max != maxBars)
    {
        maxBars = max;
        Kelvo::UI::UIPool* pool = poolBars.Get();
        const Engine::RectTransform* strip = rectBars.Get();
        if (!pool || !strip) return;
        // Fewer than one point: no markers rather than an infinite step.
        const int32_t count = max >= 1 ? int32_t(wholeMax) : 0;
        // Spacing uses the exact maximum, not the floored one: 210 wide with a maximum of 10.5
        // gives 10 markers at 0, 20, up to 180.
        const float step = count > 0 ? strip->Width() / max : 0.0f;
        pool->Activate(count);
        pool->Iterate([step](int32_t i, Kelvo::UI::UIPool::Row* row)
                      {
                          if (row) row->SetAnchoredPosition(Engine::Vector2(step * float(i), row->AnchoredPosition().y));
                      });
    }
}

} // namespace Ravik::Battle
