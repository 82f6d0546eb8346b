#pragma once
// The monster and boss auras, shouts, self-buffs, shield and heals.

namespace Ravik::Battle::Abilities
{

// Registers every class of this folder under its class name.
void RegisterAuraAbilities();

} // namespace Ravik::Battle::Abilities
