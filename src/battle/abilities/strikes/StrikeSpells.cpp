/*
 * Implements a family of spells on one base that decides how a monster is struck and how a launch
 * ends, while each spell decides whom to strike and when. A launch runs the base's LaunchStart,
 * sets up the sensor, visuals and animation, and then waits for a routine, an animation event, a
 * touch or a frame update to call Strike or StrikeCapped. All ends go through
 * StrikeProjectile::LaunchEnd, which calls the spell's CleanUp. Since the objects are reused,
 * counters, target lists and listeners are reset at the launch or in CleanUp.
 */
#include "battle/abilities/strikes/StrikeSpells.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/abilities/AbilityParts.h"
#include "battle/abilities/targeting/LaneShapes.h"
#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
using AbilityParts::FrameTime;
using AbilityParts::Play;
using AbilityParts::Restart;
using AbilityParts::Show;
using AbilityParts::Stop;

// Returns a reference, so the case without a skill needs a string that outlives the call.
const std::string& SkillId(const BattleCore::BattleSkill* skill)
{
    static const std::string none;
    return skill ? skill->ID() : none;
}
} // namespace

// --- StrikeProjectile ---

void StrikeProjectile::Strike(BattleMonster* monster)
{
    // Null and dead monsters are ignored here, and the delayed callers rely on it: their target
    // may die or vanish while they wait.
    if (BattleCore::BattleSkill* cast = skill(); cast && monster && monster->IsAlive())
        cast->PutOn_NoneCollisionBasedEffects(monster);
}

void StrikeProjectile::StrikeCapped(const std::vector<BattleMonster*>& monsters)
{
    const BattleCore::BattleSkill* cast = skill();
    if (!cast) return;
    size_t count = monsters.size();
    // With five monsters, a maxTargets of 3 strikes the first three, 0 strikes all five and a
    // negative value strikes none. The cut is made before Strike looks at who is alive, so a dead
    // monster within the first three uses up a place.
    if (cast->maxTargets() != 0) count = std::min(count, static_cast<size_t>(std::max(0, cast->maxTargets())));
    // A copy: a strike may kill, and a death may change the list it came from.
    const std::vector<BattleMonster*> struck(monsters.begin(), monsters.begin() + static_cast<std::ptrdiff_t>(count));
    for (BattleMonster* monster : struck)
        Strike(monster);
}

void StrikeProjectile::LaunchEnd()
{
    // An inactive object has already ended, so a second call from a leftover timer or event stops
    // here and does not return it twice.
    if (!GetObject()->ActiveSelf()) return;
    // Runs before the base's end because a spell's own clean-up may still need skill(), as
    // Orlun_BatSonar's does to take its effects off the tower.
    CleanUp();
    if (auto* sensor = Sensor()) sensor->Dispose();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// The launch is over when this returns, so callers must leave at once and set up nothing more.
void StrikeProjectile::Fail(const std::string& error)
{
    Engine::Log::Error(error);
    LaunchEnd();
}

// hitCount and sound are references and must outlive the routine; Orlun_MoltenBoulder passes its
// own members. The monster comes as a handle because it may be gone after the delay.
Engine::Routine StrikeProjectile::coCappedHit(Engine::Handle<BattleMonster> monster, int32_t& hitCount,
                                              const std::string& sound, float volume, float delay)
{
    // A maxTargets of 0 strikes nobody (the content tool refuses such skills).
    if (!skill() || hitCount >= skill()->maxTargets()) co_return;
    // Counted before the wait, so touches that fall within one delay see each other. With a
    // maxTargets of 2, a third touch is turned away even if neither earlier strike has landed yet.
    ++hitCount;
    // A template may carry the sound's source without a clip (no audio in
    // this build of the content): nothing to play, nothing to warn about.
    if (auto* source = FindPartComponent<Engine::AudioSource>(GetObject(), sound); source && source->Clip())
        source->PlayOneShot(source->Clip(), volume);
    co_await Engine::WaitSeconds(delay);
    Strike(monster.Get());
}

// Looked up on each call and may be null; the spells then go on without a sensor.
BattleCore::SkillCastProjectileCollisions* StrikeProjectile::Sensor() const
{
    return FindPartComponent<BattleCore::SkillCastProjectileCollisions>(GetObject(), collisions);
}

Engine::Animator* StrikeProjectile::Animation() const
{
    return FindPartComponent<Engine::Animator>(GetObject(), animator);
}

// --- Orlun_Missile ---

Engine::Object* Orlun_Missile::Body() const { return FindPart(GetObject(), transformRocket); }

void Orlun_Missile::OnCreate()
{
    StrikeProjectile::OnCreate();
    Show(GetObject(), transformAiming, false);
}

// Gathers the living preselected monsters for coFly to choose from. The list holds plain pointers,
// so it is rebuilt here for each launch and emptied in CleanUp.
void Orlun_Missile::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    aimed.clear();
    if (const auto& preselected = skill()->PreselectedTargets())
        for (BattleMonster* monster : *preselected)
            if (monster && monster->IsAlive()) aimed.push_back(monster);
}

