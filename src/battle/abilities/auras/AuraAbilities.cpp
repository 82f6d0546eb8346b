/*
 * Registers the aura abilities by passing the call on to each group's own registration function.
 */
#include "battle/abilities/auras/AuraAbilities.h"

#include "battle/abilities/auras/AurasAndShouts.h"
#include "battle/abilities/auras/MonsterSelfBuffs.h"

namespace Ravik::Battle::Abilities
{

void RegisterAuraAbilities()
{
    RegisterAurasAndShouts();
    RegisterMonsterSelfBuffs();
}

} // namespace Ravik::Battle::Abilities
