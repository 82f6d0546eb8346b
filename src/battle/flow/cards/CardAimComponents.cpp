/*
 * Registers the aim pointer as a component that records can name, and the slow-time controller's
 * pick and release as calls that scene events can name.
 */
#include "battle/flow/cards/CardAimComponents.h"

#include "battle/flow/cards/SceneEvent.h"
#include "battle/flow/cards/SkillCardPointer.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterCardAimComponents()
{
    Kelvo::Content::RecordFields::RegisterComponent<SkillCardPointer>("SkillCardPointer");
    // The strings are separate from the member pointers.
    SceneCalls::Register<SlowTimeController>("SlowTimeController", "CardPicked", &SlowTimeController::CardPicked);
    SceneCalls::Register<SlowTimeController>("SlowTimeController", "CardReleased", &SlowTimeController::CardReleased);
}

} // namespace Ravik::Battle
