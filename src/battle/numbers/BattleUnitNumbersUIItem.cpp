/*
 * Finds a number label's canvas, alpha group and text in one search on the first request, then
 * answers from the stored handles.
 */
#include "battle/numbers/BattleUnitNumbersUIItem.h"

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace BattleCore
{

// The flag is set before the search, so a part not found then stays null for good, even if added
// later.
void BattleUnitNumbersUIItem::Resolve() const
{
    if (resolved) return;
    resolved = true;
    canvasRef = GetObject()->GetComponentInChildren<Engine::Canvas>(true);
    groupRef = GetObject()->GetComponentInChildren<Engine::CanvasGroup>(true);
    labelRef = GetObject()->GetComponentInChildren<Engine::TextLabel>(true);
}

} // namespace BattleCore

namespace BattleCore
{

// Null when the label has no canvas or it was destroyed.
Engine::Canvas* BattleUnitNumbersUIItem::canvas() const
{
    Resolve();
    return canvasRef.Get();
}
Engine::CanvasGroup* BattleUnitNumbersUIItem::group() const
{
    Resolve();
    return groupRef.Get();
}
Engine::TextLabel* BattleUnitNumbersUIItem::label() const
{
    Resolve();
    return labelRef.Get();
}

} // namespace BattleCore
