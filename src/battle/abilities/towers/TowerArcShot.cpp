/*
 * Flies a tower's arcing shot from the caster's bone to its target and deals damage on landing, in
 * a mortar and a skull variant. The base class resolves template paths once in OnCreate, resets
 * per-launch state in LaunchInit, and in LaunchStart fixes the start point and starts coFly, which
 * moves the shot frame by frame, lands it and returns it. The variants plug into that routine
 * through ApplyLook, FrameOfFlight, HitAtLanding and EndsAfterLanding. The mortar hits the
 * monsters its collision relay has gathered within the skill's radius; the skull hits its one
 * target.
 */
#include "battle/abilities/towers/TowerArcShot.h"

#include <algorithm>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/abilities/towers/TowerShotSupport.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "config/battle/Skill.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
using TowerShot::SetActive;
using TowerShot::SpawnBone;


// The mortar and the skull declare the same three parameters.
using ArcParameters = ProjectileParameters<TowerArcShotBase>;
const ArcParameters::Table& ArcTable()
{
    // Built on the first call, so registration and instances can ask for it in any order. Its
    // member pointers refer to the base class, which is why one table serves both variants.
    static const ArcParameters::Table table = {
        {"damageAmplifier", &TowerArcShotBase::damageAmplifier},
        {"height", &TowerArcShotBase::height},
        {"enableQuadVFX", &TowerArcShotBase::enableQuadVFX},
    };
    return table;
}
} // namespace

// --- Shared arc ---

TowerArcShotBase::TowerArcShotBase(const TowerArcShotBase& other)
    : SkillCastProjectile(other), collisions(other.collisions), sphereCollider(other.sphereCollider),
      movable(other.movable), ballRoot(other.ballRoot), particlesFire(other.particlesFire),
      particlesLanding(other.particlesLanding), sfx(other.sfx), audioClipsImpact(other.audioClipsImpact),
      volumeScaleImpact(other.volumeScaleImpact), radiusBasedDamageCurve(other.radiusBasedDamageCurve),
      ignoreOtherLanes(other.ignoreOtherLanes), curveHeight(other.curveHeight), curveScale(other.curveScale)
{
}

void TowerArcShotBase::OnCreate()
{
    SkillCastProjectile::OnCreate();
    Engine::Object& self = *GetObject();
    relay = TowerShot::At<BattleCore::SkillCastProjectileCollisions>(self, collisions);
    sphere = TowerShot::At<Engine::SphereCollider>(self, sphereCollider);
    movableNode = TowerShot::Child(self, movable);
    ball = TowerShot::Child(self, ballRoot);
    // An empty path means the template has no such effect; the handle stays null and later uses
    // skip it.
    fireParticles = particlesFire.empty() ? nullptr : TowerShot::At<Engine::ParticleSystem>(self, particlesFire);
    landingParticles =
        particlesLanding.empty() ? nullptr : TowerShot::At<Engine::ParticleSystem>(self, particlesLanding);
    sound = TowerShot::Sound(self, sfx);
    clipsImpact = TowerShot::Clips(audioClipsImpact);
}

void TowerArcShotBase::DeclareParameters(ParameterFields& fields) { ArcParameters::Declare(ArcTable(), *this, fields); }

// Gives the node that travels: the configured child, or the shot's own object when there is none.
// Callers use the result without a null check.
Engine::Object* TowerArcShotBase::Movable() const
{
    Engine::Object* node = movableNode.Get();
    return node ? node : GetObject();
}

void TowerArcShotBase::LaunchInit()
{
    SkillCastProjectile::LaunchInit();
    const float radius = skill() ? skill()->radius() : 0;
    // The trigger sphere and the landing effect both take the skill's radius, so the visible blast
    // grows with the area that is hit.
    if (Engine::SphereCollider* s = sphere.Get()) s->SetRadius(radius);
    if (Engine::ParticleSystem* landing = landingParticles.Get())
        landing->GetObject()->SetLocalScale(Vector3(radius, radius, radius));
    // The mortar counts its hits against the skill's target limit; a count left from an earlier
    // launch would use up part of the next one's.
    targetsHit = 0;
    landed = false;
    // The landing hides the ball, so a relaunched shot has to show it again.
    SetActive(ball.Get(), true);
    if (BattleCore::SkillCastProjectileCollisions* r = relay.Get()) r->Init(this, nullptr, nullptr, nullptr, nullptr);
}

