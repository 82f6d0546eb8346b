/*
 * Visuals that show a status effect on a unit, each built on the base's put-on, update and put-off
 * calls. OnCreate usually resolves the template's nodes into handles, PutOn runs the base first
 * and then starts the show, and OnEffectUpdate brings visibility in line with the unit's present
 * state. PutOff either ends at once or, for the heal and silence visuals, delays the base call
 * until a fade or an animation has had its time. Handles are tested at each use, so a template
 * that lacks a node simply shows less. The list at the end registers the classes and supplies
 * their names.
 */
#include "battle/abilities/visuals/StatusVisuals.h"

#include <algorithm>

#include "battle/abilities/towers/TowerShotSupport.h"

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "config/Monster.h"
#include "foundation/content/RecordFields.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

namespace Ravik::Battle
{

using BattleCore::BattleEffect;
using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
using Abilities::TowerShot::At;
using Abilities::TowerShot::Child;
using Abilities::TowerShot::SetActive;
// Shown unless the unit is silenced and the effect does not ignore silence.
bool NotSilenced(const BattleEffect* effect, const BattleMonster* unit)
{
    // A missing unit counts as not silenced, so a caller that needs a unit has to test for it as
    // well.
    return (effect && effect->ignoreSilence()) || !unit || !unit->IsSilenced();
}
// Without a unit or its info the radius is 1, which leaves a visual's scale equal to its
// amplifier.
float RadiusOf(const BattleMonster* unit) { return unit && unit->info() ? unit->info()->radius : 1; }
} // namespace

// --- Tower buff counter ---

TowerDamageEffect::~TowerDamageEffect() { Unsubscribe(); }

void TowerDamageEffect::OnCreate()
{
    Engine::Object& self = *GetObject();
    anim = At<Engine::Animator>(self, animator);
    panel = Child(self, transformPanel);
    counterCanvas = At<Engine::Canvas>(self, canvas);
    label = At<Engine::TextLabel>(self, labelCount);
}

void TowerDamageEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    transUnit = on ? on->transform() : nullptr;
    // A visual put on again would otherwise keep its listeners on the former unit, as the ids are
    // overwritten below.
    Unsubscribe();
    if (on)
    {
        subscribed = on;
        putOn = on->OnEffectPutOn.Add([this](BattleCore::BattleEffectSlot* slot) { OnSlot(slot); });
        putOff = on->OnEffectPutOff.Add([this](BattleCore::BattleEffectSlot* slot) { OnSlot(slot); });
    }
    // Turns the panel to look along the camera's own forward direction, which keeps it parallel to
    // the screen. This is done once per PutOn, so a later camera turn is not followed.
    if (Engine::Object* p = panel.Get())
        if (const Engine::Object* camera = BattleCamera3D::Transform())
            p->SetRotation(Engine::Quaternion::LookRotation(camera->Rotation() * Vector3::Forward(), Vector3::Up()));
    // The counter stays hidden until an animation event calls RefreshLabel and finds at least one
    // stack.
    if (Engine::Canvas* c = counterCanvas.Get()) c->SetEnabled(false);
}

void TowerDamageEffect::OnSlot(BattleCore::BattleEffectSlot* slot)
{
    // Both subscriptions end here, so gaining and losing a stack swing the same trigger. The test
    // compares the effect object itself, so slots of other effects are ignored.
    if (!slot || slot->effect.get() != effect()) return;
    if (Engine::Animator* a = anim.Get()) a->SetTrigger(animAct);
}

void TowerDamageEffect::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == RefreshLabelEvent) RefreshLabel();
    else if (event.function == PopEvent) Pop();
}

void TowerDamageEffect::RefreshLabel()
{
    const BattleMonster* unit = target();
    // Counts stacks by effect id, not by object. Three stacks show "3"; with none, or without a
    // unit, the canvas is switched off.
    const int32_t n = unit && effect() ? unit->EffectStackByIDCount(effect()->ID()) : 0;
    if (Engine::Canvas* c = counterCanvas.Get()) c->SetEnabled(n > 0);
    if (Engine::TextLabel* l = label.Get()) l->SetText(std::to_string(n));
}

void TowerDamageEffect::Pop()
{
    // Stops a pop still running, so that two tweens never write the unit's scale at the same time.
    ftPop.Kill();
    const float length = curvePop.EndTime();
    // Range and duration are both the curve's end time: a curve ending at 0.4 is sampled from 0 to
    // 0.4 within 0.4 s. The sampled value becomes the unit's scale on all three axes, replacing
    // the old one.
    ftPop = Engine::Tween::To(0, length, length, [this](double value) {
                if (Engine::Object* unit = transUnit.Get())
                {
                    const float s = curvePop.Evaluate(static_cast<float>(value));
                    unit->SetLocalScale(Vector3(s, s, s));
                }
            })
                .OnComplete([this] { ftPop = {}; })
                .SetLink(GetObject());
}

