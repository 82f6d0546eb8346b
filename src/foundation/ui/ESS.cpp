/*
 * Blocks pointer input by counting holds and enabling an overlay canvas while the count is not
 * zero. The static calls reach the single blocker through a handle and forward to its counter, and
 * each change of the count ends in Toggle, which applies it to the canvas. A separate list of ray
 * casters is switched as a group, independently of that count.
 */
#include "foundation/ui/ESS.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

using namespace Engine;

Handle<ESS> ESS::_instance;

void ESS::Initialize()
{
    if (_instance) return;
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    Object* object = runtime->CreateObject(ObjectName);
    // The hold count lives on this object, so losing it at a scene change would lose the
    // outstanding holds too.
    object->MarkSurviveSceneLoads();
    object->AddComponent<RectTransform>();
    ESS* ess = object->AddComponent<ESS>();
    _instance = Handle<ESS>(ess);
    Canvas* canvas = object->AddComponent<Canvas>();
    ess->canvasHandle = Handle<Canvas>(canvas);
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(SortingOrder);
    object->AddComponent<GraphicRaycaster>();
    object->AddComponent<NonDrawingGraphic>();
}

ESS* ESS::instance()
{
    return _instance.Get();
}

bool ESS::IsOn()
{
    ESS* ess = _instance.Get();
    return !ess || ess->inputEnabledIfZero == 0;
}

void ESS::Disable()
{
    // Without a current runtime Initialize creates nothing, and the hold is then not counted.
    if (!_instance) Initialize();
    if (ESS* ess = _instance.Get()) ess->Push();
}

void ESS::Enable()
{
    // No blocker means no hold to give back.
    if (ESS* ess = _instance.Get()) ess->Pop();
}

void ESS::Push()
{
    ++inputEnabledIfZero;
    Toggle();
}

void ESS::Pop()
{
    if (inputEnabledIfZero <= 0)
    {
        Log::Error(SurplusEnableError);
        inputEnabledIfZero = 0;
    }
    else
        --inputEnabledIfZero;
    Toggle();
}

void ESS::Toggle()
{
    if (Canvas* c = canvasHandle.Get()) c->SetEnabled(inputEnabledIfZero != 0);
}

namespace
{
std::vector<Handle<ESSRaycaster>>& List()
{
    static std::vector<Handle<ESSRaycaster>> list;
    return list;
}
} // namespace

void ESSRaycaster::OnCreate()
{
    Component* found = nullptr;
    // Stops at the first GraphicRaycaster; with none, the handle stays empty and Switch passes
    // over this entry.
    for (int i = 0; i < GetObject()->ComponentCount() && !found; ++i)
        if (auto* r = dynamic_cast<GraphicRaycaster*>(GetObject()->ComponentAt(i))) found = r;
    raycaster = Handle<Component>(found);
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<ESSRaycaster>& h) { return !h; }),
               list.end());
    list.push_back(Handle<ESSRaycaster>(this));
}

void ESSRaycaster::OnDestroyed()
{
    auto& list = List();
    // Matches the own entry whether its handle already reads as empty or still resolves to this
    // object.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Handle<ESSRaycaster>& h) { return !h || h.Get() == this; }),
               list.end());
}

void ESSRaycaster::Switch(bool enabled)
{
    // A copy is walked so that the loop stays valid even if SetEnabled leads to entries being
    // added or removed.
    std::vector<Handle<ESSRaycaster>> snapshot = List();
    for (const auto& h : snapshot)
        if (ESSRaycaster* r = h.Get(); r && !r->IsDestroying())
            if (Component* caster = r->raycaster.Get()) caster->SetEnabled(enabled);
}

namespace
{
int& HookToken()
{
    // Zero stands for not installed, so no separate flag is kept.
    static int token = 0;
    return token;
}
} // namespace

void UIHooks::Install()
{
    if (Installed()) return;
    HookToken() = StartupHooks::Register(StartupTiming::AfterSceneLoad, ESS::ObjectName, &ESS::Initialize);
}

void UIHooks::Uninstall()
{
    if (!Installed()) return;
    StartupHooks::Unregister(HookToken());
    HookToken() = 0;
}

bool UIHooks::Installed()
{
    return HookToken() != 0;
}

} // namespace Kelvo::UI