void TowerArcShotBase::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    Engine::Object* bone = SpawnBone(skill() ? skill()->Caster() : nullptr);
    const Vector3 bonePosition = bone ? bone->Position() : GetObject()->Position();
    // The path starts on the ground below the bone. Height during flight comes from the curve
    // alone, and the ball carries the bone's height as an offset of its own.
    pointStart = Vector3(bonePosition.x, 0, bonePosition.z);
    targetLost = false;
    // The cast point is the fallback when there is no living target from the outset. It must be
    // set before TargetPosition is called, which returns lastKnown in that case.
    lastKnown = point;
    pointEnd = TargetPosition();
    Movable()->SetPosition(pointStart);
    // Placed after the travelling node: if the ball hangs below that node, moving the node later
    // would drag the ball off the bone.
    if (Engine::Object* b = ball.Get()) b->SetPosition(bonePosition);
    if (Engine::ParticleSystem* fire = fireParticles.Get(); fire && bone)
    {
        fire->GetObject()->SetPosition(bone->Position());
        fire->GetObject()->SetRotation(bone->Rotation());
        fire->Play();
    }
    ApplyLook();
    // Started last, because the routine reads pointStart and pointEnd to work out its duration.
    StartRoutine(coFly());
}

// Follows the target while it lives and remembers where it was last seen. Once the target is lost,
// the flag holds until the next LaunchStart, so the shot keeps flying to the last spot even if
// target() later yields a living monster.
Vector3 TowerArcShotBase::TargetPosition()
{
    const BattleMonster* t = targetLost ? nullptr : target();
    if (t && t->IsAlive() && t->transform()) lastKnown = t->transform()->Position();
    else targetLost = true;
    return lastKnown;
}

bool TowerArcShotBase::OnCasterLane(const BattleMonster& monster) const
{
    const BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    // The lane only matters when ignoreOtherLanes is set and the caster is known; otherwise any
    // monster passes.
    return !ignoreOtherLanes || !caster || TowerShot::LaneOf(&monster) == TowerShot::LaneOf(caster);
}

Engine::Routine TowerArcShotBase::coFly()
{
    const float distance = Vector3::Distance(pointStart, pointEnd);
    const float speed = RocketMoveSpeed();
    // Fixed at launch from the first distance: 12 units at speed 6 take 2 seconds, however the
    // target moves meanwhile. A speed of 0 gives duration 0, so the loop is skipped and the
    // division by duration never happens.
    const float duration = speed > 0 ? distance / speed : 0;
    const BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    const BattleCore::LaneController* lane = TowerShot::LaneOf(caster);
    const float depth = lane ? lane->Depth() : 0;
    // Short shots fly flatter. At distance 5 on a lane 20 deep the ratio is 0.25, giving 0.25 +
    // 0.75 * 0.25 = 0.4375 of the full height; without a known depth the full height is used.
    const float heightScale = Engine::Math::Lerp(0.25f, 1, depth > 0 ? Engine::Math::Clamp01(distance / depth) : 1);
    float elapsed = 0;
    Engine::Object* node = Movable();
    // Found once: the walk down the caster's skin costs more than the rest of a frame's flight.
    const Engine::Handle<Engine::Object> spawnBone(SpawnBone(caster));
    while (elapsed < duration)
    {
        // Capped at the duration so that the last frame evaluates the curves at exactly t = 1,
        // even after a long frame.
        elapsed = std::min(elapsed + static_cast<float>(Engine::Time::DeltaTime()), duration);
        Engine::ParticleSystem* fire = fireParticles.Get();
        // While the muzzle effect is still emitting it stays attached to the bone, which may move
        // as the caster animates.
        if (fire && fire->IsEmitting())
            if (Engine::Object* bone = spawnBone.Get())
            {
                fire->GetObject()->SetPosition(bone->Position());
                fire->GetObject()->SetRotation(bone->Rotation());
            }
        const float t = elapsed / duration;
        // The end point is asked for anew each frame, so the path bends toward a moving target and
        // still arrives at t = 1.
        const Vector3 flat = Vector3::Lerp(pointStart, TargetPosition(), t);
        node->SetPosition(Vector3(flat.x, curveHeight.Evaluate(t) * height * heightScale, flat.z));
        if (Engine::Object* b = ball.Get())
        {
            // Shrinks the offset that remained from the frame before, drawing the ball from the
            // bone onto its parent's origin; at t = 1 the offset is zero.
            b->SetLocalPosition(b->LocalPosition() * (1 - t));
            const float s = curveScale.Evaluate(t);
            b->SetLocalScale(Vector3(s, s, s));
        }
        FrameOfFlight(t);
        co_await Engine::EndOfFrame();
        // The launch may have ended during the wait; the routine then stops without landing,
        // damage or a second return.
        if (!InProgress()) co_return;
    }
    landed = true;
    TowerShot::PlayRandom(sound.Get(), clipsImpact, volumeScaleImpact);
    HitAtLanding();
    SetActive(ball.Get(), false);
    if (Engine::ParticleSystem* landing = landingParticles.Get()) landing->Play();
    Landing();
    // The condition is tested before the first wait, so a variant that has nothing to wait for
    // ends in the landing frame. Otherwise the shot stays out until its variant is satisfied.
    for (float since = 0; !EndsAfterLanding(since); since += static_cast<float>(Engine::Time::DeltaTime()))
        co_await Engine::NextFrame();
    LaunchEnd();
    Return();
}

