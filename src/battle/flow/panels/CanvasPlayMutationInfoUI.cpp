/*
 * Finds the canvas and both labels once at creation, then opens and closes the panel by switching
 * the canvas alone, so its object stays active while hidden.
 */
#include "battle/flow/panels/CanvasPlayMutationInfoUI.h"

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/panels/MutationTexts.h"
#include "battle/flow/panels/PanelParts.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

void CanvasPlayMutationInfoUI::OnCreate()
{
    Engine::Object* own = GetObject();
    canvas = own->GetComponent<Engine::Canvas>();
    labelTitle = UI::PartAt<Engine::TextLabel>(own, titlePath);
    labelDescription = UI::PartAt<Engine::TextLabel>(own, descriptionPath);
    if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
}

// May be called again while open to change the texts. The flag is then left alone: asking to pause
// a battle this panel already holds could lose the record that Hide needs to resume it.
void CanvasPlayMutationInfoUI::ShowInfo(const Data::Level::Mutation& mutation)
{
    // A battle held already (the pause menu) is not this panel's to resume.
    if (!pausedByInfo) pausedByInfo = LevelPlayController::PauseCurrentIfRunning();
    if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(true);
    ShowMutationTexts(mutation, labelTitle.Get(), labelDescription.Get());
}

void CanvasPlayMutationInfoUI::Hide()
{
    LevelPlayController::ResumeOwnPause(pausedByInfo);
    if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
}

} // namespace Ravik::Battle
