/*
 * Tracks which requests an ability has placed on a unit, gives summon launches one shared end, and
 * finds summon rows and spawn points. Take and Release narrow their mask to the bits that would
 * change, then Apply sends the setter calls and listens to the unit's disposal while something is
 * held.
 */
#include "battle/abilities/summons/SummonSupport.h"

#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "platform/engine/Object.h"
#include "platform/Random.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleUnit;

HeldSwitches::~HeldSwitches() { ReleaseAll(); }

void HeldSwitches::Take(BattleMonster* monster, uint32_t switches)
{
    if (!monster) return;
    if (brain.Get() != monster)
    {
        // The old monster's requests go first, because Apply works through the stored handles and
        // these are about to be overwritten.
        ReleaseAll();
        brain = monster;
        unit = monster->Behaviour();
    }
    // With Shadow (1) held, taking Shadow and Busy (17) passes on only 16.
    Apply(switches & ~held, true);
}

void HeldSwitches::Release(uint32_t switches) { Apply(switches & held, false); }

void HeldSwitches::Apply(uint32_t switches, bool take)
{
    if (switches == 0) return;
    BattleUnit* body = unit.Get();
    // The unit's display requests outlive its monster: they must be released
    // before the pool hands the unit to the next one.
    BattleMonster* monster = brain.Get();
    const bool sameLife = body && monster && body->Brain() == monster;
    if (body && sameLife)
    {
        if (switches & Shadow) body->SetForceHideShadow(take);
        if (switches & Effects) body->SetForceHideEffects(take);
        if (switches & HealthUI) body->SetForceHideHealthUI(take);
        if (switches & Numbers) body->SetForceHideNumbers(take);
        if (switches & Busy) body->SetForceBusy(take);
    }
    if (monster && (switches & Untargetable)) monster->SetTowerTargetable(!take);
    // The bits change even when the setters were skipped, so a unit that is gone or has another
    // brain leaves nothing held.
    held = take ? held | switches : held & ~switches;
    if (held != 0 && !disposed && body)
        disposed = body->OnDispozed.Add([this](bool) { ReleaseAll(); });
    if (held == 0 && disposed)
    {
        if (body) body->OnDispozed.Remove(disposed);
        disposed = 0;
    }
}

void SummonProjectile::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    CleanUp();
    SkillCastProjectile::LaunchEnd();
    Return();
}

BattleCore::BattleEffectSummon* SummonEffectAt(const BattleCore::BattleSkill* skill, int32_t index)
{
    if (!skill || index < 0 || index >= skill->EffectsCount()) return nullptr;
    return dynamic_cast<BattleCore::BattleEffectSummon*>(&skill->EffectByIndex(index));
}

Engine::Vector3 AheadOf(Engine::Vector3 origin, float width, float forwardMin, float forwardMax)
{
    // Sideways is drawn before forward; swapping the draws would give other points from the same
    // random sequence. Width 2 spans -1 to 1.
    const float sideways = Engine::Random::Range(-width / 2, width / 2);
    const float forward = Engine::Random::Range(forwardMin, forwardMax);
    return origin + Engine::Vector3(sideways, 0, -forward);
}

} // namespace Ravik::Battle::Abilities
