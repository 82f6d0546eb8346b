/*
 * Plays light flashes as a tween on one server's light. A client's activation or animation event
 * leads through InvokeAnimation and LightFlash to AnimateStatic, which passes the settings to the
 * server held in the static `current`. Animate then blends the light from the remembered base
 * towards the peak, and completion remembers the light's values as the next base.
 */
#include "battle/flow/decoration/LightFlasher.h"

#include "platform/engine/Object.h"

namespace Ravik::Battle
{

LightFlasherServer::LightFlasherServer(const LightFlasherServer& other)
    : Component(other), light(other.light), initialIntensity(other.initialIntensity),
      initialColor(other.initialColor)
{
}

void LightFlasherServer::OnCreate()
{
    // Templates must not become `current`, or flashes would go to a light outside the scene.
    if (GetObject()->IsTemplate()) return;
    if (!light) light = GetComponent<Engine::Light>();
    // The server created last takes over from an earlier one.
    current = this;
    RememberBase();
}

void LightFlasherServer::OnDeactivate() { ft.Kill(); }

void LightFlasherServer::OnDestroyed()
{
    // A newer server may have replaced this one already, and its registration must survive.
    if (current.Get() == this) current = nullptr;
}

void LightFlasherServer::RememberBase()
{
    if (Engine::Light* target = light.Get())
    {
        initialIntensity = target->Intensity();
        initialColor = target->GetColor();
    }
}

void LightFlasherServer::AnimateStatic(const LightFlasherSettingsSO& settings)
{
    if (LightFlasherServer* server = current.Get()) server->Animate(settings);
}

void LightFlasherServer::Animate(const LightFlasherSettingsSO& settings)
{
    // The base the previous request left, also when this one takes a new one:
    // a flash stopped by deactivation resumes from where its own base was, in
    // intensity and in colour alike.
    const float min = initialIntensity;
    const Engine::Color baseColor = initialColor;
    const float max = settings.maxIntensity;
    // An interrupted flash leaves the light partly brightened, so its values must not become the
    // base. With base 1 and a light caught at 1.7, the next flash still blends from 1.
    if (ft.IsRunning())
        ft.Kill();
    else
        RememberBase();
    // The step captures the settings by value, since the tween runs on after the caller's
    // reference may be gone.
    ft = Engine::Tween::To(0, 1, settings.duration)
             .SetLink(GetObject())
             .OnStep(
                 [this, min, baseColor, max, settings](double value)
                 {
                     Engine::Light* target = light.Get();
                     if (!target) return;
                     const float t = static_cast<float>(value);
                     // With a base of 1 and a peak of 3, a curve value of 0.5 gives 2; a value
                     // above 1 overshoots the peak.
                     target->SetIntensity(min + settings.curveNormilized.Evaluate(t) * (max - min));
                     if (settings.applyColor)
                         target->SetColor(baseColor +
                                          (settings.maxColor - baseColor) * settings.colorCurveNormilized.Evaluate(t));
                 })
             .OnComplete([this] { RememberBase(); });
}

void LightFlasherClient::LightFlash(const LightFlasherSettingsSO* with)
{
    if (with) LightFlasherServer::AnimateStatic(*with);
}

void LightFlasherClient::InvokeAnimation() { LightFlash(settings.get()); }

void LightFlasherClient::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == LightFlashName || event.function == InvokeAnimationName) InvokeAnimation();
}

void LightFlasherClient::OnActivate()
{
    if (playOnEnable) Invoke(InvokeAnimationName, delay, [this] { InvokeAnimation(); });
}

} // namespace Ravik::Battle
