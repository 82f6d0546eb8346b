#include "battle/flow/hud/HudComponents.h"

#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayAreasHandler.h"
#include "battle/flow/hud/CanvasPlayBossHPBar.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/flow/hud/CanvasPlayManaBar.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterHudComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<UI::CanvasPlay>("CanvasPlay");
    RecordFields::RegisterComponent<CanvasPlayAreasHandler>("CanvasPlayAreasHandler");
    RecordFields::RegisterComponent<BattleTutorialTooltip>("BattleTutorialTooltip");
    RecordFields::RegisterComponent<CanvasPlayHPBar>("CanvasPlayHPBar");
    RecordFields::RegisterComponent<CanvasPlayManaBar>("CanvasPlayManaBar");
    RecordFields::RegisterComponent<CanvasPlayBossHPBar>("CanvasPlayBossHPBar");
}

} // namespace Ravik::Battle
