/*
 * Collects the level's bosses as their units initialise and drives the HP bar, its trailing bar
 * and the portrait flight from them. The first boss starts coBossAct, which shows the bar, sizes
 * the fills and only then sets isHPUpdating, the flag that lets OnFrame touch the bars. The
 * portrait flight runs apart from this: the show animation's end event reaches OnShowEnded, which
 * takes a start position from the mark source and tweens the portrait into place.
 */
#include "battle/flow/hud/CanvasPlayBossHPBar.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/hud/HudParts.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "platform/Text.h"
#include "platform/engine/Ease.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

CanvasPlayBossHPBar::CanvasPlayBossHPBar()
    : animShow(Engine::Animator::StringToHash(ShowParameter)),
      animVariant(Engine::Animator::StringToHash(VariantParameter))
{
}

// Takes only the hashes and tuning values. Parts, collected bosses, listener and running flight
// stay behind, so a copy finds its own parts in OnCreate and starts with no boss.
CanvasPlayBossHPBar::CanvasPlayBossHPBar(const CanvasPlayBossHPBar& other)
    : Component(other), AnimationEventReceiver(other), animShow(other.animShow), animVariant(other.animVariant),
      showDelay(other.showDelay), lastHPDecreaseRate(other.lastHPDecreaseRate),
      bossTransitionDuration(other.bossTransitionDuration), curveBossPosX(other.curveBossPosX),
      curveBossPosY(other.curveBossPosY), curveBossScale(other.curveBossScale)
{
}

void CanvasPlayBossHPBar::OnCreate()
{
    const Engine::Object& own = *GetObject();
    if (!animator) animator = Engine::Handle<Engine::Animator>(own.GetComponent<Engine::Animator>());
    HudParts::FindBar(progressHPCurrent, own, CurrentBarPath);
    HudParts::FindBar(progressHPLast, own, LastBarPath);
    HudParts::Find(labelHP, own, LabelPath);
    HudParts::Find(rectBossParent, own, BossParentPath);
    HudParts::Find(rectBoss, own, BossPath);
    HudParts::FindObject(imageBoss, own, BossPath);
    HudParts::Find(rectFGCurrent, own, CurrentForegroundPath);
    HudParts::Find(rectFGLast, own, LastForegroundPath);
    if (own.IsTemplate()) return;
    if (Kelvo::UI::UIProgressBar* bar = progressHPCurrent.Get()) bar->SetProgress(1);
    if (Kelvo::UI::UIProgressBar* bar = progressHPLast.Get()) bar->SetProgress(1);
    ShowHP(1);
}

void CanvasPlayBossHPBar::OnFirstFrame()
{
    // Only units that initialise after this point are collected. The listener captures this, so
    // OnDestroyed has to remove it from the static event.
    unitListener = BattleCore::BattleUnit::OnBattleUnitInitialized.Add([this](BattleCore::BattleUnit* unit) { UnitInitialized(unit); });
}

void CanvasPlayBossHPBar::OnDestroyed()
{
    BattleCore::BattleUnit::OnBattleUnitInitialized.Remove(unitListener);
    unitListener = 0;
    ftBoss.Kill();
}

void CanvasPlayBossHPBar::ShowHP(float fraction)
{
    // Rounds to the nearest percent: 0.375 shows 38%, while a boss barely alive at 0.004 already
    // shows 0%.
    if (Engine::TextLabel* text = labelHP.Get())
        text->SetText(Engine::Format(LabelFormat, int64_t(std::lround(fraction * 100))));
}

void CanvasPlayBossHPBar::UnitInitialized(BattleCore::BattleUnit* unit)
{
    BattleCore::BattleMonster* brain = unit ? unit->Brain() : nullptr;
    if (!brain || !brain->info() || !brain->info()->isBoss) return;
    // Added before the isOn check, so a later boss joins the mean without starting the routine a
    // second time.
    bosses.emplace_back(brain);
    if (isOn) return;
    isOn = true;
    StartRoutine(coBossAct());
}

Engine::Routine CanvasPlayBossHPBar::coBossAct()
{
    co_await Engine::WaitSeconds(showDelay);
    if (Engine::Animator* bar = animator.Get())
    {
        bar->SetBool(animShow, true);
        // With variant 0 the portrait stays hidden until OnShowEnded obtains a mark for its
        // flight; with other variants it is left as it is.
        if (bar->GetInteger(animVariant) == 0)
            if (Engine::Object* portrait = imageBoss.Get()) portrait->SetActive(false);
    }
    co_await Engine::NextFrame();
    // Gives both fills the full width of their parents. This runs once, so a later change of the
    // parent's width is not followed.
    for (Engine::RectTransform* foreground : {rectFGCurrent.Get(), rectFGLast.Get()})
        if (foreground)
            if (const Engine::RectTransform* parent = foreground->ParentRect())
                foreground->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, parent->Width());
    co_await Engine::WaitSeconds(0.5);
    // Damage taken during the intro appears from here on. If the mean has already fallen to 0.8,
    // the current bar jumps to 80% and the trailing one drains from 1, taking about 1.56 s at the
    // default rate of 0.128.
    isHPUpdating = true;
}

