/*
 * Ties a skill's effects to one launch of a reusable projectile object. LaunchInit records the
 * caster and the cast id, and the put-on and put-off helpers hand that same cast id back to the
 * skill, so it has to run before them. The casterBuffed flag and the two silence listener ids hold
 * what an ending launch still has to undo. Finish clears neither, so an ability that uses them
 * must call UnbuffCaster and UnlistenSilence in its own LaunchEnd first.
 */
#include "battle/abilities/auras/MonsterAbility.h"

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;

std::vector<BattleMonster*> InPlay(const std::vector<Engine::Handle<BattleMonster>>& list)
{
    std::vector<BattleMonster*> monsters;
    for (const auto& h : list)
        if (BattleMonster* m = h.Get()) monsters.push_back(m);
    return monsters;
}

bool MonsterAbility::CasterSilenced() const
{
    const BattleMonster* monster = Caster();
    return monster && monster->IsSilenced();
}

void MonsterAbility::LaunchInit()
{
    // A reused object may still hold listeners from an earlier launch. They come off through
    // listened, which keeps the old monster whatever caster is set to below.
    UnlistenSilence();
    casterBuffed = false;
    caster = skill() ? skill()->Caster() : nullptr;
    launchCastId = skill() ? skill()->castId() : 0;
    SkillCastProjectile::LaunchInit();
}

void MonsterAbility::PutOnNoneCollision(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill(); cast && monster && monster->IsAlive())
        cast->PutOn_NoneCollisionBasedEffects(monster, launchCastId);
}

// Unlike putting on, taking off has no alive check, so a monster that died under the effects is
// still released.
void MonsterAbility::PutOffNoneCollision(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill(); cast && monster)
        cast->PutOff_NoneCollisionBasedEffects(monster, launchCastId);
}

void MonsterAbility::PutOnCollision(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill(); cast && monster && monster->IsAlive())
        cast->PutOn_CollisionBasedEffects(monster, launchCastId);
}

void MonsterAbility::PutOffCollision(BattleMonster* monster)
{
    if (BattleCore::BattleSkill* cast = skill(); cast && monster)
        cast->PutOff_CollisionBasedEffects(monster, launchCastId);
}

void MonsterAbility::BuffCaster()
{
    BattleMonster* monster = Caster();
    // A dead or missing caster leaves casterBuffed false, so the later UnbuffCaster has nothing to
    // take off.
    if (casterBuffed || !skill() || !monster || !monster->IsAlive()) return;
    PutOnNoneCollision(monster);
    casterBuffed = true;
}

void MonsterAbility::UnbuffCaster()
{
    if (!casterBuffed) return;
    // Cleared before the take-off, so a nested call made during it returns at once.
    casterBuffed = false;
    PutOffNoneCollision(Caster());
}

void MonsterAbility::ListenSilence(std::function<void()> onSilenced, std::function<void()> onUnSilenced)
{
    UnlistenSilence();
    BattleMonster* monster = Caster();
    if (!monster) return;
    listened = monster;
    if (onSilenced) silenced = monster->OnSilenced.Add(std::move(onSilenced));
    if (onUnSilenced) unsilenced = monster->OnUnSilenced.Add(std::move(onUnSilenced));
}

void MonsterAbility::UnlistenSilence()
{
    if (BattleMonster* monster = listened.Get())
    {
        // An id of 0 marks a side that was not listened to.
        if (silenced) monster->OnSilenced.Remove(silenced);
        if (unsilenced) monster->OnUnSilenced.Remove(unsilenced);
    }
    silenced = unsilenced = 0;
    listened.Reset();
}

void MonsterAbility::Finish()
{
    if (!GetObject()->ActiveSelf()) return;
    // The qualified call skips the derived LaunchEnd, which itself calls Finish and would
    // otherwise recurse.
    SkillCastProjectile::LaunchEnd();
    Return();
}

void MonsterAbility::Fail(const char* className, const std::string& missing)
{
    Engine::Log::Error(Engine::Format(CannotRunText, className, SkillId(), missing));
    // Virtual, so the derived ability's own cleanup runs.
    LaunchEnd();
}

const std::string& MonsterAbility::SkillId() const
{
    static const std::string none;
    return skill() ? skill()->ID() : none;
}

BattleCore::SkillCastProjectileCollisions* MonsterAbility::Relay(const std::string& path) const
{
    return FindPartComponent<BattleCore::SkillCastProjectileCollisions>(GetObject(), path);
}

} // namespace Ravik::Battle::Abilities
