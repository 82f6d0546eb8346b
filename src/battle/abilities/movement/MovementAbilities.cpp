/*
 * Carries out monster abilities that move a unit off its normal walk or put it out of reach. The
 * shared base holds the caster, sets switches on its unit and records them in a mask, and keeps
 * the listeners and the capsule's old centre so that each can be undone. HoldCaster has to come
 * before Take, because it clears that mask. From there tweens, timers or skin events lead to
 * LaunchEnd, which undoes what the launch changed and then ends the base launch. A silence or the
 * unit's disposal can lead there early, so the ends are guarded against running twice.
 */
#include "battle/abilities/movement/MovementAbilities.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/model/BattleSkill.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Skill.h"
#include "foundation/content/RecordFields.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Ease.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleUnit;
using BattleCore::BattleUnitSkin3D;
using Engine::Vector3;

namespace
{
// One switch of the unit (or its brain, or its navigation) set or released.
void Apply(BattleUnit& unit, BattleMonster& brain, uint32_t which, bool on)
{
    using S = MoverProjectile::Switch;
    // Expects a single bit: a combined mask would match no case and do nothing, which is why Take
    // and Release split theirs first.
    switch (which)
    {
    case S::Busy: unit.SetForceBusy(on); break;
    case S::LockPosition: unit.SetForceLockPosition(on); break;
    case S::HideHealthUI: unit.SetForceHideHealthUI(on); break;
    case S::HideNumbers: unit.SetForceHideNumbers(on); break;
    case S::HideEffects: unit.SetForceHideEffects(on); break;
    // Inverted, and set on the brain instead of the unit: switching Untargetable on turns
    // targeting off.
    case S::Untargetable: brain.SetTowerTargetable(!on); break;
    case S::NavigationOff:
        // Off: agent and obstacle switched off, so others' paths no longer
        // avoid the unit; on again: idle with its obstacle, and its behaviour
        // walks it on.
        if (BattleCore::BattleUnitNavigation* navigation = unit.Navigation()) navigation->SetEnabled(!on);
        break;
    default: break;
    }
}

void Shadow(BattleUnit* unit, float alpha, float scale)
{
    // Lets callers pass CasterUnit() straight in, which is null once the unit no longer embodies
    // the caster.
    if (!unit) return;
    unit->SetShadowAlpha(alpha);
    unit->SetShadowScaleMultiply(scale);
}
} // namespace

// --- MoverProjectile ---

BattleMonster* MoverProjectile::Caster() const { return caster.Get(); }

BattleUnit* MoverProjectile::CasterUnit() const
{
    BattleMonster* brain = caster.Get();
    BattleUnit* unit = brain ? brain->Behaviour() : nullptr;
    // A unit taken back by its pool belongs to whoever it embodies next.
    return unit && unit->Brain() == brain ? unit : nullptr;
}

BattleUnitSkin3D* MoverProjectile::CasterSkin() const
{
    BattleUnit* unit = CasterUnit();
    return unit ? unit->Skin() : nullptr;
}

// Forgets the previous launch's caster first, so a missing skill leaves none. The mask is cleared
// without releasing anything, so calling this after Take would lose track of held switches.
void MoverProjectile::HoldCaster()
{
    caster.Reset();
    if (BattleCore::BattleSkill* cast = skill()) caster = cast->Caster();
    taken = 0;
}

void MoverProjectile::Take(uint32_t switches)
{
    BattleUnit* unit = CasterUnit();
    if (!unit) return;
    // The first Take of a launch notes the unit and its brain and adds one disposal listener;
    // later calls share it.
    if (!disposeListener)
    {
        heldUnit = unit;
        heldBrain = unit->Brain();
        disposeListener = unit->OnDispozed.Add([this](bool) { OnCasterUnitGone(); });
    }
    // Walks the bits from 1 to 64. NavigationOff must stay the highest switch, or a higher one
    // would be skipped here and in Release. Bits already in the mask are passed over, so each set
    // is matched by one release.
    for (uint32_t bit = 1; bit <= NavigationOff; bit <<= 1)
        if ((switches & bit) && !(taken & bit))
        {
            Apply(*unit, *unit->Brain(), bit, true);
            taken |= bit;
        }
}

