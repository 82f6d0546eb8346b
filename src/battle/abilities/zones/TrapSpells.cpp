/*
 * Runs two player spells as routines that the launch hooks start and the sensors' callbacks steer.
 * The trap places itself on a lane, lets its blast sphere grow frame by frame and waits; a monster
 * on the detonation sensor sets the detonating flag, which ends both the growth and the wait and
 * starts the routine that strikes. The blizzard works out its path in LaunchInit, moves its front
 * along it in CoSequence and starts one delayed hit for each new monster its sensor reports. Both
 * reach LaunchEnd from their main routine, and CleanUp undoes what the launch left behind.
 */
#include "battle/abilities/zones/TrapSpells.h"

#include <algorithm>
#include <cmath>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/abilities/AbilityParts.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "platform/Text.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::SkillCastProjectileCollisions;
using Engine::Vector3;

namespace
{
using TrapParameters = ProjectileParameters<Orlun_TrapDamageAOE>;
// One table serves both RegisterParameters and DeclareParameters, so the names announced and the
// members filled cannot differ. It holds pointers to members and not to an object, which is why
// one static table does for all traps.
const TrapParameters::Table& TrapTable()
{
    static const TrapParameters::Table table = {
        {Orlun_TrapDamageAOE::ImpactRadiusKey, &Orlun_TrapDamageAOE::impactRadius},
        {Orlun_TrapDamageAOE::DetonationRadiusKey, &Orlun_TrapDamageAOE::detonationRadius},
        {Orlun_TrapDamageAOE::ExpandDurationKey, &Orlun_TrapDamageAOE::expandDuration},
    };
    return table;
}
} // namespace

// --- Orlun_TrapDamageAOE ---

void Orlun_TrapDamageAOE::RegisterParameters() { TrapParameters::Register(ComponentName, TrapTable()); }

void Orlun_TrapDamageAOE::DeclareParameters(ParameterFields& fields)
{
    TrapParameters::Declare(TrapTable(), *this, fields);
}

// Reads the collider itself, so the answer includes the growth so far; 0 when the template has no
// sphere at that path.
float Orlun_TrapDamageAOE::ImpactRadiusNow() const
{
    const auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereColliderImpact);
    return sphere ? sphere->Radius() : 0.0f;
}

// Changes x and z and keeps the height. Without a current level, or with an empty lane list, the
// trap stays where it was cast.
void Orlun_TrapDamageAOE::SnapToLane()
{
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    if (!level) return;
    Engine::Object* trap = GetObject();
    const Vector3 at = trap->Position();
    const BattleCore::LaneController* nearest = nullptr;
    float best = 0;
    for (const BattleCore::LaneController* lane : level->lanes)
    {
        // Only the distance in x counts, since lanes lie side by side in x and run along z.
        const float d = std::abs(lane->GetObject()->Position().x - at.x);
        if (!nearest || d < best) nearest = lane, best = d;
    }
    if (!nearest) return;
    const Engine::Bounds box = nearest->Bounds();
    const float lo = box.Min().z + NearEndMargin;
    const float hi = box.Max().z - FarEndMargin;
    // For a lane box from z 0 to 10 the limits are 1.5 and 9.5, so a cast at 0.4 is moved to 1.5.
    // A box from 0 to 1 gives 1.5 and 0.5; std::max raises the upper limit to 1.5, because
    // std::clamp is undefined when its lower limit is above the upper.
    trap->SetPosition(Vector3(nearest->GetObject()->Position().x, at.y, std::clamp(at.z, lo, std::max(lo, hi))));
}

// Keeps the collider, the ring and the explosion at one size. The ring takes the diameter, the
// explosion a share of the radius: at r = 2 and the default amplifier the scales are 4 and 0.5.
void Orlun_TrapDamageAOE::SetImpactRadius(float r)
{
    Engine::Object* root = GetObject();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(root, sphereColliderImpact)) sphere->SetRadius(r);
    AbilityParts::Scale(root, transformRadius, 2 * r);
    AbilityParts::Scale(root, particlesExplosion, r * particlesScaleAmplifier);
}

