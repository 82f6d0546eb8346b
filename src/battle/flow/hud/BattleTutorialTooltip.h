#pragma once
// A hint bubble of the battle: it fades in (0.4 s for a full fade, on unscaled
// time, so it stays responsive while the battle is slowed or paused) where it
// stands or at a world point, and with a duration hides itself once that much
// battle time has run. A new show or hide stops a running fade where it stands
// and goes on from the current alpha. Hidden at creation.

#include "assets/AssetRef.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Canvas;
class CanvasGroup;
class Object;
} // namespace Engine

namespace Ravik::Battle
{

class BattleTutorialTooltip : public Engine::Component
{
  public:
    // Seconds of a fade from fully hidden to fully shown.
    static constexpr double FadeSeconds = 0.4;
    // Unset in the scene: the object's own canvas and group, and the child
    // "Center" (else the object itself) as the point placed at a shown point.
    static constexpr const char* CenterPath = "Center";

    BattleTutorialTooltip() = default;
    // A copy finds its own parts, below its own object.
    BattleTutorialTooltip(const BattleTutorialTooltip& other) : Component(other) {}

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::CanvasGroup> group;
    Engine::Handle<Engine::Object> center;

    // A copy of a hint template in the scene of `owner`, and its bubble; none
    // when the template has no object or no bubble.
    static BattleTutorialTooltip* InstantiateIn(const Kelvo::AssetSystem::TemplateObject& asset,
                                                const Engine::Object& owner);

    void Show();
    // Shown at the point, hidden again after `duration` seconds of battle time.
    void Show(float duration, Engine::Vector3 worldPoint);
    void Hide(bool instant);
    void ToggleVisible(bool visible, bool instant);
    // Shown or fading in.
    bool Visible() const { return visible; }

    void OnCreate() override;

    KELVO_RECORD(BattleTutorialTooltip)

  private:
    Engine::Routine coHideRoutine(float duration);
    void SetGroup(float alpha, bool blocks);

    Engine::TweenHandle ft;
    Engine::RoutineHandle coHide;
    bool visible = false;
};

} // namespace Ravik::Battle
