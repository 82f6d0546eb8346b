/*
 * Passes a component's requests for routines, delayed calls and activation on to the Runtime
 * reached through its owner, with the component itself as the key. Without an owner these requests
 * do nothing, and those that start work also need the component to be live and not about to be
 * destroyed. The last two methods keep the component's flags in the Runtime's passIdle array in
 * step with its state.
 */
#include "platform/engine/Component.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"

namespace Engine
{

Component::~Component() = default;

const std::string& Component::Name() const
{
    // The name is returned by reference, so the empty one must outlive the call.
    static const std::string none;
    return owner ? owner->Name() : none;
}

void Component::SetEnabled(bool value)
{
    if (enabled == value) return;
    enabled = value;
    // Without an owner, or before the component is live, only the flag is stored.
    if (owner && live) owner->GetRuntime().UpdateComponentActivation(this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!owner || !live || destroyPending || !owner->ActiveInHierarchy())
    {
        Log::Error(Format(
            "Routine couldn't be started because the object '{0}' is inactive or being destroyed!", Name()));
        return {};
    }
    return owner->GetRuntime().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine)
{
    if (owner && routine.Id() != 0) owner->GetRuntime().Routines().Stop(routine.Id(), this);
}

void Component::StopAllRoutines()
{
    if (owner) owner->GetRuntime().Routines().StopAll(this);
}

void Component::Invoke(std::string name, double delaySeconds, std::function<void()> call)
{
    // Going through InvokeRepeating with an interval of 0 puts a single call under the same
    // conditions as a repeated one.
    InvokeRepeating(std::move(name), delaySeconds, 0, std::move(call));
}

void Component::InvokeRepeating(std::string name, double delaySeconds, double intervalSeconds,
                                std::function<void()> call)
{
    // The call is dropped without a log line, unlike in StartRoutine, and an owner inactive in the
    // hierarchy is no reason to refuse it.
    if (!owner || !live || destroyPending) return;
    owner->GetRuntime().Invokes().Schedule(this, std::move(name), delaySeconds, intervalSeconds,
                                           std::move(call));
}

void Component::CancelInvoke()
{
    if (owner) owner->GetRuntime().Invokes().Cancel(this, nullptr);
}

void Component::CancelInvoke(const std::string& name)
{
    if (owner) owner->GetRuntime().Invokes().Cancel(this, &name);
}

bool Component::IsInvoking() const
{
    return owner && owner->GetRuntime().Invokes().IsPending(this, nullptr);
}

bool Component::IsInvoking(const std::string& name) const
{
    return owner && owner->GetRuntime().Invokes().IsPending(this, &name);
}

} // namespace Engine

namespace Engine
{

void Component::MarkIdlePass(uint8_t pass)
{
    if (!owner) return;
    Runtime& runtime = owner->GetRuntime();
    // The slot must still hold this component, or another one's flags would change. The OR keeps
    // bits already set: flags 1 with pass 4 give 5.
    if (orderIndex < runtime.componentsInOrder.size() && runtime.componentsInOrder[orderIndex] == this)
        runtime.SetPassFlags(orderIndex, static_cast<uint8_t>(runtime.passIdle[orderIndex] | pass));
}

void Component::SetActivated(bool value)
{
    activated = value;
    if (!owner) return;
    Runtime& runtime = owner->GetRuntime();
    if (orderIndex < runtime.componentsInOrder.size() && runtime.componentsInOrder[orderIndex] == this)
    {
        const uint8_t flags = runtime.passIdle[orderIndex];
        // Only the Dormant bit changes, so the bits set by MarkIdlePass for other passes survive.
        runtime.SetPassFlags(orderIndex, static_cast<uint8_t>(value ? flags & ~Dormant : flags | Dormant));
    }
}

} // namespace Engine
