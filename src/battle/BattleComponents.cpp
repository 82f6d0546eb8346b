#include "battle/BattleComponents.h"

#include "foundation/content/RecordFields.h"

namespace BattleCore
{

// One line per component: RecordFields::RegisterComponent<Type>("Type") for a
// component declared with KELVO_RECORD. The battle clock (TimeManager) is not
// listed: it is one per run, created by its start-up hook, never by data.
void RegisterComponents()
{
}

} // namespace BattleCore
