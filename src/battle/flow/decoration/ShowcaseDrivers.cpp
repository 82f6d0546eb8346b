/*
 * Drives the effect showcase from engine callbacks. TriggerVFX turns key presses into effects at
 * the point under the pointer and manages the lights' brightness, MeteorSpawn and MeteorMove
 * launch a meteor and end its flight on collision, and the remaining components move objects or
 * start particles. They share the helpers at the top, which look up objects by path or name and
 * create template copies. A lookup that finds nothing skips the step that needed it.
 */
#include "battle/flow/decoration/ShowcaseDrivers.h"

#include "battle/flow/cameras/BattleCameras.h"
#include "foundation/content/RecordFields.h"
#include "foundation/services/ResourceManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/Keyboard.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/PointerInput.h"

namespace
{

// A path below the component's object, else an object of the loaded scenes
// by name; null for an empty name.
Engine::Object* FindNamed(const Engine::Component& self, const std::string& name)
{
    if (name.empty()) return nullptr;
    // The component's own children win over a scene object of the same name, so copies of one
    // setup each find their own parts.
    if (Engine::Object* below = self.GetObject()->Find(name)) return below;
    return self.GetObject()->GetRuntime().FindObject(name);
}

// A copy of a Misc template by name; null (logged) when missing, and for none.
Engine::Object* Create(const std::string& name)
{
    if (name.empty()) return nullptr;
    return Kelvo::ResourceManager::Instantiate(name, Kelvo::ResourceType::MiscTemplate);
}

Engine::Vector3 ForwardOf(const Engine::Object& object) { return object.Rotation() * Engine::Vector3::Forward(); }

void MoveForward(Engine::Object& object, float distance)
{
    object.SetPosition(object.Position() + ForwardOf(object) * distance);
}

float FrameTime() { return static_cast<float>(Engine::Time::DeltaTime()); }

// A meteor's impact leaves after its seconds, whatever becomes of the meteor.
class DestroyAfter : public Engine::Component
{
  public:
    explicit DestroyAfter(double seconds) : seconds(seconds) {}
    DestroyAfter(const DestroyAfter&) = default;
    void OnCreate() override
    {
        Invoke("Destroy", seconds, [this] { Engine::Destroy(GetObject()); });
    }

  private:
    double seconds;
};

} // namespace

// ---------------------------------------------------------------------------
// TriggerVFX

void TriggerVFX::OnFirstFrame()
{
    lights.clear();
    // Collected once, so lights created later are not affected; handles let SetLights skip those
    // destroyed since.
    for (Engine::Light* light : Engine::Light::FindAll())
        lights.emplace_back(light);
    Engine::Object* cameraObject = FindNamed(*this, Camera);
    Engine::Camera* found = cameraObject ? cameraObject->GetComponent<Engine::Camera>() : nullptr;
    // The first live camera stands in only when no name was given. A name that leads to no camera
    // leaves the handle empty, and the keys then create nothing.
    if (!found && Camera.empty())
    {
        const auto all = Engine::Camera::All();
        if (!all.empty()) found = all.front();
    }
    camera = found;
}

bool TriggerVFX::TargetHit(Engine::Vector3& point) const
{
    const Engine::Camera* through = camera.Get();
    if (!through) return false;
    Engine::PhysicsHit hit;
    if (!Engine::Physics::Raycast(through->ScreenPointToRay(Engine::PointerInput::Position()), hit,
                                  Engine::Physics::NoLimit, TargetMask))
        return false;
    // Only the one hit returned is tested by name; there is no search for a target behind it.
    // `point` is written only on success.
    if (hit.object->Name() != TargetName) return false;
    point = hit.point;
    return true;
}

void TriggerVFX::SetLights(float intensity, bool add)
{
    for (const auto& h : lights)
        if (Engine::Light* light = h.Get()) light->SetIntensity(add ? light->Intensity() + intensity : intensity);
}

void TriggerVFX::OnFrame()
{
    auto place = [](const std::string& name, Engine::Vector3 at)
    {
        if (Engine::Object* made = Create(name))
        {
            made->SetPosition(at);
            // Replaces whatever rotation the template had, so effects stand upright in world
            // space.
            made->SetRotation(Engine::Quaternion::Identity());
        }
    };
    Engine::Vector3 point;
    // The key is tested first, so the ray is cast only in a frame with a press.
    if (Engine::Keyboard::WasPressedThisFrame(Engine::Key::Q) && TargetHit(point))
    {
        place(LightningBolt, point);
        // The countdown restarts even without `lbSwitch`, which puts off the return to the resting
        // intensity. Raises add up: from 0.85 with `lbPower` 2, two quick bolts give 2.85 and then
        // 4.85.
        counter = 1;
        if (lbSwitch) SetLights(lbPower, true);
    }
    // At speed 2 a counter of 1 passes 0 after about half a second. From then on the lights are
    // set again every frame, so other changes to their intensity do not last; at speed 0 the
    // counter never runs down.
    counter -= FrameTime() * speed;
    if (counter < 0) SetLights(RestingIntensity, false);
    if (Engine::Keyboard::WasPressedThisFrame(Engine::Key::W) && TargetHit(point)) place(BoulderVFX, point);
    // The editor's debug line above the hit point has nothing to draw on here.
    if (Engine::Keyboard::WasPressedThisFrame(Engine::Key::E) && TargetHit(point)) place(Meteor, point);
}

