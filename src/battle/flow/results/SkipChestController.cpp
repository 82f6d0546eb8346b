/*
 * Shows a chest, sends coin icons to a destination and closes the chest again. Catch and Release
 * both open it and hand over to Fly, which launches the coins, pulls them to the destination, pops
 * the chest and ends by closing it and calling the caller back. Catch pulls to the chest's own
 * centre while a routine keeps the coins at the source; Release pulls to a target outside. Two
 * tweens, run for showing and hiding and pop for the bounce, both scale the chest root. Callbacks
 * hold handles, so a chest destroyed midway is skipped.
 */
#include "battle/flow/results/SkipChestController.h"

#include <algorithm>

#include "battle/flow/cards/PartOf.h"
#include "battle/flow/services/ShellServices.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

// Copies the tuning values alone; tweens, the follow routine and the found parts stay with the
// original, and a copy finds its own parts in OnCreate.
SkipChestController::SkipChestController(const SkipChestController& other)
    : Component(other), maxItems(other.maxItems), sprite(other.sprite), durationShow(other.durationShow),
      curveAlphaShow(other.curveAlphaShow), curveAlphaHide(other.curveAlphaHide),
      curveScaleShow(other.curveScaleShow), curveScaleHide(other.curveScaleHide), curvePop(other.curvePop)
{
}

SkipChestController::~SkipChestController()
{
    run.Kill();
    pop.Kill();
}

void SkipChestController::OnCreate()
{
    Engine::Object* own = GetObject();
    if (own->IsTemplate()) return;
    canvas = own->GetComponent<Engine::Canvas>();
    group = own->GetComponent<Engine::CanvasGroup>();
    rtransChestRoot = PartOf<Engine::RectTransform>(own, RootPath);
    rtransCenter = PartOf<Engine::RectTransform>(own, CenterPath);
    groupChestOpen = PartOf<Engine::CanvasGroup>(own, OpenPath);
    groupChestClosed = PartOf<Engine::CanvasGroup>(own, ClosedPath);
    animator = own->Find(CoinsPath);
    // Has to follow the lookups above, since it works through their handles. The chest starts with
    // its canvas off and the closed picture selected.
    ToggleChestOpen(false, true);
}

void SkipChestController::OnDestroyed()
{
    run.Kill();
    pop.Kill();
}

void SkipChestController::SetScale(float scale)
{
    if (Engine::RectTransform* root = rtransChestRoot.Get())
        root->GetObject()->SetLocalScale(Engine::Vector3(scale, scale, scale));
}

// Instant sets the end state directly: open gives canvas on, group and open picture at 1, closed
// picture at 0; closing gives the reverse. Otherwise a tween drives group alpha and root scale,
// and the canvas is on for the whole of it.
void SkipChestController::ToggleChestOpen(bool open, bool instant)
{
    // A hide left running would turn the canvas off at its end, in the middle of a new show.
    run.Kill();
    auto setAlpha = [](const Engine::Handle<Engine::CanvasGroup>& target, float alpha) {
        if (Engine::CanvasGroup* g = target.Get()) g->SetAlpha(alpha);
    };
    if (instant)
    {
        if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(open);
        const float alpha = open ? 1.0f : 0.0f;
        setAlpha(group, alpha);
        setAlpha(groupChestOpen, alpha);
        setAlpha(groupChestClosed, 1 - alpha);
        return;
    }
    if (open)
        if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(true);
    // The closed picture is used during both animations; the open one replaces it when a show
    // completes.
    setAlpha(groupChestOpen, 0);
    setAlpha(groupChestClosed, 1);
    Engine::Handle<SkipChestController> self(this);
    // Time runs from 0 to 1 in both directions. Hiding has its own curves rather than the show
    // curves played backwards, but shares durationShow.
    run = Engine::Tween::To(0, 1, durationShow,
                            [self, open](double t) {
                                SkipChestController* chest = self.Get();
                                if (!chest) return;
                                const auto at = static_cast<float>(t);
                                if (Engine::CanvasGroup* g = chest->group.Get())
                                    g->SetAlpha((open ? chest->curveAlphaShow : chest->curveAlphaHide).Evaluate(at));
                                chest->SetScale((open ? chest->curveScaleShow : chest->curveScaleHide).Evaluate(at));
                            })
              .SetUnscaled(true)
              .SetLink(GetObject())
              .OnComplete([self, open] {
                  SkipChestController* chest = self.Get();
                  if (!chest) return;
                  if (open)
                  {
                      if (Engine::CanvasGroup* g = chest->groupChestOpen.Get()) g->SetAlpha(1);
                      if (Engine::CanvasGroup* g = chest->groupChestClosed.Get()) g->SetAlpha(0);
                  }
                  else if (Engine::Canvas* c = chest->canvas.Get())
                      c->SetEnabled(false);
              });
}

