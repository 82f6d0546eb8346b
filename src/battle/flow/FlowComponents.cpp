#include "battle/flow/FlowComponents.h"

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/PlayController.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

// One line per component declared with KELVO_RECORD.
void RegisterComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<PlayController>("PlayController");
    RecordFields::RegisterComponent<LevelPlayController>("LevelPlayController");
}

} // namespace Ravik::Battle
