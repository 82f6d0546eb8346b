/*
 * Runs two area spells: a fog bank that deepens over the field's far end and a single healing
 * burst. The fog's launch fits its collider and particles to the battlefield, a routine then
 * deepens both, and the sensor's callbacks apply effects and hide weak monsters from towers. A
 * hide is given back on exit, on final death or in CleanUp, and the hidden list is the record that
 * ties these paths together. The burst sizes itself before launch, waits, then strikes whatever
 * its sensor holds at that moment.
 */
#include "battle/abilities/curses/MutationSpells.h"

#include <algorithm>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "config/Monster.h"
#include "foundation/content/RecordFields.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
using HealParameters = ProjectileParameters<Orlun_MutationHealExplosion>;
const HealParameters::Table& HealTable()
{
    // Built on the first call; registration and declaration both read this one table, so the key
    // and its field cannot drift apart.
    static const HealParameters::Table table = {
        {Orlun_MutationHealExplosion::HealDelayKey, &Orlun_MutationHealExplosion::healDelay}};
    return table;
}
} // namespace

// --- Orlun_MutationFogOfWar ---

void Orlun_MutationFogOfWar::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    const Engine::Bounds field = BattlefieldBounds();
    // The origin sits just past the far edge, and the fog extends from it toward smaller z. With a
    // field centre z of 0, a half-depth of 10 and an offset of 1, it stands at z 11.
    GetObject()->SetPosition(
        Vector3(field.center.x, field.center.y, field.center.z + field.extents.z + positionZOffset));
    if (auto* box = FindPartComponent<Engine::Collider>(GetObject(), boxCollider))
    {
        const Engine::Bounds own = box->LocalBounds();
        // Full field width but no depth yet: SetDepth later changes only z, so the width has to be
        // set here.
        box->SetLocalBounds(Engine::Bounds::FromCenterSize(Vector3(own.center.x, own.center.y, 0),
                                                           Vector3(field.Size().x, own.Size().y, 0)));
    }
    if (auto* fog = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles))
    {
        fog->SetShapeScale(Vector3(field.Size().x + fieldWidthAddition, fog->ShapeScale().y, 0));
        const Vector3 at = fog->ShapePosition();
        fog->SetShapePosition(Vector3(at.x, at.y, 0));
        // The rate is zeroed before Play, so nothing is emitted at a rate left from before;
        // SetDepth raises it as the fog grows.
        fog->SetEmissionRate(0);
        fog->Play();
    }
    depth = 0;
    StartRoutine(coAnimate());
    if (auto* sensor = Sensor())
        sensor->Init(
            this, [this](BattleMonster* monster) { MonsterEnter(monster); },
            [this](BattleMonster* monster) { MonsterExit(monster); }, nullptr, nullptr);
    // The event is shared by all monsters and the callback captures this object, so the id is kept
    // for CleanUp and OnDestroyed to remove it.
    deathFinal = BattleMonster::OnDeathFinalAny.Add([this](BattleCore::HitInfo*, BattleMonster* dead)
                                                    { DeathFinalAny(dead); });
}

// Centring at minus half the depth keeps the far face at local z 0 while the near face advances. A
// depth of 4 gives a centre of -2 and a span from -4 to 0.
void Orlun_MutationFogOfWar::SetDepth(float value)
{
    depth = value;
    if (auto* box = FindPartComponent<Engine::Collider>(GetObject(), boxCollider))
    {
        const Engine::Bounds own = box->LocalBounds();
        box->SetLocalBounds(Engine::Bounds::FromCenterSize(Vector3(own.center.x, own.center.y, -value / 2),
                                                           Vector3(own.Size().x, own.Size().y, value)));
    }
    if (auto* fog = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles))
    {
        const Vector3 at = fog->ShapePosition(), scale = fog->ShapeScale();
        fog->SetShapePosition(Vector3(at.x, at.y, -value / 2));
        fog->SetShapeScale(Vector3(scale.x, scale.y, value));
        // Emission follows the depth, so the density stays even: 1 of 4 deep with a particlesCount
        // of 40 emits 10. A fieldDepth of 0 or less skips the division and uses the full count.
        fog->SetEmissionRate(fieldDepth > 0 ? value / fieldDepth * particlesCount : particlesCount);
    }
}

Engine::Routine Orlun_MutationFogOfWar::coAnimate()
{
    if (!(fillDuration > 0))
    {
        SetDepth(fieldDepth);
        co_return;
    }
    float step = 0;
    while (step < fillDuration)
    {
        // Capping the time at fillDuration makes the last pass set exactly fieldDepth, however
        // long the frame was. With a duration of 3 and a depth of 4, 1.5 seconds in gives 2.
        step = std::min(step + static_cast<float>(Engine::Time::DeltaTime()), fillDuration);
        SetDepth(step / fillDuration * fieldDepth);
        co_await Engine::NextFrame();
    }
}

std::vector<BattleMonster*> Orlun_MutationFogOfWar::Hidden() const
{
    std::vector<BattleMonster*> out;
    // Handles whose monster is gone are skipped here but stay in the list until CleanUp clears it.
    for (const auto& monster : hidden)
        if (monster) out.push_back(monster.Get());
    return out;
}

