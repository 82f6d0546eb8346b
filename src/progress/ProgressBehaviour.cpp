/*
 * Ties the save document's refresh to engine callbacks. Load creates the component, OnCreate
 * records it in one static handle, and Instance reads that handle, which is how a later Load finds
 * the first component and stops.
 */
#include "progress/ProgressBehaviour.h"

#include "foundation/ui/Focuser.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Runtime.h"
#include "progress/Progress.h"

namespace Ravik
{

namespace
{
Engine::Handle<ProgressBehaviour>& Live()
{
    static Engine::Handle<ProgressBehaviour> live;
    return live;
}
} // namespace

void ProgressBehaviour::Load()
{
    if (Instance()) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    Engine::Object* object = runtime->CreateObject(ObjectName);
    object->MarkSurviveSceneLoads();
    object->AddComponent<ProgressBehaviour>();
}

ProgressBehaviour* ProgressBehaviour::Instance()
{
    ProgressBehaviour* live = Live().Get();
    // A component that is being destroyed counts as none, so a Load at that moment can create a
    // new one.
    return live && !live->IsDestroying() ? live : nullptr;
}

void ProgressBehaviour::OnCreate()
{
    Live() = this;
}

void ProgressBehaviour::OnDestroyed()
{
    // Clears the handle just when it still names this component, so a replacement registered in
    // the meantime is kept.
    if (Live().Get() == this) Live() = Engine::Handle<ProgressBehaviour>();
}

void ProgressBehaviour::OnFirstFrame()
{
    Progress::Refresh();
}

void ProgressBehaviour::OnAppFocus(bool focused)
{
    if (!focused) return;
    Progress::Refresh();
    Kelvo::UI::Focuser::RefreshCurrentHierarhy();
}

} // namespace Ravik