void Orlun_Missile::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    // The previous flight hid the rocket at its impact, so a reused object must show it again.
    Show(GetObject(), gameObjectRocket, true);
    BattleCore::BattleSkill& cast = *skill();
    Vector3 position, forward = Vector3::Forward();
    // Both values are needed; a position without a forward falls through to the caster's pose.
    if (cast.HasArg(Orlut_LaneMissile::keyRocketPosition) && cast.HasArg(Orlut_LaneMissile::keyRocketForward))
    {
        position = cast.GetArg<Vector3>(Orlut_LaneMissile::keyRocketPosition);
        forward = cast.GetArg<Vector3>(Orlut_LaneMissile::keyRocketForward);
    }
    else
    {
        // Cast without the lane marker (a chained cast, another shape): from
        // the caster, along its forward.
        static std::set<std::string, std::less<>> warned;
        // The set lives as long as the program, so each skill id is warned about once and not at
        // each cast.
        if (warned.insert(cast.ID()).second) Engine::Log::Warning(Engine::Format(NoLaunchPoseText, cast.ID()));
        if (const Engine::Object* caster = cast.Caster() ? cast.Caster()->transform() : nullptr)
        {
            position = caster->Position();
            forward = caster->Rotation() * Vector3::Forward();
        }
    }
    if (Engine::Object* body = Body())
    {
        body->SetPosition(position);
        // A zero vector has no direction to look along; the body then keeps the rotation it has.
        if (forward.SqrMagnitude() > 0) body->SetRotation(Engine::Quaternion::LookRotation(forward));
    }
    // Started last, because coFly takes the body's pose at that moment as the start of its path.
    StartRoutine(coFly());
}