void MoverProjectile::Release()
{
    // The mask is copied and cleared before anything is released, so a nested or repeated call
    // finds nothing to give back.
    const uint32_t held = taken;
    taken = 0;
    BattleUnit* unit = heldUnit.Get();
    if (unit && disposeListener) unit->OnDispozed.Remove(disposeListener);
    disposeListener = 0;
    heldUnit.Reset();
    // Up to its disposal the unit still holds the caster's brain, dead or not.
    if (!unit || !unit->Brain() || unit->Brain() != heldBrain) return;
    heldBrain = nullptr;
    for (uint32_t bit = 1; bit <= NavigationOff; bit <<= 1)
        if (held & bit) Apply(*unit, *unit->Brain(), bit, false);
}

void MoverProjectile::ListenSkin()
{
    BattleUnitSkin3D* skin = CasterSkin();
    // A second call while listening is ignored; otherwise the first id would be overwritten and
    // could no longer be removed.
    if (!skin || skinListener) return;
    listenedSkin = skin;
    skinListener = skin->OnEventTriggered.Add([this](AnimationEventType event) { OnSkinEvent(event); });
}

void MoverProjectile::ListenSilence()
{
    BattleMonster* brain = Caster();
    if (!brain || silenceListener) return;
    // Remembered apart from the launch's caster, so Unlisten removes the callback from the very
    // monster it was added to.
    listenedCaster = brain;
    silenceListener = brain->OnSilenced.Add([this] { OnCasterSilenced(); });
}

// The ids are cleared even when the skin or monster is already gone, because a leftover id would
// make the next ListenSkin or ListenSilence return early.
void MoverProjectile::Unlisten()
{
    if (BattleUnitSkin3D* skin = listenedSkin.Get(); skin && skinListener) skin->OnEventTriggered.Remove(skinListener);
    skinListener = 0;
    listenedSkin.Reset();
    if (BattleMonster* brain = listenedCaster.Get(); brain && silenceListener) brain->OnSilenced.Remove(silenceListener);
    silenceListener = 0;
    listenedCaster.Reset();
}

void MoverProjectile::EffectsOn(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill(); cast && monster && monster->IsAlive())
        cast->PutOn_NoneCollisionBasedEffects(monster);
}

void MoverProjectile::EffectsOff(BattleMonster* monster)
{
    // Unlike EffectsOn, this does not ask for a living monster, so the effects also come off a
    // caster that died during the ability.
    if (BattleCore::BattleSkill* cast = skill(); cast && monster) cast->PutOff_NoneCollisionBasedEffects(monster);
}

void MoverProjectile::Finish()
{
    // Calls the base by name: a plain LaunchEnd() would go back into the override that called
    // Finish.
    SkillCastProjectile::LaunchEnd();
    Return();
}

void MoverProjectile::SinkCapsule(float centreY)
{
    // Undoes an earlier sink first; otherwise the sunk centre would be saved as the one to
    // restore.
    RestoreCapsule();
    BattleUnitSkin3D* skin = CasterSkin();
    Engine::CapsuleCollider* collider = skin ? skin->capsuleCollider() : nullptr;
    if (!collider) return;
    capsule = collider;
    capsuleCenter = collider->Center();
    // Only the height changes. For a capsule of height 2 and radius 0.5, the burrow passes -0.5,
    // which leaves the top at 0.5, and the blink passes -4, which puts the top at -3.
    collider->SetCenter(Vector3(capsuleCenter.x, centreY, capsuleCenter.z));
}

void MoverProjectile::RestoreCapsule()
{
    if (Engine::CapsuleCollider* collider = capsule.Get()) collider->SetCenter(capsuleCenter);
    capsule.Reset();
}

// --- Orlun_MonsterSpiderEliteBlink ---

