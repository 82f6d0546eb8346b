/*
 * Looks up the text for a key and puts it on the object's label; an empty key leaves the label as
 * it is.
 */
#include "battle/flow/tutorial/BattleTutorialText.h"

#include "foundation/services/TextLookup.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

void BattleTutorialText::Apply()
{
    if (key.empty()) return;
    if (Engine::TextLabel* label = GetObject()->GetComponent<Engine::TextLabel>()) label->SetText(Kelvo::TextLookup::Get(key));
}

} // namespace Ravik::Battle