void Orlun_MutationFogOfWar::MonsterEnter(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill()) cast->PutOn_CollisionBasedEffects(monster);
    const auto& info = monster->info();
    // The bound is exclusive: with the default of 4, a monster of power 3 is hidden and one of
    // power 4 is not. One without info keeps its targeting, though it still gets the effects.
    if (info && info->powerRatingDisplayed < ignoreByTowersForPowerBelow)
    {
        monster->SetTowerTargetable(false);
        // One entry stands for one SetTowerTargetable(false); Reveal and CleanUp count on that
        // pairing.
        hidden.emplace_back(monster);
    }
}

void Orlun_MutationFogOfWar::MonsterExit(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill()) cast->PutOff_CollisionBasedEffects(monster);
    // Does nothing for a monster that was too strong to be hidden.
    Reveal(monster);
}

// Removes a single entry and stops, so one release answers one hide; the return also matters
// because erase invalidates the iterator.
void Orlun_MutationFogOfWar::Reveal(BattleMonster* monster)
{
    for (auto it = hidden.begin(); it != hidden.end(); ++it)
        if (it->Get() == monster)
        {
            monster->SetTowerTargetable(true);
            hidden.erase(it);
            return;
        }
}

void Orlun_MutationFogOfWar::DeathFinalAny(BattleMonster* dead)
{
    // A dead unit's contact ends without an exit: its hide is given back in
    // the life it was made in (the count stays on a pooled unit), and a unit
    // back in play inside the fog is reported again.
    auto* sensor = Sensor();
    // The event reports deaths from the whole battlefield; only monsters this sensor holds concern
    // the fog.
    if (!sensor || std::find(sensor->targets.begin(), sensor->targets.end(), dead) == sensor->targets.end())
        return;
    std::erase(sensor->targets, dead);
    Reveal(dead);
}

void Orlun_MutationFogOfWar::OnDestroyed()
{
    BattleMonster::OnDeathFinalAny.Remove(deathFinal);
    deathFinal = 0;
    StrikeProjectile::OnDestroyed();
}

void Orlun_MutationFogOfWar::CleanUp()
{
    BattleMonster::OnDeathFinalAny.Remove(deathFinal);
    deathFinal = 0;
    if (auto* sensor = Sensor())
        if (BattleCore::BattleSkill* cast = skill())
            for (BattleMonster* monster : sensor->targets)
                // A unit that left play without dying (it reached a tower) is
                // never reported leaving: it may be back as something else.
                if (monster->IsAlive() && cast->IsValidTarget(monster))
                    cast->PutOff_CollisionBasedEffects(monster);
    // Goes through the fog's own list, not the sensor's, so a hide is undone even for a monster
    // that the validity check above passed over.
    for (auto& monster : hidden)
        if (BattleMonster* unit = monster.Get()) unit->SetTowerTargetable(true);
    hidden.clear();
    if (auto* fog = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles)) fog->Stop();
}

// --- Orlun_MutationHealExplosion ---

void Orlun_MutationHealExplosion::RegisterParameters()
{
    HealParameters::Register(ComponentName, HealTable());
}

void Orlun_MutationHealExplosion::DeclareParameters(ParameterFields& fields)
{
    HealParameters::Declare(HealTable(), *this, fields);
}

void Orlun_MutationHealExplosion::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    const float r = skill()->radius();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider))
        sphere->SetRadius(r);
    if (auto* burst = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles))
        burst->SetLocalScale(Vector3(1, 1, 1) * (r * particlesRadiusAmplifier));
    // No callbacks: the sensor serves only to keep the list of targets that coHeal reads.
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
}

void Orlun_MutationHealExplosion::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    applied = false;
    auto* burst = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles);
    if (burst) burst->Play();
    StartRoutine(coHeal(healDelay));
    Invoke("LaunchEnd", burst ? burst->Duration() : 0.0, [this] { LaunchEnd(); });
}

Engine::Routine Orlun_MutationHealExplosion::coHeal(float delay)
{
    // The frame's wait gives the sensor a chance to report monsters already standing in the circle
    // before its list is read.
    co_await Engine::NextFrame();
    co_await Engine::WaitSeconds(delay);
    applied = true;
    if (auto* sensor = Sensor())
    {
        // Loops over a copy, since a strike may change the sensor's list while the loop runs.
        const std::vector<BattleMonster*> inside = sensor->targets;
        for (BattleMonster* monster : inside)
            Strike(monster);
    }
}

void RegisterMutationSpells()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_MutationFogOfWar>(Orlun_MutationFogOfWar::ComponentName);
    RecordFields::RegisterComponent<Orlun_MutationHealExplosion>(Orlun_MutationHealExplosion::ComponentName);
    // healDelay is not among the class's record fields; it is reached through this parameter
    // table, which the fog has no need of.
    Orlun_MutationHealExplosion::RegisterParameters();
}

} // namespace Ravik::Battle::Abilities