// The tween's value and its duration both equal the curve's end time, so the curve is read in
// seconds: one ending at 0.3 takes 0.3 seconds. A new pop restarts one still running.
void SkipChestController::PopChest()
{
    pop.Kill();
    const float length = curvePop.EndTime();
    Engine::Handle<SkipChestController> self(this);
    pop = Engine::Tween::To(0, length, length,
                            [self](double value) {
                                if (SkipChestController* chest = self.Get())
                                    chest->SetScale(chest->curvePop.Evaluate(static_cast<float>(value)));
                            })
              .SetUnscaled(true)
              .SetLink(GetObject());
}

void SkipChestController::Catch(Engine::RectTransform* source, int32_t count, Callback callback)
{
    // Caps the icons flown, not the reward: with maxItems at 10, a count of 25 flies 10.
    count = std::min(count, maxItems);
    ToggleChestOpen(true, false);
    // An earlier follow would otherwise keep moving the same coins towards its own source.
    StopRoutine(follow);
    follow = StartRoutine(coFollow(Engine::Handle<Engine::RectTransform>(source)));
    Engine::RectTransform* center = rtransCenter.Get();
    Fly(center ? center->GetObject() : nullptr, count, std::move(callback));
}

// Starts no follow routine, as there is no source to track.
void SkipChestController::Release(Engine::RectTransform* target, int32_t count, Callback callback)
{
    count = std::min(count, maxItems);
    ToggleChestOpen(true, false);
    Fly(target ? target->GetObject() : nullptr, count, std::move(callback));
}

// Every path ends in close, so the callback also runs when a part is missing or the chest has
// gone. With no coins or no destination that happens before Fly returns, and the chest starts to
// hide at once.
void SkipChestController::Fly(Engine::Object* destination, int32_t count, Callback callback)
{
    Engine::Object* coins = animator.Get();
    Engine::Handle<SkipChestController> self(this);
    auto close = [self, callback] {
        if (SkipChestController* chest = self.Get()) chest->ToggleChestOpen(false, false);
        if (callback) callback();
    };
    if (!coins || !destination)
    {
        close();
        return;
    }
    Engine::Handle<Engine::Object> to(destination);
    UI::ShellServices::Instance().RewardsPlayLaunch(
        *coins, count, UI::RewardType::Gold, sprite, [self, to, close] {
            // Chest, coins and destination are looked up again because any of them may have been
            // destroyed during the launch.
            SkipChestController* chest = self.Get();
            Engine::Object* target = to.Get();
            Engine::Object* icons = chest ? chest->animator.Get() : nullptr;
            if (!icons || !target)
            {
                close();
                return;
            }
            UI::ShellServices::Instance().RewardsPlayPull(
                *icons, *target,
                [self] {
                    if (SkipChestController* c = self.Get()) c->PopChest();
                },
                close);
        });
}

// Takes the handle by value, since the coroutine outlives the call and needs its own copy. If the
// source or the coins disappear, the remaining time runs out without moving anything.
Engine::Routine SkipChestController::coFollow(Engine::Handle<Engine::RectTransform> source)
{
    double left = FollowSourceSeconds;
    while (left > 0)
    {
        Engine::Object* coins = animator.Get();
        if (const Engine::RectTransform* from = source.Get(); coins && from)
            coins->SetPosition(from->GetObject()->Position());
        co_await Engine::NextFrame();
        left -= Engine::Time::UnscaledDeltaTime();
    }
}

} // namespace Ravik::Battle