void TowerDamageEffect::Unsubscribe()
{
    // When the unit is gone the ids are just cleared, so this can be called at any time and more
    // than once.
    if (BattleMonster* unit = subscribed.Get())
    {
        if (putOn) unit->OnEffectPutOn.Remove(putOn);
        if (putOff) unit->OnEffectPutOff.Remove(putOff);
    }
    putOn = putOff = 0;
    subscribed.Reset();
}

void TowerDamageEffect::PutOff()
{
    // Listeners go before the base call, so no slot event can trigger the animation after the
    // visual has been put off.
    Unsubscribe();
    ftPop.Kill(true);
    EffectProjectile::PutOff();
}

// --- Continuous heal ---

void HealContinuousEffect::OnCreate() { particles = At<Engine::ParticleSystem>(*GetObject(), pc); }

void HealContinuousEffect::SetParticles(int32_t count)
{
    if (Engine::ParticleSystem* p = particles.Get()) p->SetEmissionRate(static_cast<float>(count));
}

void HealContinuousEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    if (Engine::ParticleSystem* p = particles.Get()) p->Play();
    // Also cancels a fade begun by PutOff: its completion would otherwise put off the visual that
    // has just been put on again.
    ft.Kill();
    // Linked: the tweens call back into this visual and die with its object.
    ft = Engine::Tween::To(0, maxParticlesPerSecond, toggleDuration,
                           [this](double rate) { SetParticles(static_cast<int32_t>(rate)); })
             .SetLink(GetObject());
}

void HealContinuousEffect::OnEffectUpdate(float)
{
    Engine::ParticleSystem* p = particles.Get();
    const BattleMonster* unit = target();
    if (!p) return;
    // Shown only while there is something to heal: at full health, an HPFraction of 1, it stops.
    // The emitting tests below make Play and Stop run only on a change, not at every update.
    const bool visible = NotSilenced(effect(), unit) && unit && unit->HPFraction() < 1;
    // StopEmitting lets particles already in the air live out their time.
    if (visible && !p->IsEmitting()) p->Play(true);
    else if (!visible && p->IsEmitting()) p->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
}

void HealContinuousEffect::PutOff()
{
    SetParticles(0);
    // Ends the ramp from PutOn, which would otherwise raise the emission rate again after it was
    // set to 0.
    ft.Kill();
    // Live particles fade for a further toggleDuration before the visual goes back.
    ft = Engine::Tween::To(0, 1, toggleDuration)
             .OnComplete([this] { EffectProjectile::PutOff(); })
             .SetLink(GetObject());
}

// --- Shaman aura ---

void ShamanAuraEffect::OnCreate() { aura = Child(*GetObject(), gameObjectEffect); }

void ShamanAuraEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    if (Engine::Object* a = aura.Get())
    {
        a->SetActive(true);
        // A unit of radius 0.5 with an amplifier of 3 gets an aura scaled to 1.5.
        const float s = RadiusOf(on) * radiusAmplifier;
        a->SetLocalScale(Vector3(s, s, s));
    }
}

// Overrides the activation made in PutOn, so the aura of a silenced unit disappears at the next
// update and returns when the silence ends.
void ShamanAuraEffect::OnEffectUpdate(float) { SetActive(aura.Get(), NotSilenced(effect(), target())); }

void ShamanAuraEffect::PutOff()
{
    EffectProjectile::PutOff();
    SetActive(aura.Get(), false);
}

// --- Stun ---

void StunEffect::OnCreate() { stars = At<Engine::ParticleSystem>(*GetObject(), particles); }

void StunEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    // Checked at once, so a resistant unit does not show stars until the first update.
    RefreshRendering();
}

void StunEffect::OnEffectUpdate(float) { RefreshRendering(); }

void StunEffect::RefreshRendering()
{
    Engine::ParticleSystem* p = stars.Get();
    const BattleMonster* unit = target();
    if (!p || !unit) return;
    // Each flag counts only together with its own resistance, and one matching pair is enough to
    // hide the stars. A unit resistant to stun still shows them if only the slow flag is set.
    const bool hidden = (noRenderOnResistToSlow && unit->IsResistentToSlow()) ||
                        (noRenderOnResistToPushPull && unit->IsResistentToPushPull()) ||
                        (noRenderOnResistToStun && unit->IsResistentToStun());
    // Clears live particles too, so the stars vanish at once instead of fading.
    if (hidden && p->IsPlaying()) p->Stop(true, Engine::ParticleStopBehavior::StopEmittingAndClear);
    else if (!hidden && !p->IsPlaying()) p->Play();
}

