/*
 * Makes the tutorial's two component types known to the loader by name, and offers two controller
 * methods by component and method name, so that a scene's events can call them. The controller's
 * completion callback reaches the battle this way, so registration must come before such a binding
 * is used.
 */
#include "battle/flow/tutorial/TutorialComponents.h"

#include "battle/flow/cards/SceneEvent.h"
#include "battle/flow/tutorial/BattleTutorialController.h"
#include "battle/flow/tutorial/BattleTutorialText.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterTutorialComponents()
{
    using Kelvo::Content::RecordFields;
    using Controller = BattleTutorialController;
    RecordFields::RegisterComponent<Controller>(Controller::ComponentName);
    RecordFields::RegisterComponent<BattleTutorialText>(BattleTutorialText::ComponentName);
    SceneCalls::Register<Controller>(Controller::ComponentName, Controller::OnLevelCompleteName,
                                     &Controller::OnLevelComplete);
    SceneCalls::Register<Controller>(Controller::ComponentName, Controller::OnLevelStartName,
                                     &Controller::OnLevelStart);
}

} // namespace Ravik::Battle
