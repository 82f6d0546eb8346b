#pragma once
// The process-wide input blocker: a full-screen overlay canvas above every other
// canvas that catches every pointer event while at least one hold is
// outstanding. Code that runs an animation the player must not interrupt takes a
// hold with Disable() and gives it back exactly once with Enable(); holds are
// counted, not owned.
//
// An Enable without an outstanding hold is refused and logged: the count never
// goes below zero, so one surplus Enable cannot leave input blocked for good.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Kelvo::UI
{

// An invisible ray-cast target: it catches the pointer over its whole rectangle
// and builds an empty mesh, so it never asks for a redraw.
class NonDrawingGraphic : public Engine::Graphic
{
  public:
    NonDrawingGraphic() = default;
    NonDrawingGraphic(const NonDrawingGraphic&) = default;
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

  protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override { vh.Clear(); }
};

class ESS : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "ESS";
    static constexpr int32_t SortingOrder = 32767;
    static constexpr const char* SurplusEnableError = "ESS.Enable() without an outstanding hold!";

    ESS() = default;

    // Creates the blocker once (later calls do nothing). The start-up hook runs it
    // after the first scene has loaded; a hold taken before that creates it too.
    static void Initialize();
    static ESS* instance();
    // Input is allowed: no hold outstanding.
    static bool IsOn();
    static void Disable();
    static void Enable();

    void Push();
    void Pop();
    // The canvas is on while a hold is outstanding.
    void Toggle();
    Engine::Canvas* canvas() const { return canvasHandle.Get(); }
    int32_t InputEnabledIfZero() const { return inputEnabledIfZero; }

    void OnFirstFrame() override { Toggle(); }

  private:
    static Engine::Handle<ESS> _instance;
    Engine::Handle<Engine::Canvas> canvasHandle;
    int32_t inputEnabledIfZero = 0;
};

// Registers the ray caster on its own object so that Switch can turn every
// registered one on or off at once.
class ESSRaycaster : public Engine::Component
{
  public:
    ESSRaycaster() = default;
    ESSRaycaster(const ESSRaycaster&) = default;

    static void Switch(bool enabled);
    Engine::Component* br() const { return raycaster.Get(); }

    void OnCreate() override;
    void OnDestroyed() override;

  private:
    Engine::Handle<Engine::Component> raycaster;
};

// Start-up hooks of the UI library (the input blocker). Idempotent.
class UIHooks
{
  public:
    static void Install();
    static void Uninstall();
    static bool Installed();
};

} // namespace Kelvo::UI
