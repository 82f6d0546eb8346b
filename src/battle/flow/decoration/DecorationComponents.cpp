#include "battle/flow/decoration/DecorationComponents.h"

#include "battle/flow/decoration/LightFlasher.h"
#include "battle/flow/decoration/ShowcaseDrivers.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterDecorationComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<LightFlasherServer>("LightFlasherServer");
    RecordFields::RegisterComponent<LightFlasherClient>("LightFlasherClient");
    ::RegisterShowcaseComponents();
}

} // namespace Ravik::Battle
