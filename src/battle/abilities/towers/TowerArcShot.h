#pragma once
// The arcing tower shots. Orlun_MortarBall flies from the spawn bone onto its
// target monster in an arc (height scaled by the launch distance against the
// lane's depth) and, landing, hits every monster its trigger relay lists
// inside the skill's radius, by radiusBasedDamageCurve(distance / radius) x
// damageAmplifier, skipping monsters beyond their lane's far end and (with
// ignoreOtherLanes) those of other lanes, at most the skill's maxTargets (0:
// all); it ends 2 s after landing. Orlun_SkullMain flies the same arc but hits
// only its launch target, when it is still alive, and ends when its landing
// particles stop.
//
// The shell follows its target while it lives; once the target has died (its
// unit goes back to the pool and may carry the next spawn) it flies on to the
// target's last known position and lands there. A speed of
// 0 or less lands at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/towers/TowerShotNames.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"



namespace Ravik::Battle::Abilities
{

class TowerArcShotBase : public BattleCore::SkillCastProjectile
{
  public:
    TowerArcShotBase() = default;
    TowerArcShotBase(const TowerArcShotBase& other);

    // Projectile parameters.
    float damageAmplifier = 1;
    float height = 0;
    bool enableQuadVFX = false;

    // Editor: paths below the template, clip names and curves.
    std::string collisions;
    std::string sphereCollider;
    std::string movable;
    std::string ballRoot;
    std::string particlesFire;
    std::string particlesLanding;
    std::string sfx;
    std::vector<std::string> audioClipsImpact;
    float volumeScaleImpact = 1;
    Engine::Curve radiusBasedDamageCurve = Engine::Curve::Constant(0, 1, 1);
    bool ignoreOtherLanes = true;
    Engine::Curve curveHeight = Engine::Curve::Constant(0, 1, 0);
    Engine::Curve curveScale = Engine::Curve::Constant(0, 1, 1);

    Engine::Vector3 pointStart;
    Engine::Vector3 pointEnd;
    int32_t targetsHit = 0;
    bool Landed() const { return landed; }
    // The node that travels along the arc (the shot itself without one).
    Engine::Object* Movable() const;

    void OnCreate() override;

    KELVO_RECORD_DERIVED(TowerArcShotBase, SkillCastProjectile, KELVO_FIELD(collisions), KELVO_FIELD(sphereCollider),
                         KELVO_FIELD(movable), KELVO_FIELD(ballRoot), KELVO_FIELD(particlesFire),
                         KELVO_FIELD(particlesLanding), KELVO_FIELD(sfx), KELVO_FIELD(audioClipsImpact),
                         KELVO_FIELD(volumeScaleImpact), KELVO_FIELD(radiusBasedDamageCurve),
                         KELVO_FIELD(ignoreOtherLanes), KELVO_FIELD(curveHeight), KELVO_FIELD(curveScale))

  protected:
    // The mortar and the skull share their parameters.
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchInit() override;
    void LaunchStart() override;
    // The look of the quad shot, at LaunchStart.
    virtual void ApplyLook() = 0;
    // Each frame of the flight, after the arc moved, with t in [0, 1].
    virtual void FrameOfFlight(float t) = 0;
    // The landing hits.
    virtual void HitAtLanding() = 0;
    // The landing visuals have started.
    virtual void Landing() {}
    // After the landing visuals started, checked once per frame: whether the
    // shot may end, that many battle seconds after its landing.
    virtual bool EndsAfterLanding(float sinceLanding) const = 0;
    // Whether a monster lies on the caster's lane (or ignoreOtherLanes is off).
    bool OnCasterLane(const BattleCore::BattleMonster& monster) const;
    BattleCore::SkillCastProjectileCollisions* Relay() const { return relay.Get(); }
    Engine::ParticleSystem* LandingParticles() const { return landingParticles.Get(); }
    Engine::Object* BallRoot() const { return ball.Get(); }

