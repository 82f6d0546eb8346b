#pragma once
// Light flashes: effect objects briefly brighten, and may tint, the battle
// scene's light. The server sits on that light and plays one flash at a time;
// clients sit on effect templates and ask for a flash when they become active
// or from an animation or serialised event. With no server nothing happens.
//
// A flash blends from the server's base (the light's values before the first
// flash) towards the settings' peak along the settings' curves on battle time.
// A flash that interrupts another starts from the base the interrupted one
// started from; a finished flash leaves its last values as the next base, so a
// curve that does not return to 0 keeps the light changed.

#include <memory>

#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/render/Light.h"

namespace Ravik::Battle
{

// One kind of flash (content data).
struct LightFlasherSettingsSO
{
    float duration = 1;
    float maxIntensity = 2;
    // Blend from the base (0) to maxIntensity (1) over the normalised time; not clamped.
    Engine::Curve curveNormilized = Engine::Curve::Linear(0, 0, 1, 0);
    bool applyColor = false;
    Engine::Color maxColor = Engine::Color::White();
    Engine::Curve colorCurveNormilized = Engine::Curve::Linear(0, 0, 1, 0);

    KELVO_RECORD(LightFlasherSettingsSO, KELVO_FIELD(duration), KELVO_FIELD(maxIntensity),
                 KELVO_FIELD(curveNormilized), KELVO_FIELD(applyColor), KELVO_FIELD(maxColor),
                 KELVO_FIELD(colorCurveNormilized))
};

class LightFlasherServer : public Engine::Component
{
  public:
    LightFlasherServer() = default;
    // A copy (a new scene's light) takes the scene's values, not a running flash.
    LightFlasherServer(const LightFlasherServer& other);

    // The light driven: the light on this object unless set before creation.
    Engine::Handle<Engine::Light> light;
    float initialIntensity = 0;
    Engine::Color initialColor;

    static LightFlasherServer* instance() { return current.Get(); }
    // Plays the flash on the current server; nothing without one.
    static void AnimateStatic(const LightFlasherSettingsSO& settings);
    void Animate(const LightFlasherSettingsSO& settings);
    bool IsFlashing() const { return ft.IsRunning(); }

    void OnCreate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(LightFlasherServer)

  private:
    static inline Engine::Handle<LightFlasherServer> current;
    void RememberBase();
    Engine::TweenHandle ft;
};

// Animation events "LightFlash" and "InvokeAnimation" flash with the
// client's own settings (an event carries no settings record).
class LightFlasherClient : public Engine::Component, public Engine::AnimationEventReceiver
{
  public:
    LightFlasherClient() = default;
    LightFlasherClient(const LightFlasherClient&) = default;

    static constexpr const char* InvokeAnimationName = "InvokeAnimation";
    static constexpr const char* LightFlashName = "LightFlash";

    std::shared_ptr<LightFlasherSettingsSO> settings;
    bool playOnEnable = false;
    float delay = 0;

    // For animation and serialised events.
    void LightFlash(const LightFlasherSettingsSO* with);
    // The client's own settings; run by name after the delay.
    void InvokeAnimation();

    void OnActivate() override;
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD(LightFlasherClient, KELVO_FIELD(settings), KELVO_FIELD(playOnEnable), KELVO_FIELD(delay))
};

} // namespace Ravik::Battle