// ---------------------------------------------------------------------------
// Meteor

void MeteorSpawn::OnFirstFrame()
{
    const Engine::Object* from = FindNamed(*this, startPoint);
    const Engine::Object* to = FindNamed(*this, endPoint);
    // Both markers are needed before anything is created, or a meteor would be left without a
    // place or direction.
    if (!from || !to) return;
    Engine::Object* made = Create(vfx);
    if (!made) return;
    made->SetPosition(from->Position());
    made->SetLocalRotation(Engine::Quaternion::LookRotation(to->Position() - from->Position()));
}

void MeteorMove::OnFirstFrame() { rb = GetComponent<Engine::RigidBody>(); }

void MeteorMove::OnPhysicsStep()
{
    Engine::RigidBody* body = rb.Get();
    // A speed of 0 is also how a collision ends the flight.
    if (speed == 0 || !body) return;
    body->SetPosition(body->Position() +
                      ForwardOf(*GetObject()) * (speed * static_cast<float>(Engine::Time::DeltaTime())));
}

void MeteorMove::OnCollisionEnter(const Engine::Collision& collision)
{
    // The shake follows a collision with anything, whereas the impact below needs the ground.
    if (Engine::Object* shaker = GetObject()->GetRuntime().FindObject(CameraShakeObjectName))
        if (auto* shake = shaker->GetComponent<Ravik::Battle::CameraShake>()) shake->shouldShake = true;
    // This overwrites the configured speed, and nothing in this class restores it.
    speed = 0;
    if (!impactPrefab.empty() && collision.object && collision.object->Name() == GroundName &&
        !collision.contacts.empty())
    {
        // The first contact alone places the impact.
        const Engine::ContactPoint& contact = collision.contacts.front();
        if (Engine::Object* impact = Create(impactPrefab))
        {
            impact->SetPosition(contact.point);
            // Tilts the effect's up axis onto the surface normal: flat ground leaves it unrotated,
            // a slope leans it over.
            impact->SetRotation(Engine::Quaternion::FromToRotation(Engine::Vector3::Up(), contact.normal));
            impact->AddComponent<DestroyAfter>(ImpactSeconds);
        }
    }
    for (const std::string& trail : trails)
        if (Engine::Object* object = FindNamed(*this, trail))
            if (auto* particles = object->GetComponent<Engine::ParticleSystem>())
                particles->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
    // The meteor object itself stays active, so trails that are not below the rock can fade out.
    if (Engine::Object* stone = FindNamed(*this, rock)) stone->SetActive(false);
}

// ---------------------------------------------------------------------------
// Movers

void BoulderMoveRotate::OnFirstFrame() { StartPosition = GetObject()->Position(); }

void BoulderMoveRotate::OnFrame()
{
    Engine::Object* own = GetObject();
    const float dt = FrameTime();
    if (RotActive)
        own->SetLocalRotation(own->LocalRotation() *
                              Engine::Quaternion::AngleAxis(RotSpeed * dt, Engine::Vector3(1, 0, 0)));
    // The forward is read after this frame's roll, and rolling about x turns it, so with both
    // flags set the direction of travel turns too.
    if (TransActive) MoveForward(*own, TransSpeed * dt);
}

void Barrage::OnFrame()
{
    if (!Active) return;
    Engine::Object* own = GetObject();
    const Engine::Object* to = FindNamed(*this, end);
    // Only world z is compared, so the loop needs travel towards greater z and a `start` whose z
    // is below that of `end`. If either marker is missing, the object flies on without jumping
    // back. The markers are looked up each frame, so moving them takes effect at once.
    if (to && own->Position().z >= to->Position().z)
        if (const Engine::Object* from = FindNamed(*this, start)) own->SetPosition(from->Position());
    // Also runs in the frame of a jump, so the object is then one step past `start`.
    MoveForward(*own, Speed * FrameTime());
}

void CharMove::OnFrame()
{
    if (Active) MoveForward(*GetObject(), Speed * FrameTime());
}

void LBTrigger::OnFrame()
{
    if (!play) return;
    // Cleared before the lookup, so a request that finds no particle system is dropped, not
    // retried each frame.
    play = false;
    Engine::Object* target = ps.empty() ? GetObject() : FindNamed(*this, ps);
    if (auto* particles = target ? target->GetComponent<Engine::ParticleSystem>() : nullptr) particles->Play(true);
}

void RegisterShowcaseComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<TriggerVFX>("TriggerVFX");
    RecordFields::RegisterComponent<MeteorSpawn>("MeteorSpawn");
    RecordFields::RegisterComponent<MeteorMove>("MeteorMove");
    RecordFields::RegisterComponent<BoulderMoveRotate>("BoulderMoveRotate");
    RecordFields::RegisterComponent<Barrage>("Barrage");
    RecordFields::RegisterComponent<CharMove>("CharMove");
    RecordFields::RegisterComponent<LBTrigger>("LBTrigger");
}
