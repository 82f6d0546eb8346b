#pragma once
// The ballista's arrows. Orlun_TowerMasterArrow flies straight from the spawn
// bone along origin -> point on the physics step, hits the monsters the
// skill's target rule accepts (passing through up to penetrationCount of
// them, each further hit scaled by penetrationDamageMultiplier), reflects off
// walls tagged "LevelBounderies" up to bouncingCount times, and releases
// follow-up arrows: split-shot fans one unit from origin and multi-shot
// volleys at its start point, each volley after arrowFireCycleDelay / the
// caster's attack speed. Orlun_TowerSlaveArrow is such a follow-up: it flies
// along world +z with the master's bounce and penetration settings and puts
// its own skill's effects on as configured.
//
// Both end when their impact particles have stopped playing (the master also
// waits for its quad particles; volleys not yet fired are dropped), and both finish early when
// they leave the battlefield's box or outlive MaxFlightSeconds, so a gap in
// the walls never leaves one flying. A speed of 0 or an origin equal to the
// point ends the launch at once, logged.
//
// The flight moves on the component's physics step and the waits run on its
// frame callbacks, so a launch starts no routine of its own: nothing is
// allocated per shot once the pools are warm.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/towers/TowerShotNames.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"


namespace Data
{
class Skill;
}

namespace Ravik::Battle::Abilities
{

// The flight, contacts and impact pool both arrows share.
class TowerArrowBase : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* NoSpeedText = "{0}[{1}] rocketMoveSpeed {2} is not above 0: the arrow ends at once.";
    static constexpr const char* NoDirectionText = "{0}[{1}] origin equals its point: the arrow ends at once.";
    // A flight this long has missed every wall: it finishes.
    static constexpr float MaxFlightSeconds = 10;

    TowerArrowBase() = default;
    TowerArrowBase(const TowerArrowBase& other)
        : SkillCastProjectile(other), root(other.root), particlesImpact(other.particlesImpact)
    {
    }

    // Editor: the node holding the visuals (turned to face the flight) and
    // the impact particle effect (the first entry of the impact pool).
    std::string root;
    std::string particlesImpact;

    // Written by the master before each follow-up launch; the master's own
    // are its projectile parameters.
    bool bouncing = false;
    int32_t bouncingCount = 0;
    bool penetration = false;
    int32_t penetrationCount = 0;

    int32_t bounce = 0;
    int32_t penetrated = 0;
    Engine::Vector3 direction;
    // Impact effects detached at their hit, put back under the arrow at its end.
    const std::vector<Engine::Handle<Engine::ParticleSystem>>& impacts() const { return impactPool; }
    bool Flying() const { return flying; }

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    KELVO_RECORD_DERIVED(TowerArrowBase, SkillCastProjectile, KELVO_FIELD(root), KELVO_FIELD(particlesImpact))

  protected:
    // Clears the run state, turns root along direction and starts the flight;
    // false (logged, launch ended) when the arrow cannot fly.
    bool StartFlight();
    // A valid monster was touched.
    virtual void OnMonster(BattleCore::BattleMonster& monster) = 0;
    // The arrow stops: a last contact, the flight's end or its limits.
    virtual void Finish() = 0;
    // The skill's push or pull of the monster hit, from the arrow's position.
    void AlterPosition(BattleCore::BattleMonster& monster);
    // Collider off, root hidden, flight stopped.
    void StopArrow();
    // From the end of this frame on, the launch ends once StillPlaying is false.
    void EndWhenParticlesStop() { waitingForParticles = true; }
    virtual bool StillPlaying() const { return AnyImpactPlaying(); }
    // The hit's impact visual at the monster, at the arrow's height.
    void PlayImpact(const BattleCore::BattleMonster& monster);
    bool AnyImpactPlaying() const;
    void LaunchEnd() override;
    // What the class name reads as in logs.
    virtual const char* ClassName() const = 0;

    Engine::Handle<Engine::Object> rootNode;

  private:
    void TurnRoot();
    bool Outside() const;

    std::vector<Engine::Handle<Engine::ParticleSystem>> impactPool;
    static constexpr size_t ImpactsMade = 3;
    bool flying = false;
    float flown = 0;
    bool waitingForParticles = false;
};

class Orlun_TowerSlaveArrow : public TowerArrowBase
{
  public:
    static constexpr const char* ComponentName = TowerShotNames::SlaveArrow;

    Orlun_TowerSlaveArrow() = default;
    Orlun_TowerSlaveArrow(const Orlun_TowerSlaveArrow& other) : TowerArrowBase(other) {}

