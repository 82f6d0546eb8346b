/*
 * Turns trigger contacts into enter and exit callbacks for one launched ability, keeping a list of
 * the monsters and of the projectiles currently inside. Init binds a projectile and opens the
 * relay, and deactivation empties the lists for the next use. An enter is reported only after the
 * item is listed and an exit only after it is removed, so a callback reads lists that already
 * match the event. Besides a trigger exit, a unit's disposal or a projectile's launch end also
 * takes an item out.
 */
#include "battle/projectiles/SkillCastProjectileCollisions.h"

#include <algorithm>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/helpers/LayerHelper.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace BattleCore
{

SkillCastProjectileCollisions::~SkillCastProjectileCollisions()
{
    // The disposal and launch-end listeners capture this relay, so they must go before it does, or
    // a later event would call into a destroyed object.
    BattleUnit::OnAnyDispozed.Remove(disposals);
    for (const Tracked& t : tracked)
        if (SkillCastProjectile* rocket = t.rocket.Get()) rocket->OnLaunchEnd.Remove(t.listener);
}

void SkillCastProjectileCollisions::OnCreate()
{
    SetEnabled(false);
    // Room for the monsters one launch usually touches, made with the pooled shot.
    targets.reserve(TargetsReserved);
    disposals = BattleUnit::OnAnyDispozed.Add([this](BattleUnit* unit) { UnitGone(unit); });
}

void SkillCastProjectileCollisions::Init(SkillCastProjectile* projectile, MonsterCallback monsterEnter,
                                         MonsterCallback monsterExit, RocketCallback rocketEnter,
                                         RocketCallback rocketExit)
{
    proj = projectile;
    // The skill is read once here, so the projectile must already hold its skill; with null,
    // OnTriggerEnter ignores every contact.
    skill = projectile ? projectile->skill() : nullptr;
    OnMonsterEnter = std::move(monsterEnter);
    OnMonsterExit = std::move(monsterExit);
    OnRocketEnter = std::move(rocketEnter);
    OnRocketExit = std::move(rocketExit);
    // Enabled last, once the binding and callbacks are in place.
    SetEnabled(true);
}

void SkillCastProjectileCollisions::OnDeactivate()
{
    skill = nullptr;
    OnMonsterEnter = nullptr;
    OnMonsterExit = nullptr;
    targets.clear();
    // A handle whose projectile is gone yields null and is skipped.
    for (const Tracked& t : tracked)
        if (SkillCastProjectile* rocket = t.rocket.Get()) rocket->OnLaunchEnd.Remove(t.listener);
    tracked.clear();
    rockets.clear();
}

BattleMonster* SkillCastProjectileCollisions::MonsterOf(Engine::Collider& other)
{
    Engine::Object* object = other.GetObject();
    // The skin must sit on the collider's own object; a unit's other colliders do not count as the
    // unit.
    if (!object->GetComponent<BattleUnitSkin3D>()) return nullptr;
    BattleUnit* unit = object->GetComponentInParent<BattleUnit>(true);
    return unit ? unit->Brain() : nullptr;
}

SkillCastProjectile* SkillCastProjectileCollisions::RocketOf(Engine::Collider& other)
{
    if (other.Layer() != Kelvo::LayerHelper::Int(Kelvo::Layers::Rocket)) return nullptr;
    return other.GetObject()->GetComponentInParent<SkillCastProjectile>(true);
}

void SkillCastProjectileCollisions::OnTriggerEnter(Engine::Collider& other)
{
    // A projectile that let go of its skill (the skill went away) ends the binding too.
    if (!skill || !proj || !proj->InProgress() || proj->skill() != skill) return;
    if (BattleMonster* unit = MonsterOf(other))
    {
        // Life and target validity are tested only on entry. A second contact from a listed unit
        // reports nothing.
        if (std::find(targets.begin(), targets.end(), unit) == targets.end() && unit->IsAlive() &&
            skill->IsValidTarget(unit))
        {
            targets.push_back(unit);
            if (OnMonsterEnter) OnMonsterEnter(unit);
        }
    }
    if (SkillCastProjectile* rocket = RocketOf(other))
    {
        if (std::find(rockets.begin(), rockets.end(), rocket) != rockets.end()) return;
        // The projectile may end its launch while still inside, so its end is listened to as well
        // as its trigger exit.
        const uint64_t listener = rocket->OnLaunchEnd.Add([this](SkillCastProjectile* ended) { RocketEnded(ended); });
        tracked.push_back({Engine::Handle<SkillCastProjectile>(rocket), listener});
        rockets.push_back(rocket);
        if (OnRocketEnter) OnRocketEnter(rocket);
    }
}

void SkillCastProjectileCollisions::OnTriggerExit(Engine::Collider& other)
{
    // No check of life or skill here: a unit that died inside must still be reported as leaving.
    if (BattleMonster* unit = MonsterOf(other))
        if (auto it = std::find(targets.begin(), targets.end(), unit); it != targets.end())
        {
            targets.erase(it);
            if (OnMonsterExit) OnMonsterExit(unit);
        }
    if (SkillCastProjectile* rocket = RocketOf(other))
        if (auto it = std::find(rockets.begin(), rockets.end(), rocket); it != rockets.end())
        {
            // Without this, the projectile's later launch end would reach RocketEnded and report a
            // second exit.
            Untrack(rocket);
            rockets.erase(it);
            if (OnRocketExit) OnRocketExit(rocket);
        }
}

// A listed unit went back to its pool (dead or not): it leaves the list as if
// it had walked out, before anything reads its brain after the unit's reuse.
void SkillCastProjectileCollisions::UnitGone(BattleUnit* unit)
{
    BattleMonster* monster = unit ? unit->Brain() : nullptr;
    auto it = monster ? std::find(targets.begin(), targets.end(), monster) : targets.end();
    // The event comes for any unit, so one that is not listed, or has no brain, stops here.
    if (it == targets.end()) return;
    targets.erase(it);
    if (OnMonsterExit) OnMonsterExit(monster);
}

void SkillCastProjectileCollisions::Untrack(SkillCastProjectile* rocket)
{
    for (auto it = tracked.begin(); it != tracked.end(); ++it)
        if (it->rocket.Get() == rocket)
        {
            rocket->OnLaunchEnd.Remove(it->listener);
            tracked.erase(it);
            // The erase invalidated the iterator, so the loop must not go on.
            return;
        }
}

void SkillCastProjectileCollisions::RocketEnded(SkillCastProjectile* rocket)
{
    Untrack(rocket);
    std::erase(rockets, rocket);
    if (OnRocketExit) OnRocketExit(rocket);
}

} // namespace BattleCore
