/*
 * Shows and hides a hint bubble by fading its canvas group and switching its canvas. Every show
 * and hide goes through ToggleVisible, which replaces the running fade; the timed show adds a
 * routine that calls Hide when its wait is over. Creation must resolve the handles first, since
 * the initial instant hide works through them.
 */
#include "battle/flow/hud/BattleTutorialTooltip.h"

#include <cmath>

#include "battle/flow/cameras/BattleCameras.h"
#include "foundation/services/ContentLoader.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"

namespace Ravik::Battle
{

BattleTutorialTooltip* BattleTutorialTooltip::InstantiateIn(const Kelvo::AssetSystem::TemplateObject& asset,
                                                           const Engine::Object& owner)
{
    Engine::Object* original = Kelvo::ContentLoader::TemplateOf({asset.Path(), std::string(asset.Text()), nullptr});
    Engine::Runtime* runtime = Engine::Runtime::Current();
    Engine::Object* copy = original && runtime ? runtime->Instantiate(*original) : nullptr;
    if (!copy) return nullptr;
    // The copy is moved into the owner's scene, so it belongs to that scene rather than to
    // whichever one received it.
    runtime->MoveObjectToScene(copy, owner.GetScene());
    return copy->GetComponentInChildren<BattleTutorialTooltip>(true);
}

void BattleTutorialTooltip::OnCreate()
{
    Engine::Object* own = GetObject();
    if (!canvas) canvas = Engine::Handle<Engine::Canvas>(own->GetComponent<Engine::Canvas>());
    if (!group) group = Engine::Handle<Engine::CanvasGroup>(own->GetComponent<Engine::CanvasGroup>());
    if (!center)
    {
        Engine::Object* found = own->Find(CenterPath);
        center = Engine::Handle<Engine::Object>(found ? found : own);
    }
    if (Engine::Canvas* target = canvas.Get()) target->SetWorldCamera(BattleCamera2D::Camera());
    ToggleVisible(false, true);
}

void BattleTutorialTooltip::SetGroup(float alpha, bool blocks)
{
    if (Engine::CanvasGroup* target = group.Get())
    {
        target->SetAlpha(alpha);
        target->SetBlocksRaycasts(blocks);
    }
}

void BattleTutorialTooltip::ToggleVisible(bool show, bool instant)
{
    // Two running fades would both write the alpha, so the old one ends before the new one reads
    // its starting value.
    ft.Kill();
    ft = {};
    visible = show;
    Engine::Canvas* target = canvas.Get();
    Engine::CanvasGroup* fading = group.Get();
    // Without a group there is nothing to fade, so the change is made at once even when a fade was
    // asked for.
    if (instant || !fading)
    {
        if (target) target->SetEnabled(show);
        SetGroup(show ? 1.0f : 0.0f, show);
        return;
    }
    // The canvas has to be on for the whole fade: it is enabled before fading in, and disabled
    // only on completion when fading out.
    if (show && target) target->SetEnabled(true);
    // A bubble on its way out stops catching clicks immediately, while one fading in starts
    // catching them when the fade completes.
    if (!show) fading->SetBlocksRaycasts(false);
    const float from = fading->Alpha();
    const float to = show ? 1.0f : 0.0f;
    // The time shrinks with the distance left: hiding from alpha 0.25 takes 0.4 * 0.25 = 0.1 s,
    // showing from there 0.3 s.
    ft = Engine::Tween::To(from, to, FadeSeconds * std::abs(to - from),
                           [this](double alpha)
                           {
                               if (Engine::CanvasGroup* g = group.Get()) g->SetAlpha(float(alpha));
                           })
             .SetUnscaled(true)
             .SetLink(GetObject())
             .OnComplete(
                 [this, show]
                 {
                     ft = {};
                     if (show)
                     {
                         if (Engine::CanvasGroup* g = group.Get()) g->SetBlocksRaycasts(true);
                     }
                     else if (Engine::Canvas* c = canvas.Get())
                         c->SetEnabled(false);
                 });
}

void BattleTutorialTooltip::Show()
{
    ToggleVisible(true, false);
}

void BattleTutorialTooltip::Show(float duration, Engine::Vector3 worldPoint)
{
    if (Engine::Object* point = center.Get()) point->SetPosition(worldPoint);
    ToggleVisible(true, false);
    // The timer of an earlier timed show would otherwise hide this one too soon.
    StopRoutine(coHide);
    coHide = StartRoutine(coHideRoutine(duration));
}

Engine::Routine BattleTutorialTooltip::coHideRoutine(float duration)
{
    co_await Engine::WaitSeconds(duration);
    Hide(false);
}

void BattleTutorialTooltip::Hide(bool instant)
{
    // Cancelling the timer here keeps it from hiding a bubble that is shown again later.
    StopRoutine(coHide);
    coHide = {};
    ToggleVisible(false, instant);
}

} // namespace Ravik::Battle