Engine::Routine Orlun_Missile::coFly()
{
    Engine::Object* body = Body();
    const float speed = RocketMoveSpeed();
    // Written as a negated comparison so that a NaN speed is refused too; the flight time below is
    // a distance divided by this speed.
    if (!body || !(speed > 0))
    {
        Fail(Engine::Format(NoSpeedText, SkillId(skill()), speed));
        co_return;
    }
    Play<Engine::ParticleSystem>(GetObject(), particlesTrail);
    Play<Engine::AudioSource>(GetObject(), audioLaunch);
    auto forwardOf = [](const Engine::Object* o) { return o->Rotation() * Vector3::Forward(); };
    auto turn = [&](Vector3 toward, float t) {
        // Blends from the current forward, not from the one at launch, so the turn builds up from
        // frame to frame. Opposite directions can cancel to zero, and then the rotation stays as
        // it is.
        const Vector3 heading = Vector3::Lerp(forwardOf(body), toward, t);
        if (heading.SqrMagnitude() > 0) body->SetRotation(Engine::Quaternion::LookRotation(heading));
    };
    const Vector3 start = body->Position();
    float elapsed = 0;
    if (!aimed.empty())
    {
        Engine::Handle<BattleMonster> chosen(
            aimed[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(aimed.size())))]);
        // Follows the monster while it lives and afterwards keeps giving its last known position,
        // so a missile whose target dies in flight still completes its path.
        auto targetPosition = [&chosen, last = Vector3()]() mutable {
            if (const BattleMonster* monster = chosen.Get(); monster && monster->IsAlive() && monster->transform())
                last = monster->transform()->Position();
            return last;
        };
        const BattleCore::BattleUnit* unit = chosen->Behaviour();
        const float height = unit && unit->Skin() ? unit->Skin()->height : 0.0f;
        // Fixed at the launch: 20 units at speed 10 take 2 s. If the target moves, the missile
        // still arrives on time and covers the changed distance at a different pace.
        const float duration = Vector3::Distance(start, targetPosition()) / speed;
        Show(GetObject(), transformAiming, true);
        Engine::Object* aim = FindPart(GetObject(), transformAiming);
        while (elapsed < duration)
        {
            // The clamp makes the last pass evaluate the curve at exactly 1, and the check at the
            // loop's end skips the wait after it, so the impact follows in the same frame.
            elapsed = std::min(elapsed + FrameTime(), duration);
            const float s = Engine::Math::Clamp01(curveTime.Evaluate(elapsed / duration));
            const Vector3 at = targetPosition();
            const Vector3 dir = (at - body->Position()).Normalized();
            // The path runs from the fixed start to a point one unit above the target's current
            // position, so it bends as the target moves.
            body->SetPosition(Vector3::Lerp(start, at + Vector3(0, 1, 0), s));
            // Close to the target the direction swings quickly, so the heading is frozen for the
            // last 0.2 s; a 2 s flight stops turning at 1.8 s.
            if (duration - elapsed > 0.2f) turn(dir, s);
            // An empty path stands for the projectile's own object, and moving that would drag the
            // whole projectile to the marker's place.
            if (aim && !transformAiming.empty()) aim->SetPosition(at + Vector3(0, height, 0));
            if (elapsed < duration) co_await Engine::NextFrame();
        }
        Play<Engine::AudioSource>(GetObject(), audioImpact);
        Show(GetObject(), transformAiming, false);
        Show(GetObject(), gameObjectRocket, false);
        Stop<Engine::ParticleSystem>(GetObject(), particlesTrail);
        Play<Engine::ParticleSystem>(GetObject(), particlesImpact);
        // If the target died on the way, the impact has still been shown but nobody is struck.
        Strike(chosen.Get());
    }
    else
    {
        // The height is replaced after the step ahead, so the length is not exactly EmptyFlight.
        // From (0, 2, 0) along z the end is (0, 10, 32), about 33 units away, and the flight time
        // uses that distance. Nobody is struck at the end.
        Vector3 end = start + forwardOf(body) * EmptyFlight;
        end.y = EmptyFlightHeight;
        const Vector3 heading = (end - start).Normalized();
        const float duration = Vector3::Distance(start, end) / speed;
        while (elapsed < duration)
        {
            elapsed = std::min(elapsed + FrameTime(), duration);
            const float t = Engine::Math::Clamp01(elapsed / duration);
            body->SetPosition(Vector3::Lerp(start, end, t));
            turn(heading, t);
            if (elapsed < duration) co_await Engine::NextFrame();
        }
    }
    // Leaves time for the effects to play out before the object goes back.
    co_await Engine::WaitSeconds(disposeDelay);
    LaunchEnd();
}

void Orlun_Missile::CleanUp()
{
    // A launch can end in mid-flight, when the marker is still showing.
    Show(GetObject(), transformAiming, false);
    aimed.clear();
}

// --- Orlun_Meteor ---

