#pragma once
// The passive, chained, periodic and talent ability classes, registered by
// name for the templates that bind them.

namespace Ravik::Battle::Abilities
{

void RegisterPassiveAbilities();

} // namespace Ravik::Battle::Abilities