void Orlun_TrapDamageAOE::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    SnapToLane();
    Engine::Object* root = GetObject();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(root, sphereColliderDetonate))
        sphere->SetRadius(detonationRadius);
    // The ring starts at the size of the detonation sphere, 1.28 across for the default 0.64, and
    // grows from there through SetImpactRadius.
    AbilityParts::Scale(root, transformRadius, 2 * detonationRadius);
    AbilityParts::Show(root, transformRadius, true);
    detonating = false;
    AbilityParts::Show(root, animatorMine, true);
    AbilityParts::Show(root, particlesExplosion, false);
    if (Engine::Animator* mine = FindPartComponent<Engine::Animator>(root, animatorMine))
    {
        AbilityParts::Restart(mine);
        mine->SetTrigger(animAct);
    }
    // No callbacks: this sensor only keeps its list of monsters, which coApplyEffects reads when
    // the blast comes.
    if (auto* impact = FindPartComponent<SkillCastProjectileCollisions>(root, collisionsImpact))
        impact->Init(this, nullptr, nullptr, nullptr, nullptr);
    if (auto* detonate = FindPartComponent<SkillCastProjectileCollisions>(root, collisionsDetonate))
        detonate->Init(this, [this](BattleMonster* monster) { OnMonsterEnter(monster); }, nullptr, nullptr, nullptr);
    StartRoutine(coLifeCycle());
}

Engine::Routine Orlun_TrapDamageAOE::coLifeCycle()
{
    // A growth time of 0 (or a missing "expandDuration") arms at the full radius.
    if (!(expandDuration > 0)) SetImpactRadius(impactRadius);
    float elapsed = 0;
    while (expandDuration > 0 && elapsed < expandDuration)
    {
        elapsed = std::min(elapsed + AbilityParts::FrameTime(), expandDuration);
        // With the defaults the radius is 0.64 at the start, 1.32 after 1.5 seconds and 2 after 3.
        // Capping elapsed at expandDuration makes the last step land exactly on impactRadius.
        SetImpactRadius(Engine::Math::Lerp(detonationRadius, impactRadius, elapsed / expandDuration));
        // Ends the growth, so the blast keeps the radius reached when the flag was seen.
        if (detonating) break;
        co_await Engine::EndOfFrame();
    }
    auto* explosion = FindPartComponent<Engine::ParticleSystem>(GetObject(), particlesExplosion);
    // Two waits in one condition: first for a detonation, with no time limit, then until the
    // explosion has played out. The explosion must not loop, or the launch would stay open.
    co_await Engine::WaitWhile([this, explosion] { return !detonating || (explosion && explosion->IsPlaying()); });
    LaunchEnd();
}

void Orlun_TrapDamageAOE::OnMonsterEnter(BattleMonster* monster)
{
    (void)monster;
    const auto* detonate = FindPartComponent<SkillCastProjectileCollisions>(GetObject(), collisionsDetonate);
    // The flag makes the first contact count and later ones return; the list is asked again so
    // that a contact that is already over does not set the trap off.
    if (detonating || !detonate || detonate->targets.empty()) return;
    detonating = true;
    Engine::Object* root = GetObject();
    AbilityParts::Show(root, animatorMine, false);
    AbilityParts::Show(root, transformRadius, false);
    AbilityParts::Show(root, particlesExplosion, true);
    AbilityParts::Play<Engine::ParticleSystem>(root, particlesExplosion);
    AbilityParts::Play<Engine::AudioSource>(root, sfxExplosion);
    StartRoutine(coApplyEffects());
}

Engine::Routine Orlun_TrapDamageAOE::coApplyEffects()
{
    // The blast sphere may have just changed size, and its sensor learns who is inside from
    // physics, so the list is read one step later.
    co_await Engine::NextPhysicsStep();
    if (auto* impact = FindPartComponent<SkillCastProjectileCollisions>(GetObject(), collisionsImpact))
        StrikeCapped(impact->targets);
}

void Orlun_TrapDamageAOE::CleanUp()
{
    Engine::Object* root = GetObject();
    AbilityParts::Show(root, particlesExplosion, false);
    // Both sensors are released, so contacts after the end cannot reach this trap.
    for (const std::string* path : {&collisionsImpact, &collisionsDetonate})
        if (auto* sensor = FindPartComponent<SkillCastProjectileCollisions>(root, *path)) sensor->Dispose();
}

