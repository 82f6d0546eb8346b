#pragma once
// Registers the tower abilities (shots, cards, status visuals and the spawn
// visual) with the component registry, and the projectile parameters of each
// class with the parameter table.

namespace Ravik::Battle::Abilities
{

void RegisterTowerAbilities();

} // namespace Ravik::Battle::Abilities