void Orlun_Meteor::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    const float r = skill()->radius();
    // Gives the collider the skill's own radius, so the sensor's targets match the struck area. A
    // collider of another shape keeps its size.
    if (auto* sphere = dynamic_cast<Engine::SphereCollider*>(coll3D())) sphere->SetRadius(r);
    if (auto* zone = FindPartComponent<Engine::ParticleSystem>(GetObject(), psWarningZone))
    {
        // The zone's scale is the radius times the amplifier: a radius of 4 with 0.25 gives a
        // scale of 1.
        zone->SetLocalScale(Vector3(1, 1, 1) * (r * warningZoneScaleAmplifier));
        zone->Play();
    }
    // No callbacks are passed: a touch does nothing by itself, and coDamage reads the sensor's
    // target list at the landing.
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
    Engine::Animator* animation = Animation();
    Restart(animation);
    // The animation sets the pace from here; its OnHit event brings both the strike and, through
    // coDamage, the end.
    if (animation) animation->SetTrigger(animAct);
}

void Orlun_Meteor::OnHit()
{
    // An event that arrives after the launch has ended must not start another strike.
    if (!InProgress()) return;
    if (auto* zone = FindPartComponent<Engine::ParticleSystem>(GetObject(), psWarningZone))
    {
        zone->Stop();
        zone->Clear();
    }
    StartRoutine(coDamage());
}

Engine::Routine Orlun_Meteor::coDamage()
{
    // The strike falls before the wait, so it reaches the monsters under the meteor at the landing
    // and not those who walk in during AfterHit.
    if (auto* sensor = Sensor()) StrikeCapped(sensor->targets);
    co_await Engine::WaitSeconds(AfterHit);
    LaunchEnd();
}

void Orlun_Meteor::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == "OnHit") OnHit();
}

// --- Orlun_LightningBolt ---

void Orlun_LightningBolt::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    StartRoutine(coDamage());
}

Engine::Routine Orlun_LightningBolt::coDamage()
{
    Show(GetObject(), vfx, true);
    co_await Engine::WaitSeconds(damageDelay);
    // The list the aim handed over, read now: the same list object as the skill's.
    if (const BattleCore::BattleSkill* cast = skill())
        if (const auto& preselected = cast->PreselectedTargets()) StrikeCapped(*preselected);
    // Waits for what is left of the life span: 1.5 s with a delay of 0.1 s leaves 1.4 s. A delay
    // longer than the life span leaves 0, and the launch ends right after the strike.
    co_await Engine::WaitSeconds(std::max(0.0f, RocketLifeSpan() - damageDelay));
    LaunchEnd();
}

// Hides the flash, so a reused object stays dark until coDamage shows it again.
void Orlun_LightningBolt::CleanUp() { Show(GetObject(), vfx, false); }

// --- Orlun_MoltenBoulder ---

void Orlun_MoltenBoulder::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    targetsHit = 0;
    // The lane comes from the card being aimed, not from the skill, so it is read here at the
    // launch.
    const BattleCore::LaneController* lane = SkillCardItem::CurrentLane();
    if (!lane)
    {
        Fail(Engine::Format(NoLaneText, SkillId(skill())));
        return;
    }
    GetObject()->SetPosition(lane->Bounds().center);
    // Unlike the spells that read the sensor's list, this one acts on each touch as it is
    // reported, because the boulder meets its monsters one after another.
    if (auto* sensor = Sensor())
        sensor->Init(this, [this](BattleMonster* monster) { OnHit(monster); }, nullptr, nullptr, nullptr);
    Restart(Animation());
}

void Orlun_MoltenBoulder::OnHit(BattleMonster* monster)
{
    // Each touch gets a routine of its own, and all of them share targetsHit, which is what
    // enforces the cap.
    StartRoutine(coCappedHit(Engine::Handle<BattleMonster>(monster), targetsHit, sfxHit, hitVolumeScale, hitDelay));
}

