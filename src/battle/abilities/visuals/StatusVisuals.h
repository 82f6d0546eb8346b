/*
 * Declares component types that draw on a unit through the EffectProjectile hooks such as PutOn,
 * PutOff and OnEffectUpdate, overriding the ones they need. Their data comes in two kinds:
 * settings from the template, which are listed in KELVO_RECORD_DERIVED and taken over by the copy
 * constructor, and run-time state (handles, listener ids, tweens), which is left out of both so
 * that a copy starts without it. A new setting therefore has to be added in three places: the
 * member, the copy constructor and the record list. RegisterStatusVisuals makes the types known
 * under their ComponentName strings.
 */
#pragma once
// The status-effect visuals: small components on the effect-visual templates
// that show a timed effect on the unit carrying it (the battle model puts one
// on at the first stack of an effect id and off after the last). They only
// show: none changes the battle. Grouped in one file because each adds a few
// lines to the EffectProjectile base; references to the template's parts are
// paths below the template.
//
// TowerDamageEffect counts the stacks of a tower buff ("act" then the label
// and the unit's pop), HealContinuousEffect emits while the unit is hurt and
// not silenced, ShamanAuraEffect and OgreShieldEffect hide while silenced
// (unless the effect ignores silence), StunEffect hides on a unit that fully
// resists what it shows, FrenzyEffect spins faster with more stacks,
// SilenceEffect stays removeTimeOffset on its unit for its hide animation,
// PoisonDamageEffect and ShamanAuraEffect scale with the unit's radius,
// HealEffect shows a burst, BurnEffect adds nothing.

#include <string>
#include <string_view>
#include <vector>

#include "battle/model/BattleEffectSlot.h"
#include "battle/projectiles/EffectProjectile.h"
#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

// The animation clip sets the pace here: the "act" clip sends its two events at moments chosen in
// the clip, and OnAnimationEvent receives them. The number and the pop thus change in step with
// the animation and not at the instant a stack is added or removed.
class TowerDamageEffect : public BattleCore::EffectProjectile, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ComponentName = "TowerDamageEffect";
    static constexpr const char* animAct = "act";
    // These two strings are a contract with the clip's events. The methods can be renamed freely,
    // but changing a string without changing the clip cuts the event off.
    static constexpr const char* RefreshLabelEvent = "RefreshLabel";
    static constexpr const char* PopEvent = "Pop";

    TowerDamageEffect() = default;
    // Leaves out subscribed, putOn and putOff on purpose: the ids stand for listeners the original
    // registered, and a copy holding them could remove the original's listeners or believe it has
    // its own. The member initialisers give the copy ids of 0 and empty handles.
    TowerDamageEffect(const TowerDamageEffect& other)
        : EffectProjectile(other), animator(other.animator), transformPanel(other.transformPanel),
          canvas(other.canvas), labelCount(other.labelCount), curvePop(other.curvePop)
    {
    }
    ~TowerDamageEffect() override;

    std::string animator;
    std::string transformPanel;
    std::string canvas;
    std::string labelCount;
    // The default is a flat curve, with the same value at every time, so the shape of a pop has to
    // come from the template.
    Engine::Curve curvePop = Engine::Curve::Constant(0, 0.3f, 1);

    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;
    void PutOff() override;
    // Called by the "act" clip.
    void RefreshLabel();
    void Pop();
    bool Popping() const { return ftPop.IsRunning(); }

    void OnCreate() override;
    // The "act" clip's events "RefreshLabel" and "Pop".
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD_DERIVED(TowerDamageEffect, EffectProjectile, KELVO_FIELD(animator), KELVO_FIELD(transformPanel),
                         KELVO_FIELD(canvas), KELVO_FIELD(labelCount), KELVO_FIELD(curvePop))

  private:
    void OnSlot(BattleCore::BattleEffectSlot* slot);
    // The two listener ids are only good for the monster they were taken from, so this has to
    // happen before subscribed is pointed at another monster and before this object goes. A
    // listener left behind would call into a visual that no longer exists.
    void Unsubscribe();

    Engine::Handle<Engine::Animator> anim;
    Engine::Handle<Engine::Object> panel;
    Engine::Handle<Engine::Canvas> counterCanvas;
    Engine::Handle<Engine::TextLabel> label;
    Engine::Handle<Engine::Object> transUnit;
    // Changes together with putOn and putOff: the three describe one subscription.
    Engine::Handle<BattleCore::BattleMonster> subscribed;
    Engine::ListenerId putOn = 0;
    Engine::ListenerId putOff = 0;
    Engine::TweenHandle ftPop;
};

class HealContinuousEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "HealContinuousEffect";

    HealContinuousEffect() = default;
    // The particles handle and the tween ft stay with the original, so a copy has to find its own
    // particle system below its own object.
    HealContinuousEffect(const HealContinuousEffect& other)
        : EffectProjectile(other), pc(other.pc), maxParticlesPerSecond(other.maxParticlesPerSecond),
          toggleDuration(other.toggleDuration)
    {
    }

    std::string pc;
    // Counted in particles per second, the same unit SetParticles takes.
    int32_t maxParticlesPerSecond = 10;
    float toggleDuration = 0.5f;

    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;
    void PutOff() override;
    // The emission rate over time, constant at count per second.
    void SetParticles(int32_t count);
    Engine::ParticleSystem* Particles() const { return particles.Get(); }

    void OnCreate() override;

    KELVO_RECORD_DERIVED(HealContinuousEffect, EffectProjectile, KELVO_FIELD(pc), KELVO_FIELD(maxParticlesPerSecond),
                         KELVO_FIELD(toggleDuration))

  protected:
    // Health and silence can both change while the effect stays on, so PutOn alone cannot settle
    // whether to emit.
    void OnEffectUpdate(float deltaTime) override;

  private:
    Engine::Handle<Engine::ParticleSystem> particles;
    Engine::TweenHandle ft;
};

class ShamanAuraEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "ShamanAuraEffect";

    ShamanAuraEffect() = default;
    // The aura handle is not copied: it points at an object below the original, and a copy using
    // it would show and hide the wrong unit's aura.
    ShamanAuraEffect(const ShamanAuraEffect& other)
        : EffectProjectile(other), gameObjectEffect(other.gameObjectEffect), radiusAmplifier(other.radiusAmplifier)
    {
    }

    std::string gameObjectEffect;
    float radiusAmplifier = 4;

    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;
    void PutOff() override;
    Engine::Object* Aura() const { return aura.Get(); }

    void OnCreate() override;

    KELVO_RECORD_DERIVED(ShamanAuraEffect, EffectProjectile, KELVO_FIELD(gameObjectEffect), KELVO_FIELD(radiusAmplifier))

  protected:
    // Silence can begin and end during the life of the effect, so the aura's visibility has to
    // follow it here and is not fixed at PutOn.
    void OnEffectUpdate(float deltaTime) override;

  private:
    Engine::Handle<Engine::Object> aura;
};

class StunEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "StunEffect";

    StunEffect() = default;
    StunEffect(const StunEffect& other)
        : EffectProjectile(other), particles(other.particles), noRenderOnResistToSlow(other.noRenderOnResistToSlow),
          noRenderOnResistToPushPull(other.noRenderOnResistToPushPull),
          noRenderOnResistToStun(other.noRenderOnResistToStun)
    {
    }

    std::string particles;
    // The three flags choose which kinds of resistance count for this template. All are off by
    // default, so a template has to ask for the hiding: one that shows a slow sets the first, one
    // that shows a stun the third.
    bool noRenderOnResistToSlow = false;
    bool noRenderOnResistToPushPull = false;
    bool noRenderOnResistToStun = false;

    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;
    void RefreshRendering();
    Engine::ParticleSystem* Stars() const { return stars.Get(); }

    void OnCreate() override;

    KELVO_RECORD_DERIVED(StunEffect, EffectProjectile, KELVO_FIELD(particles), KELVO_FIELD(noRenderOnResistToSlow),
                         KELVO_FIELD(noRenderOnResistToPushPull), KELVO_FIELD(noRenderOnResistToStun))

  protected:
    // A unit's resistance may change after the effect went on, so the choice made at PutOn can go
    // out of date.
    void OnEffectUpdate(float deltaTime) override;

  private:
    Engine::Handle<Engine::ParticleSystem> stars;
};

class FrenzyEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "FrenzyEffect";
    // The name the repeated check is scheduled under. Keep it in one constant so that starting and
    // cancelling the call cannot drift apart.
    static constexpr const char* CheckEffectsCountCall = "CheckEffectsCount";
    static constexpr double FirstCheck = 0.1;
    // Both times are in seconds. An interval of 0.05 means twenty checks a second, so the spin can
    // lag a new stack by about that long; a shorter interval costs more checks for each unit
    // carrying the effect.
    static constexpr double CheckInterval = 0.05;

    FrenzyEffect() = default;
    FrenzyEffect(const FrenzyEffect& other)
        : EffectProjectile(other), rot1(other.rot1), rot2(other.rot2), rotationSpeed(other.rotationSpeed),
          increaseStep(other.increaseStep)
    {
    }

    std::string rot1;
    std::string rot2;
    float rotationSpeed = 180;
    float increaseStep = 0.5f;
    // Run-time state although it is public: it is in neither the copy constructor nor the record
    // list, so a copy starts at 1 whatever the original had reached, and a template cannot set it.
    float speed = 1;

    void CheckEffectsCount();

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;

    KELVO_RECORD_DERIVED(FrenzyEffect, EffectProjectile, KELVO_FIELD(rot1), KELVO_FIELD(rot2),
                         KELVO_FIELD(rotationSpeed), KELVO_FIELD(increaseStep))

  private:
    Engine::Handle<Engine::Object> first;
    Engine::Handle<Engine::Object> second;
};

class SilenceEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "SilenceEffect";
    static constexpr const char* animShow = "show";
    static constexpr const char* DelayedPutOffCall = "DelayedPutOff";

    SilenceEffect() = default;
    SilenceEffect(const SilenceEffect& other)
        : EffectProjectile(other), animator(other.animator), removeTimeOffset(other.removeTimeOffset)
    {
    }

    std::string animator;
    // In seconds. It should be no shorter than the hide animation, or the visual leaves its unit
    // before the animation is over.
    float removeTimeOffset = 0.5f;

    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;
    // Does not finish the job at once: DelayedPutOff is the second half, removeTimeOffset seconds
    // later (0.5 by default). Code that puts this visual off must not count on it being gone when
    // the call returns.
    void PutOff() override;
    void DelayedPutOff();
    Engine::Animator* Anim() const { return anim.Get(); }

    void OnCreate() override;

    KELVO_RECORD_DERIVED(SilenceEffect, EffectProjectile, KELVO_FIELD(animator), KELVO_FIELD(removeTimeOffset))

  private:
    Engine::Handle<Engine::Animator> anim;
};

class OgreShieldEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "OgreShieldEffect";

    OgreShieldEffect() = default;
    OgreShieldEffect(const OgreShieldEffect& other) : EffectProjectile(other), goEffect(other.goEffect) {}

    std::string goEffect;
    Engine::Object* Shield() const { return shield.Get(); }

    void OnCreate() override;

    KELVO_RECORD_DERIVED(OgreShieldEffect, EffectProjectile, KELVO_FIELD(goEffect))

  protected:
    // The shield can be silenced and released again while its effect stays on, so its visibility
    // is followed through the updates.
    void OnEffectUpdate(float deltaTime) override;

  private:
    Engine::Handle<Engine::Object> shield;
};

class PoisonDamageEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "PoisonDamageEffect";

    PoisonDamageEffect() = default;
    PoisonDamageEffect(const PoisonDamageEffect& other)
        : EffectProjectile(other), transformScalable(other.transformScalable), scaleAmplifier(other.scaleAmplifier)
    {
    }

    std::string transformScalable;
    float scaleAmplifier = 1;

    // The only hook this class overrides, so the scale is settled when the effect goes on; there
    // is no update here that would follow a radius changing later.
    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;

    KELVO_RECORD_DERIVED(PoisonDamageEffect, EffectProjectile, KELVO_FIELD(transformScalable),
                         KELVO_FIELD(scaleAmplifier))
};

class HealEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "HealEffect";

    HealEffect() = default;
    HealEffect(const HealEffect& other) : EffectProjectile(other), goEffect(other.goEffect) {}

    std::string goEffect;

    void PutOn(BattleCore::BattleEffect* shown, BattleCore::BattleMonster* on) override;
    // Pairs with PutOn through the burst handle, so that the burst does not stay visible on a
    // visual that is put on again later.
    void PutOff() override;

    void OnCreate() override;

    KELVO_RECORD_DERIVED(HealEffect, EffectProjectile, KELVO_FIELD(goEffect))

  private:
    Engine::Handle<Engine::Object> burst;
};

// A type of its own so that templates naming this component still load; what it does at run time
// is the base class's behaviour.
class BurnEffect : public BattleCore::EffectProjectile
{
  public:
    static constexpr const char* ComponentName = "BurnEffect";

    BurnEffect() = default;
    BurnEffect(const BurnEffect& other) : EffectProjectile(other), ps(other.ps) {}

    // Kept for the template; nothing reads it.
    std::string ps;

    KELVO_RECORD_DERIVED(BurnEffect, EffectProjectile, KELVO_FIELD(ps))
};

// Registers the ten visuals with the component registry.
void RegisterStatusVisuals();
// Their component names, as registered.
std::vector<std::string_view> StatusVisualNames();

} // namespace Ravik::Battle
