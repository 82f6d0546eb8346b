#include "battle/abilities/AbilityComponents.h"

#include "battle/abilities/strikes/StrikeSpells.h"
#include "battle/abilities/targeting/TargetingShapes.h"
#include "battle/abilities/towers/TowerAbilities.h"
#include "battle/abilities/zones/ZoneSpells.h"

namespace Ravik::Battle::Abilities
{

void RegisterComponents()
{
    static const bool registered = [] {
        // Each ability class adds its registration here as it lands.
        RegisterTargetingShapes();
        RegisterStrikeSpells();
        RegisterTowerAbilities();
        RegisterZoneSpells();
        return true;
    }();
    (void)registered;
}

} // namespace Ravik::Battle::Abilities