void Orlun_MonsterSpiderEliteBlink::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    HoldCaster();
    BattleUnit* unit = CasterUnit();
    if (!unit)
    {
        Finish();
        return;
    }
    // Both ends are fixed at launch; the slide itself waits for event 101.
    slideStart = unit->GetObject()->Position();
    slideEnd = point;
    EffectsOn(Caster());
    // Deep under the ground: nothing that flies or taps hits it.
    if (BattleUnitSkin3D* skin = unit->Skin(); skin && skin->capsuleCollider())
        SinkCapsule(-2 * skin->capsuleCollider()->Height());
    unit->StopMoving();
    ListenSilence();
    ListenSkin();
    Take(Hidden);
    ToggleShadow(false);
}

void Orlun_MonsterSpiderEliteBlink::ToggleShadow(bool visible)
{
    // Only one fade may write the shadow at a time.
    ftShadow.Kill();
    // Showing runs the value from 0 to 1 and hiding from 1 to 0, each mapped onto the min and max
    // fields. With the defaults a hidden shadow ends at alpha 0.25 and scale 0.2, so it does not
    // vanish entirely.
    const float from = visible ? 0.0f : 1.0f;
    ftShadow = Engine::Tween::To(from, 1 - from, shadowFadeDuration)
                   .SetLink(GetObject())
                   .OnStep(
                       [this](double value)
                       {
                           const float v = static_cast<float>(value);
                           Shadow(CasterUnit(), Engine::Math::Lerp(shadowAlphaMin, shadowAlphaMax, v),
                                  Engine::Math::Lerp(shadowScaleMin, shadowScaleMax, v));
                       })
                   .OnComplete([this] { ftShadow = {}; });
}

void Orlun_MonsterSpiderEliteBlink::OnSkinEvent(AnimationEventType event)
{
    // The skin may still send events after the blink has ended; those are ignored.
    if (!InProgress()) return;
    switch (event)
    {
    case AnimationEventType::CustomEvent_101:
        ftMoveForward.Kill();
        // The slide lasts the rocket life span, whatever the distance. The sine ease starts and
        // stops gently: a quarter of the time covers about 15% of the way, half the time exactly
        // half.
        ftMoveForward = Engine::Tween::To(0, 1, RocketLifeSpan())
                            .SetEase(Engine::Ease::InOutSine)
                            .SetLink(GetObject())
                            .OnStep(
                                [this](double value)
                                {
                                    // Looked up at each step, because the unit can stop embodying
                                    // the caster during the slide.
                                    if (BattleUnit* unit = CasterUnit())
                                        unit->GetObject()->SetPosition(Vector3::Lerp(
                                            slideStart, slideEnd, Engine::Math::Clamp01(static_cast<float>(value))));
                                })
                            .OnComplete(
                                [this]
                                {
                                    ftMoveForward = {};
                                    // The clip started here sends events 102 and 103, which bring
                                    // the shadow back and end the launch.
                                    Resurface();
                                });
        break;
    case AnimationEventType::CustomEvent_102: ToggleShadow(true); break;
    case AnimationEventType::CustomEvent_103: LaunchEnd(); break;
    default: break;
    }
}

void Orlun_MonsterSpiderEliteBlink::Resurface()
{
    if (BattleUnitSkin3D* skin = CasterSkin()) skin->Play(AnimationType::Custom, stateIndex, false);
}

void Orlun_MonsterSpiderEliteBlink::OnCasterSilenced()
{
    if (!InProgress()) return;
    // The resurfacing's own events 102 and 103 then finish the blink.
    if (ftMoveForward.IsRunning())
    {
        ftMoveForward.Kill();
        ftMoveForward = {};
    }
    Resurface();
}

void Orlun_MonsterSpiderEliteBlink::LaunchEnd()
{
    // Event 103 and the unit's disposal can both lead here; whichever comes second finds the
    // launch over.
    if (!InProgress()) return;
    ftMoveForward.Kill();
    ftMoveForward = {};
    // The fade is stopped before the shadow is reset below, or its next step would overwrite the
    // full values.
    ftShadow.Kill();
    ftShadow = {};
    EffectsOff(Caster());
    RestoreCapsule();
    Shadow(CasterUnit(), 1, 1);
    Unlisten();
    Release();
    // Comes last, since it returns this object once everything on the caster has been undone.
    Finish();
}

