/*
 * Hands RecordFields a name and a C++ type for each panel component of the battle HUD, which ties
 * the names in scene data to the classes that carry them out.
 */
#include "battle/flow/panels/PanelComponents.h"

#include "battle/flow/panels/CanvasPlayMutationHandler.h"
#include "battle/flow/panels/CanvasPlayMutationInfoUI.h"
#include "battle/flow/panels/CanvasPlayMutationItemUI.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsItemUI.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsTooltip.h"
#include "battle/flow/panels/CanvasPlayProgressBar.h"
#include "battle/flow/panels/CanvasPlayProgressBarSkull.h"
#include "battle/flow/panels/CanvasPlayWaveIncomingUI.h"
#include "battle/flow/panels/PopupBattleMutationInfo.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterPanelComponents()
{
    using Kelvo::Content::RecordFields;
    // The name is a literal separate from the type, so renaming a class leaves its key alone, and
    // the key must keep matching the scene data. It carries no namespace, so names must stay
    // distinct across Ravik::UI and Ravik::Battle.
    RecordFields::RegisterComponent<UI::CanvasPlayPlayerEffectsHandler>("CanvasPlayPlayerEffectsHandler");
    RecordFields::RegisterComponent<UI::CanvasPlayPlayerEffectsItemUI>("CanvasPlayPlayerEffectsItemUI");
    RecordFields::RegisterComponent<UI::CanvasPlayPlayerEffectsTooltip>("CanvasPlayPlayerEffectsTooltip");
    RecordFields::RegisterComponent<CanvasPlayProgressBar>("CanvasPlayProgressBar");
    RecordFields::RegisterComponent<CanvasPlayProgressBarSkull>("CanvasPlayProgressBarSkull");
    RecordFields::RegisterComponent<UI::CanvasPlayWaveIncomingUI>("CanvasPlayWaveIncomingUI");
    RecordFields::RegisterComponent<CanvasPlayMutationHandler>("CanvasPlayMutationHandler");
    RecordFields::RegisterComponent<CanvasPlayMutationItemUI>("CanvasPlayMutationItemUI");
    RecordFields::RegisterComponent<PopupBattleMutationInfo>("PopupBattleMutationInfo");
    // A further panel component needs its header included above and a line here, with KELVO_RECORD
    // in its class.
    RecordFields::RegisterComponent<CanvasPlayMutationInfoUI>("CanvasPlayMutationInfoUI");
}

} // namespace Ravik::Battle