// --- Orlun_Blizzard ---

Engine::Object* Orlun_Blizzard::Front() const { return FindPart(GetObject(), movable); }

void Orlun_Blizzard::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    targets.clear();
    // CleanUp clears the targets but not this count, so TargetsHit() can still be read after the
    // storm has ended.
    targetsHit = 0;
    const Engine::Bounds field = BattlefieldBounds();
    sweepStart = Vector3(field.center.x, 0, field.Min().z);
    // For a field from z -6 to 6 and the default addition the front runs from -6 to 6.5.
    sweepEnd = Vector3(field.center.x, 0, field.Max().z + moveEndAddition);
}

void Orlun_Blizzard::SetParticlesOffset(float z)
{
    // The test on the path keeps an unset one from moving anything, whatever object FindPart
    // answers with. Only the local z changes, although the settings passed in carry an X in their
    // names.
    if (Engine::Object* snow = FindPart(GetObject(), particles); snow && !particles.empty())
    {
        Vector3 local = snow->LocalPosition();
        local.z = z;
        snow->SetLocalPosition(local);
    }
}

void Orlun_Blizzard::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    // Written as a negated comparison so that NaN is refused along with 0 and negative speeds.
    // CoSequence divides by this speed.
    if (!(RocketMoveSpeed() > 0))
    {
        Fail(Engine::Format(NoSpeedText, skill()->ID(), RocketMoveSpeed()));
        return;
    }
    // Bound once the object is in play: a relay made with it starts off.
    if (auto* sensor = Sensor())
        sensor->Init(this, [this](BattleMonster* monster) { OnMonsterEnter(monster); }, nullptr, nullptr, nullptr);
    SetParticlesOffset(vfxOffsetXMin);
    StartRoutine(CoSequence());
}

Engine::Routine Orlun_Blizzard::CoSequence()
{
    Engine::Object* front = Front();
    if (front) front->SetPosition(sweepStart);
    AbilityParts::Play<Engine::ParticleSystem>(GetObject(), particles);
    co_await Engine::NextFrame();
    float elapsed = 0;
    while (elapsed < startMoveDelay)
    {
        elapsed = std::min(elapsed + AbilityParts::FrameTime(), startMoveDelay);
        // With the defaults the snow slides from 1 to 2.5 in 0.2 seconds and stands at 1.75
        // halfway.
        SetParticlesOffset(Engine::Math::Lerp(vfxOffsetXMin, vfxOffsetXMax, elapsed / startMoveDelay));
        co_await Engine::NextFrame();
    }
    // A path of 12.5 at speed 5 takes 2.5 seconds.
    const float duration = std::abs(sweepStart.z - sweepEnd.z) / RocketMoveSpeed();
    elapsed = 0;
    while (elapsed < duration)
    {
        elapsed = std::min(elapsed + AbilityParts::FrameTime(), duration);
        if (front)
        {
            // Reads the position again and replaces only z, so x and y are left as they are.
            Vector3 at = front->Position();
            at.z = Engine::Math::Lerp(sweepStart.z, sweepEnd.z, elapsed / duration);
            front->SetPosition(at);
        }
        co_await Engine::NextFrame();
    }
    // Released before the tail, so nobody is struck while the snow settles. Hits already under way
    // still have the whole Tail to land, 1 second against the default hitDelay of 0.05.
    if (auto* sensor = Sensor()) sensor->Dispose();
    AbilityParts::Stop<Engine::ParticleSystem>(GetObject(), particles);
    co_await Engine::WaitSeconds(Tail);
    LaunchEnd();
}

void Orlun_Blizzard::OnMonsterEnter(BattleMonster* monster)
{
    for (const auto& met : targets)
        if (met.Get() == monster) return;
    // Remembered at the contact and not when the hit lands, so leaving and entering again during
    // hitDelay starts no second hit. The routine gets a handle because the monster may be gone by
    // then.
    targets.emplace_back(monster);
    StartRoutine(coCappedHit(Engine::Handle<BattleMonster>(monster), targetsHit, sfxHit, hitVolumeScale, hitDelay));
}

void Orlun_Blizzard::CleanUp() { targets.clear(); }

} // namespace Ravik::Battle::Abilities
