#include "battle/flow/decoration/DecorationComponents.h"

#include "battle/flow/decoration/LightFlasher.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterDecorationComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<LightFlasherServer>("LightFlasherServer");
    RecordFields::RegisterComponent<LightFlasherClient>("LightFlasherClient");
}

} // namespace Ravik::Battle