void Orlun_MoltenBoulder::OnAnimatorEvent(int32_t index)
{
    // A late event from a launch that is already over is ignored.
    if (index == 0 && InProgress()) LaunchEnd();
}

void Orlun_MoltenBoulder::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == "OnAnimatorEvent") OnAnimatorEvent(event.intParameter);
}

// --- Orlun_VolleyOfArrows ---

void Orlun_VolleyOfArrows::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    hitsDone = 0;
    time = 0;
    // Despite its name this is the time between waves in seconds: with the defaults, (1.3 - 0.25)
    // / 5 = 0.21.
    hitFrequency = hitWaves > 0 ? (stopHitTime - startHitTime) / static_cast<float>(hitWaves) : 0.0f;
    // Refuses zero waves, a stop time not after the start, NaN and infinity, since OnLateFrame
    // divides by this value.
    if (!(hitFrequency > 0) || !std::isfinite(hitFrequency))
    {
        Fail(Engine::Format(NoWavesText, SkillId(skill()), startHitTime, stopHitTime, hitWaves));
        return;
    }
    const Engine::Bounds field = BattlefieldBounds();
    // The centre of the field sets x and y, and only z follows the cast point: the rain spans the
    // whole width wherever it was aimed.
    GetObject()->SetPosition(Vector3(field.center.x, field.center.y, point.z));
    const float r = skill()->radius();
    if (auto* rain = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles))
    {
        rain->SetShapeScale(Vector3(field.Size().x, rain->ShapeScale().y, r));
        rain->Play();
    }
    // Uses the same width and depth as the rain above, so what is struck agrees with what is seen.
    SetFootprint(FindPartComponent<Engine::Collider>(GetObject(), boxCollider), field.Size().x, r);
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
    // The life span alone ends the launch, whether or not all waves have fallen.
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
}

void Orlun_VolleyOfArrows::OnLateFrame()
{
    StrikeProjectile::OnLateFrame();
    if (!InProgress() || hitsDone >= hitWaves) return;
    time += FrameTime();
    if (time < startHitTime) return;
    // Time counts from the launch, and startHitTime only holds back the first strike. With the
    // defaults, 0.25 / 0.21 gives wave 1 at once, and wave 2 follows at 0.42 s.
    const int32_t n = static_cast<int32_t>(std::floor(time / hitFrequency));
    if (n <= hitsDone) return;
    // One strike a frame, however many waves a long frame passed.
    hitsDone = n;
    // The list is read anew for each wave, so monsters that have since walked in are struck too,
    // and maxTargets applies to each wave separately.
    if (auto* sensor = Sensor()) StrikeCapped(sensor->targets);
}

// --- Orlun_AnvilDrop ---

void Orlun_AnvilDrop::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    const float r = skill()->radius();
    // Scales by the diameter, not the radius: a radius of 1.5 gives a scale of 3. The parts below
    // the object grow with it.
    GetObject()->SetLocalScale(Vector3(2 * r, 2 * r, 2 * r));
    GetObject()->SetLocalRotation(Engine::Quaternion::Euler(0, static_cast<float>(Engine::Random::Range(0, 360)), 0));
    Engine::Animator* animation = Animation();
    Restart(animation);
    if (animation) animation->SetTrigger(animAct);
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
}

void Orlun_AnvilDrop::OnAnvilDropFinished()
{
    if (!InProgress()) return;
    if (auto* sensor = Sensor())
    {
        // Copied because a strike may kill and so change the sensor's list during the loop. No cap
        // is applied: maxTargets plays no part here.
        const std::vector<BattleMonster*> under = sensor->targets;
        for (BattleMonster* monster : under)
            Strike(monster);
    }
}

void Orlun_AnvilDrop::OnAnvilDisappeared()
{
    // The landing leaves the launch running, so this later event is what ends it.
    if (InProgress()) LaunchEnd();
}

void Orlun_AnvilDrop::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == "OnAnvilDropFinished") OnAnvilDropFinished();
    else if (event.function == "OnAnvilDisappeared") OnAnvilDisappeared();
}