// --- Frenzy ---

void FrenzyEffect::OnCreate()
{
    first = Child(*GetObject(), rot1);
    second = Child(*GetObject(), rot2);
}

void FrenzyEffect::OnActivate()
{
    EffectProjectile::OnActivate();
    speed = 1;
    // Activation can happen more than once, and without this each time would risk adding another
    // repeating check.
    CancelInvoke(CheckEffectsCountCall);
    InvokeRepeating(CheckEffectsCountCall, FirstCheck, CheckInterval, [this] { CheckEffectsCount(); });
}

void FrenzyEffect::CheckEffectsCount()
{
    const BattleMonster* unit = target();
    if (!unit || !effect())
    {
        speed = 1;
        return;
    }
    const int32_t n = unit->EffectStackByIDCount(effect()->ID());
    // One stack turns at the base speed, and from two on every stack counts, the first included.
    // With a step of 0.25, one stack gives 1, two give 1.5 and three give 1.75; zero also gives 1.
    speed = n == 1 ? 1 : 1 + increaseStep * static_cast<float>(n);
}

void FrenzyEffect::OnFrame()
{
    // Scaled by frame time so that the turn rate does not depend on the frame rate: speed 1.5,
    // rotationSpeed 90 and a frame of 0.02 s give 2.7 degrees. The two nodes turn by the same
    // angle in opposite directions about their own x axes.
    const float degrees = speed * rotationSpeed * static_cast<float>(Engine::Time::DeltaTime());
    if (Engine::Object* a = first.Get()) a->SetLocalRotation(a->LocalRotation() * Engine::Quaternion::Euler(degrees, 0, 0));
    if (Engine::Object* b = second.Get()) b->SetLocalRotation(b->LocalRotation() * Engine::Quaternion::Euler(-degrees, 0, 0));
}

// --- Silence ---

void SilenceEffect::OnCreate() { anim = At<Engine::Animator>(*GetObject(), animator); }

void SilenceEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    if (Engine::Animator* a = anim.Get()) a->SetBool(animShow, true);
}

void SilenceEffect::PutOff()
{
    if (Engine::Animator* a = anim.Get(); a && a->GetBool(animShow)) a->SetBool(animShow, false);
    // The base call waits for removeTimeOffset, which gives the animator time to react to the
    // cleared flag while the visual is still there.
    Invoke(DelayedPutOffCall, removeTimeOffset, [this] { DelayedPutOff(); });
}

void SilenceEffect::DelayedPutOff() { EffectProjectile::PutOff(); }

// --- Ogre shield ---

void OgreShieldEffect::OnCreate() { shield = Child(*GetObject(), goEffect); }

void OgreShieldEffect::OnEffectUpdate(float) { SetActive(shield.Get(), NotSilenced(effect(), target())); }

// --- Poison ---

void PoisonDamageEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    // Looked up at each PutOn instead of being kept from OnCreate, and sized to the unit the
    // effect is now on.
    if (Engine::Object* scalable = Child(*GetObject(), transformScalable))
    {
        const float s = RadiusOf(on) * scaleAmplifier;
        scalable->SetLocalScale(Vector3(s, s, s));
    }
}

// --- Heal burst ---

void HealEffect::OnCreate()
{
    burst = Child(*GetObject(), goEffect);
    // Starts hidden, so that the burst first becomes active in PutOn.
    SetActive(burst.Get(), false);
}

void HealEffect::PutOn(BattleEffect* shown, BattleMonster* on)
{
    EffectProjectile::PutOn(shown, on);
    SetActive(burst.Get(), true);
}

void HealEffect::PutOff()
{
    EffectProjectile::PutOff();
    SetActive(burst.Get(), false);
}

namespace
{
// The one list of the visuals: registered and named from it.
template <class... Visual> struct VisualList
{
    // Both folds walk the same type list, so registration and names cannot drift apart. A class
    // needs a ComponentName to be listed, and one left out of the list is neither registered nor
    // named here.
    static void Register() { (Kelvo::Content::RecordFields::RegisterComponent<Visual>(Visual::ComponentName), ...); }
    static std::vector<std::string_view> Names() { return {Visual::ComponentName...}; }
};
using StatusVisualClasses = VisualList<TowerDamageEffect, HealContinuousEffect, ShamanAuraEffect, StunEffect,
                                       FrenzyEffect, SilenceEffect, OgreShieldEffect, PoisonDamageEffect,
                                       HealEffect, BurnEffect>;
} // namespace

void RegisterStatusVisuals()
{
    StatusVisualClasses::Register();
}

std::vector<std::string_view> StatusVisualNames()
{
    return StatusVisualClasses::Names();
}

} // namespace Ravik::Battle