IBossMarkSource* CanvasPlayBossHPBar::MarkSource()
{
    // The cast also yields null for an unset or expired handle, which leads to the search below. A
    // hit is cached there, but a failed search is repeated at the next call.
    if (auto* source = dynamic_cast<IBossMarkSource*>(levelProgressBar.Get())) return source;
    const Engine::Canvas* canvas = GetObject()->GetComponentInParent<Engine::Canvas>(true);
    const Engine::Object* root = canvas ? canvas->RootCanvas()->GetObject() : GetObject()->Root();
    for (Engine::Component* component : root->GetComponentsInChildren<Engine::Component>(true))
        if (auto* source = dynamic_cast<IBossMarkSource*>(component))
        {
            levelProgressBar = Engine::Handle<Engine::Component>(component);
            return source;
        }
    return nullptr;
}

void CanvasPlayBossHPBar::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == ShowEndedEvent) OnShowEnded();
}

void CanvasPlayBossHPBar::OnShowEnded()
{
    const Engine::Animator* bar = animator.Get();
    if (!bar || bar->GetInteger(animVariant) != 0) return;
    IBossMarkSource* marks = MarkSource();
    Engine::Vector3 p1;
    // Has to stay the last check, because a successful call uses up the mark. When it fails, the
    // portrait remains hidden.
    if (!marks || !marks->ConsumeFirstBossEncounter(p1)) return;
    Engine::Object* portrait = imageBoss.Get();
    Engine::RectTransform* boss = rectBoss.Get();
    const Engine::RectTransform* place = rectBossParent.Get();
    if (portrait) portrait->SetActive(true);
    // Without a place to fly to, the portrait is simply shown where it stands.
    if (!boss || !place) return;
    boss->GetObject()->SetPosition(p1);
    const Engine::Vector3 p2 = place->GetObject()->Position();
    ftBoss.Kill();
    // Both end points are captured by value, so the flight does not follow a bar that moves
    // meanwhile. The curves weight the way from p1 to p2: from x 100 to 300, a curve value of 0.25
    // gives 150 and 1.1 overshoots to 320. The position curves must end at 1 for the portrait to
    // land on p2.
    ftBoss = Engine::Tween::To(0, 1, bossTransitionDuration,
                               [this, p1, p2](double eased)
                               {
                                   Engine::RectTransform* flying = rectBoss.Get();
                                   if (!flying) return;
                                   const float p = float(eased);
                                   Engine::Object* o = flying->GetObject();
                                   o->SetPosition(Engine::Vector3(p1.x + (p2.x - p1.x) * curveBossPosX.Evaluate(p),
                                                                  p1.y + (p2.y - p1.y) * curveBossPosY.Evaluate(p),
                                                                  o->Position().z));
                                   const float scale = curveBossScale.Evaluate(p);
                                   o->SetLocalScale(Engine::Vector3(scale, scale, scale));
                               })
                 .SetEase(Engine::Ease::InOutSine)
                 .SetLink(GetObject())
                 .OnComplete([this] { ftBoss = {}; });
}

void CanvasPlayBossHPBar::OnFrame()
{
    // The empty check also protects the division by the boss count below.
    if (!isOn || !isHPUpdating || bosses.empty()) return;
    float sum = 0;
    for (const Engine::Handle<BattleCore::BattleMonster>& handle : bosses)
        if (const BattleCore::BattleMonster* boss = handle.Get(); boss && boss->IsAlive()) sum += boss->HPFraction();
    // Divides by all bosses collected, not by the living ones: one dead and one at half HP give
    // 0.25.
    const float a = sum / float(bosses.size());
    if (a != hpFractionTarget)
    {
        const bool healed = a > hpFractionTarget;
        hpFractionTarget = a;
        if (Kelvo::UI::UIProgressBar* current = progressHPCurrent.Get()) current->SetProgress(a);
        ShowHP(a);
        // Keeps the trailing value from falling below the target. When a fresh boss joins one at
        // 0.5, the mean rises to 0.75 and the trailing value is lifted at least that far.
        if (healed) hpFractionLast = std::max(hpFractionLast, a);
    }
    if (hpFractionTarget < hpFractionLast)
    {
        // The max stops the drain exactly at the target, however long the frame was.
        hpFractionLast = std::max(hpFractionLast - float(Engine::Time::DeltaTime()) * lastHPDecreaseRate, hpFractionTarget);
        if (Kelvo::UI::UIProgressBar* last = progressHPLast.Get()) last->SetProgress(hpFractionLast);
    }
}

} // namespace Ravik::Battle