// --- Mortar ---

Orlun_MortarBall::Orlun_MortarBall(const Orlun_MortarBall& other)
    : TowerArcShotBase(other), rendererBall(other.rendererBall), trailQuad(other.trailQuad),
      canvasQuad(other.canvasQuad), particlesQuad(other.particlesQuad),
      rotateDegreesPerSecond(other.rotateDegreesPerSecond), texQuad(other.texQuad), ballTexture(other.ballTexture)
{
}

void Orlun_MortarBall::RegisterParameters() { ArcParameters::Register(ComponentName, ArcTable()); }

void Orlun_MortarBall::OnCreate()
{
    TowerArcShotBase::OnCreate();
    // As much room as the relay keeps for the monsters under one landing.
    listed.reserve(BattleCore::SkillCastProjectileCollisions::TargetsReserved);
    Engine::Object& self = *GetObject();
    renderer = TowerShot::At<Engine::Renderer>(self, rendererBall);
    trail = TowerShot::Child(self, trailQuad);
    canvas = TowerShot::Child(self, canvasQuad);
    quadParticles = particlesQuad.empty() ? nullptr : TowerShot::At<Engine::ParticleSystem>(self, particlesQuad);
    ballTex = TowerShot::Texture(ballTexture);
    quadTex = TowerShot::Texture(texQuad);
}

void Orlun_MortarBall::ApplyLook()
{
    // The property id is looked up once and shared by all mortar balls.
    static const int32_t property = Engine::Shader::PropertyToID(BallTextureProperty);
    TowerShot::SetTexture(renderer.Get(), block, property, enableQuadVFX ? quadTex : ballTex);
    // Set in both directions, because the same instance may have flown with the other look before.
    SetActive(trail.Get(), enableQuadVFX);
    SetActive(canvas.Get(), enableQuadVFX);
    if (Engine::ParticleSystem* quad = quadParticles.Get(); quad && enableQuadVFX) quad->Play();
}

void Orlun_MortarBall::FrameOfFlight(float)
{
    // Multiplying on the right turns the ball about its own axes. Scaling by the frame time keeps
    // the spin steady: 360 degrees per second over 0.05 seconds adds 18 degrees.
    if (Engine::Object* b = BallRoot())
        b->SetLocalRotation(b->LocalRotation() *
                            Engine::Quaternion::Euler(rotateDegreesPerSecond *
                                                      static_cast<float>(Engine::Time::DeltaTime())));
}

