#pragma once
// The one-time panel of the battle HUD that explains the player's HP the first
// time the player's base loses some, in a battle entered from the hub. The
// tutorial step HPDamageTutorial is marked before the panel shows, so it shows
// at most once per player. It holds the battle with the play controller's
// pause (not a bare time scale of 0, which the slow-time controller would undo
// within a frame and which would stop the physics step), and its dismissal
// resumes only a pause it made itself and still holds: once anything else has
// resumed the battle meanwhile (the pause menu closing), a later pause is not
// the panel's.

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class Canvas;
}

namespace Ravik::Battle
{

class BattleTutorialHPDamage : public Engine::Component
{
  public:
    BattleTutorialHPDamage() = default;
    BattleTutorialHPDamage(const BattleTutorialHPDamage& other) : Component(other) {}

    // The panel (the object's own canvas when unset), with a dismiss button.
    Engine::Handle<Engine::Canvas> canvas;

    bool Shown() const;
    // Bound to the panel's button.
    void Dismiss();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(BattleTutorialHPDamage)

  private:
    void OnHPUpdate(float current, float max);

    Engine::ListenerId hpListener = 0;
    Engine::ListenerId clickListener = 0;
    Engine::ListenerId unpausedListener = 0;
    bool pausedByPanel = false;
    void ForgetPause();
};

} // namespace Ravik::Battle
