#pragma once
// Registers the targeting shapes under their class names, so marker templates
// written as data name them.

namespace Ravik::Battle::Abilities
{

void RegisterTargetingShapes();

} // namespace Ravik::Battle::Abilities
