#include "battle/flow/panels/PanelComponents.h"

#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsItemUI.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsTooltip.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterPanelComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<UI::CanvasPlayPlayerEffectsHandler>("CanvasPlayPlayerEffectsHandler");
    RecordFields::RegisterComponent<UI::CanvasPlayPlayerEffectsItemUI>("CanvasPlayPlayerEffectsItemUI");
    RecordFields::RegisterComponent<UI::CanvasPlayPlayerEffectsTooltip>("CanvasPlayPlayerEffectsTooltip");
}

} // namespace Ravik::Battle
