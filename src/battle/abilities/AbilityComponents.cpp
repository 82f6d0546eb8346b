/*
 * Registers the ability classes group by group, guarded by a function-local static so that
 * repeated calls do nothing more.
 */
#include "battle/abilities/AbilityComponents.h"

#include "battle/abilities/movement/MovementAbilities.h"
#include "battle/abilities/attacks/MonsterAttacks.h"
#include "battle/abilities/auras/AuraAbilities.h"
#include "battle/abilities/curses/CurseSpells.h"
#include "battle/abilities/passives/PassiveAbilities.h"
#include "battle/abilities/strikes/StrikeSpells.h"
#include "battle/abilities/summons/SummonAbilities.h"
#include "battle/abilities/targeting/TargetingShapes.h"
#include "battle/abilities/towers/TowerAbilities.h"
#include "battle/abilities/zones/ZoneSpells.h"

namespace Ravik::Battle::Abilities
{

void RegisterComponents()
{
    // C++ runs this initialiser on the first call only, and a concurrent caller waits for it. Were
    // a registration to throw, the static would stay unset and the next call would run the whole
    // list again.
    static const bool registered = [] {
        // Each ability class adds its registration here as it lands.
        RegisterTargetingShapes();
        RegisterStrikeSpells();
        RegisterTowerAbilities();
        RegisterMovementAbilities();
        RegisterMonsterAttacks();
        RegisterAuraAbilities();
        RegisterCurseSpells();
        RegisterSummonAbilities();
        RegisterPassiveAbilities();
        RegisterZoneSpells();
        return true;
    }();
    (void)registered;
}

} // namespace Ravik::Battle::Abilities