// --- Orlun_MonsterFrogJump ---

void Orlun_MonsterFrogJump::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    HoldCaster();
    endingStarted = false;
    BattleUnit* unit = CasterUnit();
    if (!unit)
    {
        Finish();
        return;
    }
    Take(Hidden);
    start = unit->GetObject()->Position();
    end = point;
    // The start's height is dropped, so a frog standing above the ground does not get a longer
    // leap for it.
    const float length = Vector3::Distance(Vector3(start.x, 0, start.z), end);
    const float speed = RocketMoveSpeed();
    const float lifeSpan = RocketLifeSpan();
    // By speed, a leap of 6 at speed 4 takes 1.5 seconds; otherwise the life span is used as it
    // is. A speed of 0 gives 0, which the check below rejects.
    duration = useRocketSpeedOrLifeSpan ? (speed > 0 ? length / speed : 0.0f) : lifeSpan;
    // Longer leaps rise higher: a length of 6 with a divisor of 3 gives 2. A divisor of 0 gives 0,
    // a flat leap without any change of size.
    amplifier = heightByDistanceAmplifier != 0 ? length / heightByDistanceAmplifier : 0.0f;
    // Written as a negation so that a NaN duration is caught too; the finite checks stop an
    // endless one.
    if (!(duration > 0) || !std::isfinite(duration) || !std::isfinite(amplifier))
    {
        // An instant or endless leap: the frog stays where it stands.
        const BattleCore::BattleSkill* cast = skill();
        Engine::Log::Error(Engine::Format(NoDurationText, cast ? cast->ID() : std::string(), speed, lifeSpan));
        // The switches were already taken above, so this must go through LaunchEnd, which releases
        // them, and not straight to Finish.
        LaunchEnd();
        return;
    }
    ft = Engine::Tween::To(0, 1, duration)
             .SetLink(GetObject())
             .OnStep([this](double t) { Step(static_cast<float>(t)); })
             .OnComplete(
                 [this]
                 {
                     ft = {};
                     TouchDown();
                 });
}

// Splits the leap in two: the unit's object moves straight from start to end while the skin below
// it carries the arc, so the ground position stays free of the height.
void Orlun_MonsterFrogJump::Step(float t)
{
    BattleUnit* unit = CasterUnit();
    if (!unit) return;
    unit->GetObject()->SetPosition(Vector3::Lerp(start, end, Engine::Math::Clamp01(t)));
    if (BattleUnitSkin3D* skin = unit->Skin())
    {
        Engine::Object* body = skin->GetObject();
        const Vector3 local = body->LocalPosition();
        // With an amplifier of 2, a height curve value of 1.5 lifts the skin by 3, and a scale
        // curve value of 0.1 makes it 1.2 times its size.
        body->SetLocalPosition(Vector3(local.x, curveHeight.Evaluate(t) * amplifier, local.z));
        body->SetLocalScale(Vector3::One() * (1 + curveScale.Evaluate(t) * amplifier));
        // Compares the seconds left in the air. With a duration of 1.5 and a delay of 0.5 the
        // landing state is set once t passes two thirds; a leap shorter than the delay sets it on
        // the first step. The flag keeps it to once a leap.
        if (!endingStarted && (1 - t) * duration < animateDownDelay)
        {
            endingStarted = true;
            skin->SetStateIndex(stateIndex);
        }
    }
    Shadow(unit, curveShadowFade.Evaluate(t), curveShadowScale.Evaluate(t));
}

void Orlun_MonsterFrogJump::TouchDown()
{
    if (auto* landing = FindPartComponent<Engine::ParticleSystem>(GetObject(), particlesLanding)) landing->Play();
    // Gives the navigation a point one unit toward smaller z from the landing spot, so the frog's
    // facing does not depend on the direction of the leap.
    if (BattleUnit* unit = CasterUnit())
        if (BattleCore::BattleUnitNavigation* navigation = unit->Navigation())
            navigation->SyncRotation(unit->GetObject()->Position() - Vector3(0, 0, 1), false);
    // The switches stay held through this delay; LaunchEnd is what gives them back.
    Invoke("LaunchEnd", endingDelay, [this] { LaunchEnd(); });
}