void Orlun_MortarBall::HitAtLanding()
{
    BattleCore::BattleSkill* cast = skill();
    BattleCore::SkillCastProjectileCollisions* r = Relay();
    if (!cast || !r) return;
    // A limit of zero or less means no limit.
    const int32_t maxTargets = cast->maxTargets() > 0 ? cast->maxTargets() : INT32_MAX;
    const float radius = cast->radius();
    const Vector3 at = Movable()->Position();
    // A hit may kill and so change the relay's list: walk a copy (kept, so
    // landings allocate nothing once warm).
    listed.assign(r->targets.begin(), r->targets.end());
    for (BattleMonster* monster : listed)
    {
        // Only monsters that pass the checks below are counted, so dead ones or those on another
        // lane do not use up the limit. When it bites, the relay's list order decides who is hit.
        if (targetsHit >= maxTargets) break;
        if (!monster->IsAlive() || !monster->transform()) continue;
        const BattleCore::LaneController* lane = TowerShot::LaneOf(monster);
        if (lane && lane->GetDistanceOnLane(monster->transform()->Position()) < 0) continue;
        if (!OnCasterLane(*monster)) continue;
        ++targetsHit;
        // 0 at the impact point, 1 at the radius or beyond. A monster 1.5 away with radius 3 gets
        // 0.5; if the curve gives 0.8 there and the amplifier is 2, the hit is scaled by 1.6.
        const float fraction =
            radius > 0 ? Engine::Math::Clamp01(Vector3::Distance(monster->transform()->Position(), at) / radius) : 0;
        TowerShot::Hit(*cast, *monster, radiusBasedDamageCurve.Evaluate(fraction) * damageAmplifier);
    }
}

void Orlun_MortarBall::Landing()
{
    // Only emission stops, so particles already in the air fade out during the end delay.
    if (Engine::ParticleSystem* quad = quadParticles.Get()) quad->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
}

bool Orlun_MortarBall::EndsAfterLanding(float sinceLanding) const { return sinceLanding >= EndDelay; }

// --- Skull ---

Orlun_SkullMain::Orlun_SkullMain(const Orlun_SkullMain& other)
    : TowerArcShotBase(other), projectileNormal(other.projectileNormal), projectileQuad(other.projectileQuad),
      curveRotateX(other.curveRotateX), curveRotateY(other.curveRotateY), curveRotateZ(other.curveRotateZ)
{
}

void Orlun_SkullMain::RegisterParameters() { ArcParameters::Register(ComponentName, ArcTable()); }

void Orlun_SkullMain::OnCreate()
{
    TowerArcShotBase::OnCreate();
    normalLook = TowerShot::Child(*GetObject(), projectileNormal);
    quadLook = TowerShot::Child(*GetObject(), projectileQuad);
}

void Orlun_SkullMain::ApplyLook()
{
    SetActive(normalLook.Get(), !enableQuadVFX);
    SetActive(quadLook.Get(), enableQuadVFX);
}

void Orlun_SkullMain::FrameOfFlight(float t)
{
    const BattleMonster* t0 = target();
    if (t0 && t0->IsAlive() && t0->transform())
    {
        // Measured from the start point rather than the current position, so the heading stays
        // stable as the skull closes in. A zero-length direction cannot be normalised and leaves
        // the rotation alone.
        const Vector3 toward = t0->transform()->Position() - pointStart;
        if (toward.SqrMagnitude() > 0)
            Movable()->SetRotation(Engine::Quaternion::LookRotation(toward.Normalized(), Vector3::Up()));
    }
    // Set from the curves, not accumulated, so the pose depends on flight progress alone and not
    // on the frame rate.
    if (Engine::Object* b = BallRoot())
        b->SetLocalRotation(
            Engine::Quaternion::Euler(curveRotateX.Evaluate(t), curveRotateY.Evaluate(t), curveRotateZ.Evaluate(t)));
}

void Orlun_SkullMain::HitAtLanding()
{
    BattleCore::BattleSkill* cast = skill();
    BattleMonster* t = target();
    // The target may have died in flight, in which case the skull lands without dealing damage.
    // Distance plays no part, so a hit gets the plain amplifier.
    if (!cast || !t || !t->IsAlive() || !OnCasterLane(*t)) return;
    TowerShot::Hit(*cast, *t, damageAmplifier);
}

bool Orlun_SkullMain::EndsAfterLanding(float) const
{
    // coFly starts the landing effect before asking, so this waits for it to play out; without one
    // the shot ends at once.
    const Engine::ParticleSystem* landing = LandingParticles();
    return !landing || !landing->IsPlaying();
}

} // namespace Ravik::Battle::Abilities
