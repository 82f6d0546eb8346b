#include "battle/flow/hud/HudComponents.h"

#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayAreasHandler.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterHudComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<UI::CanvasPlay>("CanvasPlay");
    RecordFields::RegisterComponent<CanvasPlayAreasHandler>("CanvasPlayAreasHandler");
    RecordFields::RegisterComponent<BattleTutorialTooltip>("BattleTutorialTooltip");
}

} // namespace Ravik::Battle
