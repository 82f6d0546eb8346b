/*
 * Plays a monster's beam attack on the player's HP bar as a cycle paced by the caster's animation.
 * LaunchStart listens to the caster and its skin, locks the unit's position and schedules
 * InitialShoot, which sets the shoot trigger. The skin's OnHit event then starts coShoot, which
 * flies the beam, hits the player, waits and calls InitialShoot again. A silence ends the launch,
 * and ReleaseLaunch takes back the listeners, effects and lock.
 */
#include "battle/abilities/attacks/LaserBotShot.h"

#include <algorithm>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
// Null when there is no current battle, no HUD or no bar; coShoot then ends the launch.
CanvasPlayHPBar* HPBar()
{
    const LevelPlayController* battle = LevelPlayController::Current();
    const UI::CanvasPlay* hud = battle ? battle->canvasPlay.Get() : nullptr;
    return hud ? hud->HPBar() : nullptr;
}
} // namespace

int32_t Orlun_MonsterLaserBotShot::animShoot()
{
    static const int32_t hash = Engine::Animator::StringToHash(ShootTrigger);
    return hash;
}

Engine::Image* Orlun_MonsterLaserBotShot::Fill() const { return FindPartComponent<Engine::Image>(GetObject(), imageFill); }

void Orlun_MonsterLaserBotShot::LaunchInit()
{
    MonsterAttackProjectile::LaunchInit();
    if (Engine::Image* fill = Fill()) fill->SetFillAmount(0);
}

void Orlun_MonsterLaserBotShot::LaunchStart()
{
    MonsterAttackProjectile::LaunchStart();
    shots = 0;
    beamFlying = false;
    BattleMonster* caster = Caster();
    // Ends before anything is taken from the caster, so ReleaseLaunch has no listener, effect or
    // lock to undo.
    if (!caster || caster->IsSilenced())
    {
        LaunchEnd();
        return;
    }
    holder = caster;
    silencedListener = caster->OnSilenced.Add([this] { LaunchEnd(); });
    if (BattleCore::BattleUnitSkin3D* skin = CasterSkin())
    {
        // Kept so that ReleaseLaunch removes the listener from this same skin, and InitialShoot
        // animates it.
        listenedSkin = skin;
        skinListener = skin->OnEventTriggered.Add([this](AnimationEventType event) { OnSkinEvent(event); });
    }
    skill()->PutOn_NoneCollisionBasedEffects(caster);
    effectsOnCaster = true;
    if (BattleCore::BattleUnit* unit = CasterUnit())
    {
        unit->SetForceLockPosition(true);
        lockedUnit = unit;
    }
    Invoke(InitialShootCall, initalShootDelay, [this] { InitialShoot(); });
}

// Called by the delayed start and again after each shot, so the launch may have ended in between.
// It only sets the trigger; the beam waits for the skin's event.
void Orlun_MonsterLaserBotShot::InitialShoot()
{
    if (!InProgress()) return;
    if (const BattleCore::BattleUnitSkin3D* skin = listenedSkin.Get())
        if (Engine::Animator* animator = skin->anim()) animator->SetTrigger(animShoot());
}

void Orlun_MonsterLaserBotShot::OnSkinEvent(AnimationEventType event)
{
    if (event == AnimationEventType::OnHit && InProgress()) StartRoutine(coShoot());
}

Engine::Routine Orlun_MonsterLaserBotShot::coShoot()
{
    CanvasPlayHPBar* bar = HPBar();
    if (!bar)
    {
        Engine::Log::Error(Engine::Format(NoHPBarText, skill() ? skill()->ID() : std::string()));
        LaunchEnd();
        co_return;
    }
    const float speed = FlightSpeed(ComponentName);
    // Written as a negation so that NaN is refused along with zero and negative speeds; the
    // duration below divides by it.
    if (!(speed > 0))
    {
        LaunchEnd();
        co_return;
    }
    beamFlying = true;
    const Vector3 start = SpawnPoint();
    Vector3 barMin, barMax;
    bar->GetBarWorldPositions(barMin, barMax);
    // A fraction along the bar: 0.25 aims a quarter of the way from barMin to barMax. The clamp
    // keeps the aim on the bar whatever range the fields give.
    lastAim = Engine::Math::Clamp01(Engine::Random::Range(hpBarXMin, hpBarXMax));
    lastTarget = HudToBattlefield(bar->GetObject(), Vector3::Lerp(barMin, barMax, lastAim));
    Vector3 end = lastTarget;
    const Vector3 direction = (end - start).Normalized();
    const float distance = Vector3::Distance(start, end);
    const float duration = distance / speed;
    Engine::Image* fill = Fill();
    const Engine::RectTransform* beam = fill ? Engine::RectTransform::Of(fill->GetObject()) : nullptr;
    // The part of the beam below its pivot: a height of 4 with pivot y 0.5 gives 2.
    const float beamLength = beam ? beam->Height() * beam->Pivot().y : 0.0f;
    Engine::Object* head = FindPart(GetObject(), transformMovable);
    // A zero direction has no facing, so the head then keeps its rotation.
    if (head && direction.SqrMagnitude() > 0) head->SetRotation(Engine::Quaternion::LookRotation(direction));
    // Moved on only after distance and duration were taken, so both still measure the way to the
    // target itself.
    end = end + direction * beamLength;

    float elapsed = 0;
    while (elapsed < duration)
    {
        // Capped at the duration, so the last pass draws progress 1 exactly. With a duration of 0
        // the loop is skipped and nothing divides by it.
        elapsed = std::min(elapsed + static_cast<float>(Engine::Time::DeltaTime()), duration);
        const float progress = elapsed / duration;
        // A beam without length is drawn whole.
        if (fill) fill->SetFillAmount(beamLength > 0 ? Engine::Math::Clamp01(progress * distance / beamLength) : 1.0f);
        if (head) head->SetPosition(Vector3::Lerp(start, end, Engine::Math::Clamp01(progress)));
        co_await Engine::NextFrame();
    }
    ++shots;
    if (!R::BattleIgnoreDamage())
    {
        bar->Pulse(PulseDuration, PulseDelay);
        HitPlayer();
    }
    if (fill) fill->SetFillAmount(0);
    beamFlying = false;
    co_await Engine::WaitSeconds(delayBetweenShoots);
    // Starts the next round through the animation, so the next beam again waits for an OnHit
    // event.
    InitialShoot();
}

void Orlun_MonsterLaserBotShot::ReleaseLaunch()
{
    // Null if the caster is gone, in which case its listener, effects and lock are left alone.
    // Ids, flags and handles are cleared either way, so a second call undoes nothing twice.
    BattleMonster* caster = holder.Get();
    if (caster && silencedListener) caster->OnSilenced.Remove(silencedListener);
    silencedListener = 0;
    if (BattleCore::BattleUnitSkin3D* skin = listenedSkin.Get(); skin && skinListener)
        skin->OnEventTriggered.Remove(skinListener);
    skinListener = 0;
    listenedSkin.Reset();
    if (effectsOnCaster && caster && skill()) skill()->PutOff_NoneCollisionBasedEffects(caster);
    effectsOnCaster = false;
    // Only the lock this launch took, and only on the life it took it for.
    if (BattleCore::BattleUnit* unit = lockedUnit.Get(); unit && caster && unit->Brain() == caster)
        unit->SetForceLockPosition(false);
    lockedUnit.Reset();
    holder.Reset();
    beamFlying = false;
    if (Engine::Image* fill = Fill()) fill->SetFillAmount(0);
}

} // namespace Ravik::Battle::Abilities
