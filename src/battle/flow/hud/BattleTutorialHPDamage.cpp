/*
 * Waits for the player's HP to fall below full, then shows a panel and pauses the battle if it is
 * running. Activation hides the panel and subscribes to the HP event while the tutorial step is
 * unfinished; the first report of damage drops that subscription and opens the panel. The flag
 * pausedByPanel ties the HP handler, the unpause listener and Dismiss together.
 */
#include "battle/flow/hud/BattleTutorialHPDamage.h"

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/lanes/BattleScene.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

void BattleTutorialHPDamage::OnCreate()
{
    if (!canvas) canvas = Engine::Handle<Engine::Canvas>(GetObject()->GetComponent<Engine::Canvas>());
    if (GetObject()->IsTemplate()) return;
    if (Engine::Button* button = GetObject()->GetComponentInChildren<Engine::Button>(true))
        clickListener = button->onClick.Add([this] { Dismiss(); });
}

bool BattleTutorialHPDamage::Shown() const
{
    const Engine::Canvas* panel = canvas.Get();
    return panel && panel->Enabled();
}

void BattleTutorialHPDamage::OnActivate()
{
    if (Engine::Canvas* panel = canvas.Get()) panel->SetEnabled(false);
    // The test on hpListener keeps a repeated activation from subscribing twice.
    if (PlayController::self() && !Progress::Tutorial::IsFinished(TutorialStep::HPDamageTutorial) && !hpListener)
        hpListener = BattleCore::PlayerController::OnHPUpdate.Add([this](float current, float max) { OnHPUpdate(current, max); });
}

void BattleTutorialHPDamage::OnDeactivate()
{
    BattleCore::PlayerController::OnHPUpdate.Remove(hpListener);
    hpListener = 0;
}

void BattleTutorialHPDamage::OnDestroyed()
{
    OnDeactivate();
    ForgetPause();
}

void BattleTutorialHPDamage::OnHPUpdate(float current, float max)
{
    // A report of 100 out of 100 is ignored; 99 out of 100 opens the panel.
    if (current >= max) return;
    Progress::Tutorial::SetFinished(TutorialStep::HPDamageTutorial);
    OnDeactivate();
    if (Engine::Canvas* panel = canvas.Get()) panel->SetEnabled(true);
    pausedByPanel = LevelPlayController::PauseCurrentIfRunning();
    if (!pausedByPanel) return;
    unpausedListener = LevelPlayController::Current()->OnUnpaused.Add([this] { ForgetPause(); });
}

void BattleTutorialHPDamage::ForgetPause()
{
    if (LevelPlayController* battle = LevelPlayController::Current()) battle->OnUnpaused.Remove(unpausedListener);
    unpausedListener = 0;
    pausedByPanel = false;
}

void BattleTutorialHPDamage::Dismiss()
{
    if (Engine::Canvas* panel = canvas.Get()) panel->SetEnabled(false);
    // ForgetPause clears the flag, so the claim is copied first. It also drops the unpause
    // listener before the resume below, which therefore does not call back into this panel.
    bool claim = pausedByPanel;
    ForgetPause();
    LevelPlayController::ResumeOwnPause(claim);
}

} // namespace Ravik::Battle
