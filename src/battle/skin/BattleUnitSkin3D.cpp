/*
 * Runs a pooled unit skin from set-up to disposal and translates animation requests into animator
 * parameters. OnCreate finds the parts below the skin once; Init then prepares them for one use
 * and Dispose ends it, after which Init may run again. Play by name resolves a clip index and
 * hands over to Play by index, which writes "state" and "state_index". The animator's integer is
 * the only record of the current state, since controller behaviours change it too, so State()
 * reads it afresh and OnFrame sets the playback speed from it.
 */
#include "battle/skin/BattleUnitSkin3D.h"

#include "battle/skin/BattleUnitSkin3DMaterialsHandler.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace BattleCore
{

// Hashed on the first call and then shared by all skins, as are the three ids below.
int32_t BattleUnitSkin3D::animState()
{
    static const int32_t hash = Engine::Animator::StringToHash(StateName);
    return hash;
}
int32_t BattleUnitSkin3D::animStateIndex()
{
    static const int32_t hash = Engine::Animator::StringToHash(StateIndexName);
    return hash;
}
int32_t BattleUnitSkin3D::animReset()
{
    static const int32_t hash = Engine::Animator::StringToHash(ResetName);
    return hash;
}
int32_t BattleUnitSkin3D::animInterruptCast()
{
    static const int32_t hash = Engine::Animator::StringToHash(InterruptCastName);
    return hash;
}

// Copies only the template fields. Handles, event listeners and the initialised state start at
// their defaults, so a copy finds its own parts in OnCreate instead of pointing at the template's.
// A new template field has to be added to this list or copies lose its value.
BattleUnitSkin3D::BattleUnitSkin3D(const BattleUnitSkin3D& other)
    : Component(other), PoolMember(other), IClickHandler(other), model(other.model), spown(other.spown),
      hasSpawnAnim(other.hasSpawnAnim), height(other.height), overrideDissolveDuration(other.overrideDissolveDuration),
      ignoreCastShadowOverride(other.ignoreCastShadowOverride), clipsAttack(other.clipsAttack),
      clipsCast(other.clipsCast), clipsCustom(other.clipsCustom), clipsGetHit(other.clipsGetHit),
      _debugLogs(other._debugLogs)
{
}

void BattleUnitSkin3D::OnCreate()
{
    Engine::Object* self = GetObject();
    Engine::Object* modelObject = model.empty() ? nullptr : self->Find(model);
    // The search below the skin also serves when the model path finds nothing. An object found by
    // path but without an animator leaves the handle empty; there is no second search then.
    animator = modelObject ? modelObject->GetComponent<Engine::Animator>()
                           : self->GetComponentInChildren<Engine::Animator>(true);
    capsule = self->GetComponentInChildren<Engine::CapsuleCollider>(true);
    materials = self->GetComponentInChildren<BattleUnitSkin3DMaterialsHandler>(true);
    spownBone = spown.empty() ? nullptr : self->Find(spown);
    // Kept apart from the live scale so that Init multiplies the same base on every use and
    // scaling doesn't build up.
    if (Engine::Animator* a = animator.Get()) initialModelScale = a->GetObject()->LocalScale();
}

Engine::Object* BattleUnitSkin3D::Spown() const
{
    Engine::Object* bone = spownBone.Get();
    return bone ? bone : GetObject();
}

void BattleUnitSkin3D::OnFirstFrame() { ToggleCastShadows(); }

void BattleUnitSkin3D::OnFrame()
{
    Engine::Animator* a = animator.Get();
    // Dispose clears info, so an unused skin keeps its last speed.
    if (!a || !info) return;
    // Any state other than Walk, Attack and Cast plays at 1, so a walk sped up to 1.5 drops back
    // once the state changes. Reading the factors each frame lets a change of speed take effect in
    // mid-clip.
    float speed = 1;
    switch (State())
    {
    case AnimationType::Walk: speed = info->MoveSpeedFactor(); break;
    case AnimationType::Attack:
    case AnimationType::Cast: speed = info->AttackSpeed(); break;
    default: break;
    }
    if (a->Speed() != speed) a->SetSpeed(speed);
}

AnimationType BattleUnitSkin3D::State()
{
    Engine::Animator* a = animator.Get();
    // _debugState only remembers the last read for DebugState() and can lag behind the animator.
    _debugState = a ? static_cast<AnimationType>(a->GetInteger(animState())) : AnimationType::None;
    return _debugState;
}

void BattleUnitSkin3D::Init(ISkin3DInfo* value)
{
    // A second Init without Dispose between is ignored, including its new info.
    if (initialized) return;
    initialized = true;
    info = value;
    SetEnabled(true);
    Engine::Object* self = GetObject();
    Engine::CapsuleCollider* c = capsule.Get();
    if (c) c->SetEnabled(true);
    // Clears any local offset, rotation or scale left on the skin's root, which now sits under its
    // new parent.
    self->SetLocalPosition(Engine::Vector3());
    self->SetLocalRotation(Engine::Quaternion::Identity());
    self->SetLocalScale(Engine::Vector3::One());
    float amplifier = 1;
    if (auto configuration = Ravik::RootSettings::Configuration())
        amplifier = configuration->general.monsterScaleAmplifier;
    Engine::Animator* a = animator.Get();
    // The root stays at scale one; only the animator's object is scaled. A base of 0.5 with an
    // amplifier of 1.2 gives 0.6.
    if (a) a->GetObject()->SetLocalScale(initialModelScale * amplifier);
    const float radius = info ? info->Radius() : 0;
    if (c) c->SetRadius(radius);
    collRadius = radius;
    collHeight = c ? c->Height() : 0;
    // Dispose leaves the "state" integer alone, so a skin reused after a death still reads Death
    // here. This check has to precede Play, which overwrites that integer.
    if (a && State() == AnimationType::Death) a->SetTrigger(animReset());
    Play(hasSpawnAnim ? AnimationType::Spawn : AnimationType::Idle, std::string(), false);
    // Follows Play so that the evaluation already sees the requested state.
    if (a) a->Update(InitialEvaluation);
    ToggleSFX(true);
    // Raised last, so listeners find the collider sizes, scale and state in place.
    OnInitialized.Raise();
}

void BattleUnitSkin3D::Dispose()
{
    if (!initialized) return;
    initialized = false;
    // Raised before the fields below are cleared, so listeners can still read unit() and the
    // collider sizes, though Initialized() is already false.
    OnDispozed.Raise();
    collRadius = collHeight = 0;
    SetEnabled(false);
    info = nullptr;
    // Only these two events drop their listeners; those of the other events stay attached across
    // uses.
    OnEventTriggered.Clear();
    OnDeathAnimEnded.Clear();
}

// Null means the type has no named clips; Play then ignores the name and uses index 0.
const std::vector<std::string>* BattleUnitSkin3D::Clips(AnimationType type) const
{
    switch (type)
    {
    case AnimationType::Attack: return &clipsAttack;
    case AnimationType::GetHit: return &clipsGetHit;
    case AnimationType::Cast: return &clipsCast;
    case AnimationType::Custom: return &clipsCustom;
    default: return nullptr;
    }
}

void BattleUnitSkin3D::Play(AnimationType type, const std::string& animName, bool force)
{
    if (_debugLogs) Engine::Log::Message(Engine::Format(PlayLogText, ClassName, type, animName, force));
    int32_t index = 0;
    if (const std::vector<std::string>* clips = Clips(type))
    {
        // An empty list gives index 0 without a draw, which keeps Range from getting an empty
        // interval.
        if (animName.empty())
            index = clips->empty() ? 0 : Engine::Random::Range(0, static_cast<int32_t>(clips->size()));
        else
        {
            // With clips "slash" and "stab", "stab" gives 1. An unknown name stays at -1, is
            // logged and changes nothing, so it never reaches the index overload, where a negative
            // index has a meaning of its own.
            index = -1;
            for (size_t i = 0; i < clips->size(); ++i)
                if ((*clips)[i] == animName)
                {
                    index = static_cast<int32_t>(i);
                    break;
                }
        }
        if (index < 0)
        {
            Engine::Log::Error(Engine::Format(NotFoundText, type, animName));
            return;
        }
    }
    Play(type, index, force);
}

void BattleUnitSkin3D::Play(AnimationType type, int32_t animIndex, bool force)
{
    Engine::Animator* a = animator.Get();
    if (!a) return;
    if (animIndex < 0)
        a->SetInteger(animState(), static_cast<int32_t>(type));
    else
    {
        // A running Custom animation is not cut short by Walk or Idle unless forced. The request
        // is dropped, not queued, and OnStateChanged is not raised.
        if (!force && (type == AnimationType::Walk || type == AnimationType::Idle) && State() == AnimationType::Custom)
            return;
        a->SetInteger(animState(), static_cast<int32_t>(type));
        a->SetInteger(animStateIndex(), animIndex);
    }
    OnStateChanged.Raise(type);
}

void BattleUnitSkin3D::SetStateIndex(int32_t index)
{
    if (Engine::Animator* a = animator.Get()) a->SetInteger(animStateIndex(), index);
}

// Unlike Play, goes to idle even out of a Custom animation.
void BattleUnitSkin3D::Idle()
{
    Engine::Animator* a = animator.Get();
    if (!a) return;
    a->SetInteger(animState(), static_cast<int32_t>(AnimationType::Idle));
    a->SetInteger(animStateIndex(), 0);
    OnStateChanged.Raise(AnimationType::Idle);
}

void BattleUnitSkin3D::InterruptCast()
{
    // State() returns None without an animator, so the handle is only dereferenced when it is set.
    if (State() == AnimationType::Cast) animator->SetTrigger(animInterruptCast());
}

void BattleUnitSkin3D::ToggleSFX(bool on)
{
    for (auto* source : GetObject()->GetComponentsInChildren<Engine::AudioSource>(true))
        source->SetEnabled(on);
}

void BattleUnitSkin3D::ToggleCastShadows()
{
    // Leaves the renderers' own shadow modes untouched for templates that opt out.
    if (ignoreCastShadowOverride) return;
    const auto mode = Ravik::R::MonsterCastShadow() ? Engine::ShadowCastingMode::On : Engine::ShadowCastingMode::Off;
    for (auto* r : GetObject()->GetComponentsInChildren<Engine::Renderer>(true))
        r->SetShadowCasting(mode);
}

void BattleUnitSkin3D::OnPointerClick(Engine::PointerEventData&) { OnTapped.Raise(); }

} // namespace BattleCore
