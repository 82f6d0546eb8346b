/*
 * Drives the per-lane buttons that skip the wait for the next wave, and the gold label shown for a
 * claim. While active, it listens to the wave controller's skip progress, which decides which
 * buttons show and how full they are. A tap moves the gold label to the tapped button and then
 * asks the HUD to skip; Claim fills in the amount, plays the label's animation and passes the gold
 * to the chest a frame later. Parts are looked up once in OnCreate and held by handles, so a
 * missing one is passed over.
 */
#include "battle/flow/results/CanvasPlaySkipTimeToNextWave.h"

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/PartOf.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/results/SkipChestController.h"
#include "battle/lanes/BattleScene.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ravik::Battle
{

void CanvasPlaySkipTimeToNextWave::OnCreate()
{
    Engine::Object* own = GetObject();
    // A template neither listens for taps nor registers with a HUD; only its copies do.
    if (own->IsTemplate()) return;
    animatorGold = PartOf<Engine::Animator>(own, GoldPath);
    rtransGold = PartOf<Engine::RectTransform>(own, GoldPath);
    labelGold = PartOf<Engine::TextLabel>(own, GoldLabelPath);
    rtransGoldIcon = PartOf<Engine::RectTransform>(own, GoldIconPath);
    chestController = PartOf<SkipChestController>(own, ChestPath);
    for (size_t i = 0; i < ButtonCount; ++i)
    {
        Engine::Object* button = own->Find(ButtonPaths[i]);
        if (!button) continue;
        buttons[i] = Engine::RectTransform::Of(button);
        animatorButtons[i] = button->GetComponent<Engine::Animator>();
        buttonsCenter[i] = PartOf<Engine::RectTransform>(button, ButtonCenterPath);
        imageProgresses[i] = PartOf<Engine::Image>(button, ButtonFillPath);
        // The label is moved before SkipTime because Claim sets its text but not its place. `i` is
        // captured by value, so each listener keeps its own button.
        if (auto* tap = button->GetComponent<Engine::Button>())
            clickListeners[i] = tap->onClick.Add([this, i] {
                ClaimButtonTap(static_cast<int32_t>(i));
                if (auto* hud = GetComponentInParent<UI::CanvasPlay>(true)) hud->SkipTime();
            });
    }
    if (auto* hud = GetComponentInParent<UI::CanvasPlay>(true)) hud->skipTime = this;
}

void CanvasPlaySkipTimeToNextWave::OnActivate() { StartRoutine(coSubscribe()); }

Engine::Routine CanvasPlaySkipTimeToNextWave::coSubscribe()
{
    // The level controller may not exist yet on activation, so this looks again each frame.
    while (!BattleCore::LevelController::Current())
        co_await Engine::NextFrame();
    auto* waves = dynamic_cast<LevelWaveController*>(BattleCore::LevelController::Current()->WaveController());
    // A nonzero progressListener means already subscribed; without this check a second routine
    // would add a second listener and lose the first one's id.
    if (!waves || progressListener) co_return;
    subscribed = waves;
    progressListener = waves->OnSkipTimeProgress.Add(
        [this](bool canSkip, float progress, Lane lanes) { OnSkipTimeProgress(canSkip, progress, lanes); });
}

// Can be called repeatedly, as when deactivation is followed by destruction. The id must return to
// 0, or coSubscribe would stop at its check on the next activation.
void CanvasPlaySkipTimeToNextWave::Unsubscribe()
{
    if (LevelWaveController* waves = subscribed.Get()) waves->OnSkipTimeProgress.Remove(progressListener);
    subscribed.Reset();
    progressListener = 0;
}

void CanvasPlaySkipTimeToNextWave::OnDeactivate() { Unsubscribe(); }

void CanvasPlaySkipTimeToNextWave::OnDestroyed()
{
    Unsubscribe();
    // The click listeners capture `this`, so they must not outlive the component on a button that
    // does.
    for (size_t i = 0; i < ButtonCount; ++i)
        if (Engine::RectTransform* button = buttons[i].Get())
            if (auto* tap = button->GetObject()->GetComponent<Engine::Button>()) tap->onClick.Remove(clickListeners[i]);
}

void CanvasPlaySkipTimeToNextWave::OnSkipTimeProgress(bool canSkip, float progress, Lane lanes)
{
    // Hides every button whatever `lanes` says, and leaves the fill amounts as they were.
    if (!canSkip)
    {
        for (const auto& animator : animatorButtons)
            if (Engine::Animator* a = animator.Get()) a->SetBool(animVisible, false);
        return;
    }
    RefreshPositioning();
    // Bit i of `lanes` stands for button i: a value of 5 (binary 101) shows buttons 0 and 2 and
    // hides the others.
    for (size_t i = 0; i < ButtonCount; ++i)
        if (Engine::Animator* a = animatorButtons[i].Get())
            a->SetBool(animVisible, (static_cast<int32_t>(lanes) & (1 << i)) != 0);
    for (const auto& fill : imageProgresses)
        if (Engine::Image* image = fill.Get()) image->SetFillAmount(progress);
}

void CanvasPlaySkipTimeToNextWave::RefreshPositioning()
{
    // Placement happens once, on the first progress that allows skipping; the buttons do not
    // follow a camera that moves afterwards.
    if (positioningDone) return;
    positioningDone = true;
    const BattleCore::LevelController* map = BattleCore::LevelController::Current();
    const Engine::Camera* battlefield = BattleCamera3D::Camera();
    const Engine::RectTransform* own = Engine::RectTransform::Of(GetObject());
    if (!map || !battlefield || !own) return;
    for (size_t i = 0; i < ButtonCount && i < map->lanes.size(); ++i)
    {
        Engine::RectTransform* button = buttons[i].Get();
        const Engine::Object* start = map->lanes[i] ? map->lanes[i]->PointStart() : nullptr;
        if (!button || !start) continue;
        // The lane start goes from world to screen through the 3D camera, then from screen into
        // this rectangle through the 2D one. If the second step fails, the button keeps its place.
        const Engine::Vector3 screen = battlefield->WorldToScreenPoint(start->Position());
        Engine::Vector2 local;
        if (own->ScreenPointToLocalPoint({screen.x, screen.y}, BattleCamera2D::Camera(), local))
            button->SetAnchoredPosition(local + offset);
    }
}

void CanvasPlaySkipTimeToNextWave::ClaimButtonTap(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= ButtonCount) return;
    const Engine::RectTransform* center = buttonsCenter[size_t(index)].Get();
    // World positions are copied, so the label and the button's center need not share a parent.
    if (Engine::RectTransform* label = rtransGold.Get(); label && center)
        label->GetObject()->SetPosition(center->GetObject()->Position());
}

void CanvasPlaySkipTimeToNextWave::Claim(int32_t gold)
{
    if (Engine::TextLabel* label = labelGold.Get()) label->SetText(Engine::Format(GoldFormat, gold));
    if (Engine::Animator* a = animatorGold.Get()) a->SetTrigger(animAct);
    StartRoutine(coCatch(gold));
}

// The chest is looked up after the wait, so one destroyed during that frame is simply skipped.
Engine::Routine CanvasPlaySkipTimeToNextWave::coCatch(int32_t gold)
{
    co_await Engine::NextFrame();
    if (SkipChestController* chest = chestController.Get()) chest->Catch(rtransGoldIcon.Get(), gold, {});
}

} // namespace Ravik::Battle
