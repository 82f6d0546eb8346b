#pragma once
// The visual-effect showcase's drivers: scene components that play effects on
// key presses (TriggerVFX), drop a meteor that stops at its first collision
// (MeteorSpawn, MeteorMove), and keep boulders, barrages and walkers moving.
// They run only from engine callbacks and from the values set on their scene
// objects, and never touch the battle.
//
// Scene data names what they use: templates by their Misc template name,
// other objects by a path below the component's object or, failing that, by
// the name of an object of the loaded scenes.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Camera;
struct Collision;
class Light;
class Object;
class ParticleSystem;
class RigidBody;
} // namespace Engine

// Q, W and E cast a ray through the pointer against the showcase's target
// layer and, on the object named "VFXTarget", create a lightning bolt, a
// boulder effect or a meteor at the hit point. A lightning raises every light
// by `lbPower` (with `lbSwitch`) and resets `counter`, which then runs down at
// `speed` per second; once below 0 every light is held at the resting 0.85.
class TriggerVFX : public Engine::Component
{
  public:
    TriggerVFX() = default;
    TriggerVFX(const TriggerVFX&) = default;

    // The showcase's targets sit on layer 13, which has no name.
    static constexpr uint32_t TargetMask = 8192;
    static constexpr const char* TargetName = "VFXTarget";
    static constexpr float RestingIntensity = 0.85f;

    // The camera's object (a path or a scene object's name); empty: the
    // first live camera.
    std::string Camera;
    std::string LightningBolt, BoulderVFX, Meteor;
    float lbPower = 0;
    bool lbSwitch = false;
    float counter = 1;
    float speed = 0;

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(TriggerVFX, KELVO_FIELD(Camera), KELVO_FIELD(LightningBolt), KELVO_FIELD(BoulderVFX),
                 KELVO_FIELD(Meteor), KELVO_FIELD(lbPower), KELVO_FIELD(lbSwitch), KELVO_FIELD(counter),
                 KELVO_FIELD(speed))

  private:
    // The hit point on a "VFXTarget" under the pointer, if any.
    bool TargetHit(Engine::Vector3& point) const;
    void SetLights(float intensity, bool add);

    Engine::Handle<Engine::Camera> camera;
    std::vector<Engine::Handle<Engine::Light>> lights;
};

// Creates its meteor at `startPoint`, facing `endPoint`, on its first frame.
class MeteorSpawn : public Engine::Component
{
  public:
    MeteorSpawn() = default;
    MeteorSpawn(const MeteorSpawn&) = default;

    std::string vfx;
    std::string startPoint, endPoint;

    void OnFirstFrame() override;

    KELVO_RECORD(MeteorSpawn, KELVO_FIELD(vfx), KELVO_FIELD(startPoint), KELVO_FIELD(endPoint))
};

// Flies its rigid body along its forward on the physics step until the first
// collision, which shakes the showcase camera, stops the flight, leaves an
// impact on the ground (for 5 s), stops the trails and hides the rock.
class MeteorMove : public Engine::Component
{
  public:
    MeteorMove() = default;
    MeteorMove(const MeteorMove&) = default;

    // The object whose CameraShake an impact sets going.
    static constexpr const char* CameraShakeObjectName = "ShowcaseCamera";
    static constexpr const char* GroundName = "MeteorGround";
    static constexpr double ImpactSeconds = 5;

    float speed = 0;
    // Empty: no impact.
    std::string impactPrefab;
    std::string rock;
    std::vector<std::string> trails;

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

    KELVO_RECORD(MeteorMove, KELVO_FIELD(speed), KELVO_FIELD(impactPrefab), KELVO_FIELD(rock), KELVO_FIELD(trails))

  private:
    Engine::Handle<Engine::RigidBody> rb;
};

// Rolls about its own x axis and moves along its own forward, each when set.
class BoulderMoveRotate : public Engine::Component
{
  public:
    BoulderMoveRotate() = default;
    BoulderMoveRotate(const BoulderMoveRotate&) = default;

    bool RotActive = false;
    float RotSpeed = 0;
    bool TransActive = false;
    float TransSpeed = 0;

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(BoulderMoveRotate, KELVO_FIELD(RotActive), KELVO_FIELD(RotSpeed), KELVO_FIELD(TransActive),
                 KELVO_FIELD(TransSpeed))

  private:
    Engine::Vector3 StartPosition;
};

// Moves along its forward and jumps back to `start` once its z reaches
// `end`'s: an endless loop between the two markers.
class Barrage : public Engine::Component
{
  public:
    Barrage() = default;
    Barrage(const Barrage&) = default;

    float Speed = 0;
    bool Active = false;
    std::string start, end;

    void OnFrame() override;

    KELVO_RECORD(Barrage, KELVO_FIELD(Speed), KELVO_FIELD(Active), KELVO_FIELD(start), KELVO_FIELD(end))
};

// Walks along its forward while active.
class CharMove : public Engine::Component
{
  public:
    CharMove() = default;
    CharMove(const CharMove&) = default;

    float Speed = 0;
    bool Active = false;

    void OnFrame() override;

    KELVO_RECORD(CharMove, KELVO_FIELD(Speed), KELVO_FIELD(Active))
};

// A one-shot request: when `play` is set, it is cleared and the particle
// system `ps` (a path; empty: this object's) plays with its children.
class LBTrigger : public Engine::Component
{
  public:
    LBTrigger() = default;
    LBTrigger(const LBTrigger&) = default;

    std::string ps;
    bool play = false;

    void OnFrame() override;

    KELVO_RECORD(LBTrigger, KELVO_FIELD(ps), KELVO_FIELD(play))
};

// Registers the showcase drivers with the content loader.
void RegisterShowcaseComponents();