void Orlun_MonsterFrogJump::LaunchEnd()
{
    // Once: a death or the level's stop while the frog waits for its return
    // finds nothing left to give back.
    if (!InProgress()) return;
    if (ft.IsRunning())
    {
        // Cut short in the air: the skin comes back to the ground at its size.
        ft.Kill();
        if (BattleUnitSkin3D* skin = CasterSkin())
        {
            Engine::Object* body = skin->GetObject();
            const Vector3 local = body->LocalPosition();
            body->SetLocalPosition(Vector3(local.x, 0, local.z));
            body->SetLocalScale(Vector3::One());
        }
    }
    ft = {};
    Release();
    // The shadow curves need not finish at 1, so the full values are set outright.
    Shadow(CasterUnit(), 1, 1);
    // The launch ends now (the caster's death no longer reaches it); the
    // object stays out for its particles and goes back disposeDelay later.
    SkillCastProjectile::LaunchEnd();
    Invoke("Finilize", disposeDelay, [this] { Return(); });
}

// --- Orlun_MonsterMammothPush ---

void Orlun_MonsterMammothPush::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    HoldCaster();
    BattleCore::BattleSkill* cast = skill();
    BattleMonster* pushed = target();
    if (!cast || cast->PositionAlterationType() == Data::PositionAlterationType::None || !pushed ||
        !pushed->IsAlive())
        return;
    BattleUnit* unit = pushed->Behaviour();
    if (!unit || !pushed->transform()) return;
    // For a target at z 5 the origin is z 5.01, so the line from origin to target points toward
    // smaller z.
    const Vector3 origin = pushed->transform()->Position() + Vector3(0, 0, OriginBehind);
    const Vector3 destination = BattleCore::BattleSkill::GetPositionAlterationDestination(
        cast->PositionAlterationType(), cast->PositionAlterationDistance(), origin, *pushed);
    // Acts on the target's unit; the caster's own unit is left alone.
    unit->PositionAlteration(destination, false);
}

// The push takes no switches, listeners or capsule from the caster, so there is nothing to undo
// before finishing.
void Orlun_MonsterMammothPush::LaunchEnd()
{
    if (!InProgress()) return;
    Finish();
}

// --- Orlun_MonsterMashroomBurrow ---

void Orlun_MonsterMashroomBurrow::LaunchInit()
{
    SkillCastProjectile::LaunchInit();
    // Cleared before each launch: an ended flag left from the last one would make LaunchEnd return
    // at once and leave the caster burrowed.
    ended = false;
    effectsGiven = false;
}

void Orlun_MonsterMashroomBurrow::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    HoldCaster();
    BattleUnit* unit = CasterUnit();
    if (!unit)
    {
        LaunchEnd();
        return;
    }
    // The top of the capsule one radius above the unit's origin.
    if (BattleUnitSkin3D* skin = unit->Skin(); skin && skin->capsuleCollider())
        SinkCapsule((2 * skin->capsuleCollider()->Radius() - skin->capsuleCollider()->Height()) / 2);
    Take(NavigationOff);
    ListenSkin();
    ListenSilence();
    // Adds to the first Take: the mask goes from 64 to 96, and the one disposal listener covers
    // both switches.
    Take(Untargetable);
}

void Orlun_MonsterMashroomBurrow::OnSkinEvent(AnimationEventType event)
{
    // OnHit is virtual, so the boss's version also runs from here.
    if (event == AnimationEventType::OnHit) OnHit();
}

void Orlun_MonsterMashroomBurrow::OnHit()
{
    // A clip that sends OnHit more than once gives the effects and starts the timer only the first
    // time.
    if (!InProgress() || ended || effectsGiven) return;
    effectsGiven = true;
    EffectsOn(Caster());
    // The life span counts from the hit, not from the launch, so the time spent digging in comes
    // on top of it.
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
}