// --- Orlun_BatSonar ---

void Orlun_BatSonar::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    BattleMonster* caster = skill()->Caster();
    // Ends before anything is subscribed or played; CleanUp then finds an empty handle and a zero
    // listener id and skips the removal.
    if (!caster || caster->IsSilenced())
    {
        LaunchEnd();
        return;
    }
    // Kept apart from the skill so that CleanUp removes the listener from the very monster it was
    // added to.
    silencedCaster = caster;
    silenced = caster->OnSilenced.Add([this] { LaunchEnd(); });
    towerMonster.Reset();
    Play<Engine::AudioSource>(GetObject(), sfxLoop);
    FindTower();
}

void Orlun_BatSonar::FindTower()
{
    const BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    const BattleCore::BattleUnit* unit = caster ? caster->Behaviour() : nullptr;
    BattleCore::LaneController* lane = unit ? unit->GetLaneController() : nullptr;
    BattleCore::TowerController* tower = lane ? lane->tower.Get() : nullptr;
    BattleCore::BattleUnit* towerUnit = tower ? tower->Unit() : nullptr;
    BattleMonster* monster = towerUnit ? towerUnit->Brain() : nullptr;
    // A missing link anywhere between the caster and the tower's monster leaves towerMonster
    // empty, and OnFrame tries again on the next frame.
    if (!monster) return;
    towerMonster = monster;
    // Judged once, when the tower is found. An unsuitable tower is still remembered, which stops
    // the search and keeps the error from being logged on each frame.
    towerValid = skill()->IsValidTarget(monster);
    if (!towerValid) Engine::Log::Error(Engine::Format(NotValidTargetText, towerUnit->GetObject()->Name()));
}

void Orlun_BatSonar::OnFrame()
{
    if (!InProgress() || !skill()) return;
    // A bat comes onto its lane a frame or two after it is cast at its spawn.
    if (!towerMonster) FindTower();
    BattleMonster* tower = towerMonster.Get();
    // Strikes only while the tower is not under this skill, so the effects are renewed once they
    // lapse and are not piled up frame by frame.
    if (tower && towerValid && !tower->IsAffectedBySkill(skill()->ID())) Strike(tower);
}

void Orlun_BatSonar::CleanUp()
{
    Stop<Engine::AudioSource>(GetObject(), sfxLoop);
    if (BattleMonster* caster = silencedCaster.Get(); caster && silenced) caster->OnSilenced.Remove(silenced);
    silenced = 0;
    silencedCaster.Reset();
    // Takes the effects off the tower with the bat's end; this needs the skill and the tower's
    // handle, so it comes before the resets.
    if (BattleMonster* tower = towerMonster.Get(); tower && skill()) skill()->PutOff_NoneCollisionBasedEffects(tower);
    towerMonster.Reset();
    towerValid = false;
}

void RegisterStrikeSpells()
{
    using Kelvo::Content::RecordFields;
    // The name given here is the one a template's component is matched by. StrikeProjectile is
    // only a shared base and is not registered.
    RecordFields::RegisterComponent<Orlun_Missile>(Orlun_Missile::ComponentName);
    RecordFields::RegisterComponent<Orlun_Meteor>(Orlun_Meteor::ComponentName);
    RecordFields::RegisterComponent<Orlun_LightningBolt>(Orlun_LightningBolt::ComponentName);
    RecordFields::RegisterComponent<Orlun_MoltenBoulder>(Orlun_MoltenBoulder::ComponentName);
    RecordFields::RegisterComponent<Orlun_VolleyOfArrows>(Orlun_VolleyOfArrows::ComponentName);
    RecordFields::RegisterComponent<Orlun_AnvilDrop>(Orlun_AnvilDrop::ComponentName);
    RecordFields::RegisterComponent<Orlun_BatSonar>(Orlun_BatSonar::ComponentName);
}

} // namespace Ravik::Battle::Abilities