  private:
    Engine::Routine coFly();
    // The target's position while it lives, else where it was last seen.
    Engine::Vector3 TargetPosition();

    Engine::Handle<BattleCore::SkillCastProjectileCollisions> relay;
    Engine::Handle<Engine::SphereCollider> sphere;
    Engine::Handle<Engine::Object> movableNode;
    Engine::Handle<Engine::Object> ball;
    Engine::Handle<Engine::ParticleSystem> fireParticles;
    Engine::Handle<Engine::ParticleSystem> landingParticles;
    Engine::Handle<Engine::AudioSource> sound;
    std::vector<std::shared_ptr<Engine::AudioClip>> clipsImpact;
    Engine::Vector3 lastKnown;
    bool targetLost = false;
    bool landed = false;
};

class Orlun_MortarBall : public TowerArcShotBase
{
  public:
    static constexpr const char* ComponentName = TowerShotNames::MortarBall;
    // The texture property of the ball's material.
    static constexpr const char* BallTextureProperty = "Texture2D_B260DC43";
    // Seconds between the landing and the end.
    static constexpr float EndDelay = 2;

    Orlun_MortarBall() = default;
    Orlun_MortarBall(const Orlun_MortarBall& other);

    std::string rendererBall;
    std::string trailQuad;
    std::string canvasQuad;
    std::string particlesQuad;
    Engine::Vector3 rotateDegreesPerSecond;
    std::string texQuad;
    // The ball material's own texture.
    std::string ballTexture;

    const Engine::MaterialPropertyBlock& materialPropertyBlock() const { return block; }
    static void RegisterParameters();

    void OnCreate() override;

    KELVO_RECORD_DERIVED(Orlun_MortarBall, TowerArcShotBase, KELVO_FIELD(rendererBall), KELVO_FIELD(trailQuad),
                         KELVO_FIELD(canvasQuad), KELVO_FIELD(particlesQuad), KELVO_FIELD(rotateDegreesPerSecond),
                         KELVO_FIELD(texQuad), KELVO_FIELD(ballTexture))

  protected:
    void ApplyLook() override;
    void FrameOfFlight(float t) override;
    void HitAtLanding() override;
    void Landing() override;
    bool EndsAfterLanding(float sinceLanding) const override;

  private:
    std::vector<BattleCore::BattleMonster*> listed;
    Engine::MaterialPropertyBlock block;
    Engine::TexturePtr ballTex;
    Engine::TexturePtr quadTex;
    Engine::Handle<Engine::Renderer> renderer;
    Engine::Handle<Engine::Object> trail;
    Engine::Handle<Engine::Object> canvas;
    Engine::Handle<Engine::ParticleSystem> quadParticles;
};

class Orlun_SkullMain : public TowerArcShotBase
{
  public:
    static constexpr const char* ComponentName = TowerShotNames::SkullMain;

    Orlun_SkullMain() = default;
    Orlun_SkullMain(const Orlun_SkullMain& other);

    std::string projectileNormal;
    std::string projectileQuad;
    Engine::Curve curveRotateX;
    Engine::Curve curveRotateY;
    Engine::Curve curveRotateZ;

    static void RegisterParameters();

    void OnCreate() override;

    KELVO_RECORD_DERIVED(Orlun_SkullMain, TowerArcShotBase, KELVO_FIELD(projectileNormal), KELVO_FIELD(projectileQuad),
                         KELVO_FIELD(curveRotateX), KELVO_FIELD(curveRotateY), KELVO_FIELD(curveRotateZ))

  protected:
    void ApplyLook() override;
    void FrameOfFlight(float t) override;
    void HitAtLanding() override;
    bool EndsAfterLanding(float sinceLanding) const override;

  private:
    Engine::Handle<Engine::Object> normalLook;
    Engine::Handle<Engine::Object> quadLook;
};

} // namespace Ravik::Battle::Abilities
