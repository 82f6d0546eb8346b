#include "platform/engine/Component.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"

namespace Engine
{

Component::~Component() = default;

const std::string& Component::Name() const
{
    static const std::string none;
    return owner ? owner->Name() : none;
}

void Component::SetEnabled(bool value)
{
    if (enabled == value)
        return;
    enabled = value;
    if (owner && live)
        owner->GetRuntime().UpdateComponentActivation(this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!owner || !live || destroyPending || !owner->ActiveInHierarchy())
    {
        Log::Error(Format("Routine couldn't be started because the object '{0}' is inactive or being destroyed!",
                          Name()));
        return {};
    }
    return owner->GetRuntime().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine)
{
    if (owner && routine.Id() != 0)
        owner->GetRuntime().Routines().Stop(routine.Id(), this);
}

void Component::StopAllRoutines()
{
    if (owner)
        owner->GetRuntime().Routines().StopAll(this);
}

} // namespace Engine