void Orlun_MonsterMashroomBurrow::LaunchEnd()
{
    // The timer, a silence and the unit's disposal all arrive here; the flag lets only the first
    // one through.
    if (ended) return;
    ended = true;
    EffectsOff(Caster());
    Unlisten();
    // Runs while the caster is still sunk and untargetable, so the boss's circle is closed before
    // the caster comes back up.
    BeforeResurfacing();
    RestoreCapsule();
    Release();
    if (BattleUnitSkin3D* skin = CasterSkin()) skin->SetStateIndex(exitStateIndex);
    Finish();
}

// --- Orlun_MonsterMashroomBossBurrow ---

BattleCore::SkillCastProjectileCollisions* Orlun_MonsterMashroomBossBurrow::Relay() const
{
    // Found by its path on each call and null when there is no such part, so each user checks the
    // result.
    return FindPartComponent<BattleCore::SkillCastProjectileCollisions>(GetObject(), collisions);
}

void Orlun_MonsterMashroomBossBurrow::LaunchInit()
{
    Orlun_MonsterMashroomBurrow::LaunchInit();
    isReadyToHeal = false;
    const float radius = skill() ? skill()->radius() : 0.0f;
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider)) sphere->SetRadius(radius);
    // The scale is the diameter: a radius of 3 gives 6. An empty path names no ring, and nothing
    // is scaled.
    if (Engine::Object* ring = FindPart(GetObject(), circle); ring && !circle.empty())
        ring->SetLocalScale(Vector3::One() * (2 * radius));
    if (auto* relay = Relay())
        relay->Init(
            this, [this](BattleMonster* m) { OnMonsterEnter(m); }, [this](BattleMonster* m) { OnMonsterExit(m); },
            nullptr, nullptr);
}

void Orlun_MonsterMashroomBossBurrow::OnHit()
{
    // Repeats the base's guard, because the base returning early would not keep the loop below
    // from giving the effects again.
    if (!InProgress() || ended || effectsGiven) return;
    // Must be set before the loop below, as OnMonsterEnter gives nothing without it.
    isReadyToHeal = true;
    Orlun_MonsterMashroomBurrow::OnHit();
    if (auto* relay = Relay())
    {
        // Monsters that walked in before the hit had their entry ignored, so they are entered
        // again now. The copy keeps the loop valid if the relay's list changes meanwhile.
        const std::vector<BattleMonster*> inside = relay->targets;
        for (BattleMonster* monster : inside)
            OnMonsterEnter(monster);
    }
}

void Orlun_MonsterMashroomBossBurrow::OnMonsterEnter(BattleMonster* monster)
{
    // The caster is left out because the base OnHit has already given it the effects.
    if (isReadyToHeal && monster != Caster()) EffectsOn(monster);
}

void Orlun_MonsterMashroomBossBurrow::OnMonsterExit(BattleMonster* monster)
{
    // The circle's effects last while a monster stands in it, as the caster's
    // last while it is under: leaving takes them off, and before the clip's
    // OnHit there is nothing to give or take.
    if (isReadyToHeal && monster != Caster()) EffectsOff(monster);
}

void Orlun_MonsterMashroomBossBurrow::BeforeResurfacing()
{
    if (auto* relay = Relay())
    {
        const std::vector<BattleMonster*> inside = relay->targets;
        // Before the hit no monster in the circle was given anything, so there is nothing to take
        // off.
        if (isReadyToHeal)
            for (BattleMonster* monster : inside)
                if (monster != Caster()) EffectsOff(monster);
        relay->Dispose();
    }
    // An exit reported after this point no longer takes the effects off a second time.
    isReadyToHeal = false;
}

void RegisterMovementAbilities()
{
    using Kelvo::Content::RecordFields;
    // The shared base MoverProjectile is not registered, since only the concrete abilities are
    // created by name.
    RecordFields::RegisterComponent<Orlun_MonsterSpiderEliteBlink>(Orlun_MonsterSpiderEliteBlink::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterFrogJump>(Orlun_MonsterFrogJump::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterMammothPush>(Orlun_MonsterMammothPush::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterMashroomBurrow>(Orlun_MonsterMashroomBurrow::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterMashroomBossBurrow>(Orlun_MonsterMashroomBossBurrow::ComponentName);
}

} // namespace Ravik::Battle::Abilities
