/*
 * Passes each press, release and drag step on to the bound listeners, and after a listener is
 * added or removed matches the graphic's raycast target to whether anyone still listens.
 */
#include "battle/flow/cards/SkillCardPointer.h"

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

void SkillCardPointer::OnCreate()
{
    area = GetObject()->GetComponent<Engine::Graphic>();
    Catch();
}

Engine::ListenerId SkillCardPointer::Bound(Engine::ListenerId id)
{
    // The listener was added while this call's argument was evaluated, so the check already counts
    // it.
    Catch();
    return id;
}

void SkillCardPointer::Unbound(bool removed)
{
    if (removed) Catch();
}

void SkillCardPointer::Catch()
{
    if (Engine::Graphic* graphic = area.Get()) graphic->SetRaycastTarget(HasSubscribers());
}

void SkillCardPointer::OnPress(Engine::PointerEventData& data)
{
    onDown.Raise(data);
}

void SkillCardPointer::OnRelease(Engine::PointerEventData& data)
{
    onTap.Raise(data);
}

void SkillCardPointer::OnDragStep(Engine::PointerEventData& data)
{
    onDrag.Raise(data);
}

} // namespace Ravik::Battle