    KELVO_RECORD_DERIVED(Orlun_TowerSlaveArrow, TowerArrowBase)

  protected:
    void LaunchStart() override;
    void OnMonster(BattleCore::BattleMonster& monster) override;
    void Finish() override;
    const char* ClassName() const override { return ComponentName; }
};

class Orlun_TowerMasterArrow : public TowerArrowBase
{
  public:
    static constexpr const char* ComponentName = TowerShotNames::MasterArrow;
    static constexpr const char* NoSlaveSkillText =
        "Orlun_TowerMasterArrow[{0}] slaveArrowSkillID [{1}] names no skill with a follow-up arrow: no follow-ups.";
    // The texture property of the arrow's material.
    static constexpr const char* BaseMapProperty = "_BaseMap";

    Orlun_TowerMasterArrow() = default;
    Orlun_TowerMasterArrow(const Orlun_TowerMasterArrow& other);

    // Projectile parameters (see Parameters()).
    std::string slaveArrowSkillID;
    int32_t multiShotArrows = 0;
    int32_t splitShotArrows = 0;
    float penetrationDamageMultiplier = 0;
    float damageAmplifier = 1;
    bool enableQuadVFX = false;

    // Editor.
    std::string rendererArrow;
    std::string sfx;
    std::string canvasGlow;
    std::string particlesQuad;
    std::string trailQuad;
    std::vector<std::string> audioClipsShoot;
    std::vector<std::string> audioClipsImpact;
    float volumeScaleShoot = 1;
    float volumeScaleImpact = 1;
    float arrowFireCycleDelay = 0.25f;
    std::string texQuadShot;
    // The arrow material's own texture.
    std::string arrowTexture;

    bool lifeCycleComplete = false;
    bool mainArrowComplete = false;
    Engine::Vector3 startPoint;
    const Engine::MaterialPropertyBlock& materialPropertyBlock() const { return block; }

    static void RegisterParameters();

    void OnCreate() override;
    void OnFrame() override;

    KELVO_RECORD_DERIVED(Orlun_TowerMasterArrow, TowerArrowBase, KELVO_FIELD(rendererArrow), KELVO_FIELD(sfx),
                         KELVO_FIELD(canvasGlow), KELVO_FIELD(particlesQuad), KELVO_FIELD(trailQuad),
                         KELVO_FIELD(audioClipsShoot), KELVO_FIELD(audioClipsImpact), KELVO_FIELD(volumeScaleShoot),
                         KELVO_FIELD(volumeScaleImpact), KELVO_FIELD(arrowFireCycleDelay), KELVO_FIELD(texQuadShot),
                         KELVO_FIELD(arrowTexture))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchStart() override;
    void LaunchEnd() override;
    void OnMonster(BattleCore::BattleMonster& monster) override;
    void Finish() override;
    const char* ClassName() const override { return ComponentName; }
    bool StillPlaying() const override;

  private:
    // The volleys still to fire of one kind and the wait toward the next.
    struct Volleys
    {
        int32_t left = 0;
        float waited = 0;
    };
    // One frame after the launch, at the spawn bone: the flight and the volleys.
    void BeginFlight();
    void FireSplitShot();
    // The wait before a volley: arrowFireCycleDelay / the caster's attack
    // speed; frames while that speed is 0 (stunned) do not count, so the wait
    // holds and goes on when the speed returns.
    float VolleySpeed() const;
    bool VolleyDue(float waited) const;
    // Counts the frame toward each kind's next volley and fires those due.
    void UpdateVolleys();
    void Finilize();
    void LaunchFollowUp(Engine::Vector3 at);
    BattleCore::BattleSkill* SlaveSkill();

    std::shared_ptr<const Data::Skill> slaveDefinition;
    std::string slaveDefinitionId;
    Engine::MaterialPropertyBlock block;
    Engine::TexturePtr arrowTex;
    Engine::TexturePtr quadTex;
    std::vector<std::shared_ptr<Engine::AudioClip>> clipsShoot;
    std::vector<std::shared_ptr<Engine::AudioClip>> clipsImpact;
    Engine::Handle<Engine::Renderer> arrowRenderer;
    Engine::Handle<Engine::AudioSource> sound;
    Engine::Handle<Engine::Object> glow;
    Engine::Handle<Engine::ParticleSystem> quadParticles;
    Engine::Handle<Engine::Object> trail;
    bool waiting = false;
    // The frame of the launch while the flight waits for its first frame.
    int64_t launchFrame = -1;
    Volleys split;
    Volleys multi;
};

} // namespace Ravik::Battle::Abilities
