#include "battle/abilities/AbilityComponents.h"

namespace Ravik::Battle::Abilities
{

void RegisterComponents()
{
    static const bool registered = [] {
        // Each ability class adds its registration here as it lands.
        return true;
    }();
    (void)registered;
}

} // namespace Ravik::Battle::Abilities
